#pragma once
// When the next frame runs. Frames without vsync are paced to deadlines one period apart on the
// monotonic clock; a screen that shows nothing new for a while stops being redrawn at the display's
// rate and waits for input instead, looking again every so often for what changes on its own.
//
// The wait: an absolute sleep to a little before the deadline (so a sleep that wakes late adds no
// error to the next deadline), then a spin of at most kMaxSpin. How early the sleep ends follows
// how late sleeps have lately woken: on a quiet machine the spin is a few tens of microseconds.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class FramePacer {
public:
    // The longest spin at the end of a wait, in seconds.
    static constexpr double kMaxSpin = 0.0005;
    // After this many frames in a row that showed nothing new, the screen counts as still.
    static constexpr int kStillFrames = 12;
    // A still screen runs a frame at least this often (seconds), to catch what changes by itself
    // (a timed hint, an animation that starts): late by at most this, which no one can tell.
    static constexpr double kStillCheck = 0.05;

    // Waits at most `seconds` for input to arrive (the window's event queue); without it, the
    // pacer just sleeps.
    using InputWait = std::function<void(double seconds)>;
    explicit FramePacer(InputWait waitForInput = {});

    // After a frame: `shown` if it put a new picture on the screen, `vsynced` if presenting it
    // waited for the display already. Returns when the next frame should run: at the next
    // deadline (`period` seconds after the last), or, while the screen is still, when input comes
    // (but not sooner than a period after the last frame) or kStillCheck has passed.
    void Next(bool shown, double period, bool vsynced = false);
    bool Still() const { return still_ >= kStillFrames; }

    // Seconds on the monotonic clock.
    static double Now();
    // Returns at `time` (not before): an absolute sleep, then (if `precise`) the short spin.
    void WaitUntil(double time, bool precise = true);

    // How the waits went: how many, how late they returned (median, p99, worst, in ms) and how long
    // they spun on average (µs).
    std::string Report() const;
    std::size_t Waits() const { return waits_; }

private:
    void SleepUntil(double time);
    void Record(double late, double spun);

    InputWait waitForInput_;
    double deadline_ = 0;  // when the last frame was due
    int still_ = 0;
    double wakeLate_ = 0.0001;  // how late sleeps have lately woken (s)
    std::size_t waits_ = 0;
    double spunTotal_ = 0;
    std::vector<float> lateMs_;  // the lateness of the last waits, kept as a ring
};

}  // namespace eng
