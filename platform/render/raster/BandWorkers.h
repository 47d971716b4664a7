#pragma once
// Helper threads that share out numbered jobs (the bands of rows of a frame) with the thread that
// asks. Which thread runs which job is left to chance; the jobs must not depend on it.
#include <atomic>
#include <cstdint>
#include <memory>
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

    int Helpers() const { return static_cast<int>(helpers_.size()); }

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
    void HelperLoop(int index);
    // Wakes the helpers from `index` on: it wakes two, each of them two more, and so on.
    void WakeFrom(int index, std::uint32_t call);
    // Takes and runs jobs of batch `batch` until none is left.
    void Work(std::uint32_t batch, int count, JobFn fn, void* ctx);

    // Each helper sleeps on a word of its own, and the caller wakes only the first two: every
    // wake is a system call and, on a virtual machine, an interrupt sent to another processor, a
    // moment where the caller's own processor may be taken away for milliseconds. (Waking the
    // helpers early, to wait awake while the frame is written down, measured worse: a helper woken
    // on the caller's processor takes its time from it.)
    struct alignas(64) Helper {
        std::atomic<std::uint32_t> wake{0};  // the last wake-up call it was sent
        std::thread thread;
    };
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stop_{false};
    std::uint32_t calls_ = 0;  // wake-up calls sent (by the caller's thread only)
    // The batch on offer (guarded by mutex_: a helper takes all of it with its number).
    std::mutex mutex_;
    std::uint32_t batch_ = 0;
    int count_ = 0;
    JobFn fn_ = nullptr;
    void* ctx_ = nullptr;
    // The next job: the batch's number in the high half, the job's in the low half, so that a
    // helper still holding an old batch can never take a job of a newer one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> done_{0};
};

}  // namespace eng
