/*
 * Pins down how a text gets its pixel size, line breaks and ink rectangle inside a box. A fake
 * measure replaces the real fonts, so each expected size can be worked out by hand. The first two
 * tests call the layout function directly with a box, a wanted size and a floor. The last goes
 * through a Text on a canvas, where the floor comes from the canvas, and changes floor and text
 * between calls to see that the result follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Fonts.h"
#include "platform/ui/UI.h"

namespace {

// Every character half as wide as the letters are tall: widths a test can work out.
float HalfEm(const std::string& t, int px, bool) { return 0.5f * static_cast<float>(px * t.size()); }

// The measure is shared by everything that lays out text, so the destructor clears it even when a
// test leaves early. Do not nest two of these: the inner one would clear the outer's measure.
struct HalfEmMeasure {
    HalfEmMeasure() { eng::fonts::SetMeasure(HalfEm); }
    ~HalfEmMeasure() { eng::fonts::SetMeasure(nullptr); }
};

}  // namespace

// Sizes come out in whole pixels. "$1.00" in a box 20 high could be 20 / 1.164 = 17.18 px, so 17
// is expected. "+2 Glider" is 9 characters: 76.5 wide at 17 px, but 81 at 18, too wide for 80.
TEST(TextLayout, ShrinksToFitDownToTheFloorThenWraps) {
    HalfEmMeasure measure;
    struct Case {
        const char* what;
        const char* text;
        eng::Rect box;
        float preferred, floor;
        float px;
        std::size_t lines;
        bool fits;
    };
    // "$103680.00" is 10 characters: 5 px wide per pixel of height.
    const Case cases[] = {
        {"fits as set", "$103680.00", {0, 0, 200, 40}, 30, 14, 30, 1, true},
        {"too wide: the largest size that fits", "$103680.00", {0, 0, 100, 40}, 30, 14, 20, 1, true},
        {"a box too short shrinks it too", "$1.00", {0, 0, 200, 20}, 30, 14, 17, 1, true},
        {"too wide at the floor: wraps at the floor", "+2 Glider Deploys", {0, 0, 80, 34}, 24, 14, 14, 2, true},
        {"room for two lines: wraps at the largest size they fit",
         "+2 Glider Deploys",
         {0, 0, 80, 40},
         24,
         14,
         17,
         2,
         true},
        {"wrapped and still too tall: the floor, not fitting",
         "one two three four",
         {0, 0, 40, 30},
         24,
         14,
         14,
         4,
         false},
        {"set below the floor: drawn at the floor", "Day 1", {0, 0, 200, 40}, 10, 14, 14, 1, true},
        {"a tall box wraps at the set size", "Hi my name is Tobin Mouse", {0, 0, 150, 200}, 20, 14, 20, 2, true},
        {"no floor: the size is kept and the text wraps", "$103680.00 $1.00", {0, 0, 100, 100}, 30, 0, 30, 2, false},
        {"a word wider than the box keeps its line", "verylongword", {0, 0, 60, 100}, 14, 14, 14, 1, false},
    };
    for (const Case& c : cases) {
        const eng::TextLayout l = eng::LayOutText(c.text, c.box, c.preferred, c.floor, false, eng::TextAlign::Center);
        EXPECT_EQ(l.px, c.px) << c.what;
        EXPECT_EQ(l.lines.size(), c.lines) << c.what;
        EXPECT_EQ(l.fits, c.fits) << c.what;
        // Ink that does not fit may run past the box, so the bounds hold only for fitting cases.
        if (!c.fits) continue;
        EXPECT_GE(l.ink.x, c.box.x) << c.what;
        EXPECT_GE(l.ink.y, c.box.y) << c.what;
        EXPECT_LE(l.ink.x + l.ink.w, c.box.x + c.box.w + 0.5f) << c.what;
        EXPECT_LE(l.ink.y + l.ink.h, c.box.y + c.box.h + 0.5f) << c.what;
    }
}

TEST(TextLayout, InkFollowsTheAlignmentAndCentresTheLinesInTheBox) {
    HalfEmMeasure measure;
    const eng::Rect box{100, 50, 200, 60};
    // "abcd" at 20 px: 40 wide, one line of 1.164 em.
    const struct {
        eng::TextAlign align;
        float x;
    } cases[] = {{eng::TextAlign::Left, 100}, {eng::TextAlign::Center, 180}, {eng::TextAlign::Right, 260}};
    // The box spans x 100 to 300: a 40 wide text centred starts at 100 + (200 - 40) / 2 = 180, and
    // right-aligned at 300 - 40 = 260.
    for (const auto& c : cases) {
        const eng::TextLayout l = eng::LayOutText("abcd", box, 20, 14, false, c.align);
        EXPECT_FLOAT_EQ(l.ink.x, c.x);
        EXPECT_FLOAT_EQ(l.ink.w, 40);
        EXPECT_NEAR(l.ink.h, 23.28, 0.01);
        EXPECT_NEAR(l.ink.y + l.ink.h * 0.5f, 80, 0.01);
    }
}

TEST(TextLayout, ATextOnACanvasWithAFloorIsLaidOutAsTheDumpShowsIt) {
    HalfEmMeasure measure;
    eng::Scene scene;
    // At this size the canvas scale is 1, so the box stays 100 x 40 in pixels.
    scene.SetScreenSize(640, 1136);
    eng::SceneObject& root = scene.Create("Canvas");
    auto& canvas = root.Add<eng::Canvas>();
    root.Add<eng::RectTransform>();
    eng::SceneObject& o = scene.Create("Price", &root);
    o.Add<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {100, 40});
    auto& text = o.Add<eng::Text>();
    text.text = "$103680.00";
    text.fontSize = 30;
    const eng::Rect r = o.Get<eng::RectTransform>()->ScreenRect();
    EXPECT_EQ(text.Layout(r).px, 30) << "no floor: the size is kept";
    canvas.minTextPx = 14;
    EXPECT_EQ(text.Layout(r).px, 20) << "a floor: the text shrinks into its box";
    text.text = "$1.00";
    // Five characters at 30 px need 75 of the 100, so the earlier 20 must not stick.
    EXPECT_EQ(text.Layout(r).px, 30) << "laid out again when the text changes";
}
