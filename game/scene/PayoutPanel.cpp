#include "game/scene/PayoutPanel.h"

#include <string>

#include "game/launch/Launch.h"
#include "game/round/FlightPlot.h"
#include "game/scene/UiKit.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::TextAlign;
using eng::Vec2;

const Vec2 kCentre{0.5f, 0.5f};
// The report fills most of the 640-wide reference screen, leaving a margin of 40 on each side, and
// stays under the 640 reference units of a landscape screen's height.
constexpr float kWidth = 560;
constexpr float kHeight = 630;
// Row layout inside the panel: captions start 30 from the left edge, figures end 30 from the right.
constexpr float kCaptionX = -120, kCaptionW = 260;
constexpr float kFigureX = 140, kFigureW = 220;
constexpr float kRowH = 40;

const Color kCaption{0.75f, 0.82f, 0.95f, 1};
const Color kFigure{1, 1, 1, 1};
const Color kGold = Color::Rgb(255, 215, 80);

void Divider(eng::SceneObject& panel, const std::string& name, float y) {
    eng::SceneObject& line = ui::Panel(panel, name, kCentre, {0, y}, {kWidth - 60, 2}, {1, 1, 1, 0.25f});
    line.Get<eng::Image>()->raycastTarget = false;
}

// A caption on the left and its figure on the right; returns the figure.
eng::Text& Row(eng::SceneObject& panel, const std::string& caption, const std::string& figureName, float y,
               const std::string& start, float fontSize = 30, Color figureColor = kFigure) {
    ui::Label(panel, figureName + "Caption", kCentre, {kCaptionX, y}, {kCaptionW, kRowH}, 26, kCaption, TextAlign::Left,
              caption);
    eng::Text& figure = ui::Label(panel, figureName, kCentre, {kFigureX, y}, {kFigureW, kRowH}, fontSize, figureColor,
                                  TextAlign::Right, start);
    figure.bold = true;
    return figure;
}

}  // namespace

void BuildPayoutPanel(eng::Scene& /*scene*/, Launch& launch, eng::SceneObject& mainUi) {
    eng::SceneObject& panel =
        ui::Panel(mainUi, "collectingDisplay", kCentre, {0, 0}, {kWidth, kHeight}, {0.04f, 0.06f, 0.12f, 0.96f}, 28);
    auto* back = panel.Get<eng::Image>();
    back->outline = {1, 1, 1, 0.6f};
    back->outlineWidth = 3;
    launch.collectingDisplay = &panel;

    eng::Text& title = ui::Label(panel, "FlightReportTitle", kCentre, {0, 278}, {500, 56}, 42, kGold, TextAlign::Center,
                                 "Flight Report");
    title.bold = true;

    // The round's facts: the day on top, height and time in two columns below it.
    launch.dayText =
        &ui::Label(panel, "dayText", kCentre, {0, 236}, {500, 34}, 26, kFigure, TextAlign::Center, "Current Day 1");
    ui::Label(panel, "HeightReachedCaption", kCentre, {-130, 204}, {240, 26}, 20, kCaption, TextAlign::Center,
              "Max height");
    launch.heightReachedText = &ui::Label(panel, "heightReachedText", kCentre, {-130, 176}, {240, 36}, 28, kFigure,
                                          TextAlign::Center, ".00 ft");
    ui::Label(panel, "TimeInAirCaption", kCentre, {130, 204}, {240, 26}, 20, kCaption, TextAlign::Center,
              "Time in the air");
    launch.timeText =
        &ui::Label(panel, "timeText", kCentre, {130, 176}, {240, 36}, 28, kFigure, TextAlign::Center, "0:00:00");

    // The picture of the flight, between the facts and the figures.
    eng::SceneObject& plotObj = panel.GetScene().Create("FlightPlot", &panel);
    plotObj.Add<eng::RectTransform>().Place(kCentre, {0, 92}, {kWidth - 60, 124});
    auto& plot = plotObj.Add<FlightPlot>();
    plot.raycastTarget = false;
    auto& recorder = launch.Object().Add<FlightRecorder>();
    recorder.launch = &launch;
    recorder.plot = &plot;

    launch.MoneyCollectedText = &Row(panel, "Cash collected", "MoneyCollectedText", 2, "$0.00");
    launch.HightMultiplierText = &Row(panel, "Height bonus", "HightMultiplierText", -38, "x0.00");
    launch.TimeMultiplierText = &Row(panel, "Flight time bonus", "TimeMultiplierText", -78, "x0.00");

    // The verdict on the landing sits just above the landing factor it explains.
    eng::Text& verdict = ui::Label(panel, "PerfectLandingGameObject", kCentre, {0, -120}, {500, 40}, 30, kGold,
                                   TextAlign::Center, "Perfect Landing:");
    verdict.bold = true;
    launch.PerfectLandingGameObject = &verdict.Object();
    launch.LandingTotalText = &Row(panel, "Landing", "LandingTotalText", -160, "x0.00");

    Divider(panel, "TotalDivider", -188);
    launch.MoneyTotalText = &Row(panel, "Total", "MoneyTotalText", -220, "$0.00", 36, kGold);

    eng::Button& collect = ui::ButtonWithLabel(panel, "collectButton", kCentre, {0, -272}, {280, 64}, "Collect",
                                               Color::Rgb(60, 170, 80), 34);
    collect.interactable = false;
    collect.padDefault = true;
    launch.collectButton = &collect;

    panel.SetActive(false);
}
