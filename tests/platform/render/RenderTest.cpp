// Drawing a scene: cameras and their clear colour, shapes, lines and text where they should land,
// the draw order, culling to what a camera sees, particles, PNG screenshots, the frame budget and
// the window's lifecycle. One file because every case draws the same small world through the same
// offscreen renderer and reads its pixels; the rasteriser's and the UI's own cases have files of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"
#include "support/RenderWorld.h"

namespace {

// ------------------------------------------------------------------------------------------------

TEST(RenderFrame, ClearShapeAndTextLandWhereExpected) {
    World w;
    w.Square("Box", {30, 100, 0}, 2, {1, 0, 0, 1});
    auto& canvasObj = w.scene.Create("Hud");
    canvasObj.Add<eng::Canvas>();
    auto& label = w.scene.Create("Label", &canvasObj);
    auto& rt = label.Add<eng::RectTransform>();
    rt.Place({0.5f, 0}, {0, 100}, {400, 80});
    auto& text = label.Add<eng::Text>();
    text.text = "SCORE 1234";
    text.fontSize = 48;
    text.color = {1, 1, 1, 1};
    w.scene.Begin();
    w.scene.RunFrame(1.0 / 60, {});

    eng::OffscreenRenderer out(kW, kH);
    ASSERT_TRUE(out.Ok());
    out.Draw(w.scene);

    EXPECT_TRUE(Near(out.PixelRGBA(5, 5), kSky));
    EXPECT_TRUE(Near(out.PixelRGBA(kW - 1, kH - 1), kSky));
    EXPECT_TRUE(Near(At(out, w.Pixel({30, 100})), {1, 0, 0, 1}));
    // The box is 4 units wide: just outside it the sky shows again.
    EXPECT_TRUE(Near(At(out, w.Pixel({30 + 2.5f, 100})), kSky));

    // The label is a centred box from y = 60 to 140 (reference = pixels here): some of it is text.
    int lit = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 120; x < 520; ++x)
            if (Split(out.PixelRGBA(x, y)).r > 200) ++lit;
    EXPECT_GT(lit, 200) << "the label's glyphs";
    EXPECT_LT(lit, 400 * 80 / 2) << "text, not a filled box";
    // Nothing of it above its box.
    for (int x = 120; x < 520; x += 3) ASSERT_TRUE(Near(out.PixelRGBA(x, 150), kSky)) << x;

    EXPECT_EQ(out.LastStats().texts, 1);
}

TEST(RenderFrame, TextIsRasterisedOnceAndReused) {
    World w;
    auto& o = w.scene.Create("Value");
    o.transform().SetPosition({0, 75, 0});
    auto& label = o.Add<eng::TextMesh>();
    label.text = "+25";
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().textsRasterised, 1);
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().texts, 1);
    EXPECT_EQ(out.LastStats().textsRasterised, 0);
    label.text = "+50";
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().textsRasterised, 1);
}

TEST(RenderFrame, TextCacheForgetsTheLeastRecentlyUsed) {
    World w;
    auto& o = w.scene.Create("Counter");
    o.transform().SetPosition({0, 75, 0});
    auto& label = o.Add<eng::TextMesh>();
    w.scene.Begin();
    eng::OffscreenRenderer out(64, 114);
    auto show = [&](const std::string& t) {
        label.text = t;
        out.Draw(w.scene);
        return out.LastStats().textsRasterised;
    };
    EXPECT_EQ(show("kept"), 1);
    EXPECT_EQ(show("first"), 1);
    // A counter ticking through 600 values, with "kept" shown now and then.
    for (int i = 0; i < 600; ++i) {
        show(std::to_string(i));
        if (i % 100 == 0) {
            EXPECT_EQ(show("kept"), 0) << i;
        }
    }
    EXPECT_EQ(show("kept"), 0);
    EXPECT_EQ(show("599"), 0);
    EXPECT_EQ(show("first"), 1) << "pushed out long ago";
}

