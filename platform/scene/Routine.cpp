#include "platform/scene/Routine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"

namespace eng {
namespace {
// Per thread: a scene being built on a loading thread installs its scheduler there without
// touching the running scene's.
thread_local RoutineScheduler* g_current = nullptr;
// Game time is a sum of frame durations; a wait of 0.1 s must not slip a frame because
// six steps of 1/60 add up to 0.09999999999999999.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : states_)
        if (s->handle) s->handle.destroy();
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }
void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) { g_current = scheduler; }

RoutineState* RoutineScheduler::Register(std::coroutine_handle<> handle) {
    auto state = std::make_unique<RoutineState>();
    state->handle = handle;
    states_.push_back(std::move(state));
    return states_.back().get();
}

void RoutineScheduler::ResumeDue(double now, std::int64_t frame) {
    now_ = now;
    frame_ = frame;
    resuming_ = true;
    // Routines started while resuming are appended and wait at least until the next frame.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState* s = states_[i].get();
        bool due = false;
        if (s->wait == RoutineState::Wait::Time)
            due = frame > s->waitFrame && (now + kTimeSlack >= s->wakeTime || (s->cutShort && *s->cutShort));
        else if (s->wait == RoutineState::Wait::Frame)
            due = frame > s->waitFrame;
        if (due) {
            s->wait = RoutineState::Wait::None;
            s->handle.resume();
        }
    }
    resuming_ = false;
    Sweep();
}

void RoutineScheduler::DropOwnedBy(const SceneObject* owner) {
    for (auto& s : states_) {
        if (s->owner == owner && s->wait != RoutineState::Wait::Done) {
            s->wait = RoutineState::Wait::Done;
        }
    }
    if (!resuming_) Sweep();
}

void RoutineScheduler::Sweep() {
    auto done = [](const std::unique_ptr<RoutineState>& s) {
        if (s->wait != RoutineState::Wait::Done) return false;
        if (s->handle) s->handle.destroy();
        return true;
    };
    states_.erase(std::remove_if(states_.begin(), states_.end(), done), states_.end());
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(), [](auto& s) { return s->wait != RoutineState::Wait::Done; }));
}

Routine Routine::promise_type::get_return_object() {
    auto handle = std::coroutine_handle<promise_type>::from_promise(*this);
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    if (!scheduler) {
        // A routine needs a running scene; without one this is a programming error.
        Log::Write("a timed routine was started with no scene running");
        std::abort();
    }
    state = scheduler->Register(handle);
    return Routine(state);
}

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Write("a timed routine threw an exception");
    std::abort();
}

void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    s->wait = RoutineState::Wait::Time;
    s->wakeTime = scheduler->Now() + seconds;
    s->waitFrame = scheduler->Frame();
    s->cutShort = until;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Frame;
    s->waitFrame = RoutineScheduler::Current()->Frame();
}

}  // namespace eng
