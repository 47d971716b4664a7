/*
 * Files ids under the grid cells their boxes cover and remembers for each id the cell range it was
 * put into. Set turns a box into a range, takes the id out of the old range and adds it to the new
 * one; Query cuts its range to the occupied one and looks up each cell there. All of them share
 * one hash table, so CellAt, EraseCell and GrowCells must keep its probe runs unbroken.
 */
#include "platform/core/UniformGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {
namespace {
// Cells are indexed by int; a coordinate beyond this many cells is clamped (no game value comes
// near it: 2^24 cells of 64 units reach 10^9 units).
constexpr float kMaxCell = 16777216.0f;

// Rounding down keeps cells equally wide across zero: with 64-unit cells, -1 falls in cell -1, not
// 0. The clamp precedes the cast because converting a float outside int's range is undefined.
int CellOf(float v, float inv) {
    float c = std::floor(v * inv);
    return static_cast<int>(std::clamp(c, -kMaxCell, kMaxCell));
}
}  // namespace

bool UniformGrid::RangeOf(Box box, CellRange& r) const {
    if (!std::isfinite(box.min.x) || !std::isfinite(box.min.y) || !std::isfinite(box.max.x) ||
        !std::isfinite(box.max.y) || box.min.x > box.max.x || box.min.y > box.max.y)
        return false;
    r = {CellOf(box.min.x, inv_), CellOf(box.min.y, inv_), CellOf(box.max.x, inv_), CellOf(box.max.y, inv_)};
    return true;
}

bool UniformGrid::ClampToOccupied(CellRange& r) const {
    if (!anyOccupied_) return false;
    r.x0 = std::max(r.x0, occupied_.x0);
    r.y0 = std::max(r.y0, occupied_.y0);
    r.x1 = std::min(r.x1, occupied_.x1);
    r.y1 = std::min(r.y1, occupied_.y1);
    return r.x0 <= r.x1 && r.y0 <= r.y1;
}

std::size_t UniformGrid::FindSlot(std::int64_t key) const {
    // Before the first growth shift_ is 64, too far to shift a 64-bit hash, so Slot must not run.
    // The 0 equals the table's size and so means not found.
    if (cells_.empty()) return 0;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
        if (cells_[i].key == key) return i;
        // A free slot ends the run, as CellAt would have put the key here. At least half the slots
        // are free, so the loop ends.
        if (cells_[i].key == kNoKey) return cells_.size();
    }
}

UniformGrid::Cell& UniformGrid::CellAt(std::int64_t key) {
    // Growing moves cells, so slots and references from before this call may be stale. With 128
    // cells in 256 slots the next call doubles the table, even for a key it already holds.
    if ((cellCount_ + 1) * 2 > cells_.size()) GrowCells();
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.key == key) return c;
        if (c.key == kNoKey) {
            c.key = key;
            if (!spare_.empty()) {
                c.ids = std::move(spare_.back());
                spare_.pop_back();
            }
            ++cellCount_;
            return c;
        }
    }
}

void UniformGrid::EraseCell(std::size_t slot) {
    // Linear probing's deletion: every later cell of the run whose home slot does not lie after the
    // hole moves back into it, so that no search stops early at the hole.
    const std::size_t mask = cells_.size() - 1;
    cells_[slot].ids.clear();
    spare_.push_back(std::move(cells_[slot].ids));
    std::size_t hole = slot;
    for (std::size_t j = (hole + 1) & mask; cells_[j].key != kNoKey; j = (j + 1) & mask) {
        const std::size_t home = Slot(cells_[j].key);
        // With hole 5 and j 7, a cell whose home is 6 stays, as its search starts past the hole;
        // home 5 moves. The second form is for runs that wrap: with hole 255 and j 1, home 0 stays
        // and home 254 moves.
        const bool staysPut = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (staysPut) continue;
        cells_[hole] = std::move(cells_[j]);
        hole = j;
    }
    cells_[hole].key = kNoKey;
    cells_[hole].ids = {};
    --cellCount_;
}

void UniformGrid::GrowCells() {
    std::vector<Cell> old;
    old.swap(cells_);
    const std::size_t size = old.empty() ? 256 : old.size() * 2;
    cells_.resize(size);
    // Slot takes the top bits of the hash: 256 slots give a shift of 56, an 8-bit index. The
    // rehash below already needs the new shift.
    shift_ = 64 - std::countr_zero(size);
    const std::size_t mask = size - 1;
    for (Cell& c : old) {
        if (c.key == kNoKey) continue;
        std::size_t i = Slot(c.key);
        while (cells_[i].key != kNoKey) i = (i + 1) & mask;
        cells_[i] = std::move(c);
    }
}

void UniformGrid::AddToCells(std::uint32_t id, const CellRange& r) {
    for (int cy = r.y0; cy <= r.y1; ++cy)
        for (int cx = r.x0; cx <= r.x1; ++cx) CellAt(Key(cx, cy)).ids.push_back(id);
    if (!anyOccupied_) {
        occupied_ = r;
        anyOccupied_ = true;
    } else {
        occupied_ = {std::min(occupied_.x0, r.x0), std::min(occupied_.y0, r.y0), std::max(occupied_.x1, r.x1),
                     std::max(occupied_.y1, r.y1)};
    }
}

void UniformGrid::RemoveFromCells(std::uint32_t id, const CellRange& r) {
    for (int cy = r.y0; cy <= r.y1; ++cy) {
        for (int cx = r.x0; cx <= r.x1; ++cx) {
            // Looked up afresh for each cell, because EraseCell may have moved other cells to new
            // slots.
            const std::size_t slot = FindSlot(Key(cx, cy));
            if (slot == cells_.size()) continue;
            auto& v = cells_[slot].ids;
            auto pos = std::find(v.begin(), v.end(), id);
            if (pos != v.end()) {
                // Order inside a cell carries no meaning: swap with the last.
                *pos = v.back();
                v.pop_back();
            }
            if (v.empty()) EraseCell(slot);
        }
    }
}

void UniformGrid::Set(std::uint32_t id, Box box) {
    if (id >= spans_.size()) spans_.resize(id + 1);
    Span& s = spans_[id];
    CellRange r;
    if (!RangeOf(box, r)) {
        Remove(id);
        return;
    }
    if (s.used) {
        if (s.cells == r) return;  // moved inside its cells: nothing to do (the common case)
        RemoveFromCells(id, s.cells);
    } else {
        ++count_;
    }
    AddToCells(id, r);
    s.cells = r;
    s.used = true;
}

void UniformGrid::Remove(std::uint32_t id) {
    if (!Contains(id)) return;
    RemoveFromCells(id, spans_[id].cells);
    spans_[id].used = false;
    --count_;
}

// With every key reset there are no probe runs to close up, so EraseCell is not needed. The table
// keeps its length, and occupied_ stays as a wider but still valid bound.
void UniformGrid::Clear() {
    for (Cell& c : cells_) {
        if (c.key == kNoKey) continue;
        c.key = kNoKey;
        c.ids.clear();
        spare_.push_back(std::move(c.ids));
        c.ids = {};
    }
    cellCount_ = 0;
    for (Span& s : spans_) s.used = false;
    count_ = 0;
}

void UniformGrid::QuerySorted(Box box, std::vector<std::uint32_t>& out) const {
    out.clear();
    Query(box, [&](std::uint32_t id) { out.push_back(id); });
    std::sort(out.begin(), out.end());
}

}  // namespace eng
