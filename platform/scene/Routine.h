#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Launch::Release() { co_await Seconds(releaseTime); ... }
//   StartRoutine(Release());
//
// Calling a routine runs it at once up to its first wait. "co_await Seconds(t)" resumes it after the
// frame steps of the first frame whose game time is at least the wait's start plus t;
// "co_await NextFrame()" after the frame steps of the next frame. Routines are resumed in the order
// they were started. "co_await Seconds(t, &flag)" is the same wait cut short by `flag`: it also
// resumes after the frame steps of the first later frame in which `flag` is true. A routine lives
// until it finishes or until the object that started it is destroyed; nothing else cancels it.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The web build's C++ library (Emscripten 3.1.6's) has coroutines only under their experimental
// name, which its compiler (clang 14) also accepts.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class SceneObject;

struct RoutineState {
    enum class Wait { None, Time, Frame, Done };
    std::coroutine_handle<> handle;
    const SceneObject* owner = nullptr;
    Wait wait = Wait::None;
    double wakeTime = 0;
    std::int64_t waitFrame = 0;
    const bool* cutShort = nullptr;  // a timed wait also ends once this is true
};

// Runs the routines of one scene. The scene installs itself as the current scheduler.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    static RoutineScheduler* Current();
    static void SetCurrent(RoutineScheduler* scheduler);

    RoutineState* Register(std::coroutine_handle<> handle);
    // Resumes every routine whose wait is over at game time `now` in frame `frame`.
    void ResumeDue(double now, std::int64_t frame);
    // Ends every routine owned by `owner` (it is being destroyed).
    void DropOwnedBy(const SceneObject* owner);
    std::size_t Count() const;

    double Now() const { return now_; }
    std::int64_t Frame() const { return frame_; }
    void SetClock(double now, std::int64_t frame) {
        now_ = now;
        frame_ = frame;
    }

private:
    void Sweep();
    std::vector<std::unique_ptr<RoutineState>> states_;
    double now_ = 0;
    std::int64_t frame_ = 0;
    bool resuming_ = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            if (state) state->wait = RoutineState::Wait::Done;
            return std::suspend_always{};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    explicit Routine(RoutineState* state) : state_(state) {}
    RoutineState* State() const { return state_; }

private:
    RoutineState* state_ = nullptr;
};

struct Seconds {
    // A constructor rather than an aggregate, so that `Seconds(t)` also builds with compilers that
    // lack C++20's parenthesised aggregate initialisation (clang before 16, used for fuzzing).
    constexpr explicit Seconds(double s) : seconds(s) {}
    // `cutShort` must outlive the wait (a field of the routine's owner, or a static).
    constexpr Seconds(double s, const bool* cutShort) : seconds(s), until(cutShort) {}
    double seconds;
    const bool* until = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace eng
