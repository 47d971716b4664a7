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
std::FILE* g_file = nullptr;
std::size_t g_fileBytes = 0;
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
    if (g_file) {
        if (g_fileBytes + line.size() > kMaxFileBytes) {
            std::fputs("(the rest of this run's log is not kept here)\n", g_file);
            std::fclose(g_file);
            g_file = nullptr;
            return;
        }
        // Written through at once: after a crash the file still has the lines before it.
        const int n = std::fprintf(g_file, "[%lld] %.*s\n", static_cast<long long>(g_frame),
                                   static_cast<int>(line.size()), line.data());
        std::fflush(g_file);
        if (n > 0) g_fileBytes += static_cast<std::size_t>(n);
    }
}

bool Log::SetFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_fileBytes = 0;
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "we");
    return g_file != nullptr;
}

void Log::Remember(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& lines = Lines();
    lines.emplace_back(line);
    while (lines.size() > Capacity) lines.pop_front();
}

const std::deque<std::string>& Log::Recent() { return Lines(); }
void Log::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Lines().clear();
}
void Log::SetFrame(std::int64_t frame) { g_frame = frame; }
void Log::SetEcho(bool echoToStderr) { g_echo = echoToStderr; }

}  // namespace eng
