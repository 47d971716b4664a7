#pragma once
// Work that may run beside the caller: on a thread of its own where the platform has threads, so that
// the long computations of a load (the music) share the cores; on a web page without threads, when
// its result is first asked for. The result is the same either way.
#include <future>
#include <utility>

namespace eng {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

template <class F>
auto Async(F&& work) {
    return std::async(kHasThreads ? std::launch::async : std::launch::deferred, std::forward<F>(work));
}

}  // namespace eng
