// The benchmark's scaling table comes from real runs of the game: each row flies its own scene with
// its own number of items, and the ratio is taken from those rows.
#include <gtest/gtest.h>

#include "app/Bench.h"

namespace {

TEST(Bench, ScalingRatioIsComputedFromRealRuns) {
    ScalingTable t = RunScaling({1, 3}, 40, 0, 320, 568);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].multiplier, 1);
    EXPECT_EQ(t.rows[0].items, 3671u);
    EXPECT_EQ(t.rows[1].items, 3 * 3671u) << "the copies are really in the scene";
    for (const ScalingRow& r : t.rows) {
        EXPECT_EQ(r.update.count, 30u) << "frames after the first ten, timed";
        EXPECT_GT(r.update.median, 0);
        EXPECT_LE(r.update.median, r.update.p99);
        EXPECT_LE(r.update.p99, r.update.max);
    }
    // Each ratio sets a figure measured in the last row over one measured in the first: for the p99,
    // two figures that lie between their row's median and its maximum.
    const BenchStats &first = t.rows[0].update, &last = t.rows[1].update;
    EXPECT_GE(t.p99Ratio, last.median / first.max);
    EXPECT_LE(t.p99Ratio, last.max / first.median);
    EXPECT_GT(t.medianRatio, 0);
    EXPECT_LE(t.medianRatio, last.p99 / first.median * (1 + 1e-12))
        << "at most the last row's p99 over the first median";
}

TEST(Bench, PercentilesOfKnownSamples) {
    std::vector<double> v;
    for (int i = 100; i >= 1; --i) v.push_back(i);
    BenchStats s = Percentiles(v);
    EXPECT_EQ(s.count, 100u);
    EXPECT_EQ(s.median, 51);
    EXPECT_EQ(s.p99, 99);
    EXPECT_EQ(s.max, 100);
    EXPECT_EQ(Percentiles({}).count, 0u);
}

}  // namespace
