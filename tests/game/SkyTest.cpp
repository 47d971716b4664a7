// The sky behind the flight: the leapfrogging sky tiles, the fade between the day sky and space,
// the star field, and the sky as the game scene builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/presentation/Backgroundscroller.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/ColorCamera.h"
#include "game/presentation/Starfield.h"
#include "game/scene/SkyScene.h"
#include "game/scene/Tuning.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kTile = 1514;

void RunFrames(eng::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(kFrame, {});
}

// --- the sky tiles ------------------------------------------------------------------------------

class SkyScroller : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        parent.transform().SetPosition({0, 0, 10});
        tile2.transform().SetLocalPosition({0, kTile, 0});
        scroller.background1 = &tile1;
        scroller.background2 = &tile2;
        scroller.cam = &cam;
        scene.Begin();
    }
    // One frame with the camera at height y.
    void At(float y) {
        cam.transform().SetPosition({0, y, -2});
        scene.RunFrame(kFrame, {});
    }
    float Y1() const { return tile1.transform().LocalPosition().y; }
    float Y2() const { return tile2.transform().LocalPosition().y; }

    eng::Scene scene;
    eng::SceneObject& cam = scene.Create("Cam");
    eng::SceneObject& parent = scene.Create("Background");
    eng::SceneObject& tile1 = scene.Create("Background1", &parent);
    eng::SceneObject& tile2 = scene.Create("Background2", &parent);
    Backgroundscroller& scroller = parent.Add<Backgroundscroller>();
};

TEST_F(SkyScroller, AFastClimbLeapsOneTilePerFrameUntilCaughtUp) {
    // The camera jumps to 10000 at once: 6 leaps take currentHeight to 7 tiles (10598), one a frame,
    // the two tiles taking turns.
    for (int leap = 1; leap <= 6; ++leap) {
        const float before1 = Y1(), before2 = Y2();
        At(10000);
        EXPECT_FLOAT_EQ(scroller.currentHeight, kTile * static_cast<float>(leap + 1)) << "leap " << leap;
        const bool firstMoved = leap % 2 == 1;
        EXPECT_FLOAT_EQ(Y1(), before1 + (firstMoved ? 2 * kTile : 0)) << "leap " << leap;
        EXPECT_FLOAT_EQ(Y2(), before2 + (firstMoved ? 0 : 2 * kTile)) << "leap " << leap;
        EXPECT_EQ(scroller.WhichOne, !firstMoved);
    }
    At(10000);
    EXPECT_FLOAT_EQ(scroller.currentHeight, 7 * kTile) << "caught up: no more leaps";
    // The camera's whole view sits on the two tiles, which are stacked edge to edge.
    EXPECT_FLOAT_EQ(std::fabs(Y1() - Y2()), kTile);
    EXPECT_LE(std::min(Y1(), Y2()), 10000 - 100);
    EXPECT_GE(std::max(Y1(), Y2()) + kTile, 10000 + 100);
}

TEST_F(SkyScroller, TilesWaitNearTheGroundThenComeDownOneAFrame) {
    for (int i = 0; i < 8; ++i) At(10000);
    ASSERT_FLOAT_EQ(scroller.currentHeight, 7 * kTile);
    const float up1 = Y1(), up2 = Y2();

    // Back at the slingshot, and at exactly half a tile: the tiles stay where they are.
    for (float y : {75.0f, 75.0f, 757.0f}) {
        At(y);
        EXPECT_FLOAT_EQ(Y1(), up1) << "camera at " << y;
        EXPECT_FLOAT_EQ(Y2(), up2) << "camera at " << y;
        EXPECT_FLOAT_EQ(scroller.currentHeight, 7 * kTile);
    }

    // Just above half a tile: one tile down per frame until currentHeight <= 800 + 1514.
    for (int leap = 1; leap <= 6; ++leap) {
        At(800);
        EXPECT_FLOAT_EQ(scroller.currentHeight, kTile * static_cast<float>(7 - leap)) << "leap " << leap;
        EXPECT_FLOAT_EQ(std::fabs(Y1() - Y2()), kTile) << "leap " << leap;
    }
    At(800);
    EXPECT_FLOAT_EQ(scroller.currentHeight, kTile);
    EXPECT_FLOAT_EQ(Y1(), 0);
    EXPECT_FLOAT_EQ(Y2(), kTile);
    EXPECT_TRUE(scroller.WhichOne);
}

