#pragma once
// Input of one frame, read once at its start. Positions are screen pixels, origin bottom left, y up.
// "Went down" and "went up" hold for that whole frame (every physics step and frame step of it).
#include <vector>

#include "platform/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

struct InputState {
    std::vector<Touch> touches;  // in the order the fingers went down
    Vec2 pointer;                // the pointer's position
    bool pointerWentDown = false;
    bool pointerWentUp = false;
    bool pointerHeld = false;
};

// Collects events between frames (from SDL or a script) and hands out one frame's state at a time.
class InputCollector {
public:
    void PointerMove(Vec2 p);
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    void TouchBegin(int id, Vec2 p);
    void TouchMove(int id, Vec2 p);
    void TouchHold(int id);
    void TouchEnd(int id, Vec2 p, bool canceled = false);

    // The state for the frame that starts now; touches that ended leave after it.
    InputState NextFrame();

private:
    struct Finger {
        Touch touch;
        bool changed = false;
    };
    std::vector<Finger> fingers_;
    Vec2 pointer_;
    bool held_ = false, down_ = false, up_ = false;
};

}  // namespace eng
