// The strings the Windows boundary hands a host built with the Microsoft
// compiler: each must read back, the way such a host reads its own strings,
// as the game's text with its terminator, at every length either side of the
// inline buffer's edge.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/microsoft_string.h"

namespace {
// What a Microsoft host's std::string reads: the inline buffer while the
// capacity is at most 15, else the pointer.
const char* HostText(const microsoft::String& m) {
    return m.capacity > 15 ? m.storage.pointer : m.storage.text;
}
} // namespace

TEST(MicrosoftString, EveryLengthReadsBackWhereAMicrosoftHostLooksForIt) {
    struct Case {
        std::size_t length;
        bool inlineText;
    };
    for (const Case c : {Case{0, true}, Case{15, true}, Case{16, false}, Case{300, false}}) {
        std::string s;
        for (std::size_t i = 0; i < c.length; ++i) {
            s += static_cast<char>('a' + i % 26);
        }
        const microsoft::String m = microsoft::View(s);
        EXPECT_EQ(m.size, c.length) << c.length;
        EXPECT_EQ(m.capacity, c.inlineText ? 15u : c.length) << c.length;
        const char* text = HostText(m);
        EXPECT_EQ(std::string(text, m.size), s) << c.length;
        EXPECT_EQ(text[m.size], '\0') << c.length;
        if (c.inlineText) {
            EXPECT_EQ(text, m.storage.text) << c.length;
        } else {
            EXPECT_EQ(text, s.c_str()) << "a long string is the game's own text, not a copy: " << c.length;
        }
    }
}
