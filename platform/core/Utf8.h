#pragma once
// Checking text that comes from outside (a save file, a script, the command line) before it is
// written where only valid UTF-8 or one printable line will do: a JSON dump, a log line, a message.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

// The length (1-4) of the well-formed UTF-8 sequence that starts at `at`, or 0 if the byte there
// does not start one (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, or a sequence cut short).
std::size_t SequenceAt(std::string_view text, std::size_t at);

// One printable line: control bytes, DEL, bytes that are not valid UTF-8 and the byte-order mark
// are written as \xHH, so that a message shows exactly which bytes were there and stays one line.
// Everything else, including backslashes and other characters, is kept as it is.
std::string Printable(std::string_view text);

}  // namespace eng::utf8
