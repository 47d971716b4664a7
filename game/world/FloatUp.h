#pragma once
// Makes a value label rise and fade over its short life.
#include "platform/core/Math.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class FloatUp : public eng::Behaviour {
public:
    ENG_CLONEABLE(FloatUp)

    float riseSpeed = 14;     // units per second: about two label heights over its second
    float lifetime = 1;       // seconds until it is gone
    float fadeStart = 0.35f;  // fraction of the life spent fully opaque, so it can be read

    void Started() override;
    void FrameStep() override;

private:
    eng::TextMesh* text_ = nullptr;
    eng::Vec3 start_{};
    double startTime_ = 0;
    float startAlpha_ = 1;
};
