/*
 * Places interface elements on the screen, draws their images, outlines and text, and maps a drag
 * on a slider to its value. Rectangles are worked out in a canvas's reference units, from the
 * canvas down through the parents, and Canvas::ScaleFactor then turns them into pixels; corner
 * radii, outline widths and font sizes go through the same factor. The y axis grows upwards, so a
 * rectangle's y is its bottom edge and lines of text step down from the top. Text keeps its last
 * layout and measures again only when an input of it changes.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Fonts.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// DejaVu Sans, per em: ascent 0.928, descent 0.236, so a line takes 1.164 em.
constexpr float kAscent = 0.928f;
constexpr float kLineSkip = 1.164f;

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Canvas* NearestCanvas(const SceneObject& o) {
    // The walk starts at the object itself, so a canvas finds itself and an element under nested
    // canvases gets the innermost one.
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (auto* c = t->Object().Get<Canvas>()) return c;
    return nullptr;
}

// Screen pixels per reference unit for an element (1 outside any canvas).
float UiScale(const Component& c) {
    Canvas* canvas = NearestCanvas(c.Object());
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Points around a rectangle with rounded corners, counter-clockwise from the bottom-right corner's
// first point. Every corner gets `perCorner` points, even with radius 0, so that two outlines of
// the same count can be stitched into a ring.
void RoundedOutline(std::vector<Vec2>& out, const Rect& r, float radius, int perCorner) {
    out.clear();
    // The rectangle's sides must not be negative: std::clamp needs its upper bound to be no lower
    // than its lower one.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        float start = (-90.0f + 90.0f * static_cast<float>(corner)) * kDegToRad;
        for (int j = 0; j < perCorner; ++j) {
            // The points span the quarter circle with both ends included: three points lie at 0,
            // 45 and 90 degrees past `start`. With a single point the divisor stays 1 and the
            // point sits at `start`.
            float a = start + (kPi * 0.5f) * static_cast<float>(j) / static_cast<float>(std::max(perCorner - 1, 1));
            out.push_back({centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
        }
    }
}

constexpr int kMaxCornerPoints = 25;

int CornerPoints(float radiusPx) {
    if (radiusPx <= 0.5f) return 1;
    // A quarter circle cut finely enough that it strays under a third of a pixel.
    int n = static_cast<int>(std::ceil((kPi * 0.5f) / std::acos(1.0f - 0.35f / std::max(radiusPx, 0.7f))));
    // n counts the arc's pieces, and the points are one more. For a radius of 20 each piece may
    // turn about 0.187 radians, so 8.4 rounds up to 9 pieces and 10 points. The upper clamp keeps
    // the result within kMaxCornerPoints, which sizes the array in Image::DrawUi.
    return std::clamp(n, 2, kMaxCornerPoints - 1) + 1;
}

void Ring(DrawContext& ctx, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c) {
    std::size_t n = outer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The last point joins back to the first, closing the ring. `inner` must have as many
        // points as `outer`, since one index serves both.
        std::size_t j = (i + 1) % n;
        ctx.Quad(outer[i], outer[j], inner[j], inner[i], c, c, c, c);
    }
}

// Drawing runs on one thread; the outline scratch is reused from frame to frame.
std::vector<Vec2>& Scratch(int which) {
    // Two buffers because DrawOutline needs the outer and the inner outline at once. The next
    // outline drawn overwrites both, so no reference to them should be kept.
    static std::vector<Vec2> buffers[2];
    return buffers[which];
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Canvas

bool Canvas::IsShown() const { return Object().ActiveInHierarchy() && (camera == nullptr || camera->IsOn()); }

float Canvas::ScaleFactor() const {
    const Scene& s = GetScene();
    float w = static_cast<float>(s.ScreenWidth()), h = static_cast<float>(s.ScreenHeight());
    // A screen or reference side of zero would bring a division by zero or the logarithm of zero
    // below. The result is also a divisor in Size.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    // The smaller ratio lets the whole reference area fit. With a reference of 1920x1080 on a
    // 1600x1200 screen the ratios are 0.833 and 1.111; 0.833 wins, and Size gives 1920x1440.
    if (scaleMode == ScaleMode::Expand) return std::min(sx, sy);
    // Blends in log space, so that halving one side and doubling the other cancel out.
    float t = matchWidthOrHeight;
    // A blend of 0 follows the width alone and 1 the height alone. With ratios 0.5 and 2 and a
    // blend of 0.5 the factor is 1, where a plain average would give 1.25.
    return std::exp(std::log(sx) + (std::log(sy) - std::log(sx)) * t);
}

Vec2 Canvas::Size() const {
    const Scene& s = GetScene();
    float k = ScaleFactor();
    return {static_cast<float>(s.ScreenWidth()) / k, static_cast<float>(s.ScreenHeight()) / k};
}

void Canvas::OnAttached() { GetScene().Canvases().push_back(this); }

// The scene's list holds plain pointers, so the canvas has to leave it before it goes away.
void Canvas::OnDestroyed() {
    auto& v = GetScene().Canvases();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// ------------------------------------------------------------------------------------------------
// RectTransform

Canvas* RectTransform::GetCanvas() const { return NearestCanvas(Object()); }

Rect RectTransform::LocalRectIn(const Rect& parent) const {
    // Where the two anchors coincide, sizeDelta is the size itself. Where they span the parent, it
    // is added to the parent's size: -20 leaves the element 20 units narrower.
    Vec2 size{(anchorMax.x - anchorMin.x) * parent.w + sizeDelta.x,
              (anchorMax.y - anchorMin.y) * parent.h + sizeDelta.y};
    // The pivot sits at the anchors' point that matches it, moved by anchoredPosition.
    Vec2 anchorPoint{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                     anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    Vec2 pivotPoint{parent.x + anchorPoint.x * parent.w + anchoredPosition.x,
                    parent.y + anchorPoint.y * parent.h + anchoredPosition.y};
    // Steps back from the pivot to the lower left corner. In a parent of 800x600 at the origin,
    // with anchors and pivot at 0.5, no offset and a size of 200x100, the pivot lands on (400,
    // 300) and the rectangle starts at (300, 250).
    return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::LocalRect() const {
    const SceneObject& o = Object();
    auto canvasRect = [&]() -> Rect {
        if (Canvas* c = GetCanvas()) {
            Vec2 s = c->Size();
            return {0, 0, s.x, s.y};
        }
        const Scene& scene = GetScene();
        // Without a canvas the units are screen pixels, which agrees with the factor of 1 that
        // ScreenRect uses then.
        return {0, 0, static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};
    };
    if (o.Get<Canvas>()) return canvasRect();  // a canvas covers the screen
    const Transform* p = o.transform().Parent();
    // Recurses up through the parents until one carries a canvas. A parent without a RectTransform
    // also ends the climb, and the element is then laid out against the whole canvas rather than
    // against a grandparent.
    if (p && !p->Object().Get<Canvas>()) {
        if (auto* prt = p->Object().Get<RectTransform>()) return LocalRectIn(prt->LocalRect());
    }
    return LocalRectIn(canvasRect());
}

Rect RectTransform::ScreenRect() const {
    Rect r = LocalRect();
    Canvas* c = GetCanvas();
    float k = c ? c->ScaleFactor() : 1.0f;
    // The canvas starts at (0, 0) in both units, so scaling the position and the size is enough.
    return {r.x * k, r.y * k, r.w * k, r.h * k};
}

// ------------------------------------------------------------------------------------------------
// Image

void Image::DrawUi(DrawContext& ctx, const Rect& px) const {
    if (px.w <= 0 || px.h <= 0) return;
    Color fill = color, edge = outline;
    // A button on the same object tints the fill and the outline alike. Alpha is multiplied too,
    // so a see-through tint fades the whole image.
    if (auto* button = Object().Get<Button>()) {
        Color tint = button->interactable ? button->normalTint : button->disabledTint;
        fill = Mul(fill, tint);
        edge = Mul(edge, tint);
    }
    float scale = UiScale(*this);
    float radius = std::clamp(cornerRadius * scale, 0.0f, std::min(px.w, px.h) * 0.5f);
    // Half the shorter side is the most an outline can take before its opposite edges would cross.
    float ow = std::min(outlineWidth * scale, std::min(px.w, px.h) * 0.5f);

    if (fill.a > 0) {
        if (radius <= 0.5f) {
            ctx.Rect({px.x, px.y}, {px.x + px.w, px.y + px.h}, fill);
        } else {
            // Three bands that do not overlap (so a see-through colour stays even), then the corners.
            ctx.Rect({px.x + radius, px.y}, {px.x + px.w - radius, px.y + px.h}, fill);
            // The side bands stop short of the corners. For 100x40 pixels with a radius of 10 the
            // middle band is 80x40 and each side band 10x20, leaving four 10x10 corners.
            ctx.Rect({px.x, px.y + radius}, {px.x + radius, px.y + px.h - radius}, fill);
            ctx.Rect({px.x + px.w - radius, px.y + radius}, {px.x + px.w, px.y + px.h - radius}, fill);
            // Above half a pixel of radius this is at least 3, so the division by n - 1 below is
            // never by zero, and at most kMaxCornerPoints, so `sector` has room for the arc and
            // the centre.
            int n = CornerPoints(radius);
            const Vec2 centres[4] = {{px.x + px.w - radius, px.y + radius},
                                     {px.x + px.w - radius, px.y + px.h - radius},
                                     {px.x + radius, px.y + px.h - radius},
                                     {px.x + radius, px.y + radius}};
            // Each corner a quarter disc: its centre and its arc make one convex piece.
            Vec2 sector[kMaxCornerPoints + 1];
            for (int corner = 0; corner < 4; ++corner) {
                float start = (-90.0f + 90.0f * static_cast<float>(corner)) * kDegToRad;
                Vec2 c = centres[corner];
                sector[0] = c;
                for (int j = 0; j < n; ++j) {
                    float a = start + (kPi * 0.5f) * static_cast<float>(j) / static_cast<float>(n - 1);
                    sector[j + 1] = {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
                }
                ctx.ConvexPolygon(sector, static_cast<std::size_t>(n + 1), fill);
            }
        }
    }

    if (edge.a > 0 && ow > 0) {
        if (radius <= 0.5f) {
            float x0 = px.x, y0 = px.y, x1 = px.x + px.w, y1 = px.y + px.h;
            // The bottom and top strips run the full width and the sides fit between them, so that
            // no corner is painted twice and a see-through outline stays even.
            ctx.Rect({x0, y0}, {x1, y0 + ow}, edge);
            ctx.Rect({x0, y1 - ow}, {x1, y1}, edge);
            ctx.Rect({x0, y0 + ow}, {x0 + ow, y1 - ow}, edge);
            ctx.Rect({x1 - ow, y0 + ow}, {x1, y1 - ow}, edge);
        } else {
            DrawOutline(ctx, px, radius, ow, edge);
        }
    }
}

void DrawOutline(DrawContext& ctx, const Rect& outer, float radius, float width, Color color) {
    if (outer.w <= 0 || outer.h <= 0 || width <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(outer.w, outer.h) * 0.5f);
    // At this limit the inner rectangle shrinks to nothing along the shorter side and the ring
    // fills the whole shape, but its sides never turn negative, as RoundedOutline requires.
    width = std::min(width, std::min(outer.w, outer.h) * 0.5f);
    int n = CornerPoints(radius);
    std::vector<Vec2>& o = Scratch(0);
    std::vector<Vec2>& i = Scratch(1);
    RoundedOutline(o, outer, radius, n);
    Rect in{outer.x + width, outer.y + width, outer.w - 2 * width, outer.h - 2 * width};
    // Taking the width off the radius keeps the band equally thick round the corners. A radius of
    // 12 with a width of 5 leaves 7; when the width is larger the inner corners are square, yet
    // still get n points to match the outer outline.
    RoundedOutline(i, in, std::max(radius - width, 0.0f), n);
    Ring(ctx, o, i, color);
}

// ------------------------------------------------------------------------------------------------
// Text

namespace {

// Greedy breaking at spaces; explicit newlines always break. A word wider than the box keeps a line
// of its own rather than being cut.
void BreakLines(const std::string& text, float width, int px, bool bold, std::vector<std::string>& lines,
                std::vector<float>& widths) {
    lines.clear();
    widths.clear();
    auto put = [&](std::string line, float w) {
        lines.push_back(std::move(line));
        widths.push_back(w);
    };
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty text gives one empty line, and a
    // newline at the very end gives an empty last line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        const float whole = fonts::LineWidth(paragraph, px, bold);
        // A paragraph that fits is kept as written, spaces included. Only one that has to be
        // wrapped has its runs of spaces reduced to one and its leading and trailing spaces
        // dropped.
        if (whole <= width) {
            put(std::move(paragraph), whole);
        } else {
            std::string line;
            float lineWidth = 0;
            std::size_t pos = 0;
            while (pos < paragraph.size()) {
                std::size_t next = paragraph.find(' ', pos);
                if (next == std::string::npos) next = paragraph.size();
                std::string word = paragraph.substr(pos, next - pos);
                pos = next + 1;
                if (word.empty()) continue;
                std::string candidate = line.empty() ? word : line + " " + word;
                const float w = fonts::LineWidth(candidate, px, bold);
                // An empty line takes any word, even one too wide, which is what keeps the loop
                // from putting out empty lines before it.
                if (line.empty() || w <= width) {
                    line = std::move(candidate);
                    lineWidth = w;
                } else {
                    put(std::move(line), lineWidth);
                    // The word that did not fit opens the next line; it is measured here, before
                    // the move below empties it.
                    lineWidth = fonts::LineWidth(word, px, bold);
                    line = std::move(word);
                }
            }
            put(std::move(line), lineWidth);
        }
        start = end + 1;
    }
}

bool LinesFit(const std::vector<float>& widths, const Rect& box, int px) {
    // Half a pixel of slack absorbs rounding. Three lines at 20 pixels need 69.84, so a box 69.5
    // high still holds them and one 69 high does not.
    if (static_cast<float>(widths.size()) * kLineSkip * static_cast<float>(px) > box.h + 0.5f) return false;
    return std::all_of(widths.begin(), widths.end(), [&](float w) { return w <= box.w + 0.5f; });
}

}  // namespace

TextLayout LayOutText(const std::string& text, const Rect& box, float preferredPx, float floorPx, bool bold,
                      TextAlign align) {
    TextLayout out;
    // The renderer draws text at whole pixels; the layout measures at the size it will draw.
    const int floor = static_cast<int>(std::lround(std::max(floorPx, 0.0f)));
    // The floor wins over a smaller preferred size, so a text can also be laid out larger than
    // asked.
    const int preferred = std::max(static_cast<int>(std::lround(preferredPx)), floor);
    int px = preferred;
    BreakLines(text, box.w, px, bold, out.lines, out.widths);
    // A floor of 0 turns shrinking off. Otherwise the text is broken anew at each size, since
    // smaller letters may need fewer lines. Two lines at 24 pixels take 55.9, so in a box 50 high
    // the size drops to 21, where they take 48.9, unless they join into one line sooner.
    if (floor > 0) {
        // The largest size at which the lines fit; the floor, wrapped, when none does.
        while (!LinesFit(out.widths, box, px) && px > floor) BreakLines(text, box.w, --px, bold, out.lines, out.widths);
    }
    out.px = static_cast<float>(px);
    // When even the final size is too large the lines are still returned whole, and may reach
    // outside the box.
    out.fits = LinesFit(out.widths, box, px);

    float widest = 0;
    for (float w : out.widths) widest = std::max(widest, w);
    const float height = kLineSkip * out.px * static_cast<float>(out.lines.size());
    const float left = align == TextAlign::Left    ? box.x
                       : align == TextAlign::Right ? box.x + box.w - widest
                                                   : box.x + (box.w - widest) * 0.5f;
    // The block of lines is centred vertically whatever the alignment. If it is taller than the
    // box, it sticks out equally above and below.
    out.ink = {left, box.y + (box.h - height) * 0.5f, widest, height};
    return out;
}

const TextLayout& Text::Layout(const Rect& px) const {
    const float fontPx = fontSize * UiScale(*this);
    const Canvas* canvas = NearestCanvas(Object());
    const float floor = canvas ? canvas->minTextPx : 0.0f;
    // Everything handed to LayOutText is compared here, and a new input must join the list or a
    // stale layout would be drawn. The box's position counts as well as its size, because the ink
    // rectangle is in screen pixels.
    const bool same = text == laidOutText_ && fontPx == laidOutPx_ && floor == laidOutFloor_ && bold == laidOutBold_ &&
                      align == laidOutAlign_ && px.x == laidOutBox_.x && px.y == laidOutBox_.y &&
                      px.w == laidOutBox_.w && px.h == laidOutBox_.h;
    if (!same) {
        laidOutText_ = text;
        laidOutPx_ = fontPx;
        laidOutFloor_ = floor;
        laidOutBold_ = bold;
        laidOutAlign_ = align;
        laidOutBox_ = px;
        // A font under one pixel gets an empty layout even where the canvas sets a floor, so the
        // floor does not bring back text scaled away to nothing.
        layout_ = text.empty() || fontPx < 1 ? TextLayout{} : LayOutText(text, px, fontPx, floor, bold, align);
    }
    return layout_;
}

void Text::DrawUi(DrawContext& ctx, const Rect& px) const {
    if (text.empty() || color.a <= 0) return;
    const TextLayout& layout = Layout(px);
    const float fontPx = layout.px;
    if (fontPx < 1) return;

    const std::vector<std::string>& lines = layout.lines;
    const float skip = kLineSkip * fontPx;
    const float top = layout.ink.y + layout.ink.h;
    float x = align == TextAlign::Left ? px.x : align == TextAlign::Right ? px.x + px.w : px.x + px.w * 0.5f;
    // The edge: the same letters in the outline colour, nudged to the four diagonals underneath.
    const float edge = std::max(1.0f, std::round(fontPx * 0.05f));
    // The nudge is a twentieth of the font size, in whole pixels and at least one: 2 pixels for a
    // font of 40.
    const Vec2 nudges[4] = {{-edge, -edge}, {edge, -edge}, {-edge, edge}, {edge, edge}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but keeps its index, so the lines after it still leave its
        // gap.
        if (lines[i].empty()) continue;
        // With a font of 20 and the block's top at 100, the first baseline is at 81.44 and the
        // second at 58.16.
        Vec2 baseline{x, top - kAscent * fontPx - skip * static_cast<float>(i)};
        if (outline.a > 0) {
            for (Vec2 n : nudges) {
                if (bold)
                    ctx.BoldText(lines[i], baseline + n, fontPx, outline, align);
                else
                    ctx.Text(lines[i], baseline + n, fontPx, outline, align);
            }
        }
        if (bold)
            ctx.BoldText(lines[i], baseline, fontPx, color, align);
        else
            ctx.Text(lines[i], baseline, fontPx, color, align);
    }
}

// ------------------------------------------------------------------------------------------------
// Slider

float Slider::NormalizedValue() const {
    float range = maxValue - minValue;
    // An empty or reversed range reads as 0 instead of dividing by zero.
    if (range <= 0) return 0;
    return Clamp01((value - minValue) / range);
}

void Slider::SetValue(float v) {
    // std::clamp must not be given reversed bounds, so a range without width pins the value to
    // minValue. No callback runs here: DragTo and PadFocus::Step compare the value before and
    // after and call onValueChanged themselves.
    value = maxValue > minValue ? std::clamp(v, minValue, maxValue) : minValue;
    RectTransform* fill = fillRect;
    if (!fill) {
        if (SceneObject* f = Object().FindChild("Fill")) fill = f->Get<RectTransform>();
    }
    if (fill) {
        fill->anchorMin.x = 0;
        // The fill is stretched through its anchors: 50 in a range of 0 to 200 puts its right
        // anchor at a quarter of the parent's width.
        fill->anchorMax.x = NormalizedValue();
    }
}

void Slider::DragTo(float screenX) {
    auto* rt = Object().Get<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    // On a slider that starts at x 100 and is 200 wide, a drag to 150 gives 0.25. A drag past
    // either end holds at that end.
    float t = r.w > 0 ? Clamp01((screenX - r.x) / r.w) : 0.0f;
    float before = value;
    SetValue(minValue + t * (maxValue - minValue));
    if (onValueChanged && value != before) onValueChanged(value);
}

void Slider::SetMax(float m) {
    maxValue = m;
    // Setting the same value again pulls it under a lowered maximum and redraws the fill's share,
    // which changes even when the value does not. onValueChanged is not called.
    SetValue(value);
}

}  // namespace eng