// Cameras in depth order, each followed by its canvases; canvases without a camera last.
TEST(RenderFrame, CanvasesDrawWithTheirCameraInSortOrder) {
    World w;  // depth 0, layer 0
    w.cam->cullingMask = 1u << 0;
    auto& overlayObj = w.scene.Create("OverlayCam");
    auto& overlay = overlayObj.Add<eng::Camera>();
    overlayObj.transform().SetPosition({0, 75, -2});
    overlay.depth = 1;
    overlay.clears = false;
    overlay.cullingMask = 1u << 1;
    w.Square("Overlay shape", {0, 75, 0}, 10, {0, 1, 0, 1}).Object().layer = 1;

    auto image = [&](const std::string& name, eng::Camera* cam, int sortOrder, Vec2 at, Vec2 size, Color c) {
        auto& canvas = w.scene.Create(name).Add<eng::Canvas>();
        canvas.camera = cam;
        canvas.sortOrder = sortOrder;
        auto& o = w.scene.Create(name + " image", &canvas.Object());
        o.Add<eng::RectTransform>().Place({0, 0}, at, size);
        o.Add<eng::Image>().color = c;
    };
    image("Under", w.cam, 0, {320, 568}, {640, 1136}, {1, 0, 0, 1});  // bound to the first camera
    image("Top", nullptr, 5, {340, 568}, {40, 40}, {0, 0, 1, 1});
    image("Lower", nullptr, 1, {360, 568}, {40, 40}, {1, 1, 0, 1});  // made later, sorted below
    w.scene.Begin();

    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_TRUE(Near(out.PixelRGBA(10, 10), {1, 0, 0, 1})) << "the first camera's canvas over its world";
    EXPECT_TRUE(Near(out.PixelRGBA(300, 568), {0, 1, 0, 1})) << "the second camera over the first's canvas";
    EXPECT_TRUE(Near(out.PixelRGBA(350, 568), {0, 0, 1, 1})) << "higher sort order on top";
    EXPECT_TRUE(Near(out.PixelRGBA(375, 568), {1, 1, 0, 1})) << "free canvases over every camera";

    w.cam->Object().SetActive(false);  // its canvas goes with it; nothing clears: black
    out.Draw(w.scene);
    EXPECT_TRUE(Near(out.PixelRGBA(10, 10), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(out.PixelRGBA(300, 568), {0, 1, 0, 1}));
}

TEST(RenderLines, StripesJointsAndLocalSpace) {
    World w;
    eng::Material band{"band", {1, 0, 0, 1}, {1, 1, 1, 1}};
    auto& straight = w.scene.Create("Straight").Add<eng::LineRenderer>();
    straight.useWorldSpace = true;
    straight.width = 2;
    straight.material = &band;
    straight.points = {{-40, 140, 0}, {40, 140, 0}};
    // Stripes as long as the line is wide, starting at its first point.
    eng::Material plain{"plain", {0, 0, 1, 1}, {1, 1, 1, 0}};
    auto& bent = w.scene.Create("Bent").Add<eng::LineRenderer>();
    bent.Object().transform().SetPosition({10, 50, 0});
    bent.width = 4;
    bent.material = &plain;
    bent.points = {{-20, 10, 0}, {0, 10, 0}, {0, 40, 0}};  // local: the corner is at world (10, 60)
    w.scene.Begin();
    eng::Bounds b = bent.WorldBounds();
    EXPECT_NEAR(b.min.x, -12, 1e-3);
    EXPECT_NEAR(b.max.y, 92, 1e-3);

    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_TRUE(Near(At(out, w.Pixel({-39, 140})), {1, 1, 1, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel({-37, 140})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel({-35, 140})), {1, 1, 1, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel({0, 142.5f})), kSky));
    EXPECT_TRUE(Near(At(out, w.Pixel({0, 60})), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel({10, 80})), {0, 0, 1, 1}));
    // Outside both segments, inside the round joint at the corner.
    EXPECT_TRUE(Near(At(out, w.Pixel({11.2f, 58.8f})), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel({12.5f, 57.5f})), kSky));
}