// A whole flight at a believable speed: up to 9000 and back down. Whenever the camera is above
// half a tile its centre is on one of the two tiles, and the tiles touch.
TEST_F(SkyScroller, SteadyFlightKeepsTheCameraOnTheTiles) {
    std::vector<float> path;
    for (float y = 75; y < 9000; y += 37) path.push_back(y);
    for (float y = 9000; y > 0; y -= 23) path.push_back(y);
    for (float y : path) {
        At(y);
        ASSERT_FLOAT_EQ(std::fabs(Y1() - Y2()), kTile) << "camera at " << y;
        if (y <= 757) continue;
        ASSERT_LE(std::min(Y1(), Y2()), y) << "camera at " << y;
        ASSERT_GE(std::max(Y1(), Y2()) + kTile, y) << "camera at " << y;
    }
}

TEST_F(SkyScroller, ALeapPutsTheTileBackOnTheColumn) {
    tile1.transform().SetLocalPosition({5, 0, 3});
    tile2.transform().SetLocalPosition({-7, kTile, 2});
    At(1600);
    EXPECT_EQ(tile1.transform().LocalPosition(), (eng::Vec3{0, 2 * kTile, 0}));
    EXPECT_EQ(tile2.transform().LocalPosition(), (eng::Vec3{-7, kTile, 2})) << "the tile that stayed is untouched";
}

// --- the colour fade ----------------------------------------------------------------------------

constexpr eng::Color kFrom{0, 0, 0, 0};
constexpr eng::Color kSky{0.4f, 0.8f, 1.0f, 1.0f};
constexpr eng::Color kSpace{0.1f, 0.05f, 0.3f, 0.5f};

// A background camera with the fade, and a mouse to move about.
struct FadeRig {
    explicit FadeRig(float mouseY, bool withPlayer = true) {
        eng::Log::SetEcho(false);
        mouse.transform().SetPosition({0, mouseY, 0});
        camera.clearColor = kFrom;
        fade.colorSky = kSky;
        fade.colorSpace = kSpace;
        fade.player = withPlayer ? &mouse : nullptr;
        fade.backgroundCamera = &camera;
        scene.Begin();
        scene.RunFrame(kFrame, {});  // starts the fade
    }
    void Frames(int n) { RunFrames(scene, n); }
    eng::Color Clear() const { return camera.clearColor; }

    eng::Scene scene;
    eng::SceneObject& mouse = scene.Create("Mouse");
    eng::SceneObject& camObj = scene.Create("BackgroundCam");
    eng::Camera& camera = camObj.Add<eng::Camera>();
    ColorCamera& fade = camObj.Add<ColorCamera>();
};

// How far `c` has come from `from` toward `to`, checked to be the same on every channel.
float Progress(eng::Color from, eng::Color to, eng::Color c) {
    const float p = (c.a - from.a) / (to.a - from.a);
    EXPECT_NEAR((c.r - from.r) / (to.r - from.r), p, 1e-4f) << "red";
    EXPECT_NEAR((c.g - from.g) / (to.g - from.g), p, 1e-4f) << "green";
    EXPECT_NEAR((c.b - from.b) / (to.b - from.b), p, 1e-4f) << "blue";
    return p;
}

TEST(SkyFade, EasesFromTheCurrentColourAndLandsExactlyOnTheTarget) {
    FadeRig rig(0);  // below the boundary: the sky colour
    EXPECT_EQ(rig.Clear(), kFrom) << "the first frame of a fade has not moved yet";
    rig.Frames(1);
    EXPECT_NEAR(Progress(kFrom, kSky, rig.Clear()), 0.01f, 0.003f);
    rig.Frames(14);  // a quarter of a second
    EXPECT_NEAR(Progress(kFrom, kSky, rig.Clear()), 0.65f, 0.02f);
    rig.Frames(15);
    EXPECT_GT(Progress(kFrom, kSky, rig.Clear()), 0.98f);
    rig.Frames(90);  // two seconds
    EXPECT_EQ(rig.Clear(), kSky);
    rig.Frames(30);
    EXPECT_EQ(rig.Clear(), kSky);
}

TEST(SkyFade, TurningBackMidFadeStartsAgainFromTheColourReached) {
    FadeRig rig(0);
    rig.Frames(125);
    ASSERT_EQ(rig.Clear(), kSky);

    rig.mouse.transform().SetPosition({0, 4000, 0});
    rig.Frames(16);  // the switch frame, then a quarter of a second toward space
    const eng::Color reached = rig.Clear();
    EXPECT_NEAR(Progress(kSky, kSpace, reached), 0.65f, 0.02f);

    rig.mouse.transform().SetPosition({0, 100, 0});
    rig.Frames(1);
    EXPECT_EQ(rig.Clear(), reached) << "a new fade begins where the last one stopped";
    rig.Frames(1);
    EXPECT_NEAR(Progress(reached, kSky, rig.Clear()), 1.0f / 120, 0.002f);
    rig.Frames(120);
    EXPECT_EQ(rig.Clear(), kSky);
}

