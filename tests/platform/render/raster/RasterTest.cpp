// The engine's rasteriser, through the offscreen renderer: exact blending and pixel-centre edges,
// the same frame as SDL's renderer, the same pixels on any number of threads, and wild geometry
// clipped safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"
#include "support/RenderWorld.h"

namespace {

// A pixel belongs to a shape when its centre does; a see-through colour mixes as
// round(src * a + dst * (1 - a)) on every pixel of a span, whatever its length.
TEST(RenderFrame, BlendingIsExactAndEdgesFollowPixelCentres) {
    World w;  // clear colour (26, 51, 102)
    auto& canvas = w.scene.Create("Canvas").Add<eng::Canvas>();
    auto& o = w.scene.Create("Wash", &canvas.Object());
    o.Add<eng::RectTransform>().Place({0, 0}, {9.5f, 15}, {13, 10});  // x 3..16, y 10..20
    o.Add<eng::Image>().color = {1, 0.5f, 0, 0.25f};                  // (255, 128, 0) at 64/255
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    auto blend = [](int src, int dst) { return (src * 64 + dst * 191 + 127) / 255; };
    const std::uint32_t want =
        (std::uint32_t(blend(255, 26)) << 24) | (blend(128, 51) << 16) | (blend(0, 102) << 8) | 255;
    for (int y = 9; y <= 20; ++y) {
        for (int x = 2; x <= 16; ++x) {
            bool inside = x >= 3 && x < 16 && y >= 10 && y < 20;
            std::uint32_t p = out.PixelRGBA(x, y);
            if (inside)
                EXPECT_EQ(p, want) << x << "," << y;
            else
                EXPECT_TRUE(Near(p, kSky, 0)) << x << "," << y;
        }
    }
}

// The engine's rasteriser and SDL's renderer (the GPU window's path) must show the same frame.
TEST(RenderFrame, RasteriserMatchesSdlGeometry) {
    World w;
    w.Square("Back", {0, 75, 5}, 40, {0.2f, 0.7f, 0.3f, 1})
        .AddGradient({-20, -20}, {20, 0}, {1, 0, 0, 1}, {0, 0, 1, 1});
    auto& coin = w.Square("Coin", {-20, 120, 0}, 1, {1, 1, 1, 1});
    coin.AddCircle({0, 0}, 8, {1, 0.8f, 0.1f, 1}).AddEllipse({0, 12}, {10, 3}, 30, {1, 1, 1, 0.5f});
    coin.Object().transform().SetRotation(25);
    w.scene.Create("Band").Add<eng::ShapeRenderer>().AddLine({-50, 0}, {50, 160}, 3, {0.9f, 0.1f, 0.6f, 0.7f});
    auto& canvas = w.scene.Create("Canvas").Add<eng::Canvas>();
    auto& panel = w.scene.Create("Panel", &canvas.Object());
    panel.Add<eng::RectTransform>().Place({0.5f, 0}, {0, 200}, {400, 160});
    auto& image = panel.Add<eng::Image>();
    image.color = {0, 0, 0, 0.5f};
    image.cornerRadius = 24;
    image.outline = {1, 1, 1, 1};
    image.outlineWidth = 3;
    w.scene.Begin();

    eng::OffscreenRenderer ours(kW, kH), sdl(kW, kH, eng::OffscreenRenderer::Backend::SdlGeometry);
    ASSERT_TRUE(sdl.Ok());
    ours.Draw(w.scene);
    sdl.Draw(w.scene);
    int differ = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            Rgba a = Split(ours.PixelRGBA(x, y)), b = Split(sdl.PixelRGBA(x, y));
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (d > 24) ++differ;
        }
    }
    // Only edge pixels may fall on different sides.
    EXPECT_LT(differ, kW * kH / 200) << differ << " pixels differ";
}

