/*
 * Builds one overlay canvas with a banner panel that holds two alternative pictures and two lines
 * of text, then hands all of them to a MilestoneBanner component on the canvas's root. The
 * pictures come from the helpers above the builder, which stack flat discs and strips. The panel
 * starts hidden and the component is given what it needs to show it: the parts, the show time and
 * the fade time. A callback registered with ScreenLayout keeps the panel's width in step with the
 * screen's shape.
 */
#include "game/scene/MilestoneArt.h"

#include "game/presentation/MilestoneBanner.h"
#include "game/presentation/ScreenLayout.h"
#include "game/scene/ScreenBands.h"
#include "game/scene/Tuning.h"
#include "game/scene/UiKit.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::Vec2;

// Over every screen of the game but under the pause menu (100) and the services' screens.
constexpr int kSortOrder = 90;
// Used when the screen is not landscape, and as the width until the layout callback runs;
// landscape takes bands::kWideBannerWidth instead.
constexpr float kTallWidth = 560;
const Color kGold = Color::Rgb(255, 215, 80);

// The corner radius is half the side, which rounds a square into a circle: size 52 gets radius 26.
eng::SceneObject& Disc(eng::SceneObject& parent, const char* name, Vec2 pos, float size, Color c) {
    eng::SceneObject& d = ui::Panel(parent, name, {0.5f, 0.5f}, pos, {size, size}, c, size * 0.5f);
    d.Get<eng::Image>()->raycastTarget = false;
    return d;
}

// A gold medal on a red and blue ribbon.
eng::SceneObject& Medal(eng::SceneObject& banner) {
    eng::SceneObject& medal = banner.GetScene().Create("MilestoneMedal", &banner);
    medal.Add<eng::RectTransform>().Place({0, 0.5f}, {48, 0}, {64, 76});
    ui::Panel(medal, "RibbonLeft", {0.5f, 0.5f}, {-9, 24}, {14, 30}, Color::Rgb(200, 50, 50), 2);
    ui::Panel(medal, "RibbonRight", {0.5f, 0.5f}, {9, 24}, {14, 30}, Color::Rgb(50, 90, 200), 2);
    // The face goes on after the wider rim, so the rim shows as a ring of (52 - 40) / 2 = 6 units
    // around it. The star comes last, in the rim's colour.
    Disc(medal, "MedalRim", {0, -8}, 52, Color::Rgb(196, 140, 20));
    Disc(medal, "MedalFace", {0, -8}, 40, kGold);
    eng::Text& star = ui::Label(medal, "MedalStar", {0.5f, 0.5f}, {0, -8}, {40, 40}, 28, Color::Rgb(196, 140, 20),
                                eng::TextAlign::Center, "\u2605");
    star.bold = true;
    return medal;
}

// Sits at the same anchor and offset as the medal, so the two would overlap if both were shown.
// The banner component gets a pointer to each.
eng::SceneObject& Moon(eng::SceneObject& banner) {
    eng::SceneObject& moon = banner.GetScene().Create("MilestoneMoon", &banner);
    moon.Add<eng::RectTransform>().Place({0, 0.5f}, {48, 0}, {64, 64});
    Disc(moon, "MoonFace", {0, 0}, 58, Color::Rgb(214, 214, 200));
    Disc(moon, "MoonCraterA", {-10, 9}, 14, Color::Rgb(180, 180, 168));
    Disc(moon, "MoonCraterB", {12, -10}, 18, Color::Rgb(180, 180, 168));
    return moon;
}

}  // namespace

MilestoneBanner& BuildMilestoneBanner(eng::Scene& scene) {
    eng::SceneObject& root = scene.Create("MilestoneUI");
    auto& canvas = root.Add<eng::Canvas>();  // no camera: over whichever view is on
    canvas.sortOrder = kSortOrder;
    root.Add<eng::RectTransform>();

    eng::SceneObject& panel = ui::Panel(root, "MilestoneBanner", {0.5f, 1}, {}, {kTallWidth, bands::kBannerHeight},
                                        Color::Rgb(20, 28, 60, 235), 22);
    panel.Get<eng::Image>()->outline = kGold;
    panel.Get<eng::Image>()->outlineWidth = 3;
    panel.Get<eng::Image>()->raycastTarget = false;  // a banner never takes a press

    auto& banner = root.Add<MilestoneBanner>();
    banner.banner = &panel;
    banner.medal = &Medal(panel);
    banner.moon = &Moon(panel);
    eng::Text& caption = ui::Label(panel, "MilestoneCaption", {0.5f, 0.5f}, {}, {10, 10}, 20, Color::Rgb(190, 205, 240),
                                   eng::TextAlign::Left, "");
    // Stretching replaces the 10 x 10 box given at creation, so the words follow the panel when
    // its width changes. The margin of 96 on the left, the same for the title, keeps them clear of
    // the picture centred near 48.
    caption.Object().Get<eng::RectTransform>()->Stretch(96, 52, 18, 8);
    eng::Text& title =
        ui::Label(panel, "MilestoneName", {0.5f, 0.5f}, {}, {10, 10}, 30, kGold, eng::TextAlign::Left, "");
    title.Object().Get<eng::RectTransform>()->Stretch(96, 8, 18, 36);
    title.bold = true;
    banner.caption = &caption;
    banner.title = &title;
    banner.showSeconds = tuning::kMilestoneSeconds;
    banner.fadeSeconds = tuning::kMilestoneFadeSeconds;
    // Only the panel is switched off. The component sits on the root, which stays active, so it
    // can still run and bring the panel back.
    panel.SetActive(false);

    // Its size follows the window's shape; the banner itself finds its place every frame.
    ScreenLayout::Of(scene).Add(canvas, [&panel](const ScreenShape& shape, Vec2) {
        // The callback keeps a reference to the panel, so the panel must live as long as the
        // layout may call it. Only the width depends on the shape; the height is the same in both.
        auto* rt = panel.Get<eng::RectTransform>();
        rt->sizeDelta = {shape.landscape ? bands::kWideBannerWidth : kTallWidth, bands::kBannerHeight};
    });
    return banner;
}
