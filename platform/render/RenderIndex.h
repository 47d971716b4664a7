#pragma once
// Where the renderables are, so that a camera finds what it can show without asking every one of
// them: small things whose bounds follow their transform (the sky's coins, pads, clouds) sit in a
// uniform grid with their world bounds cached until they move; big ones (the sky tiles, the
// ground, the star field) and those whose bounds change by themselves (lines, particles, texts)
// are checked every frame, as they are few.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/UniformGrid.h"

namespace eng {

class Renderable;
struct Bounds;

class RenderIndex {
public:
    // A thing wider or taller than this (world units) is checked every frame instead of gridded.
    static constexpr float kBigExtent = 512;

    void Add(Renderable& r);
    void Remove(Renderable& r);
    void Moved(Renderable& r);
    void ActiveChanged(Renderable& r, bool active);

    struct Found {
        Renderable* renderable;
        float z;              // the object's world depth
        std::uint64_t order;  // registration order
    };
    // Every shown renderable whose bounds meet `view` (or that is always drawn), in no particular
    // order; the caller checks layers and sorts.
    void Visible(const Bounds& view, std::vector<Found>& out);
    // Shown renderables, for the "culled" count.
    int ActiveCount() const { return active_; }

private:
    struct Entry {
        Renderable* r = nullptr;
        std::uint64_t order = 0;
        float minX = 1, minY = 1, maxX = 0, maxY = 0;  // cached world bounds (gridded entries)
        float z = 0;
        bool cached = false;  // bounds follow the transform: gridded or big, cached
        bool gridded = false;
        bool dirty = true;
        bool active = false;
    };
    // Caches the entry's bounds, and puts it into the grid's cells too when `place`.
    void Refresh(std::uint32_t id, bool place);
    // Below this many entries, moving each one is as cheap as filling the grid anew.
    static constexpr std::size_t kRebuildFrom = 256;
    void PruneDirty();

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> dirty_;
    // Checked every frame: big things and renderables whose bounds change on their own.
    std::vector<std::uint32_t> always_;
    // 128 units: a view of 113 x 200 covers about eight cells.
    UniformGrid grid_{128};
    std::uint64_t nextOrder_ = 0;
    int active_ = 0;
};

}  // namespace eng
