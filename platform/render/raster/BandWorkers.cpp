#include "platform/render/raster/BandWorkers.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng {
namespace {

// Each million pixels of a frame may take one thread (a frame up to that size two, when costly).
constexpr long long kPixelsPerThread = 1'000'000;
// A thread for each this many milliseconds that drawing the frame costs on one: the time a helper
// saves must be well above what waking it costs on a busy machine.
constexpr double kWorkPerThreadMs = 1.5;
// Past this many threads the frame's memory, not the arithmetic, sets the pace.
constexpr int kMaxDrawThreads = 8;
// How long the caller waits awake for the helpers' last jobs before it sleeps.
constexpr auto kCallerAwake = std::chrono::microseconds(300);

void Relax() {
#ifdef __SSE2__
    _mm_pause();
#endif
}

}  // namespace

int DrawThreadsFor(long long pixels, double workMs, unsigned cores) {
    const long long bySize = std::max(2LL, (std::max(pixels, 0LL) + kPixelsPerThread - 1) / kPixelsPerThread);
    const double byCost = std::ceil(std::max(workMs, 0.0) / kWorkPerThreadMs);
    const int cap = std::clamp(static_cast<int>(cores), 1, kMaxDrawThreads);
    const double threads = std::min({static_cast<double>(bySize), byCost, static_cast<double>(cap)});
    return std::max(1, static_cast<int>(threads));
}

BandWorkers::BandWorkers(int helpers) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { HelperLoop(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void BandWorkers::RunJobs(int count, JobFn fn, void* ctx) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) fn(ctx, i);
        return;
    }
    std::uint32_t batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch = ++batch_;
        count_ = count;
        fn_ = fn;
        ctx_ = ctx;
        done_.store(0, std::memory_order_relaxed);
        next_.store(std::uint64_t{batch} << 32, std::memory_order_release);
    }
    wake_.notify_all();
    Work(batch, count, fn, ctx);
    // The last jobs may still run on helpers. They take a fraction of a millisecond: the caller
    // waits that long awake, since a sleeping thread on a busy machine may get its processor back
    // only milliseconds after it is woken.
    const auto until = std::chrono::steady_clock::now() + kCallerAwake;
    for (int spins = 0; done_.load(std::memory_order_acquire) < count; ++spins) {
        Relax();
        if ((spins & 63) == 63 && std::chrono::steady_clock::now() > until) break;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) >= count; });
}

void BandWorkers::HelperLoop() {
    std::uint32_t seen = 0;
    while (true) {
        std::uint32_t batch;
        int count;
        JobFn fn;
        void* ctx;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || batch_ != seen; });
            if (stop_) return;
            seen = batch = batch_;
            count = count_;
            fn = fn_;
            ctx = ctx_;
        }
        Work(batch, count, fn, ctx);
    }
}

void BandWorkers::Work(std::uint32_t batch, int count, JobFn fn, void* ctx) {
    std::uint64_t ticket = next_.load(std::memory_order_acquire);
    while (true) {
        if (static_cast<std::uint32_t>(ticket >> 32) != batch) return;  // a newer batch: not ours
        const int job = static_cast<int>(ticket & 0xFFFFFFFFu);
        if (job >= count) return;
        if (!next_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        fn(ctx, job);
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
            // Under the lock: the caller either has not yet looked, or is waiting and is woken.
            std::lock_guard<std::mutex> lock(mutex_);
            finished_.notify_one();
        }
        ticket = next_.load(std::memory_order_acquire);
    }
}

}  // namespace eng
