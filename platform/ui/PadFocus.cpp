#include "platform/ui/PadFocus.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// A focused slider moves by a twentieth of its range a press: 5 on a volume of 0-100.
constexpr float kSliderSteps = 20;
// A gap across counts twice as much as a gap along the way pressed, so that down from a card of a
// grid finds the card below it rather than the one below and beside it.
constexpr float kAcrossWeight = 2;

bool Usable(const SceneObject& o) { return o.ActiveInHierarchy() && !o.IsMarkedForDestroy(); }

// An element the focus can rest on: a button (usable or not: a shop card that cannot be afforded
// still shows its price), or a slider the player can drag.
bool Focusable(const SceneObject& o) {
    if (o.Get<Button>()) return true;
    const auto* s = o.Get<Slider>();
    return s && s->interactable;
}

void Gather(SceneObject& o, std::vector<SceneObject*>& out, bool root) {
    if (!Usable(o)) return;
    if (!root && o.Get<Canvas>()) return;  // a canvas inside is a screen of its own
    if (const auto* rt = o.Get<RectTransform>(); rt && !root && Focusable(o)) {
        const Rect r = rt->ScreenRect();
        if (r.w > 0 && r.h > 0) out.push_back(&o);
    }
    for (Transform* child : o.transform().Children()) Gather(child->Object(), out, false);
}

Vec2 Centre(const SceneObject& o) {
    const Rect r = o.Get<RectTransform>()->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Shown on a canvas that is shown, however many screens cover it.
bool Shown(const SceneObject& o) {
    if (!Usable(o)) return false;
    const auto* rt = o.Get<RectTransform>();
    const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    return canvas == nullptr || canvas->IsShown();
}

bool Interactable(const SceneObject& o) {
    const auto* b = o.Get<Button>();
    return b ? b->interactable : true;
}

}  // namespace

bool PadFocus::Listed(const SceneObject* o) const {
    return o && std::find(elements_.begin(), elements_.end(), o) != elements_.end();
}

void PadFocus::Forget(const SceneObject& object) {
    if (focused_ == &object) focused_ = nullptr;
    if (pressed_ == &object) pressed_ = nullptr;
    std::erase_if(remembered_, [&](const auto& r) { return r.second == &object; });
    std::erase(elements_, &object);
}

// The elements of the highest shown canvas that has any.
void PadFocus::Collect(Scene& scene) {
    elements_.clear();
    canvas_ = nullptr;
    std::vector<Canvas*> shown;
    for (Canvas* c : scene.Canvases())
        if (c->IsShown()) shown.push_back(c);
    std::stable_sort(shown.begin(), shown.end(), [](Canvas* a, Canvas* b) { return a->sortOrder > b->sortOrder; });
    for (Canvas* c : shown) {
        Gather(c->Object(), elements_, true);
        if (!elements_.empty()) {
            canvas_ = c;
            return;
        }
    }
}

// Where the focus goes on a screen that has none: what the screen had last, else its main action,
// else the highest usable element (the leftmost of a row), else the first.
SceneObject* PadFocus::Default() const {
    for (const auto& [canvas, object] : remembered_)
        if (canvas == canvas_ && Listed(object)) return object;
    for (SceneObject* o : elements_)
        if (const auto* b = o->Get<Button>(); b && b->padDefault) return o;
    SceneObject* best = nullptr;
    Vec2 at;
    for (SceneObject* o : elements_) {
        if (!Interactable(*o)) continue;
        const Vec2 c = Centre(*o);
        if (!best || c.y > at.y + 0.5f || (std::fabs(c.y - at.y) <= 0.5f && c.x < at.x)) {
            best = o;
            at = c;
        }
    }
    return best ? best : elements_.front();
}

void PadFocus::Remember() {
    if (!canvas_ || !focused_) return;
    for (auto& r : remembered_) {
        if (r.first == canvas_) {
            r.second = focused_;
            return;
        }
    }
    remembered_.emplace_back(canvas_, focused_);
}

// To the nearest element that lies that way; none: the focus stays. An element lies that way when
// its near edge is past the focused one's far edge, or short of it by less than half the focused
// element (rows a few pixels out of line are still one row). Nearness is the gap that way plus
// twice the gap across (none where the two overlap across), then the distance of the centres.
void PadFocus::Move(Vec2 direction) {
    const Rect from = focused_->Get<RectTransform>()->ScreenRect();
    const bool vertical = direction.y != 0;
    const float sign = vertical ? direction.y : direction.x;
    // Extents along and across the direction, as [low, high].
    auto along = [&](const Rect& r) { return vertical ? Vec2{r.y, r.y + r.h} : Vec2{r.x, r.x + r.w}; };
    auto across = [&](const Rect& r) { return vertical ? Vec2{r.x, r.x + r.w} : Vec2{r.y, r.y + r.h}; };
    const Vec2 fa = along(from), fc = across(from);
    const Vec2 fromCentre{from.x + from.w * 0.5f, from.y + from.h * 0.5f};
    SceneObject* best = nullptr;
    float bestScore = 0, bestDistance = 0;
    for (SceneObject* o : elements_) {
        if (o == focused_) continue;
        const Rect r = o->Get<RectTransform>()->ScreenRect();
        const Vec2 a = along(r), c = across(r);
        const float ahead = sign > 0 ? a.x - fa.y : fa.x - a.y;
        if (ahead <= -(fa.y - fa.x) * 0.5f) continue;
        const float gapAcross = std::max({0.0f, c.x - fc.y, fc.x - c.y});
        const float score = std::max(0.0f, ahead) + kAcrossWeight * gapAcross;
        const Vec2 d = Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f} - fromCentre;
        const float distance = d.Length();
        if (!best || score < bestScore || (score == bestScore && distance < bestDistance)) {
            best = o;
            bestScore = score;
            bestDistance = distance;
        }
    }
    if (best) focused_ = best;
}

