#pragma once
// A hint hand acting out its gesture while it is shown: a press for the steering hands, a stroke
// down or up for the swipe hands. The hand object stays where the hint put it; only its art moves.
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class HandGesture : public eng::Behaviour {
public:
    enum class Kind { Press, SwipeDown, SwipeUp };

    Kind kind = Kind::Press;
    eng::SceneObject* art = nullptr;       // the hand drawing, moved along the gesture
    eng::ShapeRenderer* ripple = nullptr;  // the ring under a pressing fingertip
    float period = 1.1f;                   // seconds of one gesture
    float stroke = 26;                     // world units a swipe hand travels
    // A screen wider than tall shows more world at a smaller scale: the hand and its label grow.
    float wideScale = 1.3f;

    void FrameStep() override;
    void OnActiveChanged(bool activeInHierarchy) override;

    // The art's offset and opacity at a fraction 0-1 of the gesture.
    struct Pose {
        float y;
        float alpha;
    };
    Pose PoseAt(float phase) const;

private:
    float time_ = 0;
};