// Which of two overlapping squares ends on top.
TEST(RenderFrame, DrawOrderBySortingOrderThenFarToNearThenCreation) {
    struct Case {
        const char* what;
        int orderA;
        float zA;
        int orderB;
        float zB;
        bool aOnTop;
    };
    const Case cases[] = {
        {"same order and depth: the later one", 0, 0, 0, 0, false},
        {"higher sorting order wins over creation", 1, 0, 0, 0, true},
        {"higher sorting order wins over depth", 1, 5, 0, -1, true},
        {"nearer (smaller z) on top", 0, -1, 0, 3, true},
        {"farther below even when made later", 0, 0, 0, 2, true},
    };
    for (const Case& c : cases) {
        World w;
        w.Square("A", {0, 75, c.zA}, 5, {1, 0, 0, 1}).sortingOrder = c.orderA;
        w.Square("B", {0, 75, c.zB}, 5, {0, 1, 0, 1}).sortingOrder = c.orderB;
        w.scene.Begin();
        eng::OffscreenRenderer out(kW, kH);
        out.Draw(w.scene);
        Color want = c.aOnTop ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1};
        EXPECT_TRUE(Near(out.PixelRGBA(kW / 2, kH / 2), want)) << c.what;
    }
}

// A window shows a frame only when something on it changed: a frame with the same shapes, texts
// and colours at the same pixels (to a sixteenth of a pixel) is not drawn again, whichever way it is
// drawn, and anything that changes a pixel (a move, a colour, a text, the clear, a mask) draws it.
TEST(RenderFrame, OnlyAChangedFrameIsDrawnAgain) {
    for (auto backend : {eng::OffscreenRenderer::Backend::Raster, eng::OffscreenRenderer::Backend::SdlGeometry}) {
        World w;
        auto& box = w.Square("Box", {0, 75, 0}, 10, {1, 0, 0, 1});
        auto& canvasObj = w.scene.Create("Hud");
        canvasObj.Add<eng::Canvas>();
        auto& label = w.scene.Create("Label", &canvasObj);
        label.Add<eng::RectTransform>().Place({0.5f, 0}, {0, 100}, {400, 80});
        auto& text = label.Add<eng::Text>();
        text.text = "DAY 1";
        text.fontSize = 48;
        w.scene.Begin();
        w.scene.RunFrame(1.0 / 60, {});
        eng::OffscreenRenderer out(kW, kH, backend);
        ASSERT_TRUE(out.Ok());
        const char* name = backend == eng::OffscreenRenderer::Backend::Raster ? "raster" : "SDL geometry";

        EXPECT_TRUE(out.Draw(w.scene, true)) << name << ": the first frame";
        const std::uint32_t boxPixel = At(out, w.Pixel({0, 75}));
        EXPECT_FALSE(out.Draw(w.scene, true)) << name << ": nothing changed";
        EXPECT_EQ(At(out, w.Pixel({0, 75})), boxPixel) << name << ": the image still holds the frame";
        EXPECT_TRUE(out.Draw(w.scene)) << name << ": asked to draw, it draws";
        // A body settling by a millionth of a unit is the same picture.
        box.Object().transform().SetPosition({1e-6f, 75, 0});
        EXPECT_FALSE(out.Draw(w.scene, true)) << name << ": a move far below a pixel";

        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"a move of one unit",
             [&] {
                 box.Object().transform().SetPosition({1, 75, 0});
             }},
            {"a colour",
             [&] {
                 text.color = {1, 1, 0, 1};
             }},
            {"a text", [&] { text.text = "DAY 2"; }},
            {"the clear",
             [&] {
                 w.cam->clearColor = {0, 0, 0, 1};
             }},
            {"a hidden shape", [&] { box.Object().SetActive(false); }},
            {"a mask",
             [&] {
                 w.cam->mask.on = true;
                 w.cam->mask.radius = 0.5f;
             }},
            {"the mask's radius", [&] { w.cam->mask.radius = 0.6f; }},
        };
        for (const auto& [what, change] : changes) {
            change();
            w.scene.RunFrame(1.0 / 60, {});
            EXPECT_TRUE(out.Draw(w.scene, true)) << name << ": " << what;
            EXPECT_FALSE(out.Draw(w.scene, true)) << name << ": " << what << ", then nothing";
        }
    }
}

