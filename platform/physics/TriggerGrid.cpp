/*
 * Keeps the shape and pose of each trigger in a list and uses a uniform grid to pick candidates,
 * which Box2D's tests then confirm or drop. Adding, moving and switching only record the new state
 * and queue the id; Settle brings the cells up to date, and each lookup, like Compact, calls it
 * first. The const lookups therefore write to the shared grid, queue and scratch list, so two must
 * not run at once. An id is an index into the list and holds until Compact renumbers.
 */
#include "platform/physics/TriggerGrid.h"

#include <algorithm>

namespace eng {
namespace {
// Box2D counts shapes closer than its epsilon as overlapping; the boxes that pick the candidates
// are widened by more than that so that no such pair is missed.
constexpr float kSlack = 0.001f;

b2AABB Widened(b2AABB b) {
    b.lowerBound -= b2Vec2(kSlack, kSlack);
    b.upperBound += b2Vec2(kSlack, kSlack);
    return b;
}
}  // namespace

std::uint32_t TriggerGrid::Add(Collider* owner, const b2Shape& shape, const b2Transform& xf, bool enabled) {
    // Ids are never reused: the order of ids is the order the triggers were made, which fixes the
    // order of entries reported in one step.
    auto id = static_cast<std::uint32_t>(triggers_.size());
    triggers_.emplace_back();
    Trigger& t = triggers_.back();
    t.owner = owner;
    // Anything but a circle is cast to a polygon, so the caller may pass no other kind of shape.
    t.isCircle = shape.GetType() == b2Shape::e_circle;
    if (t.isCircle)
        t.circle = static_cast<const b2CircleShape&>(shape);
    else
        t.polygon = static_cast<const b2PolygonShape&>(shape);
    t.xf = xf;
    t.enabled = enabled;
    t.used = true;
    Place(id);
    return id;
}

void TriggerGrid::Place(std::uint32_t id) {
    Trigger& t = triggers_[id];
    t.Shape().ComputeAABB(&t.box, t.xf, 0);
    // The flag keeps an id in the queue once however often it moves, so the queue's length counts
    // triggers, not moves.
    if (!t.queued) {
        t.queued = true;
        moved_.push_back(id);
    }
}

void TriggerGrid::Settle() const {
    if (moved_.empty()) return;
    // With 1000 triggers, 251 queued ids bring a refill, while 250 are still moved one by one.
    if (moved_.size() * 4 > triggers_.size() && triggers_.size() >= kRefillFrom) {
        grid_.Clear();
        for (std::uint32_t id = 0; id < triggers_.size(); ++id) {
            const Trigger& t = triggers_[id];
            if (t.used && t.enabled) grid_.Set(id, GridBox(t.box));
        }
        for (std::uint32_t id : moved_) triggers_[id].queued = false;
    } else {
        for (std::uint32_t id : moved_) {
            const Trigger& t = triggers_[id];
            t.queued = false;
            if (t.used && t.enabled)
                grid_.Set(id, GridBox(t.box));
            else
                grid_.Remove(id);
        }
    }
    moved_.clear();
}

void TriggerGrid::Remove(std::uint32_t id) {
    // Removing an id twice does nothing, so unused_ counts each slot once.
    if (id >= triggers_.size() || !triggers_[id].used) return;
    grid_.Remove(id);  // (a queued id finds itself unused when the queue is worked off)
    triggers_[id].used = false;
    triggers_[id].enabled = false;
    triggers_[id].owner = nullptr;
    ++unused_;
}

std::vector<std::uint32_t> TriggerGrid::Compact() {
    // The queue holds old ids, so it must be emptied before they are renumbered.
    Settle();
    std::vector<std::uint32_t> newId(triggers_.size(), kNone);
    std::uint32_t kept = 0;
    for (std::uint32_t id = 0; id < triggers_.size(); ++id) {
        if (!triggers_[id].used) continue;
        // kept never exceeds id, so a copy only lands on a slot already dealt with. If 1 of the
        // ids 0 to 3 is gone, newId becomes 0, kNone, 1, 2.
        if (kept != id) triggers_[kept] = triggers_[id];
        newId[id] = kept++;
    }
    triggers_.resize(kept);  // keeps the capacity for the next field
    unused_ = 0;
    grid_.Clear();
    for (std::uint32_t id = 0; id < kept; ++id)
        if (triggers_[id].enabled) grid_.Set(id, GridBox(triggers_[id].box));
    return newId;
}

void TriggerGrid::Move(std::uint32_t id, const b2Transform& xf) {
    if (id >= triggers_.size() || !triggers_[id].used) return;
    // A trigger switched off still records its pose, and so reappears in the right place.
    triggers_[id].xf = xf;
    Place(id);
}

void TriggerGrid::SetEnabled(std::uint32_t id, bool enabled) {
    if (id >= triggers_.size() || !triggers_[id].used) return;
    triggers_[id].enabled = enabled;
    Place(id);
}

void TriggerGrid::Overlapping(const b2Shape& shape, const b2Transform& xf, std::vector<std::uint32_t>& out) const {
    Settle();
    out.clear();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    grid_.QuerySorted(GridBox(Widened(box)), scratch_);
    for (std::uint32_t id : scratch_) {
        const Trigger& t = triggers_[id];
        if (b2TestOverlap(&t.Shape(), 0, &shape, 0, t.xf, xf)) out.push_back(id);
    }
}

void TriggerGrid::AlongSegment(b2Vec2 p1, b2Vec2 p2, std::vector<std::uint32_t>& out) const {
    Settle();
    b2AABB box;
    box.lowerBound = b2Min(p1, p2);
    box.upperBound = b2Max(p1, p2);
    grid_.QuerySorted(GridBox(Widened(box)), scratch_);
    b2RayCastInput in;
    in.p1 = p1;
    in.p2 = p2;
    in.maxFraction = 1;
    struct Hit {
        float fraction;
        std::uint32_t id;
    };
    std::vector<Hit> hits;
    for (std::uint32_t id : scratch_) {
        // Callers cast several rays into one list, so a trigger met by an earlier ray keeps its
        // place there.
        if (std::find(out.begin(), out.end(), id) != out.end()) continue;
        const Trigger& t = triggers_[id];
        b2RayCastOutput o;
        // Box2D reports no hit for a ray that starts inside the shape, so such a trigger is not
        // added.
        if (t.Shape().RayCast(&o, in, t.xf, 0)) hits.push_back({o.fraction, id});
    }
    // Candidates come in id order, and the stable sort keeps that order for equal fractions.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    for (const Hit& h : hits) out.push_back(h.id);
}

void TriggerGrid::Containing(b2Vec2 p, std::vector<std::uint32_t>& out) const {
    Settle();
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    grid_.QuerySorted(GridBox(Widened(box)), scratch_);
    for (std::uint32_t id : scratch_)
        if (triggers_[id].Shape().TestPoint(triggers_[id].xf, p)) out.push_back(id);
}

void TriggerGrid::InBox(const b2AABB& box, std::vector<std::uint32_t>& out) const {
    Settle();
    grid_.QuerySorted(GridBox(box), out);
    // Two boxes can share a 2 m cell without meeting, so the candidates are checked box against
    // box.
    std::erase_if(out, [&](std::uint32_t id) { return !b2TestOverlap(triggers_[id].box, box); });
}

}  // namespace eng
