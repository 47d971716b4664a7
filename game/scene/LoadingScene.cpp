/*
 * Builds a self-contained scene in one call: a camera, a canvas tied to it, widgets placed from
 * the canvas centre, and a LoadScene component that receives the bar and the percentage text. The
 * widgets get only their starting state here. The scene begins last, once those references are
 * set.
 */
#include "game/scene/LoadingScene.h"

#include "game/presentation/CanvasHelper.h"
#include "game/presentation/LoadScene.h"
#include "game/scene/Tuning.h"
#include "game/scene/UiKit.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
const eng::Vec2 kCentre{0.5f, 0.5f};
}  // namespace

void BuildLoadingScene(eng::Scene& scene) {
    eng::SceneObject& camObj = scene.Create("LoadingCamera");
    camObj.transform().SetPosition({0, 0, -2});
    auto& camera = camObj.Add<eng::Camera>();
    camera.clearColor = tuning::kSpaceColor;
    camera.cullingMask = 0;  // nothing but the canvas

    eng::SceneObject& ui = scene.Create("LoadingUI");
    auto& canvas = ui.Add<eng::Canvas>();
    canvas.camera = &camera;
    // Scales the layout by the screen's height alone, so the vertical spacing below holds at any
    // width.
    canvas.matchWidthOrHeight = 1;
    ui.Add<eng::RectTransform>();
    ui.Add<CanvasHelper>();

    eng::Text& title = ui::Label(ui, "LoadingTitle", kCentre, {0, 180}, {600, 100}, 78, Color::Rgb(255, 215, 80),
                                 eng::TextAlign::Center, "Tobin to Mars");
    title.bold = true;
    ui::Label(ui, "LoadingCaption", kCentre, {0, 40}, {500, 44}, 30, {0.8f, 0.87f, 1, 1}, eng::TextAlign::Center,
              "Loading");
    eng::Slider& bar =
        ui::Bar(ui, "loadingBar", kCentre, {0, -30}, {480, 36}, {0, 0, 0, 0.5f}, Color::Rgb(90, 200, 90));
    bar.minValue = 0;
    bar.maxValue = 99;  // the figures shown while loading run from 0 to 99
    bar.SetValue(0);
    // Clears the bar: that spans -12 to -48, and this 50-unit box starts at -65, leaving 17 units.
    eng::Text& text =
        ui::Label(ui, "loadingText", kCentre, {0, -90}, {300, 50}, 34, {1, 1, 1, 1}, eng::TextAlign::Center, "0%");
    text.bold = true;

    auto& loader = scene.Create("LoadScene").Add<LoadScene>();
    loader.loadingBar = &bar;
    loader.loadingText = &text;
    scene.Begin();
}