TEST(RenderCulling, OnlyWhatTheCameraSeesIsDrawn) {
    World w;
    // The view is x in [-56.3, 56.3], y in [-25, 175].
    w.Square("Off right", {70, 75, 0}, 5, {1, 0, 0, 1});
    w.Square("Below", {0, -40, 0}, 5, {1, 0, 0, 1});
    auto& hidden = w.Square("Hidden", {0, 75, 0}, 5, {1, 0, 0, 1});
    hidden.Object().SetActive(false);
    auto& other = w.Square("Other layer", {0, 75, 0}, 5, {1, 0, 0, 1});
    other.Object().layer = 3;
    w.cam->cullingMask = ~(1u << 3);
    // Straddles the left edge: its centre is outside but its edge shows.
    w.Square("Edge", {-59, 75, 0}, 5, {0, 1, 0, 1});
    // A small shape scaled up by its parent reaches into the view only through the scale.
    auto& parent = w.scene.Create("Big parent");
    parent.transform().SetPosition({0, 190, 0});
    parent.transform().SetLocalScale({10, 10, 1});
    auto& child = w.scene.Create("Scaled", &parent);
    auto& scaled = child.Add<eng::ShapeRenderer>();
    scaled.AddCircle({0, 0}, 2, {0, 0, 1, 1});
    w.scene.Begin();

    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 2);
    EXPECT_EQ(out.LastStats().renderablesCulled, 3);  // off right, below, other layer (hidden: skipped)
    EXPECT_TRUE(Near(out.PixelRGBA(kW / 2, kH / 2), kSky));
    EXPECT_TRUE(Near(out.PixelRGBA(2, kH / 2), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(out.PixelRGBA(kW / 2, kH - 2), {0, 0, 1, 1}));
}

TEST(RenderCulling, RotatedChildBoundsFollowTheTransform) {
    World w;
    auto& parent = w.scene.Create("Arm");
    parent.transform().SetPosition({-40, 75, 0});
    parent.transform().SetRotation(90);
    auto& tip = w.scene.Create("Tip", &parent);
    tip.transform().SetLocalPosition({0, -60, 0});  // rotated: 60 units to the right of the arm
    auto& s = tip.Add<eng::ShapeRenderer>();
    s.AddLine({-3, 0}, {3, 0}, 2, {1, 1, 0, 1});
    w.scene.Begin();
    eng::Bounds b = s.WorldBounds();
    // The bar covers x 19..21, y 72..78; the bounds may add its end caps, no more.
    EXPECT_NEAR(b.min.x, 19, 1e-3);
    EXPECT_NEAR(b.max.x, 21, 1e-3);
    EXPECT_LE(b.min.y, 72);
    EXPECT_GE(b.min.y, 71 - 1e-3);
    EXPECT_GE(b.max.y, 78);
    EXPECT_LE(b.max.y, 79 + 1e-3);
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_TRUE(Near(At(out, w.Pixel({20, 76})), {1, 1, 0, 1}));
}

