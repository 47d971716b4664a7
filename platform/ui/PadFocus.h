#pragma once
// The screens walked with a gamepad. One element of the topmost screen (the highest shown canvas
// that has buttons or sliders) holds the focus, and a ring shows which while the pad is what the
// player last pressed. The d-pad or the left stick moves the focus to the nearest element that way;
// A presses it as a pointer would (down when A goes down, up and the click when A is let go, so that
// a hold holds); B presses the screen's back button; left and right move a focused slider.
#include <utility>
#include <vector>

#include "platform/ui/UI.h"

namespace eng {

class PadFocus {
public:
    // The frame's pad input for the screens, in the frame's input step (paused frames too).
    void Step(Scene& scene);

    // The focused element while the ring shows, else nullptr.
    SceneObject* Ring() const { return shown_ ? focused_ : nullptr; }
    SceneObject* Focused() const { return focused_; }
    // True in a frame whose screens have something to focus: the pad's buttons are theirs then, and
    // the game's own uses of them (the slingshot's A) wait.
    bool TookPad() const { return took_; }
    // The object is going away.
    void Forget(const SceneObject& object);

private:
    void Collect(Scene& scene);
    bool Listed(const SceneObject* o) const;
    SceneObject* Default() const;
    void Move(Vec2 direction);
    void Press(Scene& scene, const PadState& pad);
    void Back(Scene& scene);
    void Remember();

    std::vector<SceneObject*> elements_;  // the topmost screen's, in the order of its tree
    Canvas* canvas_ = nullptr;            // the canvas they are on
    // The element each screen had last, so that coming back (out of the pause) finds it again; kept
    // while the element stays in sight.
    std::vector<std::pair<Canvas*, SceneObject*>> remembered_;
    SceneObject* focused_ = nullptr;
    SceneObject* pressed_ = nullptr;  // held down by A
    bool shown_ = false;
    bool took_ = false;
};

// The focus ring around an element's rectangle (screen pixels); `scale` is pixels per reference unit.
void DrawFocusRing(DrawContext& ctx, const Rect& element, float scale);

}  // namespace eng
