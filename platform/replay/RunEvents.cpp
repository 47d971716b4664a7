/*
 * Carries out app-level events on a scene: going to the background and back, and clicks and slider
 * changes addressed by object name, with a log line when no object suits.
 */
#include "platform/replay/RunEvents.h"

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/ui/UI.h"

namespace eng {

void EnterBackground(Scene& scene, bool& audioWasPaused) {
    // Read before the pause below overwrites it; LeaveBackground puts this value back, so sound
    // that was already paused stays paused.
    audioWasPaused = Audio::Paused();
    scene.SendAppPaused(true);
    Audio::SetPaused(true);
}

void LeaveBackground(Scene& scene, bool audioWasPaused) {
    Audio::SetPaused(audioWasPaused);
    scene.SendAppPaused(false);
}

namespace {
// The menu and the shop may each have a button of the same name: the one on a drawn canvas counts.
SceneObject* ClickTarget(Scene& scene, const std::string& name) {
    for (auto& o : scene.Objects()) {
        if (o->name != name || !o->ActiveInHierarchy() || o->IsMarkedForDestroy()) continue;
        bool drawn = true;
        // One hidden canvas anywhere up the parent chain rules the object out; an object under no
        // canvas counts as drawn.
        for (Transform* t = &o->transform(); t && drawn; t = t->Parent())
            if (auto* canvas = t->Object().Get<Canvas>()) drawn = canvas->IsShown();
        if (drawn) return o.get();
    }
    return scene.Find(name);
}
}  // namespace

void ClickNamed(Scene& scene, const std::string& name) {
    if (SceneObject* o = ClickTarget(scene, name)) {
        scene.QueueClick(*o);
    } else {
        Log::Write("click: no shown object named '" + name + "'");
    }
}

void SetSliderNamed(Scene& scene, const std::string& name, float value) {
    SceneObject* o = scene.Find(name);
    Slider* slider = o ? o->Get<Slider>() : nullptr;
    if (!slider || !slider->interactable) {
        Log::Write("set-slider: no shown slider named '" + name + "'");
        return;
    }
    slider->SetValue(value);
    // The handler gets the value the slider holds after SetValue, not the one asked for.
    if (slider->onValueChanged) slider->onValueChanged(slider->value);
}

}  // namespace eng