// The culling index keeps bounds until a thing moves: whatever moves it (code, a parent, the physics)
// must be seen, or a shape would be culled where it was, or drawn there.
TEST(RenderCulling, CachedBoundsFollowEveryKindOfMove) {
    World w;
    auto& a = w.Square("Moved by code", {300, 75, 0}, 4, {1, 0, 0, 1});
    auto& parent = w.scene.Create("Parent");
    parent.transform().SetPosition({-300, 75, 0});
    auto& child = w.scene.Create("Child", &parent);
    auto& b = child.Add<eng::ShapeRenderer>();
    b.AddPolygon({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, {0, 1, 0, 1});
    auto& c = w.Square("Moved by physics", {0, 200, 0}, 4, {0, 0, 1, 1});
    eng::RigidBody proto;
    proto.gravityScale = 0;
    auto& body = c.Object().Add<eng::RigidBody>(proto);
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 0) << "all three start out of view";

    a.Object().transform().SetPosition({-30, 75, 0});
    parent.transform().SetPosition({0, 75, 0});
    body.SetVelocity({0, -60 * 60.0f});  // 60 units down: into view in one step
    w.scene.RunFrame(eng::Scene::kFixedStep, {});
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 3);
    EXPECT_TRUE(Near(At(out, w.Pixel({-30, 75})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel({0, 75})), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(At(out, w.Pixel(c.GetTransform().Position().xy())), {0, 0, 1, 1}));

    // Hidden, and moved while hidden: not drawn, and counted as nothing at all.
    a.Object().SetActive(false);
    a.Object().transform().SetPosition({30, 75, 0});
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 2);
    EXPECT_EQ(out.LastStats().renderablesCulled, 0);
    a.Object().SetActive(true);
    out.Draw(w.scene);
    EXPECT_TRUE(Near(At(out, w.Pixel({30, 75})), {1, 0, 0, 1})) << "shown again where it was moved";
}

// A freed place in the index taken by a renderable whose bounds are worked out every frame (a
// line) before the next draw: the line must stay drawn wherever it goes, not be filed where it
// first stood.
TEST(RenderCulling, ALineInTheFreedPlaceOfAMovedShapeIsDrawnWhereverItGoes) {
    World w;
    auto& shape = w.Square("Shape", {0, 75, 0}, 4, {1, 0, 0, 1});
    w.scene.Begin();
    shape.Object().transform().SetPosition({10, 75, 0});
    w.scene.Destroy(shape.Object());
    w.scene.RunFrame(eng::Scene::kFixedStep, {});  // freed at the frame's end, no draw in between

    eng::Material plain{"plain", {0, 0, 1, 1}, {1, 1, 1, 0}};
    auto& line = w.scene.Create("Line").Add<eng::LineRenderer>();
    line.useWorldSpace = true;
    line.width = 4;
    line.material = &plain;
    line.points = {{-20, 1075, 0}, {20, 1075, 0}};  // far out of view
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 0);
    line.points = {{-20, 120, 0}, {20, 120, 0}};  // into view
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 1);
    EXPECT_TRUE(Near(At(out, w.Pixel({0, 120})), {0, 0, 1, 1}));
}

TEST(RenderParticles, TwentyThousandStarsDrawOnlyTheVisibleOnes) {
    World w;
    auto& o = w.scene.Create("Stars");
    auto& stars = o.Add<eng::ParticleSystem>();
    eng::Random::Seed(7);
    std::vector<eng::ParticleSystem::Particle> all(20000);
    for (auto& p : all) {
        p.position = {eng::Random::Range(-300.0f, 300.0f), eng::Random::Range(-2000.0f, 20000.0f)};
        p.size = 0.8f;
    }
    // Some right on the view's edges (x = +-56.34, y = -25 and 175).
    all[0].position = {0, -25};
    all[1].position = {0, 175};
    all[2].position = {56.3f, 100};
    stars.SetParticles(all);
    ASSERT_TRUE(std::is_sorted(stars.Particles().begin(), stars.Particles().end(),
                               [](auto& a, auto& b) { return a.position.y < b.position.y; }));
    w.scene.Begin();

    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    eng::Vec2 half = w.cam->ViewSize() * 0.5f;
    std::size_t inside = 0, nearEdge = 0;
    for (auto& p : all) {
        float dx = std::fabs(p.position.x) - half.x, dy = std::fabs(p.position.y - 75) - half.y;
        if (dx <= 0 && dy <= 0) ++inside;
        if (dx <= 0.4f && dy <= 0.4f) ++nearEdge;
    }
    // Everything whose square touches the view, and nothing else.
    EXPECT_GE(stars.LastDrawnCount(), inside);
    EXPECT_LE(stars.LastDrawnCount(), nearEdge);
    EXPECT_LT(stars.LastDrawnCount(), 1000u);

    // Moving the camera up the sky picks other stars.
    w.cam->Object().transform().SetPosition({0, 15000, -2});
    out.Draw(w.scene);
    EXPECT_GT(stars.LastDrawnCount(), 0u);
    EXPECT_LT(stars.LastDrawnCount(), 1000u);
    w.cam->Object().transform().SetPosition({0, 30000, -2});
    out.Draw(w.scene);
    EXPECT_EQ(out.LastStats().renderablesDrawn, 0) << "above all stars: culled whole";
}