void PadFocus::Press(Scene& scene, const PadState& pad) {
    if (pad.WentDown(PadButton::A) && !pressed_) {
        pressed_ = focused_;
        scene.SendUiDown(*pressed_);
    }
    if (pressed_ && !pad.Held(PadButton::A)) {
        SceneObject* o = pressed_;
        pressed_ = nullptr;
        scene.SendUiUp(*o, true);
    }
}

void PadFocus::Back(Scene& scene) {
    for (SceneObject* o : elements_) {
        const auto* b = o->Get<Button>();
        if (b && b->padBack && b->interactable) {
            scene.ClickUi(*o);
            return;
        }
    }
}

void PadFocus::Step(Scene& scene) {
    const InputState& in = scene.Input();
    const PadState& pad = in.pad;
    // A press of the pointer or a finger hides the ring: the player has put the pad down.
    if (in.pointerWentDown ||
        std::any_of(in.touches.begin(), in.touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        shown_ = false;
    // Any press of the pad shows it, in the air too: the screens that come next show their ring.
    bool pressed = false;
    for (std::size_t i = 0; i < kPadButtonCount; ++i) pressed = pressed || pad.buttons[i].wentDown;
    const bool wasShown = shown_;
    if (pressed) shown_ = true;
    Collect(scene);
    // A screen remembers its element while that stays in sight, under a pause or a dialog; one that
    // was closed opens afresh on its main action (the menu's Continue, the pause's Resume).
    std::erase_if(remembered_, [](const auto& r) { return !Shown(*r.second); });
    took_ = !elements_.empty();
    // An element held by A that went out of sight (its screen switched away) has lost the press.
    if (pressed_ && !Listed(pressed_)) {
        SceneObject* o = pressed_;
        pressed_ = nullptr;
        if (Usable(*o)) scene.SendUiExit(*o);
    }
    if (!took_) {
        focused_ = nullptr;  // the screen remembers it
        return;
    }
    if (!Listed(focused_)) focused_ = Default();

    using B = PadButton;
    struct Way {
        B dpad, stick;
        Vec2 direction;
    };
    static constexpr Way kWays[] = {{B::DpadUp, B::LeftStickUp, {0, 1}},
                                    {B::DpadDown, B::LeftStickDown, {0, -1}},
                                    {B::DpadLeft, B::LeftStickLeft, {-1, 0}},
                                    {B::DpadRight, B::LeftStickRight, {1, 0}}};
    for (const Way& w : kWays) {
        if (!pad.WentDown(w.dpad) && !pad.WentDown(w.stick)) continue;
        // The first press only shows where the focus is.
        if (!wasShown) break;
        auto* slider = focused_->Get<Slider>();
        if (slider && w.direction.x != 0) {
            const float before = slider->value;
            slider->SetValue(slider->value + w.direction.x * (slider->maxValue - slider->minValue) / kSliderSteps);
            if (slider->onValueChanged && slider->value != before) slider->onValueChanged(slider->value);
            continue;
        }
        SceneObject* was = focused_;
        Move(w.direction);
        // A hold that moves off its element has left it, as a finger sliding off does.
        if (pressed_ && focused_ != was) {
            SceneObject* o = pressed_;
            pressed_ = nullptr;
            scene.SendUiExit(*o);
        }
    }
    Remember();
    Press(scene, pad);
    if (pad.WentDown(B::B)) Back(scene);
}

void DrawFocusRing(DrawContext& ctx, const Rect& element, float scale) {
    // Just outside the element, so that its own outline shows inside the ring: a dark edge under a
    // bright band reads on the sky, the dark shop and the white clouds alike.
    // Never thinner than a few pixels, however small the screen's scale.
    const float margin = std::max(4.0f, 7 * scale), width = std::max(3.0f, 5 * scale);
    const float edge = std::max(1.5f, 2 * scale);
    const float radius = 18 * scale + margin;
    const Rect ring{element.x - margin, element.y - margin, element.w + 2 * margin, element.h + 2 * margin};
    DrawOutline(ctx, {ring.x - edge, ring.y - edge, ring.w + 2 * edge, ring.h + 2 * edge}, radius + edge,
                width + 2 * edge, {0.05f, 0.05f, 0.1f, 0.8f});
    DrawOutline(ctx, ring, radius, width, Color::Rgb(255, 214, 64));
}

}  // namespace eng