TEST(SkyFade, TheBoundaryIsAt2300) {
    struct Case {
        float mouseY;
        bool below;  // what PlayerIsInSpace() answers: true under the boundary
        eng::Color settles;
    };
    for (const Case& c :
         {Case{-40, true, kSky}, Case{2299.9f, true, kSky}, Case{2300, false, kSpace}, Case{9000, false, kSpace}}) {
        FadeRig rig(c.mouseY);
        EXPECT_EQ(rig.fade.PlayerIsInSpace(), c.below) << "mouse at " << c.mouseY;
        rig.Frames(121);
        EXPECT_EQ(rig.Clear(), c.settles) << "mouse at " << c.mouseY;
    }
}

TEST(SkyFade, WithoutAMouseItFadesToSpaceAndStays) {
    FadeRig rig(0, /*withPlayer=*/false);
    EXPECT_FALSE(rig.fade.PlayerIsInSpace());
    rig.Frames(120);
    EXPECT_EQ(rig.Clear(), kSpace);
    rig.Frames(60);
    EXPECT_EQ(rig.Clear(), kSpace);
}

TEST(SkyFade, AZeroSwitchTimeSwitchesAtOnce) {
    eng::Log::SetEcho(false);
    eng::Scene scene;
    auto& camera = scene.Create("Cam").Add<eng::Camera>();
    camera.clearColor = kFrom;
    auto& fade = camera.Object().Add<ColorCamera>();
    fade.colorSpace = kSpace;
    fade.SetColorSwitchSeconds(0);
    fade.backgroundCamera = &camera;
    scene.Begin();
    RunFrames(scene, 1);
    EXPECT_EQ(camera.clearColor, kSpace);
}

TEST(SkyFade, TheSwitchTimeSetsThePaceOfTheFade) {
    struct Case {
        float seconds;
        float afterOneFrame;  // share of the way covered one frame into the fade
        int framesToLand;     // frames from the switch until the colour sits on the target
    } cases[] = {{0.5f, 1.0f / 30, 30}, {2, 1.0f / 120, 120}, {4, 1.0f / 240, 240}};
    for (const Case& c : cases) {
        FadeRig rig(9000);  // in space from the start; the fade's first frame has not moved yet
        rig.fade.SetColorSwitchSeconds(c.seconds);
        EXPECT_EQ(rig.fade.ColorSwitchSeconds(), c.seconds);
        rig.Frames(1);
        EXPECT_NEAR(Progress(kFrom, kSpace, rig.Clear()), c.afterOneFrame, 1e-4f) << c.seconds << " s";
        rig.Frames(c.framesToLand - 1);
        EXPECT_EQ(rig.Clear(), kSpace) << c.seconds << " s";
    }
}

// --- the star field -----------------------------------------------------------------------------

// A star field on a child object, so that its world position comes from two transforms.
struct FieldRig {
    explicit FieldRig(std::uint32_t seed, bool colorize = false, bool withParticles = true) {
        eng::Log::SetEcho(false);
        eng::Random::Seed(seed);
        parent.transform().SetPosition({1000, 3000, 0});
        obj.transform().SetLocalPosition({-200, 500, 4});
        if (withParticles) particles = &obj.Add<eng::ParticleSystem>();
        field = &obj.Add<Starfield>();
        field->Colorize = colorize;
        scene.Begin();
    }
    eng::Scene scene;
    eng::SceneObject& parent = scene.Create("Space");
    eng::SceneObject& obj = scene.Create("Stars", &parent);
    eng::ParticleSystem* particles = nullptr;
    Starfield* field = nullptr;
};

constexpr eng::Vec2 kFieldCentre{800, 3500};

