#pragma once
// The debug log: plain lines to stderr, each prefixed with the frame number, and the last lines kept
// in memory so that a dump or a test can read them.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace eng {

class Log {
public:
    // Writes one line. Never throws; a line is one diagnostic message, no trailing newline needed.
    // Control bytes and bytes that are not UTF-8 are written as \xHH (see utf8::Printable).
    static void Write(std::string_view line);

    // The most recent lines (at most `Capacity`), oldest first, each as written (without prefix).
    static const std::deque<std::string>& Recent();
    static void Clear();

    // The frame number printed before each line; the engine sets it at the start of every frame.
    static void SetFrame(std::int64_t frame);
    // Tests silence stderr so that their output stays readable; the lines are still kept.
    static void SetEcho(bool echoToStderr);
    // Also writes every line, with its frame, to `path` (emptied first; "" stops), up to
    // kMaxFileBytes, so that a bug report carries the run's log. False when it cannot be opened.
    static bool SetFile(const std::string& path);
    // Puts `line` among the recent lines as if it had been written, without echo or file: a replay
    // starts with the lines its recorded run had before its first frame.
    static void Remember(std::string_view line);

    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    static constexpr std::size_t Capacity = 200;
};

}  // namespace eng
