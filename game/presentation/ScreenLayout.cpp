/*
 * Keeps a list of canvases with their layout functions and runs it again when the window's pixel
 * size changes. Add scales and lays out a canvas the moment it is registered; Started and
 * FrameStep go through Apply, which redoes them all. Scaling comes first each time, because a
 * layout is handed the canvas size that the scaling produced.
 */
#include "game/presentation/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "game/scene/Tuning.h"

ScreenLayout& ScreenLayout::Of(eng::Scene& scene) {
    if (eng::SceneObject* o = scene.FindAnyByName("ScreenLayout"))
        if (auto* keeper = o->Get<ScreenLayout>()) return *keeper;
    return scene.Create("ScreenLayout").Add<ScreenLayout>();
}

ScreenShape ScreenLayout::ShapeOf(const eng::Scene& scene) {
    ScreenShape s;
    s.pixels = {static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};
    s.landscape = s.pixels.x > s.pixels.y;
    const float shortSide = std::min(s.pixels.x, s.pixels.y);
    s.textFloorPx = shortSide < tuning::kSmallScreenSide ? tuning::kSmallScreenTextFloorPx : tuning::kTextFloorPx;
    return s;
}

namespace {
void Fit(eng::Canvas& canvas, const ScreenShape& shape, float minHeight) {
    canvas.scaleMode = shape.landscape ? eng::ScaleMode::MatchWidthOrHeight : eng::ScaleMode::Expand;
    canvas.matchWidthOrHeight = tuning::kLandscapeMatch;
    canvas.minTextPx = shape.textFloorPx;
    if (!shape.landscape || minHeight <= 0 || canvas.Size().y >= minHeight) return;
    // Too short: the match that makes the canvas exactly `minHeight` tall. The scale blends the
    // width's and the height's in log space, so the blend is found in log space too.
    const float sx = shape.pixels.x / canvas.referenceResolution.x, sy = shape.pixels.y / canvas.referenceResolution.y;
    // With a 1000 x 500 reference, a 2000 x 500 window and a minHeight of 400, sx is 2, sy is 1
    // and wanted is 1.25, so the match comes to about 0.68. The clamp stops at 1, the height's
    // scale alone.
    const float wanted = shape.pixels.y / minHeight;
    if (sx <= 0 || sy <= 0 || sx == sy) return;
    canvas.matchWidthOrHeight =
        std::clamp((std::log(wanted) - std::log(sx)) / (std::log(sy) - std::log(sx)), 0.0f, 1.0f);
}
}  // namespace

void ScreenLayout::Add(eng::Canvas& canvas, Layout layout, float minHeight) {
    // The canvas is kept by pointer, so it must live as long as its entry is used. A layout must
    // not call Add itself: growing the vector could move the entry being run.
    layouts.push_back({&canvas, std::move(layout), minHeight});
    const ScreenShape shape = ShapeOf(GetScene());
    Fit(canvas, shape, minHeight);
    layouts.back().layout(shape, canvas.Size());
}

void ScreenLayout::Apply() {
    eng::Scene& scene = GetScene();
    const ScreenShape shape = ShapeOf(scene);
    applied_ = shape.pixels;
    // The services' own screens lay themselves out; they take the floor all the same.
    for (eng::Canvas* canvas : scene.Canvases()) canvas->minTextPx = shape.textFloorPx;
    for (const Entry& e : layouts) Fit(*e.canvas, shape, e.minHeight);
    for (const Entry& e : layouts) e.layout(shape, e.canvas->Size());
}

void ScreenLayout::Started() { Apply(); }

void ScreenLayout::FrameStep() {
    const eng::Scene& scene = GetScene();
    if (static_cast<float>(scene.ScreenWidth()) != applied_.x || static_cast<float>(scene.ScreenHeight()) != applied_.y)
        Apply();
}