// A frame is drawn in bands of rows on several threads: whatever the number of threads (and so of
// bands), and however often it is drawn, every pixel is the one a single pass gives. The scene
// crosses band edges with every kind of shape: see-through ones over each other, a shaded gradient,
// star points, striped lines, text, a rounded panel, and a second camera laid over the first
// through a soft circle (its layer starting black where it does not clear).
TEST(RenderFrame, BandsOnManyThreadsGiveThePixelsOfOnePass) {
    World w;
    eng::Random::Seed(7);
    w.Square("Back", {0, 75, 9}, 80, {0.2f, 0.5f, 0.3f, 1})
        .AddGradient({-60, -90}, {60, 90}, {0.9f, 0.2f, 0.1f, 0.6f}, {0.1f, 0.3f, 0.9f, 0.3f});
    for (int i = 0; i < 60; ++i) {
        Vec3 at{eng::Random::Range(-60.0f, 60.0f), eng::Random::Range(-30.0f, 180.0f), eng::Random::Range(-1.0f, 5.0f)};
        Color c{eng::Random::Value(), eng::Random::Value(), eng::Random::Value(), eng::Random::Range(0.2f, 1.0f)};
        auto& s = w.Square("Bit", at, eng::Random::Range(1.0f, 30.0f), c);
        s.AddCircle({3, 2}, eng::Random::Range(1.0f, 20.0f), c.WithAlpha(0.5f));
        s.Object().transform().SetRotation(eng::Random::Range(0.0f, 90.0f));
    }
    auto& stars = w.scene.Create("Stars").Add<eng::ParticleSystem>();
    std::vector<eng::ParticleSystem::Particle> field(400);
    for (auto& p : field) {
        p.position = {eng::Random::Range(-60.0f, 60.0f), eng::Random::Range(-30.0f, 180.0f)};
        p.size = eng::Random::Range(0.1f, 2.0f);
        p.color = {1, 1, 1, eng::Random::Range(0.3f, 1.0f)};
    }
    stars.SetParticles(std::move(field));
    eng::Material striped{"band", {0.9f, 0.9f, 0.2f, 0.8f}, {0.2f, 0.2f, 0.9f, 0.7f}};
    auto& line = w.scene.Create("Band").Add<eng::LineRenderer>();
    line.useWorldSpace = true;
    line.width = 4;
    line.material = &striped;
    line.points = {{-50, 0, 0}, {10, 90, 0}, {45, 160, 0}};
    auto& label = w.scene.Create("Label").Add<eng::TextMesh>();
    label.text = "1,234 ft";
    label.height = 12;
    label.outline = {0, 0, 0, 0.8f};
    label.Object().transform().SetPosition({0, 70, 0});
    auto& canvas = w.scene.Create("Hud").Add<eng::Canvas>();
    auto& panel = w.scene.Create("Panel", &canvas.Object());
    panel.Add<eng::RectTransform>().Place({0.5f, 1}, {0, -120}, {560, 200});
    auto& image = panel.Add<eng::Image>();
    image.color = {0, 0, 0, 0.4f};
    image.cornerRadius = 20;
    image.outline = {1, 1, 1, 0.9f};
    image.outlineWidth = 3;
    auto& text = w.scene.Create("Title", &panel).Add<eng::Text>();
    text.Object().Add<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {520, 160});
    text.text = "Banded frames, one picture";
    text.fontSize = 44;
    text.bold = true;

    auto& overObj = w.scene.Create("Over");
    overObj.transform().SetPosition({20, 90, -2});
    auto& over = overObj.Add<eng::Camera>();
    over.orthographicSize = 60;
    over.depth = 1;
    w.Square("Far", {20, 90, 0}, 25, {0.9f, 0.8f, 0.1f, 0.7f}).Object().layer = 3;
    w.cam->cullingMask = ~(1u << 3);
    over.cullingMask = 1u << 3;
    w.scene.Begin();

    for (auto [width, height] : {std::pair{640, 1136}, {333, 517}}) {
        for (bool clears : {true, false}) {
            for (bool inside : {true, false}) {
                over.clears = clears;
                over.mask = {};
                over.mask.on = true;
                over.mask.centre = {0.4f, 0.6f};
                over.mask.radius = 0.45f;
                over.mask.softness = 0.15f;
                over.mask.showInside = inside;
                std::vector<std::uint32_t> first;
                for (int threads : {1, 3, 8, 8}) {
                    eng::OffscreenRenderer out(width, height);
                    out.SetDrawThreads(threads);
                    out.Draw(w.scene);
                    std::vector<std::uint32_t> pixels;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) pixels.push_back(out.PixelRGBA(x, y));
                    if (first.empty()) {
                        first = std::move(pixels);
                        continue;
                    }
                    int differ = 0;
                    for (std::size_t i = 0; i < pixels.size(); ++i) differ += pixels[i] != first[i];
                    EXPECT_EQ(differ, 0) << width << "x" << height << ", " << threads << " threads, camera "
                                         << (clears ? "clears" : "keeps") << ", picture "
                                         << (inside ? "inside" : "outside");
                }
            }
        }
    }
}

// Geometry far off the image, degenerate or not even finite must neither crash nor write outside.
class WildShapes : public eng::Renderable {
public:
    eng::Bounds WorldBounds() const override { return {{1, 1}, {0, 0}}; }  // always drawn
    void Draw(eng::DrawContext& ctx) const override {
        const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
        eng::Random::Seed(11);
        auto coord = [] {
            float scale = std::pow(10.0f, eng::Random::Range(0.0f, 7.0f));
            return Vec2{eng::Random::Range(-scale, scale), 75 + eng::Random::Range(-scale, scale)};
        };
        for (int i = 0; i < 30; ++i) {
            Color c{eng::Random::Value(), eng::Random::Value(), eng::Random::Value(), eng::Random::Value()};
            ctx.Triangle(coord(), coord(), coord(), c, c.WithAlpha(1), {0, 0, 0, 0.3f});
            Vec2 poly[5] = {coord(), coord(), coord(), coord(), coord()};
            ctx.ConvexPolygon(poly, 5, c);
            ctx.Point(coord(), eng::Random::Range(0.0f, 1e5f), c);
            ctx.Line(coord(), coord(), eng::Random::Range(0.0f, 1e4f), c);
        }
        ctx.Triangle({nan, 0}, {1, 1}, {0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
        ctx.Triangle({-inf, 0}, {inf, 100}, {0, inf}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
        ctx.Triangle({0, 75}, {0, 75}, {10, 75}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
        ctx.Circle({0, 75}, 1e9f, {1, 1, 1, 0.1f});
        ctx.Text("far away", {1e9f, -1e9f}, 5, {1, 1, 1, 1}, eng::TextAlign::Center);
        ctx.Text("half off", {-56, 170}, 8, {1, 1, 1, 1}, eng::TextAlign::Right);
        // Last, a huge triangle over the whole view.
        ctx.Triangle({-1e7f, -1e7f}, {1e7f, -1e7f}, {0, 1e7f}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1});
    }
};

TEST(RenderFrame, WildGeometryIsClippedSafely) {
    World w;
    w.scene.Create("Wild").Add<WildShapes>();
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}, {kW / 2, kH / 2}})
        EXPECT_TRUE(Near(out.PixelRGBA(x, y), {0, 1, 0, 1})) << x << "," << y;
}

}  // namespace
