// The hero reads as the hero: the mouse is drawn big enough on every window shape, bigger than every
// coin and the spaceman, while the view still shows enough of a fall below him to steer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/launch/Launch.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "support/Harness.h"

namespace {

// The union of the world bounds of every shown drawing on and under `o`.
eng::Bounds Drawn(const eng::SceneObject& o) {
    eng::Bounds all{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    std::vector<const eng::Transform*> open{&o.transform()};
    while (!open.empty()) {
        const eng::Transform* t = open.back();
        open.pop_back();
        open.insert(open.end(), t->Children().begin(), t->Children().end());
        const auto* art = t->Object().Get<eng::ShapeRenderer>();
        if (!art || art->parts.empty()) continue;
        if (t != &o.transform() && !t->Object().ActiveSelf()) continue;
        const eng::Bounds b = art->WorldBounds();
        all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y)};
        all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y)};
    }
    return all;
}

}  // namespace

TEST(Hero, TheMouseIsDrawnTallOnEveryScreenAndTallerThanWhatHeCollects) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    // Upright in the pouch, as the player first sees him.
    const eng::Bounds mouse = Drawn(h.mouse());
    const float tall = mouse.max.y - mouse.min.y;
    const struct {
        int w, h;
        float leastPx;
    } screens[] = {{640, 1136, 90}, {1136, 640, 60}, {480, 800, 60}};
    for (const auto& s : screens) {
        h.scene().SetScreenSize(s.w, s.h);
        EXPECT_GE(tall * h.camera().PixelsPerUnit(), s.leastPx) << s.w << " x " << s.h;
    }
    // Coins and the spaceman as the field copies them: their templates, at their own scale.
    Launch& l = h.launch();
    for (const eng::SceneObject* item : {l.bronzeCoin, l.silverCoin, l.goldCoin, l.goldBag, l.spaceman}) {
        const eng::Bounds b = Drawn(*item);
        EXPECT_LT(std::max(b.max.x - b.min.x, b.max.y - b.min.y), tall)
            << item->name << " is drawn as big as the mouse";
    }
}

TEST(Hero, AFallingMouseSeesTheNextSecondAndAHalfOfHisFallBelowHim) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    // At the top of a flight, about to fall: the camera follows him from here on.
    h.FloatLaunched({0, 3000});
    h.launch().rb->SetGravityScale(5);
    h.Frames(1);
    const eng::Camera& cam = h.camera();
    const float fall = 0.5f * 9.81f * 5 * 1.5f * 1.5f;  // 1.5 s from rest at the flying gravity: 55 units
    // Upright at the top, then turned nose-down as far as a fall turns him: the clear sky between
    // the lowest point drawn of him and the bottom of the view.
    for (float turn : {0.0f, 140.0f}) {
        h.mouse().transform().SetRotation(turn);
        const float viewBottom = cam.GetTransform().Position().y - cam.orthographicSize;
        EXPECT_GE(Drawn(h.mouse()).min.y - viewBottom, fall) << "turned " << turn;
    }
}
