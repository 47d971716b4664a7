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
    EXPECT_DOUBLE_EQ(t.p99Ratio, t.rows[1].update.p99 / t.rows[0].update.p99);
    EXPECT_DOUBLE_EQ(t.medianRatio, t.rows[1].update.median / t.rows[0].update.median);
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
