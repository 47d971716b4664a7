// The UI: canvas layout and scaling, sliders, text wrapping and images, drawn with the engine's
// own renderer where the pixels are what counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Fonts.h"
#include "platform/render/Offscreen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"
#include "support/RenderWorld.h"

namespace {

// ------------------------------------------------------------------------------------------------
// Canvas layout

struct CanvasFixture {
    eng::Scene scene;
    // Points into the scene, which owns the object, so it is good only as long as this fixture.
    eng::Canvas* canvas;
    explicit CanvasFixture(int w = kW, int h = kH) {
        scene.SetScreenSize(w, h);
        canvas = &scene.Create("Canvas").Add<eng::Canvas>();
    }
    // With no parent given, the element hangs directly under the canvas. It keeps its default
    // anchors and size until the test places it.
    eng::RectTransform& Element(const std::string& name, eng::SceneObject* parent = nullptr) {
        return scene.Create(name, parent ? parent : &canvas->Object()).Add<eng::RectTransform>();
    }
};

void ExpectRect(const eng::Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.w, w, 1e-3) << what;
    EXPECT_NEAR(r.h, h, 1e-3) << what;
}

TEST(UiLayout, RectTransformPlacesByAnchorsPivotAndOffset) {
    // The pivot point lies at the anchor point plus anchoredPosition, and the size is the anchors'
    // span plus sizeDelta; y grows upwards. For "moved from the centre" the pivot is at (320 + 10,
    // 568 - 20) = (330, 548), and taking off half of 100 x 50 gives (280, 523).
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        eng::Rect want;  // in a 640 x 1136 canvas
    };
    const Case cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {270, 543, 100, 50}},
        {"moved from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {280, 523, 100, 50}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 60}, {20, 1046, 200, 60}},
        {"bottom-right, pivot at its own corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {80, 40}, {550, 10, 80, 40}},
        {"full width strip at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 1016, 640, 120}},
        {"stretched, sizeDelta shrinks it", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 600, 1036}},
        {"stretched with an off-centre pivot", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {-40, -40}, {5, 5, 600, 1096}},
        {"lower half", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 640, 568}},
    };
    for (const Case& c : cases) {
        CanvasFixture f;
        auto& rt = f.Element("E");
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        ExpectRect(rt.LocalRect(), c.want.x, c.want.y, c.want.w, c.want.h, c.what);
        // The canvas has its reference size here, so its scale is 1 and local and screen
        // rectangles must agree.
        ExpectRect(rt.ScreenRect(), c.want.x, c.want.y, c.want.w, c.want.h, c.what);
    }
}

TEST(UiLayout, StretchMarginsAndNestedParents) {
    CanvasFixture f;
    auto& panel = f.Element("Panel");
    // The margins come off the 640 x 1136 canvas: 640 - 10 - 30 = 600 wide and 1136 - 20 - 40 =
    // 1076 high.
    panel.Stretch(10, 20, 30, 40);  // left, bottom, right, top
    ExpectRect(panel.LocalRect(), 10, 20, 600, 1076, "panel");
    auto& button = f.Element("Button", &panel.Object());
    button.Place({1, 0}, {-50, 30}, {100, 60});
    // Its centre 50 left of and 30 above the panel's bottom-right corner (610, 20).
    ExpectRect(button.LocalRect(), 510, 20, 100, 60, "button at the panel's bottom right");
    auto& label = f.Element("Label", &button.Object());
    label.Stretch(5, 5, 5, 5);
    ExpectRect(label.LocalRect(), 515, 25, 90, 50, "label inside the button");
    // A plain object in between (no rectangle of its own) lays its children out on the canvas.
    auto& group = f.scene.Create("Group", &panel.Object());
    auto& loose = f.Element("Loose", &group);
    // Without margins the element fills its parent rectangle, so the result shows which one was
    // used: the panel would have given 600 x 1076.
    loose.Stretch();
    ExpectRect(loose.LocalRect(), 0, 0, 640, 1136, "under a plain object");
}

