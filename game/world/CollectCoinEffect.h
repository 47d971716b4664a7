#pragma once
// The value label that pops up where something was collected ("$.25", "$100.00"). The template
// lives hidden in the scene; each pickup shows a copy that removes itself after a second.
#include "platform/core/Math.h"
#include "platform/render/Render.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

class CollectCoinEffect : public eng::Behaviour {
public:
    CollectCoinEffect() { SkipHooks(kNoPhysicsStep | kNoFrameStep | kNoLateFrameStep); }  // its routine does it all
    ENG_CLONEABLE(CollectCoinEffect)

    eng::TextMesh* valueText = nullptr;

    void Created() override;
    void Started() override;
    void FrameStep() override {}

    eng::Routine DestoryAfterSeconds(float seconds);
};

// Shows a copy of the label template `effect` at `position`, unrotated, reading Money(value).
// Nothing happens without a template.
void ShowValueLabel(const eng::SceneObject* effect, eng::Vec3 position, double value);
