/*
 * Tracks which grid cells each id's box touches, so that a search need only look at cells near it.
 * Set turns a box into a cell range and, when that range changed, takes the id out of its old
 * cells and lists it in the new ones. Cells live in an open-addressed hash table, and spans_
 * remembers each id's range so that removal visits the same cells.
 */
#include "platform/spatial/UniformGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {
namespace {
// Cells are indexed by int; a coordinate beyond this many cells is clamped (no game value comes
// near it: 2^24 cells of 64 units reach 10^9 units).
constexpr float kMaxCell = 16777216.0f;

int CellOf(float v, float inv) {
    // Floor, not truncation: with inv 1/64, v = -1 lands in cell -1 instead of sharing cell 0 with
    // small positive values.
    float c = std::floor(v * inv);
    // Clamped while still a float, since converting an out-of-range float to int is undefined.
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

UniformGrid::Cell& UniformGrid::CellAt(std::int64_t key) {
    // Growing at half full keeps empty slots, and one of them ends the probe below for a new key.
    // With 256 slots and 128 keys, the next call doubles the table.
    if ((cellCount_ + 1) * 2 > cells_.size()) GrowCells();
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.key == key) return c;
        if (c.key == kNoKey) {
            c.key = key;
            ++cellCount_;
            return c;
        }
    }
}

void UniformGrid::GrowCells() {
    std::vector<Cell> old;
    old.swap(cells_);
    const std::size_t size = old.empty() ? 256 : old.size() * 2;
    cells_.resize(size);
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

// An emptied cell keeps its key, since freeing the slot would cut the probe chain of keys placed
// past it. occupied_ is not shrunk either, so it may be wider than needed.
void UniformGrid::RemoveFromCells(std::uint32_t id, const CellRange& r) {
    for (int cy = r.y0; cy <= r.y1; ++cy) {
        for (int cx = r.x0; cx <= r.x1; ++cx) {
            Cell* cell = FindCell(Key(cx, cy));
            if (!cell) continue;
            auto& v = cell->ids;
            auto pos = std::find(v.begin(), v.end(), id);
            if (pos != v.end()) {
                // Order inside a cell carries no meaning: swap with the last.
                *pos = v.back();
                v.pop_back();
            }
        }
    }
}

void UniformGrid::Set(std::uint32_t id, Box box) {
    if (id >= spans_.size()) spans_.resize(id + 1);
    Span& s = spans_[id];
    CellRange r;
    // A box with a NaN, infinite or inverted side takes the id out of the grid.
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

void UniformGrid::Clear() {
    for (Cell& c : cells_) c.ids.clear();
    for (Span& s : spans_) s.used = false;
    count_ = 0;
}

void UniformGrid::QuerySorted(Box box, std::vector<std::uint32_t>& out) const {
    out.clear();
    Query(box, [&](std::uint32_t id) { out.push_back(id); });
    // The swaps in RemoveFromCells make cell order depend on past moves; sorting hides that from
    // the caller.
    std::sort(out.begin(), out.end());
}

}  // namespace eng