// Expand takes the smaller of width / 640 and height / 1136, so the whole reference area stays
// visible. MatchWidthOrHeight blends the two ratios geometrically: match 0 uses the width's alone,
// match 1 the height's. At 750 x 1334 the ratios are 1.1719 and 1.1743, so Expand takes the
// width's.
TEST(UiLayout, ScaleModesInPortraitAndLandscape) {
    struct Case {
        int w, h;
        eng::ScaleMode mode;
        float match;
        float scale;
    };
    const float landscapeExpand = 640.0f / 1136.0f;
    const Case cases[] = {
        {640, 1136, eng::ScaleMode::Expand, 0.5f, 1.0f},
        {640, 1136, eng::ScaleMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {1280, 2272, eng::ScaleMode::Expand, 0.5f, 2.0f},
        {1136, 640, eng::ScaleMode::Expand, 0.5f, landscapeExpand},
        // 1136/640 and 640/1136 are reciprocal: their geometric middle is exactly 1.
        {1136, 640, eng::ScaleMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {1136, 640, eng::ScaleMode::MatchWidthOrHeight, 0.0f, 1136.0f / 640.0f},
        {1136, 640, eng::ScaleMode::MatchWidthOrHeight, 1.0f, landscapeExpand},
        {750, 1334, eng::ScaleMode::Expand, 0.5f, std::min(750.0f / 640, 1334.0f / 1136)},
    };
    for (const Case& c : cases) {
        CanvasFixture f(c.w, c.h);
        f.canvas->scaleMode = c.mode;
        f.canvas->matchWidthOrHeight = c.match;
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EXPECT_NEAR(f.canvas->ScaleFactor(), c.scale, 1e-4) << what;
        // Canvas size times scale must give back the screen, or elements anchored to the far edges
        // would miss them.
        EXPECT_NEAR(f.canvas->Size().x * c.scale, c.w, 1e-2) << what;
        EXPECT_NEAR(f.canvas->Size().y * c.scale, c.h, 1e-2) << what;
        // A top-right badge keeps its corner and its reference size on any screen.
        auto& badge = f.Element("Badge");
        // The centre is 60 in from the corner and half the badge is 50, which leaves a gap of 10
        // units, or 10 * scale pixels, at the right and top.
        badge.Place({1, 1}, {-60, -60}, {100, 100});
        eng::Rect px = badge.ScreenRect();
        EXPECT_NEAR(px.x + px.w, c.w - 10 * c.scale, 1e-2) << what;
        EXPECT_NEAR(px.y + px.h, c.h - 10 * c.scale, 1e-2) << what;
        EXPECT_NEAR(px.w, 100 * c.scale, 1e-2) << what;
    }
    // No mode is set here, and the canvas must still behave as Expand: the height stays at the
    // reference 1136 while the width grows to 1136 / 0.5634, about 2016.
    CanvasFixture landscape(1136, 640);
    EXPECT_NEAR(landscape.canvas->Size().x, 1136 / landscapeExpand, 0.1);
    EXPECT_NEAR(landscape.canvas->Size().y, 1136, 0.1);
}

TEST(UiLayout, CanvasShownOnlyWithItsCamera) {
    World w;
    auto& canvas = w.scene.Create("Canvas").Add<eng::Canvas>();
    EXPECT_TRUE(canvas.IsShown());
    canvas.camera = w.cam;
    EXPECT_TRUE(canvas.IsShown());
    w.cam->Object().SetActive(false);
    EXPECT_FALSE(canvas.IsShown());
    // The camera comes back on first, so that the next hiding can only be due to the canvas's own
    // object.
    w.cam->Object().SetActive(true);
    canvas.Object().SetActive(false);
    EXPECT_FALSE(canvas.IsShown());
}

// The fill is sized through its anchors: anchorMax.x follows the normalized value, so the bar's
// width never has to be known here.
TEST(UiSlider, ValueClampsAndMovesTheFill) {
    CanvasFixture f;
    auto& bar = f.Element("Bar");
    auto& slider = bar.Object().Add<eng::Slider>();
    auto& fill = f.Element("Fill", &bar.Object());
    fill.Stretch();
    // The limits are plain fields; the clamping seen below happens in SetValue and SetMax.
    slider.minValue = 10;
    slider.maxValue = 20;
    struct Case {
        float set, value, normalized;
    };
    // No fillRect given: the child named "Fill" is found.
    for (Case c : {Case{15, 15, 0.5f}, Case{-3, 10, 0}, Case{25, 20, 1}, Case{12.5f, 12.5f, 0.25f}}) {
        // For 12.5 in the range 10 to 20 the normalized value is (12.5 - 10) / 10 = 0.25.
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.value) << c.set;
        EXPECT_FLOAT_EQ(slider.NormalizedValue(), c.normalized) << c.set;
        EXPECT_FLOAT_EQ(fill.anchorMin.x, 0);
        EXPECT_FLOAT_EQ(fill.anchorMax.x, c.normalized);
    }
    // From here on the fill is given explicitly instead of being looked up by name.
    slider.fillRect = &fill;
    slider.SetValue(18);
    slider.SetMax(15);  // the value follows the shrunken range
    EXPECT_FLOAT_EQ(slider.value, 15);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1);
    // Widening the range does not bring back the earlier 18: the value stays at 15, and the fill
    // becomes (15 - 10) / (40 - 10) = 5 / 30.
    slider.SetMax(40);
    EXPECT_FLOAT_EQ(slider.value, 15);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 5.0f / 30);
    slider.SetMax(10);  // an empty range: the bar is empty, nothing divides by zero
    EXPECT_FLOAT_EQ(slider.value, 10);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0);
    // The height of 100 is the default size of the bar, which was never placed; only the width
    // collapses to 0.
    ExpectRect(fill.LocalRect(), bar.LocalRect().x, bar.LocalRect().y, 0, 100, "empty fill");
}

