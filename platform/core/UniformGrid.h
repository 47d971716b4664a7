#pragma once
// A uniform grid over the 2D world: entries with an axis-aligned box, found by the cells a query box
// covers. The sky holds thousands of small things of which a frame touches a handful; asking the
// grid costs what is near the query, not what the sky holds.
//
// Entries are numbered by the caller (dense ids from 0), so that a query can report each entry once
// however many cells it spans. Cells are kept in a hash table: only occupied cells cost memory, and
// things far outside the item field (the Moon, the stars' height) need no special case. The table
// is open-addressed (a cell is found in one probe, not through a bucket and a node), because a new
// day moves every item of the sky at once and each move looks up a few cells.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class UniformGrid {
public:
    // `cellSize` in world units: about the size of the larger entries, so that most lie in one or
    // two cells and a camera's view covers a few dozen.
    explicit UniformGrid(float cellSize) : cell_(cellSize), inv_(1.0f / cellSize) {}

    struct Box {
        Vec2 min, max;
    };

    // Puts entry `id` into the cells `box` covers, or moves it there. Non-finite boxes are kept out
    // of the grid (the entry is then found by no query).
    void Set(std::uint32_t id, Box box);
    void Remove(std::uint32_t id);
    // Takes every entry out, keeping the memory of the cells for what comes next.
    void Clear();
    bool Contains(std::uint32_t id) const { return id < spans_.size() && spans_[id].used; }

    // Calls f(id) once for every entry whose cells meet `box` (a superset of the entries whose own
    // box overlaps it: the caller tests the exact shape). Order: by cell, then by insertion into the
    // cell; callers that need a fixed order sort the ids.
    template <class F>
    void Query(Box box, F&& f) const {
        CellRange r;
        if (!RangeOf(box, r) || !ClampToOccupied(r)) return;
        ++stamp_;
        if (stamp_ == 0) {  // wrapped: clear the marks so that no stale one matches
            for (auto& s : spans_) s.stamp = 0;
            stamp_ = 1;
        }
        for (int cy = r.y0; cy <= r.y1; ++cy) {
            for (int cx = r.x0; cx <= r.x1; ++cx) {
                const std::size_t slot = FindSlot(Key(cx, cy));
                if (slot == cells_.size()) continue;
                for (std::uint32_t id : cells_[slot].ids) {
                    Span& s = spans_[id];
                    if (s.stamp == stamp_) continue;
                    s.stamp = stamp_;
                    f(id);
                }
            }
        }
    }

    // Every entry found by Query(box), as ids in ascending order.
    void QuerySorted(Box box, std::vector<std::uint32_t>& out) const;

    float CellSize() const { return cell_; }
    std::size_t Size() const { return count_; }

private:
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellRange&) const = default;
    };
    struct Span {
        CellRange cells;
        bool used = false;
        mutable std::uint32_t stamp = 0;
    };
    static std::int64_t Key(int cx, int cy) {
        return (static_cast<std::int64_t>(cy) << 32) ^ static_cast<std::uint32_t>(cx);
    }
    // No cell has this key: cell rows are clamped far inside the range that could make it.
    static constexpr std::int64_t kNoKey = INT64_MIN;
    struct Cell {
        std::int64_t key = kNoKey;
        std::vector<std::uint32_t> ids;  // in insertion order, but removal swaps with the last
    };
    std::size_t Slot(std::int64_t key) const {
        // Fibonacci hashing: neighbouring cells land far apart, with no division.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::size_t FindSlot(std::int64_t key) const;  // cells_.size() when there is no such cell
    Cell& CellAt(std::int64_t key);                // made when missing
    void EraseCell(std::size_t slot);
    void GrowCells();
    bool RangeOf(Box box, CellRange& r) const;
    bool ClampToOccupied(CellRange& r) const;
    void AddToCells(std::uint32_t id, const CellRange& r);
    void RemoveFromCells(std::uint32_t id, const CellRange& r);

    float cell_, inv_;
    // Open addressing with linear probing, a power of two long and at most half full. A cell that
    // empties is taken out (the cells after it in its probe run close up), so the table holds the
    // occupied cells only and does not grow as things move around the sky; its list's memory is kept
    // in `spare_` for the next new cell.
    std::vector<Cell> cells_;
    std::size_t cellCount_ = 0;
    std::vector<std::vector<std::uint32_t>> spare_;
    int shift_ = 64;
    mutable std::vector<Span> spans_;
    mutable std::uint32_t stamp_ = 0;
    std::size_t count_ = 0;
    // The occupied cells lie inside this range (it only grows), so a query far larger than the world
    // walks only the world's cells.
    CellRange occupied_;
    bool anyOccupied_ = false;
};

}  // namespace eng
