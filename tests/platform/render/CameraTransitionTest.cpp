// The circular wipe between two cameras: which cameras are on at its start, half-way and end, and
// how the circle covers the screen.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/CameraTransition.h"
#include "platform/render/Offscreen.h"
#include "platform/scene/Scene.h"

namespace {
struct TwoCameras {
    TwoCameras() {
        from = &scene.Create("From").Add<eng::Camera>();
        to = &scene.Create("To").Add<eng::Camera>();
        to->Object().SetActive(false);
        wipe = &scene.Create("CamTransition").Add<eng::CameraTransition>();
        scene.Begin();
        scene.RunFrame(eng::Scene::kFixedStep, {});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(eng::Scene::kFixedStep, {});
    }
    eng::Scene scene;
    eng::Camera* from = nullptr;
    eng::Camera* to = nullptr;
    eng::CameraTransition* wipe = nullptr;
};
}  // namespace

TEST(CameraTransition, BothCamerasAreOnDuringTheWipeAndOnlyTheNewOneAfter) {
    for (bool inverted : {false, true}) {
        TwoCameras t;
        eng::CameraTransition::Circle circle;
        circle.smoothness = 0.1f;
        circle.inverted = inverted;
        t.wipe->DoTransition(eng::CameraTransition::Kind::SmoothCircle, t.from, t.to, 1.0f, circle);
        EXPECT_TRUE(t.from->IsOn() && t.to->IsOn());
        // Inverted: the old picture shows through a circle that closes; else the new one opens.
        const eng::Camera* masked = inverted ? t.from : t.to;
        EXPECT_TRUE(masked->mask.on);
        EXPECT_FLOAT_EQ(masked->mask.Coverage(1.0f), inverted ? 1.0f : 0.0f) << "at the start the old picture is whole";

        t.Frames(30);
        EXPECT_TRUE(t.wipe->IsRunning());
        EXPECT_NEAR(t.wipe->Progress(), 0.5f, 0.01f);
        EXPECT_GT(masked->mask.Coverage(0.0f), 0.99f) << "the centre is inside the circle half-way";
        EXPECT_LT(masked->mask.Coverage(0.9f), 0.01f) << "the corners are outside it";

        t.Frames(30);
        EXPECT_FALSE(t.wipe->IsRunning());
        EXPECT_FALSE(t.from->IsOn());
        EXPECT_TRUE(t.to->IsOn());
        EXPECT_FALSE(t.from->mask.on || t.to->mask.on);
    }
}

TEST(CameraTransition, TheSoftEdgeFadesAcrossItsWidth) {
    eng::CircleMask m;
    m.radius = 0.5f;
    m.softness = 0.1f;
    EXPECT_FLOAT_EQ(m.Coverage(0.39f), 1.0f);
    EXPECT_NEAR(m.Coverage(0.45f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m.Coverage(0.51f), 0.0f);
    m.showInside = false;
    EXPECT_FLOAT_EQ(m.Coverage(0.39f), 0.0f);
}

// Both ways of drawing show the masked camera inside its circle and the other one outside it.
TEST(CameraTransition, TheMaskedCameraShowsOnlyThroughItsCircle) {
    for (auto backend : {eng::OffscreenRenderer::Backend::Raster, eng::OffscreenRenderer::Backend::SdlGeometry}) {
        for (float radius : {1.05f, 0.5f}) {
            eng::Scene scene;
            scene.SetScreenSize(64, 64);
            auto& under = scene.Create("Under").Add<eng::Camera>();
            under.clearColor = {0, 0, 1, 1};
            auto& over = scene.Create("Over").Add<eng::Camera>();
            over.clearColor = {1, 0, 0, 1};
            over.depth = -1;  // drawn first by depth: the mask alone puts it on top
            over.mask.on = true;
            over.mask.radius = radius;
            over.mask.softness = 0.05f;
            scene.Begin();
            eng::OffscreenRenderer out(64, 64, backend);
            ASSERT_TRUE(out.Ok());
            out.Draw(scene);
            SCOPED_TRACE(radius);
            EXPECT_EQ(out.PixelRGBA(32, 32) >> 8, 0xFF0000u) << "the centre shows the masked camera";
            EXPECT_EQ(out.PixelRGBA(0, 0) >> 8, radius > 1 ? 0xFF0000u : 0x0000FFu);
        }
    }
}
