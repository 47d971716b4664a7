// Text from outside (a save file, a script, the command line) on its way into a JSON dump or a
// message: the dump stays valid JSON and a message stays one printable line.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

namespace {

struct Case {
    std::string in;
    std::string json;       // the JSON string literal written for it
    std::string printable;  // the same text in a message
};

const Case kCases[] = {
    {"plain ascii", R"("plain ascii")", "plain ascii"},
    {"Марс 🚀", "\"Марс 🚀\"", "Марс 🚀"},
    {"quote \" back \\", R"("quote \" back \\")", "quote \" back \\"},
    {"tab\tnl\nesc\x1b[0m del\x7f", R"("tab\tnl\nesc\u001b[0m del\u007f")", R"(tab\x09nl\x0aesc\x1b[0m del\x7f)"},
    {std::string("nul\0x", 5), R"("nul\u0000x")", R"(nul\x00x)"},
    // Not UTF-8: a stray continuation byte, a cut-short sequence, an overlong '/', a surrogate, a
    // code point past U+10FFFF.
    {"a\x80z", R"("a\ufffdz")", R"(a\x80z)"},
    {"cut \xe6\x97", R"("cut \ufffd\ufffd")", R"(cut \xe6\x97)"},
    {"\xc0\xaf", R"("\ufffd\ufffd")", R"(\xc0\xaf)"},
    {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")", R"(\xed\xa0\x80)"},
    {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")", R"(\xf4\x90\x80\x80)"},
    // A byte-order mark is valid in JSON but invisible in a message.
    {"\xef\xbb\xbfwait", "\"\xef\xbb\xbfwait\"", R"(\xef\xbb\xbfwait)"},
};

TEST(TextSafety, DumpStringsAreValidJsonAndMessagesPrintableLines) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(eng::utf8::Printable(c.in));
        eng::JsonWriter w;
        w.String(c.in);
        EXPECT_EQ(w.Str(), c.json);
        EXPECT_EQ(eng::utf8::Printable(c.in), c.printable);
    }
}

TEST(TextSafety, LogLinesAreKeptEscaped) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    eng::Log::Write("click: no shown object named 'a\nb\x1b'");
    ASSERT_EQ(eng::Log::Recent().size(), 1u);
    EXPECT_EQ(eng::Log::Recent().front(), R"(click: no shown object named 'a\x0ab\x1b')");
}

}  // namespace
