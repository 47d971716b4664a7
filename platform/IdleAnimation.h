#pragma once
// A gentle idle motion about a rest pose: the object bobs up and down, rocks a little and breathes
// in scale, so that things hanging in the sky look alive. Each object moves on its own phase,
// taken from where it rests, so that a field of them never moves in step.
#include "platform/Math.h"
#include "platform/Scene.h"

namespace eng {

class IdleAnimation : public Behaviour {
public:
    ENG_CLONEABLE(IdleAnimation)

    float bobHeight = 2.5f;      // units above and below the rest height
    float bobPeriod = 3.2f;      // seconds per cycle
    float wobbleDegrees = 3.0f;  // either side of the rest rotation
    float wobblePeriod = 4.3f;
    float pulse = 0.03f;         // the scale swings by this fraction either way
    float pulsePeriod = 2.4f;

    // The pose (local position, local rotation in degrees, local scale) to move about. Pass the
    // object's current pose to re-base it after moving it: any part of it that still holds what
    // this animation last wrote is read as the rest it came from, so a wobble caught mid-swing is
    // not baked into the new rest.
    void SetRestPose(Vec3 position, float rotation, Vec3 scale);
    Vec3 RestPosition() const { return restPosition_; }
    float RestRotation() const { return restRotation_; }
    Vec3 RestScale() const { return restScale_; }
    // Radians in [0, 2 pi), derived from the rest position.
    float Phase() const { return phase_; }

    // The rest pose is the pose the object is made with (a copy's placed pose).
    void Created() override;
    void FrameStep() override;

private:
    void Apply(double time);

    Vec3 restPosition_{};
    float restRotation_ = 0;
    Vec3 restScale_{1, 1, 1};
    float phase_ = 0;
    // What the last frame wrote, as the transform reads it back.
    bool wrote_ = false;
    Vec3 wrotePosition_{};
    float wroteRotation_ = 0;
    Vec3 wroteScale_{};
};

}  // namespace eng
