#pragma once
// On a typed story box: the reader's pace and which story the box is telling. A press on the box
// shows the line being typed whole at once; a press on a whole line moves on to the next one (after
// the last, the box closes). A story started in a box that is still telling another takes the box
// over: the old one stops where it is and the new one types from its start.
#include <cstdint>

#include "platform/scene/Scene.h"

class StoryPace : public eng::Behaviour {
public:
    void UiPointerDown() override { pressed = true; }

    // A new story takes the box; returns its number. Presses made for the old one are forgotten.
    std::uint64_t Begin() {
        pressed = false;
        return ++story_;
    }
    bool Telling(std::uint64_t story) const { return story == story_; }
    // Takes the press made since the last call, if any.
    bool TakePress() {
        const bool was = pressed;
        pressed = false;
        return was;
    }

    // A press not yet acted on; a timed wait of the typing is cut short by it.
    bool pressed = false;

private:
    std::uint64_t story_ = 0;
};
