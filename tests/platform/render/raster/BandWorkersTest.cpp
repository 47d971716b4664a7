#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/render/raster/BandWorkers.h"

namespace {

// Every job of every batch runs exactly once and has finished when Run returns, with the batches
// coming back to back (helpers still finishing one while the next is offered), with more helpers
// than jobs, and with none at all.
TEST(BandWorkers, EveryJobRunsOnceAndIsDoneOnReturn) {
    for (int helpers : {0, 1, 3, 7}) {
        eng::BandWorkers workers(helpers);
        EXPECT_EQ(workers.Helpers(), helpers);
        std::vector<std::atomic<int>> runs(64);
        for (int batch = 0; batch < 300; ++batch) {
            const int count = 1 + batch % 40;
            for (auto& r : runs) r.store(0);
            std::atomic<int> busy{0};
            auto job = [&](int i) {
                // A little work of uneven length, so that jobs finish out of order.
                volatile int sink = 0;
                for (int k = 0; k < (i % 5) * 200; ++k) sink = sink + k;
                runs[static_cast<std::size_t>(i)].fetch_add(1);
                busy.fetch_add(1);
            };
            workers.Run(count, job);
            ASSERT_EQ(busy.load(), count) << helpers << " helpers, batch " << batch;
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), i < count ? 1 : 0)
                    << helpers << " helpers, batch " << batch << ", job " << i;
        }
    }
}

// The helpers share the work: with jobs long enough, more than one thread runs them.
TEST(BandWorkers, HelpersTakePartOfTheWork) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor";
    eng::BandWorkers workers(3);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    for (int batch = 0; batch < 50 && elsewhere.load() == 0; ++batch) {
        auto job = [&](int) {
            if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        };
        workers.Run(16, job);
    }
    EXPECT_GT(elsewhere.load(), 0);
}

// Idle helpers sleep: between frames a pool of seven costs next to no processor time.
TEST(BandWorkers, IdleHelpersCostNoProcessorTime) {
    eng::BandWorkers workers(7);
    auto job = [](int) {};
    workers.Run(16, job);  // every helper has woken once and gone back to sleep
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 30.0) << "helpers spin or yield while idle";
}

// A frame is shared out by its cost, a thread for each 1.5 ms of one thread's work, within its
// size (two threads up to a million pixels, one more for each further million), the machine's
// processors, and eight.
TEST(BandWorkers, DrawThreadsFollowTheFrameCostWithinItsSize) {
    struct Case {
        long long pixels;
        double workMs;
        unsigned cores;
        int threads;
    } cases[] = {
        {640 * 1136, 0.0, 16, 1},   {640 * 1136, 0.7, 16, 1},  {640 * 1136, 2.0, 16, 2},  {640 * 1136, 9.0, 16, 2},
        {640 * 1136, 3.0, 1, 1},    {1280 * 2272, 1.9, 16, 2}, {1280 * 2272, 9.0, 16, 3}, {3840 * 2160, 6.0, 16, 4},
        {3840 * 2160, 20.0, 16, 8}, {3840 * 2160, 20.0, 4, 4}, {0, 0.0, 16, 1},           {64 * 64, 0.0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::DrawThreadsFor(c.pixels, c.workMs, c.cores), c.threads)
            << c.pixels << " px, " << c.workMs << " ms, " << c.cores << " cores";
}

}  // namespace
