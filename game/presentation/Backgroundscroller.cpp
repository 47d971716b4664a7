#include "game/presentation/Backgroundscroller.h"

namespace {
// Below half a tile the camera is near the ground, where the first tile always sits: no leaps.
constexpr float kStillBelow = Backgroundscroller::kTileHeight * 0.5f;
// A leap carries a tile over its partner: two tiles.
constexpr float kLeap = Backgroundscroller::kTileHeight * 2;

// Moves a tile by `dy` in its parent; x and z go back to the tile column.
void Leap(eng::SceneObject* tile, float dy) {
    if (!tile) return;
    eng::Transform& t = tile->transform();
    t.SetLocalPosition({0, t.LocalPosition().y + dy, 0});
}
}  // namespace

void Backgroundscroller::FrameStep() {
    if (!cam) return;
    const float cy = cam->transform().Position().y;
    if (cy <= kStillBelow) return;

    // At most one leap each way per frame: after a big jump the tiles catch up over a few frames.
    if (currentHeight < cy) {
        Leap(WhichOne ? background1 : background2, kLeap);
        WhichOne = !WhichOne;
        currentHeight += kTileHeight;
    }
    if (currentHeight > cy + kTileHeight) {
        // The tile that went up last is the one now on top: it comes back down.
        Leap(WhichOne ? background2 : background1, -kLeap);
        WhichOne = !WhichOne;
        currentHeight -= kTileHeight;
    }
}
