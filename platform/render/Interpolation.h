#pragma once
// Drawing between physics steps. The game's rules run on fixed 1/60 s steps, but a display's
// frames never fall exactly on them: a frame that runs no step would show the same picture again,
// one that runs two would jump. For drawing only, every object that moved between the last two
// states of the world (each state being the end of a frame that ran a step) is put where it was at
// the time the display shows, linearly between the two, and put back right after the drawing. The
// rules, the physics and everything a script dumps never see these poses; a headless run never
// turns this on.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Transform;
class SceneObject;

class PoseInterpolator {
public:
    // Moves longer than this in one state are teleports (the world's wrap, a new day's field, a
    // camera put back home): they are shown at once, never swept across the screen.
    static constexpr float kTeleport = 200;

    // A transform is about to change: remember where it was at the last state.
    void Before(Transform& t);
    // A frame that ran `steps` physics steps has ended; `stepTime` is the physics clock after it.
    void EndFrame(int steps, double stepTime);
    // The display shows physics time `time`: draw poses for it, and back to the true ones.
    void Apply(double time);
    void Restore();
    void Forget(const SceneObject& o);
    std::size_t Moving() const { return active_.size(); }

    struct Pose {
        Vec3 position;
        float rotation;
        Vec3 scale;
        bool operator==(const Pose&) const = default;
    };

private:
    struct Track {
        Transform* t;
        Pose from;
    };
    struct Pair {
        Transform* t;
        Pose from, to;
    };
    static Pose Read(const Transform& t);
    static void Write(Transform& t, const Pose& p);

    std::vector<Track> period_;  // what changed since the last state, and where it was then
    std::vector<Pair> active_;   // what changed between the last two states
    std::vector<Transform*> applied_;
    std::uint32_t period_id_ = 1;
    double prevTime_ = 0, currTime_ = 0;
};

}  // namespace eng
