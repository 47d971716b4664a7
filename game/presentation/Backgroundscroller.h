#pragma once
// Two sky tiles that leapfrog each other as the camera climbs and falls, so that two tiles are
// enough for a sky of any height.
#include "platform/scene/Scene.h"

class Backgroundscroller : public eng::Behaviour {
public:
    // Every tile is this tall; the pair covers twice that.
    static constexpr float kTileHeight = 1514;

    eng::SceneObject* background1 = nullptr;
    eng::SceneObject* background2 = nullptr;
    // True: background1 is the tile that moves up next; background2 the one that moves down next.
    bool WhichOne = true;
    eng::SceneObject* cam = nullptr;  // the camera whose height drives the tiles
    // The camera height above which the next upward leap happens.
    float currentHeight = kTileHeight;

    void FrameStep() override;
};