TEST(RenderParticles, TinyPointsStillShowOnePixel) {
    World w;
    auto& dust = w.scene.Create("Dust").Add<eng::ParticleSystem>();
    eng::ParticleSystem::Particle p;
    p.position = {10, 90};
    p.size = 0.01f;
    dust.SetParticles({p});
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Split(out.PixelRGBA(x, y)).r == 255) lit.push_back({x, y});
    ASSERT_EQ(lit.size(), 1u);
    auto [px, py] = w.Pixel({10, 90});
    EXPECT_LE(std::abs(lit[0].first - px), 1);
    EXPECT_LE(std::abs(lit[0].second - py), 1);
}

// Small stars just past the left edge, inside the culling margin that the largest star sets, draw
// nothing and write nothing outside the frame.
TEST(RenderParticles, PointsJustPastTheEdgeDrawNothing) {
    World w;
    auto& stars = w.scene.Create("Stars").Add<eng::ParticleSystem>();
    const float left = -100.0f * kW / kH;
    std::vector<eng::ParticleSystem::Particle> ps;
    eng::ParticleSystem::Particle big;
    big.position = {0, 40};
    big.size = 0.9f;  // 5 pixels: the margin is half of it
    ps.push_back(big);
    for (float dx : {0.3f, 0.4f, 0.44f}) {
        eng::ParticleSystem::Particle p;
        p.position = {left - dx, 80};
        p.size = 0.3f;  // 2 pixels, wholly outside
        ps.push_back(p);
    }
    stars.SetParticles(ps);
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    for (int y = 0; y < kH; ++y) EXPECT_TRUE(Near(out.PixelRGBA(0, y), kSky)) << y;
}

TEST(RenderParticles, EmitterStreamsFromTheOwnerAndFades) {
    eng::Scene scene;
    auto& rocket = scene.Create("Rocket");
    rocket.transform().SetPosition({10, 20, 0});
    rocket.transform().SetRotation(90);
    auto& flame = rocket.Add<eng::ParticleSystem>();
    flame.emitting = true;
    flame.rate = 60;
    flame.lifetime = 0.5f;
    flame.spread = 0;
    flame.emitVelocity = {0, -40};  // backwards; turned a quarter left it points along +x
    flame.startColor = {1, 1, 0, 1};
    flame.endColor = {1, 0, 0, 0};
    flame.startSize = 2;
    flame.endSize = 0;
    for (int i = 0; i < 60; ++i) flame.Simulate(1.0f / 60);
    const auto& live = flame.LiveParticles();
    // Half a second of particles at 60 a second.
    EXPECT_NEAR(static_cast<double>(live.size()), 30.0, 1.5);
    for (const auto& p : live) {
        EXPECT_NEAR(p.velocity.x, 40, 1e-3);
        EXPECT_NEAR(p.velocity.y, 0, 1e-3);
        EXPECT_NEAR(p.position.y, 20, 1e-3);
        EXPECT_NEAR(p.position.x, 10 + 40 * p.life, 1e-2);  // left the nozzle when it was born
        float t = p.life / p.lifetime;
        EXPECT_NEAR(p.color.g, 1 - t, 1e-3);
        EXPECT_NEAR(p.size, 2 - 2 * t, 1e-3);
    }
    eng::Bounds b = flame.WorldBounds();
    EXPECT_LE(b.min.x, 10.5f);
    EXPECT_GE(b.max.x, 28.0f);

    // With the spread, directions fan out both ways within it.
    flame.spread = 20;
    for (int i = 0; i < 30; ++i) flame.Simulate(1.0f / 60);
    float lo = 90, hi = 0;
    for (const auto& p : live) {
        float deg = std::atan2(p.velocity.y, p.velocity.x) / eng::kDegToRad;
        lo = std::min(lo, deg);
        hi = std::max(hi, deg);
    }
    EXPECT_GE(lo, -20.01f);
    EXPECT_LE(hi, 20.01f);
    EXPECT_LT(lo, -5.0f);
    EXPECT_GT(hi, 5.0f);

    flame.emitting = false;
    for (int i = 0; i < 31; ++i) flame.Simulate(1.0f / 60);
    EXPECT_TRUE(flame.LiveParticles().empty());
}