// Records what the canvas elements ask to draw; text is 10 units wide per character.
class RecordingContext : public eng::DrawContext {
public:
    // Only a reference to the camera is kept, so the camera must outlive the context.
    explicit RecordingContext(const eng::Camera& cam) : cam_(cam) {}
    struct Line {
        std::string text;
        Vec2 pos;
        float height;
        bool bold;
    };
    std::vector<Line> lines;
    std::vector<Color> triangleColors;
    const eng::Camera& CurrentCamera() const override { return cam_; }
    eng::Bounds View() const override { return {{0, 0}, {kW, kH}}; }
    void Triangle(Vec2, Vec2, Vec2, Color a, Color, Color) override { triangleColors.push_back(a); }
    // Alignment is not recorded, so a test has to judge it by the position it was handed. Plain
    // and bold texts share one list, in drawing order, told apart by the flag.
    void Text(const std::string& t, Vec2 pos, float h, Color, eng::TextAlign) override {
        lines.push_back({t, pos, h, false});
    }
    void BoldText(const std::string& t, Vec2 pos, float h, Color, eng::TextAlign) override {
        lines.push_back({t, pos, h, true});
    }
    // Agrees with TenPerCharacter below, so line breaks come out the same whether a text measures
    // through the context or through the fonts.
    float TextWidth(const std::string& t, float, bool) const override { return 10.0f * static_cast<float>(t.size()); }
    void Point(Vec2, float, Color) override {}

private:
    const eng::Camera& cam_;
};

// Ten pixels a character, whatever the size: line breaks a test can count.
float TenPerCharacter(const std::string& t, int, bool) { return 10.0f * static_cast<float>(t.size()); }

// Clears the shared measure at the end of the test, so later tests do not inherit these widths.
struct FixedMeasure {
    FixedMeasure() { eng::fonts::SetMeasure(TenPerCharacter); }
    ~FixedMeasure() { eng::fonts::SetMeasure(nullptr); }
};

TEST(UiText, WrapsToTheBoxAndCentresTheBlock) {
    FixedMeasure measure;
    World w;
    auto& canvas = w.scene.Create("Canvas").Add<eng::Canvas>();
    auto& o = w.scene.Create("Label", &canvas.Object());
    // Left unplaced, because the test hands its own box to DrawUi.
    o.Add<eng::RectTransform>();
    auto& text = o.Add<eng::Text>();
    text.fontSize = 20;
    text.bold = true;
    text.align = eng::TextAlign::Left;

    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // A width of 100 holds ten characters: "the quick" takes 90, and adding "brown" would need
    // 150. A word wider than the box gets a line of its own and is not split. Spaces at a break
    // are dropped, even two in a row.
    const Case cases[] = {
        {"short", 100, {"short"}},
        {"the quick brown fox", 100, {"the quick", "brown fox"}},
        {"a verylongwordindeed b", 100, {"a", "verylongwordindeed", "b"}},
        {"one\ntwo three four", 100, {"one", "two three", "four"}},
        {"spaces  between", 80, {"spaces", "between"}},
    };
    for (const Case& c : cases) {
        RecordingContext ctx(*w.cam);
        text.text = c.text;
        eng::Rect box{50, 400, c.width, 200};
        text.DrawUi(ctx, box);
        EXPECT_EQ(text.Lines(), c.lines) << c.text;
        // Must stop the test on a mismatch: front() and back() below need at least one line.
        ASSERT_EQ(ctx.lines.size(), c.lines.size()) << c.text;
        for (auto& line : ctx.lines) {
            EXPECT_TRUE(line.bold);
            EXPECT_FLOAT_EQ(line.pos.x, 50);
            EXPECT_FLOAT_EQ(line.height, 20);
        }
        // Baselines step down evenly, and the block sits around the box's middle (y = 500).
        float first = ctx.lines.front().pos.y, last = ctx.lines.back().pos.y;
        // A single line has no step, and the division would be by zero.
        if (ctx.lines.size() > 1) {
            float step = (first - last) / static_cast<float>(ctx.lines.size() - 1);
            EXPECT_GT(step, 20.0f);
            EXPECT_LT(step, 26.0f);
        }
        // A line is taken to reach 0.93 em above its baseline and 0.24 em below. For a single line
        // at 20 px the block's middle is then 6.9 above the baseline, so the baseline must land
        // near 493.1.
        float blockTop = first + 20 * 0.93f, blockBottom = last - 20 * 0.24f;
        EXPECT_NEAR((blockTop + blockBottom) * 0.5f, 500, 1.0) << c.text;
    }
}

