// The circular wipe between two cameras: which cameras are on at its start, half-way and end, and
// how the circle covers the screen.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/camera/CameraTransition.h"

namespace {
struct TwoCameras {
    TwoCameras() {
        from = &scene.Create("From").Add<eng::Camera>();
        to = &scene.Create("To").Add<eng::Camera>();
        // The target starts switched off, so finding it on later shows that the transition itself
        // did it.
        to->Object().SetActive(false);
        wipe = &scene.Create("CamTransition").Add<eng::CameraTransition>();
        scene.Begin();
        scene.RunFrame(eng::Scene::kFixedStep, {});
    }
    // Steps are of fixed length, 60 to the second, so 30 frames are half of the one-second wipe
    // used below.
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
        // Only one camera carries the mask, and the choice depends on the direction. Checking the
        // wrong one would read a mask that plays no part in the wipe.
        EXPECT_TRUE(masked->mask.on);
        EXPECT_FLOAT_EQ(masked->mask.Coverage(1.0f), inverted ? 1.0f : 0.0f) << "at the start the old picture is whole";

        t.Frames(30);
        EXPECT_TRUE(t.wipe->IsRunning());
        // The tolerance is smaller than one frame's progress of 1/60, so a wipe that is a frame
        // early or late fails.
        EXPECT_NEAR(t.wipe->Progress(), 0.5f, 0.01f);
        EXPECT_GT(masked->mask.Coverage(0.0f), 0.99f) << "the centre is inside the circle half-way";
        EXPECT_LT(masked->mask.Coverage(0.9f), 0.01f) << "the corners are outside it";

        t.Frames(30);
        EXPECT_FALSE(t.wipe->IsRunning());
        EXPECT_FALSE(t.from->IsOn());
        EXPECT_TRUE(t.to->IsOn());
        // Both masks must be off at the end, or a camera used again later would still be cut to a
        // circle.
        EXPECT_FALSE(t.from->mask.on || t.to->mask.on);
    }
}

TEST(CameraTransition, TheSoftEdgeFadesAcrossItsWidth) {
    eng::CircleMask m;
    m.radius = 0.5f;
    m.softness = 0.1f;
    // The soft edge lies inside the radius: full cover up to 0.4, none from 0.5 on. At 0.45 it is
    // (0.5 - 0.45) / 0.1, which is one half.
    EXPECT_FLOAT_EQ(m.Coverage(0.39f), 1.0f);
    EXPECT_NEAR(m.Coverage(0.45f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m.Coverage(0.51f), 0.0f);
    // Showing the outside turns the cover round, so the point that had 1 now has 0.
    m.showInside = false;
    EXPECT_FLOAT_EQ(m.Coverage(0.39f), 0.0f);
}
