#include "platform/render/RenderIndex.h"

#include <algorithm>
#include <iterator>

#include "platform/render/Render.h"

namespace eng {
namespace {
// Recent entries are removed most often (value labels): search from the back.
void EraseId(std::vector<std::uint32_t>& v, std::uint32_t id) {
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (*it == id) {
            v.erase(std::next(it).base());
            return;
        }
    }
}
}  // namespace

void RenderIndex::Add(Renderable& r) {
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[id];
    e = {};
    e.r = &r;
    e.order = nextOrder_++;
    e.cached = r.BoundsFollowTransform();
    // Only cached bounds are refreshed from the dirty list; a reused id may still stand in it.
    e.dirty = e.cached;
    e.active = r.Object().ActiveInHierarchy();
    active_ += e.active;
    r.indexId_ = id;
    if (e.cached) {
        // Without drawing (a headless run) the list is never worked off; removals leave their ids
        // in it, so it is pruned before it outgrows the entries.
        if (dirty_.size() >= 2 * entries_.size() + 64) PruneDirty();
        dirty_.push_back(id);
    } else {
        always_.push_back(id);
    }
}

void RenderIndex::PruneDirty() {
    std::erase_if(dirty_, [&](std::uint32_t id) { return !entries_[id].r || !entries_[id].dirty; });
    std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
}

void RenderIndex::Remove(Renderable& r) {
    std::uint32_t id = r.indexId_;
    if (id >= entries_.size() || entries_[id].r != &r) return;
    Entry& e = entries_[id];
    active_ -= e.active;
    if (e.gridded) grid_.Remove(id);
    if (!e.gridded) EraseId(always_, id);
    // The id may stay in the dirty list: a freed entry (no renderable) or a reused one (dirty
    // again anyway) is refreshed at most once there, so nothing searches the list per removal.
    e = {};
    free_.push_back(id);
    r.indexId_ = Renderable::kNoIndex;
}

void RenderIndex::Moved(Renderable& r) {
    std::uint32_t id = r.indexId_;
    if (id >= entries_.size() || entries_[id].r != &r) return;
    Entry& e = entries_[id];
    if (!e.cached || e.dirty) return;
    e.dirty = true;
    dirty_.push_back(id);
}

void RenderIndex::ActiveChanged(Renderable& r, bool active) {
    std::uint32_t id = r.indexId_;
    if (id >= entries_.size() || entries_[id].r != &r) return;
    Entry& e = entries_[id];
    if (e.active == active) return;
    e.active = active;
    active_ += active ? 1 : -1;
}

void RenderIndex::Refresh(std::uint32_t id, bool place) {
    Entry& e = entries_[id];
    e.dirty = false;
    Bounds b = e.r->WorldBounds();
    e.minX = b.min.x;
    e.minY = b.min.y;
    e.maxX = b.max.x;
    e.maxY = b.max.y;
    e.z = e.r->Object().transform().Position().z;
    bool empty = b.min.x > b.max.x || b.min.y > b.max.y;
    bool big = empty || !(b.max.x - b.min.x <= kBigExtent) || !(b.max.y - b.min.y <= kBigExtent);
    if (big) {
        if (e.gridded) {
            grid_.Remove(id);
            e.gridded = false;
            always_.push_back(id);
        } else if (std::find(always_.begin(), always_.end(), id) == always_.end()) {
            always_.push_back(id);
        }
        return;
    }
    if (!e.gridded) {
        std::erase(always_, id);
        e.gridded = true;
    }
    if (place) grid_.Set(id, {b.min, b.max});
}

void RenderIndex::Visible(const Bounds& view, std::vector<Found>& out) {
    out.clear();
    // Bring what moved up to date: a flight moves a handful of things a frame; a new day moves the
    // whole sky, and then the grid is filled anew from the cached bounds, which costs half of moving
    // each entry out of its old cells and into its new ones.
    if (dirty_.size() * 4 > entries_.size() && entries_.size() >= kRebuildFrom) {
        for (std::uint32_t id : dirty_)
            if (entries_[id].r && entries_[id].dirty) Refresh(id, false);
        grid_.Clear();
        for (std::uint32_t id = 0; id < entries_.size(); ++id) {
            const Entry& e = entries_[id];
            if (e.r && e.gridded) grid_.Set(id, {{e.minX, e.minY}, {e.maxX, e.maxY}});
        }
    } else {
        for (std::uint32_t id : dirty_)
            if (entries_[id].r && entries_[id].dirty) Refresh(id, true);
    }
    dirty_.clear();

    auto consider = [&](std::uint32_t id) {
        const Entry& e = entries_[id];
        // The object's own flag decides what shows; the entry's only keeps the count.
        if (!e.r || !e.r->Object().ActiveInHierarchy()) return;
        if (e.cached) {
            Bounds b{{e.minX, e.minY}, {e.maxX, e.maxY}};
            bool always = b.min.x > b.max.x || b.min.y > b.max.y;
            if (!always && !b.Overlaps(view)) return;
            out.push_back({e.r, e.z, e.order});
            return;
        }
        Bounds b = e.r->WorldBounds();
        bool always = b.min.x > b.max.x || b.min.y > b.max.y;
        if (!always && !b.Overlaps(view)) return;
        out.push_back({e.r, e.r->Object().transform().Position().z, e.order});
    };
    grid_.Query({view.min, view.max}, consider);
    for (std::uint32_t id : always_) consider(id);
}

}  // namespace eng