TEST(RenderPng, WritesAReadableFileAndFailsCleanly) {
    World w;
    w.Square("Box", {0, 75, 0}, 10, {1, 0, 0, 1});
    w.scene.Begin();
    eng::OffscreenRenderer out(64, 32);
    out.Draw(w.scene);
    std::string path = ::testing::TempDir() + "render_test_frame.png";
    ASSERT_TRUE(out.SavePng(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    auto be32 = [&](std::size_t i) {
        return (bytes[i] << 24) | (bytes[i + 1] << 16) | (bytes[i + 2] << 8) | bytes[i + 3];
    };
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), 64);
    EXPECT_EQ(be32(20), 32);
    EXPECT_EQ(bytes[24], 8);  // bits per channel
    EXPECT_EQ(bytes[25], 6);  // RGBA
    std::remove(path.c_str());

    eng::Log::SetEcho(false);
    eng::Log::Clear();
    EXPECT_FALSE(out.SavePng("/nonexistent-dir/sub/frame.png"));
    eng::Log::SetEcho(true);
    ASSERT_FALSE(eng::Log::Recent().empty());
    EXPECT_NE(eng::Log::Recent().back().find("/nonexistent-dir/sub/frame.png"), std::string::npos);
}

// The game's heaviest frame: a sky, a planet, a few hundred shapes on screen, thousands off it, the
// star field, flames and a HUD of ~20 labels.
TEST(RenderPerformance, BusyFrameStaysWithinBudget) {
    World w;
    eng::Random::Seed(3);
    auto& skyObj = w.scene.Create("Sky");
    skyObj.transform().SetParent(&w.cam->Object().transform());
    skyObj.transform().SetLocalPosition({0, 0, 50});
    skyObj.Add<eng::ShapeRenderer>().AddGradient({-60, -100}, {60, 100}, {0.3f, 0.5f, 0.9f, 1},
                                                 {0.05f, 0.05f, 0.2f, 1});
    skyObj.Get<eng::ShapeRenderer>()->sortingOrder = -10;
    auto& stars = w.scene.Create("Stars").Add<eng::ParticleSystem>();
    std::vector<eng::ParticleSystem::Particle> field(20000);
    for (auto& p : field) {
        p.position = {eng::Random::Range(-60.0f, 60.0f), eng::Random::Range(0.0f, 20000.0f)};
        p.size = eng::Random::Range(0.3f, 1.0f);
        p.color = {1, 1, 1, eng::Random::Range(0.4f, 1.0f)};
    }
    stars.SetParticles(std::move(field));
    stars.sortingOrder = -5;
    for (int i = 0; i < 3000; ++i) {
        float y = i < 250 ? eng::Random::Range(-25.0f, 175.0f) : eng::Random::Range(300.0f, 20000.0f);
        auto& coin = w.Square("Coin", {eng::Random::Range(-55.0f, 55.0f), y, 0}, 2, {1, 0.8f, 0.1f, 1});
        coin.AddCircle({0, 0}, 2.5f, {1, 0.9f, 0.3f, 1}).AddCircle({0.5f, 0.5f}, 1, {1, 1, 1, 0.6f});
    }
    auto& flame = w.scene.Create("Flame").Add<eng::ParticleSystem>();
    flame.Object().transform().SetPosition({0, 60, 0});
    flame.emitting = true;
    flame.rate = 200;
    auto& canvas = w.scene.Create("Hud").Add<eng::Canvas>();
    for (int i = 0; i < 20; ++i) {
        auto& o = w.scene.Create("Label", &canvas.Object());
        o.Add<eng::RectTransform>().Place({0.5f, 1}, {0, -30.0f - 50 * i}, {500, 40});
        if (i % 4 == 0) o.Add<eng::Image>().color = {0, 0, 0, 0.4f};
        o.Add<eng::Text>().text = "Label number " + std::to_string(i);
    }
    auto& counter = w.scene.Create("Counter", &canvas.Object());
    counter.Add<eng::RectTransform>().Place({0, 0}, {100, 40}, {200, 60});
    auto& counterText = counter.Add<eng::Text>();
    w.scene.Begin();

    eng::OffscreenRenderer out(kW, kH);
    std::vector<double> ms;
    for (int frame = 0; frame < 240; ++frame) {
        counterText.text = std::to_string(frame * 7);  // a score ticking up: new text every frame
        auto t0 = std::chrono::steady_clock::now();
        w.scene.RunFrame(1.0 / 60, {});
        out.Draw(w.scene);
        auto t1 = std::chrono::steady_clock::now();
        if (frame >= 10) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double p50 = ms[ms.size() / 2], p99 = ms[ms.size() * 99 / 100];
    const auto& s = out.LastStats();
    std::printf("busy frame: p50 %.2f ms, p99 %.2f ms; %d drawn, %d culled, %d triangles, %d batches, %d texts\n", p50,
                p99, s.renderablesDrawn, s.renderablesCulled, s.triangles, s.batches, s.texts);
    EXPECT_GT(s.renderablesCulled, 2500);
    EXPECT_LE(s.textsRasterised, 1);
#ifdef NDEBUG
    // The budget is 4 ms at p99 on a quiet machine; the median guards it without being thrown by
    // a busy one.
    EXPECT_LT(p50, 4.0);
#endif
}

// ------------------------------------------------------------------------------------------------

class Lifecycle : public eng::Behaviour {
public:
    int frames = 0;
    std::vector<bool> pauses;
    void FrameStep() override { ++frames; }
    void AppPaused(bool paused) override { pauses.push_back(paused); }
};

TEST(RenderWindow, RunsFramesAndPausesOnTheWayOut) {
    World w;
    w.Square("Box", {0, 75, 0}, 10, {1, 0, 0, 1});
    auto& life = w.scene.Create("Life").Add<Lifecycle>();
    w.scene.Begin();
    eng::WindowOptions options;
    options.width = 320;
    options.height = 568;
    options.maxFrames = 5;
    int hooks = 0;
    eng::Log::SetEcho(false);
    int rc = eng::RunWindow(w.scene, options, [&](eng::InputCollector& in) {
        in.PointerMove({10, 10});
        return ++hooks < 100;
    });
    eng::Log::SetEcho(true);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(life.frames, 5);
    EXPECT_EQ(hooks, 5);
    EXPECT_EQ(life.pauses, std::vector<bool>{true});
    EXPECT_GT(w.scene.ScreenWidth(), 0);

    // The hook can end the run early, as closing the window would.
    life.pauses.clear();
    rc = eng::RunWindow(w.scene, options, [&](eng::InputCollector&) { return false; });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(life.frames, 5);
    EXPECT_EQ(life.pauses, std::vector<bool>{true});
}

}  // namespace
