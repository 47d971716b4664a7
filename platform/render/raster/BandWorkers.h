#pragma once
// Helper threads that share out numbered jobs (the bands of rows of a frame) with the thread that
// asks. Which thread runs which job is left to chance; the jobs must not depend on it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class BandWorkers {
public:
    // `helpers` threads besides the caller's own (0: every job runs on the caller).
    explicit BandWorkers(int helpers);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int Helpers() const { return static_cast<int>(threads_.size()); }

    // Calls job(i) once for every i in [0, count), on this thread and the helpers, and returns when
    // every call has returned.
    template <class F>
    void Run(int count, F& job) {
        RunJobs(
            count, [](void* f, int i) { (*static_cast<F*>(f))(i); }, &job);
    }

private:
    using JobFn = void (*)(void*, int);
    void RunJobs(int count, JobFn fn, void* ctx);
    void HelperLoop();
    // Takes and runs jobs of batch `batch` until none is left.
    void Work(std::uint32_t batch, int count, JobFn fn, void* ctx);

    // Idle helpers sleep on a condition variable and the caller sleeps on another while the last
    // jobs finish: nothing spins or yields in a loop, so a frame drawn 60 times a second leaves the
    // processors free between frames (spinning and yielding cost more than the bands they saved at
    // phone sizes).
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    bool stop_ = false;  // guarded by mutex_
    // The batch on offer (guarded by mutex_: a helper takes all of it with its number).
    std::uint32_t batch_ = 0;
    int count_ = 0;
    JobFn fn_ = nullptr;
    void* ctx_ = nullptr;
    // The next job: the batch's number in the high half, the job's in the low half, so that a
    // helper still holding an old batch can never take a job of a newer one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> done_{0};
};

// How many threads should draw a frame of `pixels` pixels whose drawing has lately cost about
// `workMs` milliseconds of one thread's time, on a machine of `cores` processors. Waking a thread
// costs tens of microseconds and, on a busy or virtual machine, sometimes milliseconds, and a
// helper that loses its processor in the middle of a band holds up the whole frame: a thread for
// each 1.5 ms of work, and at most two up to about a million pixels (a phone's size), one more
// for each further million, up to eight and the machine's processors.
int DrawThreadsFor(long long pixels, double workMs, unsigned cores);

}  // namespace eng
