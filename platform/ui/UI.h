#pragma once
// Screen canvases: rectangles anchored in a reference resolution (640 x 1136), scaled to the screen,
// with text, images, buttons and sliders, and pointer notifications (down, up, click, exit).
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

namespace eng {

class Camera;
struct AudioClip;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

enum class ScaleMode { MatchWidthOrHeight, Expand };

// The root of a screen canvas. It is drawn when its camera is on (or always, with no camera), over
// the world, in `sortOrder`.
class Canvas : public Component {
public:
    Camera* camera = nullptr;
    int sortOrder = 0;
    Vec2 referenceResolution{640, 1136};
    ScaleMode scaleMode = ScaleMode::Expand;
    float matchWidthOrHeight = 0.5f;  // 0 = width, 1 = height (MatchWidthOrHeight only)
    // While a modal canvas is shown, clicks reach only its own elements and those of canvases above it.
    bool modal = false;
    // The least height, in screen pixels, at which its texts are drawn (0: none). A text set smaller
    // is drawn this tall; a text too big for its box shrinks to fit, down to this height, and then
    // wraps. Without a floor a text keeps its size and only wraps.
    float minTextPx = 0;

    bool IsShown() const;
    float ScaleFactor() const;  // screen pixels per reference unit
    Vec2 Size() const;          // canvas size in reference units

    void OnAttached() override;
    void OnDestroyed() override;
};

// Placement of a UI element inside its parent's rectangle, in reference units: anchors are
// fractions of the parent, the pivot a fraction of the element itself. The anchors pin the
// element's corners to points of the parent (together, or apart so that it stretches with it);
// anchoredPosition moves its pivot from the anchors' point and sizeDelta is its size beyond the
// anchors' span, so one element keeps its corner and size on a portrait or a landscape screen.
class RectTransform : public Component {
public:
    ENG_CLONEABLE(RectTransform)
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // The element's rectangle in screen pixels, and its canvas.
    Rect ScreenRect() const;
    Canvas* GetCanvas() const;
    // Convenience: a fixed-size box at an anchor point.
    void Place(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    // Convenience: stretch over the parent with margins (left, bottom, right, top).
    void Stretch(float l = 0, float b = 0, float r = 0, float t = 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        pivot = {0.5f, 0.5f};
        anchoredPosition = {(l - r) * 0.5f, (b - t) * 0.5f};
        sizeDelta = {-(l + r), -(b + t)};
    }
    Rect LocalRect() const;  // reference units, relative to the canvas
    // The rectangle this element takes inside a given parent rectangle (reference units): what
    // LocalRect computes at each level, for walking a canvas from the top down.
    Rect LocalRectIn(const Rect& parent) const;
};

// Base of the elements that draw on a canvas.
class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& o) : Component(o), color(o.color), raycastTarget(o.raycastTarget) {}
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // takes pointer presses
    virtual void DrawUi(DrawContext& ctx, const Rect& pixels) const = 0;
};

class Image : public Graphic {
public:
    ENG_CLONEABLE(Image)
    float cornerRadius = 0;  // reference units
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;  // reference units
    void DrawUi(DrawContext& ctx, const Rect& pixels) const override;
};

// How a text lies in its box: the size it is drawn at, its lines and the rectangle its lines take,
// in the pixels of the box (origin bottom left, y up).
struct TextLayout {
    float px = 0;  // the font's height as drawn, whole pixels
    std::vector<std::string> lines;
    std::vector<float> widths;  // of each line, pixels
    Rect ink;                   // the lines' boxes together: the widest line by the lines' height
    bool fits = true;           // false: even at the floor the text runs out of its box
};

// Lays `text` out in `box`: at `preferredPx` (raised to `floorPx`) if its lines fit, else at the
// largest whole-pixel size down to `floorPx` at which they fit, else wrapped at `floorPx`.
// With `floorPx` 0 the size is kept and the text only wraps. Lines break at spaces and at newlines;
// a word wider than the box keeps a line of its own. Measured with the game's font (fonts::LineWidth).
TextLayout LayOutText(const std::string& text, const Rect& box, float preferredPx, float floorPx, bool bold,
                      TextAlign align);

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    ENG_CLONEABLE(Text)
    std::string text;
    float fontSize = 32;  // reference units
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // A dark edge around the letters (alpha 0: none), so that a light text reads over white clouds.
    Color outline{0, 0, 0, 0};
    void DrawUi(DrawContext& ctx, const Rect& pixels) const override;

    // The text laid out in `pixels` (its rectangle on the screen) as it is drawn there, with its
    // canvas's scale and text floor.
    const TextLayout& Layout(const Rect& pixels) const;
    // The lines the text was last broken into to fit its rectangle.
    const std::vector<std::string>& Lines() const { return layout_.lines; }

private:
    // Laying out measures words, so the result is kept until the text, its box or its size change.
    mutable TextLayout layout_;
    mutable std::string laidOutText_;
    mutable Rect laidOutBox_{0, 0, -1, -1};
    mutable float laidOutPx_ = -1, laidOutFloor_ = -1;
    mutable bool laidOutBold_ = false;
    mutable TextAlign laidOutAlign_ = TextAlign::Center;
};

// A clickable element; its look dims while it is not usable.
class Button : public Component {
public:
    ENG_CLONEABLE(Button)
    // The press sound of every usable button, set once by the game: one place, not a call in each
    // handler. A button whose click makes a sound of its own sets `playsPressSound` false. Atomic,
    // as a scene may be built on a loading thread while another scene takes clicks.
    static inline std::atomic<const AudioClip*> pressSound{nullptr};
    static inline std::atomic<float> pressLevel{1};

    bool interactable = true;
    bool playsPressSound = true;
    // For the gamepad: the button that holds the focus when its screen opens (the screen's main
    // action), and the one that B presses (the screen's way back).
    bool padDefault = false;
    bool padBack = false;
    std::function<void()> onClick;
    Image* targetGraphic = nullptr;
    Color normalTint{1, 1, 1, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.5f};
};

// A bar from minValue to maxValue; its child image named "Fill" stretches to the value.
class Slider : public Component {
public:
    ENG_CLONEABLE(Slider)
    float minValue = 0, maxValue = 1;
    float value = 0;
    RectTransform* fillRect = nullptr;
    // A slider the player can drag: a press on its rectangle and every move of that press set the
    // value from the pointer's x, and `onValueChanged` hears each new value.
    bool interactable = false;
    std::function<void(float)> onValueChanged;

    float NormalizedValue() const;
    void SetValue(float v);  // clamped to the range, moves the fill
    void SetMax(float m);
    // The value under screen x (clamped), as a press on the slider sets it.
    void DragTo(float screenX);
};

// A band of `width` pixels just inside the rectangle `outer` (pixels), its corners rounded by `radius`.
void DrawOutline(DrawContext& ctx, const Rect& outer, float radius, float width, Color color);

}  // namespace eng
