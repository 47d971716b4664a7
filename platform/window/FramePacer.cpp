#include "platform/window/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#if defined(__unix__)
#include <time.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace eng {
namespace {

// The lateness of this many of the last waits is kept for the report.
constexpr std::size_t kKeptWaits = 4096;
// How much of a new sleep's lateness goes into the estimate: it rises quickly and falls slowly, so
// that it sits near the lateness of the latest sleeps but one in ten or so.
constexpr double kLateRise = 0.25, kLateFall = 0.02;

}  // namespace

FramePacer::FramePacer(InputWait waitForInput) : waitForInput_(std::move(waitForInput)) {
#if defined(__linux__)
    // A sleeping thread may be woken up to 50 µs late by default, so that the kernel can bunch
    // wake-ups together; a frame's deadline is worth being precise about.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    lateMs_.reserve(kKeptWaits);
}

double FramePacer::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FramePacer::SleepUntil(double time) {
#if defined(__unix__)
    // steady_clock is CLOCK_MONOTONIC here.
    timespec ts;
    ts.tv_sec = static_cast<time_t>(time);
    ts.tv_nsec = static_cast<long>((time - static_cast<double>(ts.tv_sec)) * 1e9);
    if (ts.tv_nsec >= 1000000000L) {
        ++ts.tv_sec;
        ts.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        if (Now() >= time) break;  // interrupted by a signal: sleep on
    }
#else
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(time))));
#endif
}

void FramePacer::WaitUntil(double time, bool precise) {
    const double spin = precise ? std::min(kMaxSpin, wakeLate_ * 1.5) : 0.0;
    double t = Now();
    if (time - spin > t) {
        const double target = time - spin;
        SleepUntil(target);
        t = Now();
        const double late = std::max(0.0, t - target);
        wakeLate_ += (late > wakeLate_ ? kLateRise : kLateFall) * (late - wakeLate_);
    }
    const double spinStart = t;
    while (t < time) t = Now();
    Record(t - time, t - spinStart);
}

void FramePacer::Record(double late, double spun) {
    ++waits_;
    spunTotal_ += spun;
    const float ms = static_cast<float>(late * 1000.0);
    if (lateMs_.size() < kKeptWaits)
        lateMs_.push_back(ms);
    else
        lateMs_[waits_ % kKeptWaits] = ms;
}

void FramePacer::Next(bool shown, double period, bool vsynced) {
    still_ = shown ? 0 : still_ + 1;
    const double now = Now();
    // A frame late by a whole period or more starts the count afresh rather than rushing to catch up.
    if (deadline_ == 0 || now > deadline_ + period) deadline_ = now;
    if (shown && vsynced) {
        deadline_ = now;  // the display set the pace
        return;
    }
    const double next = deadline_ + period;
    if (!Still() || !waitForInput_) {
        // A still screen without an input queue is looked at again at the check's pace.
        deadline_ = Still() ? std::max(next, deadline_ + kStillCheck) : next;
        WaitUntil(deadline_, !Still());
        return;
    }
    // Still: wait for input, or for the time to look again; never sooner than a period after the
    // last frame, so that a stream of mouse moves runs at most a frame a period.
    const double latest = deadline_ + kStillCheck;
    if (latest > now) waitForInput_(latest - now);
    if (Now() < next) WaitUntil(next);
    deadline_ = Now();
}

std::string FramePacer::Report() const {
    std::vector<float> v = lateMs_;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v.empty() ? 0.0f : v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    };
    char line[200];
    std::snprintf(line, sizeof line,
                  "pacer: %zu waits, returned late by %.3f ms (median), %.3f ms (p99), %.3f ms (worst of the last "
                  "%zu); spun %.0f us a wait",
                  waits_, at(0.5), at(0.99), v.empty() ? 0.0f : v.back(), v.size(),
                  waits_ > 0 ? spunTotal_ * 1e6 / static_cast<double>(waits_) : 0.0);
    return line;
}

}  // namespace eng
