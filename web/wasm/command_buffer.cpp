// The command buffer and the page's reader of it (command_buffer.h).
#include "command_buffer.h"

extern "C" {
__attribute__((import_module("host"), import_name("run_commands"))) void PageRunCommands(const std::uint32_t* words,
                                                                                         int count);
}

namespace page {
namespace {
constexpr std::size_t kCommandWords = 16384;
// Room for the largest fixed part of a command; a string takes the rest.
constexpr std::size_t kLongestFixedPart = 16;
std::uint32_t g_commands[kCommandWords];
std::size_t g_commandCount = 0;

std::size_t StringBytes(const std::string& s) {
    constexpr std::size_t most = (kCommandWords - kLongestFixedPart) * sizeof(std::uint32_t);
    return s.size() < most ? s.size() : most;
}
} // namespace

bool g_tracing = false;

void PlayCommands() {
    if (g_commandCount > 0) {
        PageRunCommands(g_commands, static_cast<int>(g_commandCount));
        g_commandCount = 0;
    }
}

std::uint32_t* TakeWords(std::size_t words) {
    if (g_commandCount + words > kCommandWords) {
        PlayCommands();
    }
    std::uint32_t* at = g_commands + g_commandCount;
    g_commandCount += words;
    return at;
}

std::size_t StringWords(const std::string& s) {
    return 1 + (StringBytes(s) + 3) / 4;
}

void PutString(std::uint32_t* at, const std::string& s) {
    const std::size_t length = StringBytes(s);
    const std::size_t words = (length + 3) / 4;
    at[0] = static_cast<std::uint32_t>(length);
    if (words > 0) {
        at[words] = 0; // the padding
        std::memcpy(at + 1, s.data(), length);
    }
}

} // namespace page
