#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

#include "platform/core/Utf8.h"

namespace eng {
namespace {
std::deque<std::string>& Lines() {
    static std::deque<std::string> lines;
    return lines;
}
std::int64_t g_frame = 0;
bool g_echo = true;
// A scene loading on its own thread may write lines while the game thread does.
std::mutex g_mutex;
}  // namespace

void Log::Write(std::string_view raw) {
    // Lines often quote what came from outside (a key, a script word, a path): a raw newline, escape
    // sequence or broken UTF-8 in one must not break the log or the terminal.
    const std::string line = utf8::Printable(raw);
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& lines = Lines();
    lines.push_back(line);
    while (lines.size() > Capacity) lines.pop_front();
    if (g_echo) {
        std::fprintf(stderr, "[%lld] %.*s\n", static_cast<long long>(g_frame), static_cast<int>(line.size()),
                     line.data());
    }
}

const std::deque<std::string>& Log::Recent() { return Lines(); }
void Log::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Lines().clear();
}
void Log::SetFrame(std::int64_t frame) { g_frame = frame; }
void Log::SetEcho(bool echoToStderr) { g_echo = echoToStderr; }

}  // namespace eng