TEST(UiImage, DisabledButtonDimsItsImage) {
    World w;
    // Over black, a blended pixel is simply colour times alpha, so white tinted to 0.6 at half
    // strength reads 0.3.
    w.cam->clearColor = {0, 0, 0, 1};
    auto& canvas = w.scene.Create("Canvas").Add<eng::Canvas>();
    auto& o = w.scene.Create("Buy", &canvas.Object());
    o.Add<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& image = o.Add<eng::Image>();
    image.color = {1, 1, 1, 1};
    auto& button = o.Add<eng::Button>();
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_TRUE(Near(out.PixelRGBA(kW / 2, kH / 2), {1, 1, 1, 1}));
    button.interactable = false;  // disabled tint: 0.6 grey at half strength over black
    // No frame runs between the change and this draw, so the tint must follow the button's state
    // at drawing time.
    out.Draw(w.scene);
    EXPECT_TRUE(Near(out.PixelRGBA(kW / 2, kH / 2), {0.3f, 0.3f, 0.3f, 1}, 3));
}

TEST(UiImage, RoundedCornersAndOutline) {
    World w;
    w.cam->clearColor = {0, 0, 0, 1};
    auto& canvas = w.scene.Create("Canvas").Add<eng::Canvas>();
    auto& o = w.scene.Create("Panel", &canvas.Object());
    // Both anchors sit at the canvas's bottom-left corner, so the offset is the panel's centre in
    // pixels.
    o.Add<eng::RectTransform>().Place({0, 0}, {200, 200}, {200, 100});  // x 100..300, y 150..250
    auto& image = o.Add<eng::Image>();
    image.color = {0, 0, 1, 1};
    image.cornerRadius = 30;
    image.outline = {1, 1, 0, 1};
    image.outlineWidth = 4;
    w.scene.Begin();
    eng::OffscreenRenderer out(kW, kH);
    out.Draw(w.scene);
    EXPECT_TRUE(Near(out.PixelRGBA(200, 200), {0, 0, 1, 1})) << "inside";
    // About 40 pixels from the corner's centre at (130, 180), well beyond the radius of 30, so the
    // background shows.
    EXPECT_TRUE(Near(out.PixelRGBA(101, 151), {0, 0, 0, 1})) << "cut corner";
    // One pixel inside the edge is already yellow, while two pixels outside, at y 148, is still
    // black: the 4 pixel outline lies inside the rectangle.
    EXPECT_TRUE(Near(out.PixelRGBA(200, 151), {1, 1, 0, 1})) << "bottom edge";
    EXPECT_TRUE(Near(out.PixelRGBA(101, 200), {1, 1, 0, 1})) << "left edge";
    EXPECT_TRUE(Near(out.PixelRGBA(200, 148), {0, 0, 0, 1})) << "outside";
    // Along the corner's diagonal, the outline comes before the fill.
    int cx = 130, cy = 180;  // the bottom-left corner's centre
    // The arc crosses the diagonal 30 / 1.414 = 21.2 from the centre on each axis, at about
    // (108.8, 158.8). Stepping 1.5 inwards and truncating samples pixel (110, 160), whose middle
    // is some 2.4 pixels inside the arc and so within the 4 pixel outline. The wide tolerance
    // leaves room for blending along the curve.
    float d = 30 / std::sqrt(2.0f);
    EXPECT_TRUE(
        Near(out.PixelRGBA(static_cast<int>(cx - d + 1.5f), static_cast<int>(cy - d + 1.5f)), {1, 1, 0, 1}, 40));
}

}  // namespace
