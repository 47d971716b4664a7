#include "game/scene/PayoutPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/launch/Launch.h"
#include "game/presentation/ScreenLayout.h"
#include "game/round/FlightPlot.h"
#include "game/scene/ScreenBands.h"
#include "game/scene/UiKit.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::TextAlign;
using eng::Vec2;

const Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1};
const Color kCaption{0.75f, 0.82f, 0.95f, 1};
const Color kFigure{1, 1, 1, 1};
const Color kGold = Color::Rgb(255, 215, 80);
const Color kTip = Color::Rgb(150, 220, 255);

// Portrait: one column that fills most of the 640-wide reference screen (a margin of 40 on each
// side), from under the banner's place below the flight figures to above the mouse lying on the
// ground. Positions are measured down from the panel's top edge.
constexpr Vec2 kTallSize{560, 660};
constexpr float kTallTop = bands::kTallBelowBanner;
// Landscape: two columns (the flight on the left, the money on the right) under the banner's place
// and over the mouse on the ground: the panel's top this far below the canvas's top, and its
// bottom above the lowest kMouseShare of the screen, where the landed mouse lies.
constexpr float kWideTop = bands::kWideBelowBanner;
constexpr float kMouseShare = 0.17f;
constexpr float kWideMaxWidth = 1060;

// A caption on the left of its row and the figure on the right.
struct Row {
    eng::Text* caption;
    eng::Text* figure;
};

struct Report {
    eng::SceneObject* panel;
    eng::Text *title, *day, *heightCaption, *height, *timeCaption, *time;
    eng::SceneObject* plot;
    Row cash, heightBonus, timeBonus, landing, total;
    eng::Text *verdict, *tip;
    eng::SceneObject *divider, *collect;
};

Row MakeRow(eng::SceneObject& panel, const std::string& caption, const std::string& figureName,
            const std::string& start, float fontSize = 30, Color figureColor = kFigure) {
    Row r;
    r.caption = &ui::Label(panel, figureName + "Caption", kTop, {}, {10, 10}, 26, kCaption, TextAlign::Left, caption);
    r.figure = &ui::Label(panel, figureName, kTop, {}, {10, 10}, fontSize, figureColor, TextAlign::Right, start);
    r.figure->bold = true;
    return r;
}

// A row `width` wide centred at x, its caption's box on the left 54 % and the figure's on the rest.
void PlaceRow(const Row& r, float x, float y, float width, float height) {
    const float captionW = width * 0.54f, figureW = width - captionW;
    ui::Place(*r.caption, kTop, {x - width * 0.5f + captionW * 0.5f, y}, {captionW, height});
    ui::Place(*r.figure, kTop, {x + width * 0.5f - figureW * 0.5f, y}, {figureW, height});
}

void LayOutTall(const Report& r, Vec2 canvas) {
    ui::Place(*r.panel, kCentre, {0, canvas.y * 0.5f - kTallTop - kTallSize.y * 0.5f}, kTallSize);
    ui::Place(*r.title, kTop, {0, -40}, {500, 56});
    ui::Place(*r.day, kTop, {0, -82}, {500, 34});
    ui::Place(*r.heightCaption, kTop, {-130, -114}, {240, 26});
    ui::Place(*r.height, kTop, {-130, -142}, {240, 36});
    ui::Place(*r.timeCaption, kTop, {130, -114}, {240, 26});
    ui::Place(*r.time, kTop, {130, -142}, {240, 36});
    ui::Place(*r.plot, kTop, {0, -226}, {kTallSize.x - 60, 124});
    const float rowW = kTallSize.x - 60;
    PlaceRow(r.cash, 0, -316, rowW, 40);
    PlaceRow(r.heightBonus, 0, -356, rowW, 40);
    PlaceRow(r.timeBonus, 0, -396, rowW, 40);
    // The verdict on the landing sits just above the landing factor it explains, the tip under it.
    ui::Place(*r.verdict, kTop, {0, -434}, {500, 36});
    PlaceRow(r.landing, 0, -474, rowW, 40);
    ui::Place(*r.tip, kTop, {0, -508}, {500, 28});
    ui::Place(*r.divider, kTop, {0, -532}, {rowW, 2});
    PlaceRow(r.total, 0, -562, rowW, 46);
    ui::Place(*r.collect, kTop, {0, -622}, {280, 60});
}

