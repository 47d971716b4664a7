// The web page's store text: what save.db holds must come back from the browser's item exactly, and
// a damaged item must be refused whole (the page then keeps it aside and starts fresh).
#include "platform/store/web/StoreText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/store/web/JsonText.h"

namespace {

using eng::KeyValueStore;
using Entries = std::vector<KeyValueStore::Entry>;

void ExpectSame(const Entries& want, const Entries& got) {
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].key, got[i].key);
        EXPECT_EQ(want[i].isInt, got[i].isInt) << want[i].key;
        EXPECT_EQ(want[i].text, got[i].text) << want[i].key;
        EXPECT_EQ(want[i].number, got[i].number) << want[i].key;
    }
}

TEST(StoreText, EveryKeyAndTextComesBackAsItWas) {
    // Sorted by key bytes, as the store lists them: texts of every kind the game and a player's
    // hand may leave, and whole numbers to the ends of what the store holds.
    const Entries entries = {
        {"", false, "", 0},
        {"Days", false, "12", 0},
        {"MusicVolume", true, {}, 80},
        {"big", true, {}, LLONG_MAX},
        {"line\nbreak \"quoted\" \\ back", false, "tab\there\r\n\x01\x1f", 0},
        {"money", false, "114.99999761581421", 0},
        {"small", true, {}, LLONG_MIN},
        {"sound", false, "True", 0},
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x9a\x80", false, "Mars \xe2\x86\x92 \xf0\x9f\x90\xad", 0},
    };
    const std::string text = eng::storetext::Encode(entries);
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line of text";
    Entries back;
    std::string reason;
    ASSERT_TRUE(eng::storetext::Decode(text, back, reason)) << reason << "\n" << text;
    ExpectSame(entries, back);
    EXPECT_EQ(eng::storetext::Encode(back), text);
}

TEST(StoreText, ReadsWhatABrowserMayHaveRewritten) {
    // Escapes another writer may use (\u, \/ and surrogate pairs), spaces between the parts, and keys
    // in any order: the entries still come back sorted.
    Entries back;
    std::string reason;
    ASSERT_TRUE(eng::storetext::Decode(" { \"z\" : \"a\\/b\\u00e9\\ud83d\\ude80\" , \"a\":-0 }\n", back, reason))
        << reason;
    ExpectSame({{"a", true, {}, 0}, {"z", false, "a/b\xc3\xa9\xf0\x9f\x9a\x80", 0}}, back);
    ASSERT_TRUE(eng::storetext::Decode("{}", back, reason));
    EXPECT_TRUE(back.empty());
}

TEST(StoreText, RefusesADamagedItemWhole) {
    const char* const damaged[] = {
        "",                              // nothing at all
        "{\"money\":\"12.5\"",           // cut short (a page closed mid-write elsewhere)
        "{\"money\":\"12.5\"}x",         // bytes after the value
        "[\"money\"]",                   // not an object
        "{\"money\":12.5}",              // not a whole number
        "{\"money\":1e3}",               //
        "{\"money\":true}",              // neither a text nor a number
        "{\"money\":null}",              //
        "{\"a\":{\"b\":1}}",             //
        "{\"a\":1,\"a\":2}",             // a key twice: which one was meant?
        "{\"a\":9223372036854775808}",   // past what the store holds
        "{\"a\":-9223372036854775809}",  //
        "{\"a\":012}",                   // a leading zero
        "{\"a\":\"\\ud83d\"}",           // half a surrogate pair
        "{\"a\":\"\\x41\"}",             // not a JSON escape
        "{\"a\":\"tab\there\"}",         // a raw control byte inside a text
        "{'a':1}",                       // not JSON's quotes
        "{\"a\":1,}",                    // a trailing comma
    };
    for (const char* text : damaged) {
        Entries back = {{"left", true, {}, 1}};
        std::string reason;
        EXPECT_FALSE(eng::storetext::Decode(text, back, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
        EXPECT_TRUE(back.empty()) << text;
    }
}

TEST(JsonText, NestingIsBoundedAndTheServicesShapeReads) {
    std::string reason;
    eng::json::Value v;
    EXPECT_FALSE(eng::json::Parse(std::string(100000, '[') + std::string(100000, ']'), v, reason));
    ASSERT_TRUE(eng::json::Parse(
        R"({"achievements":{"a1":1767225600},"best_scores":{"b":42},"recent_scores":{"b":[[42,1767225601],[7,5]]}})", v,
        reason))
        << reason;
    const eng::json::Value* recent = v.Find("recent_scores");
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(recent->Find("b"), nullptr);
    ASSERT_EQ(recent->Find("b")->items.size(), 2u);
    EXPECT_EQ(recent->Find("b")->items[0].items[1].number, 1767225601);
    EXPECT_EQ(v.Find("missing"), nullptr);
}

}  // namespace
