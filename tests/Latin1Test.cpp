#include "util/Latin1.h"

#include <gtest/gtest.h>

#include <string>

namespace pak {

namespace {

// Latin-1 bytes and their UTF-8 text turn into each other: ASCII as it is, each byte from 0x80 up
// as two bytes, a NUL kept.
TEST(Latin1, BytesAndTheirUtf8TurnIntoEachOther) {
    struct Case {
        std::string latin1, utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"HULL.PCX", "HULL.PCX"},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"\x7F\x80\x9F\xA0\xBF\xC0\xFF", "\x7F\xC2\x80\xC2\x9F\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF"},
        {std::string("A\0B", 3), std::string("A\0B", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(latin1ToUtf8(c.latin1), c.utf8) << c.utf8;
        EXPECT_EQ(utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    }
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(everyByte)), everyByte);
}

// What no Latin-1 byte stands for, or is no UTF-8, has no Latin-1 form.
TEST(Latin1, TextBeyondLatin1HasNone) {
    for (const char* utf8 : {"\xE2\x82\xAC",  // the euro sign
                             "\xC4\x80",      // U+0100, the first beyond Latin-1
                             "\xC3",          // a character cut short
                             "\xC3\x41",      // a lead byte without its continuation
                             "\x80"}) {       // a continuation without its lead byte
        EXPECT_EQ(utf8ToLatin1(utf8), std::nullopt) << utf8;
    }
}

}  // namespace

}  // namespace pak