void LayOutWide(const Report& r, Vec2 canvas) {
    const float width = std::min(canvas.x - 40, kWideMaxWidth);
    const float height = std::max(300.0f, canvas.y - kWideTop - canvas.y * kMouseShare);
    ui::Place(*r.panel, kCentre, {0, canvas.y * 0.5f - kWideTop - height * 0.5f}, {width, height});
    const float column = width * 0.5f - 40;  // each column's width
    const float left = -width * 0.25f, right = width * 0.25f;
    // The flight: the title, the height and time reached, the picture and the button.
    ui::Place(*r.title, kTop, {left, -30}, {column, 48});
    ui::Place(*r.heightCaption, kTop, {left - column * 0.25f, -70}, {column * 0.5f, 26});
    ui::Place(*r.height, kTop, {left - column * 0.25f, -98}, {column * 0.5f, 34});
    ui::Place(*r.timeCaption, kTop, {left + column * 0.25f, -70}, {column * 0.5f, 26});
    ui::Place(*r.time, kTop, {left + column * 0.25f, -98}, {column * 0.5f, 34});
    const float plotTop = -122, plotH = height - 122 - 70;
    ui::Place(*r.plot, kTop, {left, plotTop - plotH * 0.5f}, {column, plotH});
    ui::Place(*r.collect, kTop, {left, -height + 34}, {260, 50});
    // The money: the day on top, then the figures down to the total.
    ui::Place(*r.day, kTop, {right, -30}, {column, 40});
    const float pitch = (height - 64 - 50) / 6.5f;
    float y = -64 - pitch * 0.5f;
    PlaceRow(r.cash, right, y, column, pitch);
    PlaceRow(r.heightBonus, right, y -= pitch, column, pitch);
    PlaceRow(r.timeBonus, right, y -= pitch, column, pitch);
    ui::Place(*r.verdict, kTop, {right, y -= pitch}, {column, pitch});
    PlaceRow(r.landing, right, y -= pitch, column, pitch);
    ui::Place(*r.tip, kTop, {right, y -= pitch * 0.9f}, {column, pitch * 0.8f});
    ui::Place(*r.divider, kTop, {right, y -= pitch * 0.6f}, {column, 2});
    PlaceRow(r.total, right, -height + 32, column, 46);
}

}  // namespace

void BuildPayoutPanel(eng::Scene& scene, Launch& launch, eng::SceneObject& mainUi) {
    Report r{};
    eng::SceneObject& panel =
        ui::Panel(mainUi, "collectingDisplay", kCentre, {}, kTallSize, {0.04f, 0.06f, 0.12f, 0.96f}, 28);
    auto* back = panel.Get<eng::Image>();
    back->outline = {1, 1, 1, 0.6f};
    back->outlineWidth = 3;
    launch.collectingDisplay = r.panel = &panel;

    const Vec2 any{10, 10};  // every box is placed by the layout
    r.title = &ui::Label(panel, "FlightReportTitle", kTop, {}, any, 42, kGold, TextAlign::Center, "Flight Report");
    r.title->bold = true;

    // The round's facts: the day, the height and the time.
    r.day = launch.dayText =
        &ui::Label(panel, "dayText", kTop, {}, any, 26, kFigure, TextAlign::Center, "Current Day 1");
    r.heightCaption =
        &ui::Label(panel, "HeightReachedCaption", kTop, {}, any, 20, kCaption, TextAlign::Center, "Max height");
    r.height = launch.heightReachedText =
        &ui::Label(panel, "heightReachedText", kTop, {}, any, 28, kFigure, TextAlign::Center, ".00 ft");
    r.timeCaption =
        &ui::Label(panel, "TimeInAirCaption", kTop, {}, any, 20, kCaption, TextAlign::Center, "Time in the air");
    r.time = launch.timeText = &ui::Label(panel, "timeText", kTop, {}, any, 28, kFigure, TextAlign::Center, "0:00:00");

    // The picture of the flight, between the facts and the figures.
    eng::SceneObject& plotObj = panel.GetScene().Create("FlightPlot", &panel);
    plotObj.Add<eng::RectTransform>();
    auto& plot = plotObj.Add<FlightPlot>();
    plot.raycastTarget = false;
    auto& recorder = launch.Object().Add<FlightRecorder>();
    recorder.launch = &launch;
    recorder.plot = &plot;
    r.plot = &plotObj;

    r.cash = MakeRow(panel, "Cash collected", "MoneyCollectedText", "$0.00");
    r.heightBonus = MakeRow(panel, "Height bonus", "HightMultiplierText", "x0.00");
    r.timeBonus = MakeRow(panel, "Flight time bonus", "TimeMultiplierText", "x0.00");
    launch.MoneyCollectedText = r.cash.figure;
    launch.HightMultiplierText = r.heightBonus.figure;
    launch.TimeMultiplierText = r.timeBonus.figure;

    r.verdict =
        &ui::Label(panel, "PerfectLandingGameObject", kTop, {}, any, 30, kGold, TextAlign::Center, "Perfect Landing:");
    r.verdict->bold = true;
    launch.PerfectLandingGameObject = &r.verdict->Object();
    r.landing = MakeRow(panel, "Landing", "LandingTotalText", "x0.00");
    launch.LandingTotalText = r.landing.figure;
    // How the landing factor is earned, shown after a landing that missed it now and then.
    r.tip = launch.landingTipText = &ui::Label(panel, "LandingTip", kTop, {}, any, 20, kTip, TextAlign::Center, "");
    r.tip->Object().SetActive(false);

    r.divider = &ui::Panel(panel, "TotalDivider", kTop, {}, any, {1, 1, 1, 0.25f});
    r.divider->Get<eng::Image>()->raycastTarget = false;
    r.total = MakeRow(panel, "Total", "MoneyTotalText", "$0.00", 36, kGold);
    launch.MoneyTotalText = r.total.figure;

    eng::Button& collect =
        ui::ButtonWithLabel(panel, "collectButton", kTop, {}, {280, 64}, "Collect", Color::Rgb(60, 170, 80), 34);
    collect.interactable = false;
    collect.padDefault = true;
    launch.collectButton = &collect;
    r.collect = &collect.Object();

    ScreenLayout::Of(scene).Add(*mainUi.Get<eng::Canvas>(), [r](const ScreenShape& shape, Vec2 size) {
        if (shape.landscape)
            LayOutWide(r, size);
        else
            LayOutTall(r, size);
    });
    panel.SetActive(false);
}
