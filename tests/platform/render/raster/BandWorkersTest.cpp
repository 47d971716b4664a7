#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

}  // namespace
