#pragma once
// Static triggers held by the engine itself, outside Box2D: shapes that physics never moves (coins,
// pads, the spaceman, the goals), found through a uniform grid. Box2D keeps the bodies that move and
// the solid shapes; thousands of sensor bodies in its broad phase cost every step, though a flight
// touches a handful of them.
//
// Private to platform/physics (it names Box2D types). Coordinates are Box2D metres.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/UniformGrid.h"

namespace eng {

class Collider;

class TriggerGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // A trigger of `shape` (a circle or a polygon, copied) at `xf`.
    std::uint32_t Add(Collider* owner, const b2Shape& shape, const b2Transform& xf, bool enabled);
    void Remove(std::uint32_t id);
    void Move(std::uint32_t id, const b2Transform& xf);
    void SetEnabled(std::uint32_t id, bool enabled);
    bool Enabled(std::uint32_t id) const {
        return id < triggers_.size() && triggers_[id].used && triggers_[id].enabled;
    }
    Collider* Owner(std::uint32_t id) const { return triggers_[id].owner; }

    // Shown triggers whose shape overlaps `shape` at `xf` (Box2D's own overlap test, as it applies it
    // to a sensor contact), in ascending id order.
    void Overlapping(const b2Shape& shape, const b2Transform& xf, std::vector<std::uint32_t>& out) const;
    // Shown triggers that the segment p1-p2 enters (Box2D's ray cast of each shape), appended to
    // `out` in the order the segment meets them; ids already in `out` are not repeated.
    void AlongSegment(b2Vec2 p1, b2Vec2 p2, std::vector<std::uint32_t>& out) const;
    // Shown triggers whose shape contains the point.
    void Containing(b2Vec2 p, std::vector<std::uint32_t>& out) const;
    // Shown triggers whose box meets `box`, in ascending id order.
    void InBox(const b2AABB& box, std::vector<std::uint32_t>& out) const;
    // The trigger's box at its place.
    const b2AABB& Box(std::uint32_t id) const { return triggers_[id].box; }

    // Once most triggers are gone (a field taken away), the ids of the rest are closed up so that
    // the next field reuses the memory instead of growing the list. Compact returns each old id's
    // new one (kNone for a removed trigger); the order of ids, and so of entries, stays as it was.
    bool WorthCompacting() const { return unused_ >= kCompactAfter && unused_ * 2 >= triggers_.size(); }
    std::vector<std::uint32_t> Compact();

private:
    struct Trigger {
        Collider* owner = nullptr;
        b2CircleShape circle;
        b2PolygonShape polygon;
        bool isCircle = true;
        b2Transform xf;
        b2AABB box;
        bool enabled = false;
        bool used = false;
        mutable bool queued = false;  // in `moved_`: its cells are not yet where it is
        const b2Shape& Shape() const {
            return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
        }
    };
    void Place(std::uint32_t id);
    // Puts what moved or was switched since the last lookup into its cells. A new day moves every
    // trigger at once; their cells are then filled anew in one pass rather than each trigger being
    // taken out of its old cells and put into its new ones.
    void Settle() const;
    static UniformGrid::Box GridBox(const b2AABB& box) {
        return {{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
    }

    static constexpr std::size_t kCompactAfter = 1024;
    // Below this many triggers, moving each one is as cheap as filling the cells anew.
    static constexpr std::size_t kRefillFrom = 256;
    std::vector<Trigger> triggers_;
    std::size_t unused_ = 0;
    // 2 m = 64 world units: a pad is at most one cell wide, a coin lies in one to four cells.
    mutable UniformGrid grid_{2.0f};
    mutable std::vector<std::uint32_t> scratch_;
    mutable std::vector<std::uint32_t> moved_;
};

}  // namespace eng
