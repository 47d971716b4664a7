#pragma once
// A gentle idle motion about a rest pose: the object bobs up and down, rocks a little and breathes
// in scale, so that things hanging in the sky look alive. Each object moves on its own phase,
// taken from where it rests, so that a field of them never moves in step.
//
// The pose is a function of the rest pose and the frame's time alone, so the engine only moves the
// objects that something is near: those a camera that is on can see (with a margin), and those the
// trigger test is about to look at. An object nobody was near keeps the pose it last had, and is
// brought to the exact pose of the current frame the moment it comes near.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/UniformGrid.h"
#include "platform/scene/Scene.h"

namespace eng {

class IdleAnimation : public Behaviour {
public:
    IdleAnimation() { SkipHooks(kNoPhysicsStep | kNoFrameStep | kNoLateFrameStep); }
    ENG_CLONEABLE(IdleAnimation)

    float bobHeight = 2.5f;      // units above and below the rest height
    float bobPeriod = 3.2f;      // seconds per cycle
    float wobbleDegrees = 3.0f;  // either side of the rest rotation
    float wobblePeriod = 4.3f;
    float pulse = 0.03f;  // the scale swings by this fraction either way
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

    // Puts the object in the pose of `time` unless it holds it already. Only a started, shown
    // object moves, as a frame step would move it.
    void CatchUp(double time);

    // The rest pose is the pose the object is made with (a copy's placed pose).
    void Created() override;
    void OnDestroyed() override;

private:
    friend class IdleAnimationSet;
    void Apply(double time);

    Vec3 restPosition_{};
    float restRotation_ = 0;
    Vec3 restScale_{1, 1, 1};
    float phase_ = 0;
    // What the animation last wrote, as the transform reads it back.
    bool wrote_ = false;
    Vec3 wrotePosition_{};
    float wroteRotation_ = 0;
    Vec3 wroteScale_{};
    // The time of the pose it holds, when it holds one for its current rest pose.
    bool posed_ = false;
    double posedAt_ = 0;
    std::uint32_t id_ = 0xFFFFFFFFu;  // in the scene's set
};

// The scene's idle animations, by rest position.
class IdleAnimationSet {
public:
    // How far beyond a camera's view objects are kept moving, world units: more than the camera
    // travels between a frame's end and its drawing, and more than any animated object's reach.
    float nearMargin = 160;
    // How far around a box the trigger test looks at lazily moved shapes: the widest pad's half
    // width and its bob.
    static constexpr float kLookupMargin = 64;

    // The time of the current frame's poses (set as the frame steps begin).
    void SetPoseTime(double time) {
        poseTime_ = time;
        havePoseTime_ = true;
    }
    // Brings every object resting within `margin` of the box to the current pose.
    void CatchUpIn(Vec2 min, Vec2 max, float margin = kLookupMargin);

    void Add(IdleAnimation& a);
    void Moved(IdleAnimation& a);
    void Remove(IdleAnimation& a);
    std::size_t Size() const { return grid_.Size(); }
    // How many objects the last frames moved (for tests and the benchmark).
    std::uint64_t Applied() const { return applied_; }

private:
    bool Holds(const IdleAnimation& a) const;
    friend class IdleAnimation;
    std::vector<IdleAnimation*> byId_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> found_;
    // 256 units: a camera's view with its margin covers a few cells.
    UniformGrid grid_{256};
    double poseTime_ = 0;
    bool havePoseTime_ = false;
    std::uint64_t applied_ = 0;
};

}  // namespace eng
