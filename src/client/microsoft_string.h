// Microsoft's release std::string as a Windows host built with the Microsoft
// compiler lays it out, and the view of one of the game's strings in that
// layout that the Windows boundary hands over for the length of one host
// call. Plain data, built the same on every platform, so that it is tested
// natively too.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace microsoft {
// Microsoft's release std::string: a 16-byte union of an inline buffer and a
// pointer, then size and capacity. The text is inline while the capacity is
// below 16, and NUL-terminated either way. 32 bytes on x64, 24 on x86.
struct String {
    union {
        char text[16];
        const char* pointer;
    } storage;
    std::size_t size;
    std::size_t capacity;
};
static_assert(sizeof(String) == 16 + 2 * sizeof(std::size_t));
static_assert(offsetof(String, size) == 16);

constexpr std::size_t kInlineCapacity = 15;

// A view of `s` for the length of one host call.
inline String View(const std::string& s) {
    String m{};
    m.size = s.size();
    if (s.size() <= kInlineCapacity) {
        std::memcpy(m.storage.text, s.data(), s.size());
        m.storage.text[s.size()] = '\0';
        m.capacity = kInlineCapacity;
    } else {
        m.storage.pointer = s.c_str();
        m.capacity = s.size();
    }
    return m;
}
} // namespace microsoft
