#include "platform/render/raster/BandWorkers.h"

#include <chrono>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;

// How long the caller waits awake for the last jobs before it sleeps: a sleeping processor can be
// slow to come back on a virtual machine, while the last band takes some tens of microseconds.
constexpr auto kCallerAwake = std::chrono::milliseconds(2);

void Relax() {
#ifdef __SSE2__
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until `done()` holds or `limit` has passed; true if it holds.
template <class Done>
bool SpinUntil(Done done, Clock::duration limit) {
    const auto until = Clock::now() + limit;
    for (int spins = 0;; ++spins) {
        if (done()) return true;
        Relax();
        if ((spins & 255) == 255 && Clock::now() > until) return done();
    }
}

}  // namespace

BandWorkers::BandWorkers(int helpers) {
    for (int i = 0; i < helpers; ++i) helpers_.push_back(std::make_unique<Helper>());
    for (int i = 0; i < helpers; ++i)
        helpers_[static_cast<std::size_t>(i)]->thread = std::thread([this, i] { HelperLoop(i); });
}

BandWorkers::~BandWorkers() {
    stop_.store(true, std::memory_order_release);
    for (auto& h : helpers_) {
        h->wake.fetch_add(1, std::memory_order_release);
        h->wake.notify_one();
    }
    for (auto& h : helpers_) h->thread.join();
}

void BandWorkers::WakeFrom(int index, std::uint32_t call) {
    for (int i = index; i < index + 2 && i < static_cast<int>(helpers_.size()); ++i) {
        Helper& h = *helpers_[static_cast<std::size_t>(i)];
        h.wake.store(call, std::memory_order_release);
        h.wake.notify_one();
    }
}

void BandWorkers::RunJobs(int count, JobFn fn, void* ctx) {
    if (count <= 0) return;
    if (helpers_.empty() || count == 1) {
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
    WakeFrom(0, ++calls_);
    Work(batch, count, fn, ctx);
    // The last jobs may still run on helpers.
    auto finished = [&] { return done_.load(std::memory_order_acquire) >= count; };
    if (SpinUntil(finished, kCallerAwake)) return;
    for (int done = done_.load(std::memory_order_acquire); done < count; done = done_.load(std::memory_order_acquire))
        done_.wait(done, std::memory_order_acquire);
}

void BandWorkers::HelperLoop(int index) {
    Helper& self = *helpers_[static_cast<std::size_t>(index)];
    std::uint32_t seenCall = 0;
    while (true) {
        self.wake.wait(seenCall, std::memory_order_acquire);
        if (stop_.load(std::memory_order_acquire)) return;
        seenCall = self.wake.load(std::memory_order_acquire);
        WakeFrom(2 * index + 2, seenCall);
        std::uint32_t batch;
        int count;
        JobFn fn;
        void* ctx;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch = batch_;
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
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done_.notify_all();
        ticket = next_.load(std::memory_order_acquire);
    }
}

}  // namespace eng
