#pragma once
// What the front ends do to the game for the events a recording keeps, in one place: the window
// and the script runner do it live, a replay does it again from the recording.
#include <string>

#include "platform/scene/Scene.h"

namespace eng {

// The app goes to the background (minimised, or a phone's home button): the game's pause hook,
// where it saves, then the sound's pause. `audioWasPaused` keeps the player's own sound switch.
void EnterBackground(Scene& scene, bool& audioWasPaused);
void LeaveBackground(Scene& scene, bool audioWasPaused);

// A click on the UI object named `name` (of the shown ones, the first on a drawn canvas), carried
// out in the next frame's input step; a log line when there is none.
void ClickNamed(Scene& scene, const std::string& name);
// The player drags the slider `name` to `value` (in its own range); a log line when there is none.
void SetSliderNamed(Scene& scene, const std::string& name, float value);

}  // namespace eng