TEST(SkyStars, TwentyThousandSmallWhiteStarsInARectangleAroundTheObject) {
    FieldRig rig(7);
    const Starfield& f = *rig.field;
    ASSERT_EQ(f.Stars.size(), 20000u);
    EXPECT_EQ(f.Particles, rig.particles);
    EXPECT_EQ(rig.particles->Particles().size(), 20000u);
    EXPECT_FLOAT_EQ(f.xOffset, 2500);
    EXPECT_FLOAT_EQ(f.yOffset, 2500);

    eng::Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    eng::Vec2 hi = lo * -1;
    for (const auto& s : f.Stars) {
        ASSERT_GE(s.size, 0.05f - 1e-6f);
        ASSERT_LE(s.size, 0.15f + 1e-6f);
        ASSERT_EQ(s.color, (eng::Color{1, 1, 1, 1}));
        lo = {std::min(lo.x, s.position.x), std::min(lo.y, s.position.y)};
        hi = {std::max(hi.x, s.position.x), std::max(hi.y, s.position.y)};
    }
    // Inside the 5000 x 5000 rectangle centred on the object, and filling it.
    EXPECT_GE(lo.x, kFieldCentre.x - 2500.01f);
    EXPECT_LE(hi.x, kFieldCentre.x + 2500.01f);
    EXPECT_GE(lo.y, kFieldCentre.y - 2500.01f);
    EXPECT_LE(hi.y, kFieldCentre.y + 2500.01f);
    EXPECT_LT(lo.x, kFieldCentre.x - 2450);
    EXPECT_GT(hi.x, kFieldCentre.x + 2450);
    EXPECT_LT(lo.y, kFieldCentre.y - 2450);
    EXPECT_GT(hi.y, kFieldCentre.y + 2450);

    // The field is laid once; frames leave it alone.
    const auto before = rig.particles->Particles();
    RunFrames(rig.scene, 5);
    ASSERT_EQ(rig.particles->Particles().size(), before.size());
    EXPECT_EQ(rig.particles->Particles().front().position, before.front().position);
    EXPECT_EQ(rig.particles->Particles().back().position, before.back().position);
}

TEST(SkyStars, TheSameSeedLaysTheSameSky) {
    FieldRig a(42), b(42), c(43);
    ASSERT_EQ(a.field->Stars.size(), b.field->Stars.size());
    for (std::size_t i = 0; i < a.field->Stars.size(); ++i) {
        ASSERT_EQ(a.field->Stars[i].position, b.field->Stars[i].position) << i;
        ASSERT_EQ(a.field->Stars[i].size, b.field->Stars[i].size) << i;
        ASSERT_EQ(a.field->Stars[i].color, b.field->Stars[i].color) << i;
    }
    EXPECT_NE(a.field->Stars[0].position, c.field->Stars[0].position);
}

TEST(SkyStars, ColorizedStarsRunFromRedWhenSmallToWhiteWhenLarge) {
    FieldRig rig(11, /*colorize=*/true);
    float least = 1, most = 0;
    for (const auto& s : rig.field->Stars) {
        ASSERT_EQ(s.color.r, 1.0f);
        ASSERT_EQ(s.color.a, 1.0f);
        ASSERT_EQ(s.color.g, s.color.b);
        // 8-bit channels.
        ASSERT_NEAR(s.color.g * 255, std::round(s.color.g * 255), 1e-3f);
        // The tint grows with the star's scale: scale 0.5 is red, scale 1.5 white.
        ASSERT_NEAR(s.color.g, s.size / 0.1f - 0.5f, 1.0f / 255);
        least = std::min(least, s.color.g);
        most = std::max(most, s.color.g);
    }
    EXPECT_LT(least, 0.02f);
    EXPECT_GT(most, 0.98f);
}

TEST(SkyStars, WithoutAParticleSystemTheStarsAreStillLaid) {
    FieldRig rig(5, false, /*withParticles=*/false);
    EXPECT_EQ(rig.field->Particles, nullptr);
    EXPECT_EQ(rig.field->Stars.size(), 20000u);
}

// --- the sky as the game builds it --------------------------------------------------------------

class SkyScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Random::Seed(1);
        scene.SetScreenSize(160, 284);
        mainCam.transform().SetPosition(kCameraHome);
        camera.orthographicSize = tuning::kCameraSize;
        camera.clearColor = tuning::kSkyColor;
        mouse.transform().SetPosition({0, 50, 0});
        BuildSky(scene, mouse, mainCam, camera);
        scene.Begin();
    }
    // The camera and the mouse together at height y, for enough frames to finish any fade.
    void FlyTo(float y) {
        mouse.transform().SetPosition({0, y - 25, 0});
        mainCam.transform().SetPosition({0, y, -2});
        RunFrames(scene, 130);
    }

    eng::Scene scene;
    eng::SceneObject& mainCam = scene.Create("MainCam");
    eng::Camera& camera = mainCam.Add<eng::Camera>();
    eng::SceneObject& mouse = scene.Create("Mouse");
};

