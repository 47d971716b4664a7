#pragma once
// `tobin --bench`: what a frame of the game costs, measured on the real scene.
//
// Frames are timed two ways: hot (back to back, the caches warm) and paced (a 14 ms gap after
// each, as a 60 Hz display leaves it, so that the caches go cold as they do in play). Each figure
// is the update (one scene frame) and the update plus the offscreen draw.
#include <cstddef>
#include <string>
#include <vector>

struct BenchStats {
    double median = 0, p99 = 0, max = 0;
    std::size_t count = 0;
};
BenchStats Percentiles(std::vector<double> samples);

// One row of the scaling table: the flight's update with the sky's items multiplied (the copies
// stacked far above the flight, where nothing reaches them).
struct ScalingRow {
    int multiplier = 1;
    std::size_t items = 0;  // items in the sky during the run
    BenchStats update;
};
struct ScalingTable {
    std::vector<ScalingRow> rows;
    // The last row's p99 and median over the first row's.
    double p99Ratio = 0, medianRatio = 0;
};
// Flies `frames` frames of the scripted flight for each multiplier, with `gapMs` between frames.
ScalingTable RunScaling(const std::vector<int>& multipliers, int frames, double gapMs, int width, int height);

// The benchmark, printed. `itemMultiplier` multiplies the sky's items for every figure; `part`
// (flight, large, day, field or scaling) runs only that part, empty runs them all.
int RunBench(int width, int height, int itemMultiplier = 1, const std::string& part = {});
bool IsBenchPart(const std::string& part);
// The parts' names, as a message lists them: "flight, large, day, field or scaling".
std::string BenchPartNames();