TEST_F(SkyScene, WiresTheTilesTheFadeAndTheStars) {
    eng::SceneObject* background = scene.Find("Background");
    ASSERT_NE(background, nullptr);
    auto* scroller = background->Get<Backgroundscroller>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->cam, &mainCam);
    ASSERT_NE(scroller->background1, nullptr);
    ASSERT_NE(scroller->background2, nullptr);
    EXPECT_EQ(scroller->background1->name, "Background1");
    EXPECT_EQ(scroller->background2->name, "Background2");
    EXPECT_FLOAT_EQ(
        scroller->background2->transform().LocalPosition().y - scroller->background1->transform().LocalPosition().y,
        kTile);
    for (eng::SceneObject* tile : {scroller->background1, scroller->background2}) {
        auto* art = tile->Get<eng::ShapeRenderer>();
        ASSERT_NE(art, nullptr);
        eng::Bounds b = art->WorldBounds();
        EXPECT_NEAR(b.max.y - b.min.y, kTile, 0.01f) << "a tile's art fills exactly one tile";
        EXPECT_LE(b.min.x, -4300);
        EXPECT_GE(b.max.x, 4300);
        EXPECT_FLOAT_EQ(tile->transform().Position().z, 10);
    }

    auto* fade = mainCam.Get<ColorCamera>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->player, &mouse);
    EXPECT_EQ(fade->backgroundCamera, &camera);
    // Its colours are seen in the frame's pixels (BlueByDayDarkInSpace).

    eng::SceneObject* starObj = scene.Find("Starfield");
    ASSERT_NE(starObj, nullptr);
    auto* stars = starObj->Get<eng::ParticleSystem>();
    ASSERT_NE(stars, nullptr);
    eng::Bounds sb = stars->WorldBounds();
    EXPECT_NEAR(sb.min.x, -4500, 5);
    EXPECT_NEAR(sb.max.x, 4500, 5);
    EXPECT_NEAR(sb.min.y, 2000, 5);
    EXPECT_NEAR(sb.max.y, 16500, 5);
}

// Everything is culled by its bounds: nothing draws "always", the clouds stay under the stars, and
// a camera sees only the few stars and clouds in its view.
TEST_F(SkyScene, EverythingIsCulledToTheView) {
    float cloudTop = -1e9f;
    for (eng::Renderable* r : scene.Renderables()) {
        eng::Bounds b = r->WorldBounds();
        ASSERT_LE(b.min.x, b.max.x) << r->Object().name << " would draw always";
        ASSERT_LE(b.min.y, b.max.y) << r->Object().name << " would draw always";
        if (r->Object().name == "Cloud") cloudTop = std::max(cloudTop, b.max.y);
    }
    EXPECT_GT(cloudTop, 0);
    EXPECT_LT(cloudTop, 2000) << "clouds belong to the day sky, under the star field";

    eng::OffscreenRenderer out(160, 284);
    ASSERT_TRUE(out.Ok());
    auto* stars = scene.Find("Starfield")->Get<eng::ParticleSystem>();
    FlyTo(75);
    out.Draw(scene);
    EXPECT_EQ(stars->LastDrawnCount(), 0u);
    EXPECT_LT(out.LastStats().renderablesDrawn, 20);
    EXPECT_GT(out.LastStats().renderablesCulled, 100);

    FlyTo(6000);
    out.Draw(scene);
    EXPECT_GT(stars->LastDrawnCount(), 0u);
    EXPECT_LT(stars->LastDrawnCount(), 200u);
}

// The day sky is blue near the ground; up in space the tiles are a faint wash over the dark clear
// colour, and the stars show.
TEST_F(SkyScene, BlueByDayDarkInSpace) {
    eng::OffscreenRenderer out(160, 284);
    ASSERT_TRUE(out.Ok());
    auto channels = [&](int x, int y) {
        std::uint32_t p = out.PixelRGBA(x, y);
        return std::array<int, 3>{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255),
                                  static_cast<int>((p >> 8) & 255)};
    };
    FlyTo(400);
    out.Draw(scene);
    auto day = channels(5, 280);
    EXPECT_GT(day[2], 200) << "blue";
    EXPECT_GT(day[2], day[0] + 40);

    for (float y : {3100.0f, 4000.0f, 5200.0f}) {
        FlyTo(y);
        out.Draw(scene);
        int brightest = 0;
        int darkPixels = 0;
        for (int py = 0; py < out.Height(); ++py)
            for (int px = 0; px < out.Width(); ++px) {
                auto c = channels(px, py);
                int m = std::max({c[0], c[1], c[2]});
                brightest = std::max(brightest, m);
                if (m < 90) ++darkPixels;
            }
        EXPECT_GT(darkPixels, out.Width() * out.Height() * 9 / 10) << "space at " << y;
        EXPECT_GT(brightest, 150) << "some star in view at " << y;
    }
}

}  // namespace
