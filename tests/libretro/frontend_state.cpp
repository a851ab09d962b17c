// Reads a state file the frontend wrote (its compressed form: "#RZIPv\x01#",
// the chunk size and the total size, then chunks of zlib data), finds the
// block that holds what the core serialized, checks that it is the module's
// state followed by the core's own part, and writes the module's state to a
// file of its own, for the headless player's --load-state.
//   ravelmoor_frontend_state FRONTEND.state MODULE.state
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Turns a frontend save into a bare module state: main reads the whole file into memory, Inflate
// hands back its uncompressed bytes, and main walks the tagged blocks in them until it meets the
// core's. Little decodes the little-endian sizes for both and does no bounds check of its own, so
// a caller first has to know that the bytes are there. The output file is opened after both
// markers in the block have been checked, so a rejected input leaves an existing output untouched.
// Failures go through Fail, whose 1 becomes the exit status.
std::uint64_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint64_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return v;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "frontend state: %s\n", why.c_str());
    return 1;
}

bool Inflate(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out, std::string& why) {
    // The header is 20 bytes: 8 of magic, 4 of chunk size, 8 of total size. Anything shorter or
    // with another start passes through as it is, and main's own check of the format decides about
    // it.
    if (file.size() < 20 || std::memcmp(file.data(), "#RZIPv\x01#", 8) != 0) {
        out = file; // an uncompressed state
        return true;
    }
    const std::uint64_t chunk = Little(file, 8, 4), total = Little(file, 12, 8);
    // A zero chunk size would leave no room to inflate into, and a total above 64 MiB (67,108,864
    // bytes) is refused before any chunk is read.
    if (chunk == 0 || total > (std::uint64_t{64} << 20)) {
        why = "implausible chunk or total size";
        return false;
    }
    for (std::size_t at = 20; at < file.size();) {
        if (at + 4 > file.size()) {
            why = "a chunk cut short";
            return false;
        }
        const std::size_t size = static_cast<std::size_t>(Little(file, at, 4));
        at += 4;
        if (at + size > file.size()) {
            why = "a chunk cut short";
            return false;
        }
        std::vector<std::uint8_t> part(static_cast<std::size_t>(chunk));
        // uncompress takes the buffer's capacity in got and replaces it with the bytes produced,
        // so a last chunk shorter than the rest adds just its real length.
        uLongf got = static_cast<uLongf>(part.size());
        if (uncompress(part.data(), &got, file.data() + at, static_cast<uLong>(size)) != Z_OK) {
            why = "a chunk does not inflate";
            return false;
        }
        out.insert(out.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(got));
        at += size;
    }
    // Catches a file that ends cleanly between two chunks, which the loop above would accept.
    if (out.size() != total) {
        why = "inflated to " + std::to_string(out.size()) + " bytes, not " + std::to_string(total);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Fail("usage: ravelmoor_frontend_state FRONTEND.state MODULE.state");
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> state;
    std::string why;
    if (file.empty() || !Inflate(file, state, why)) {
        return Fail(std::string(argv[1]) + ": " + (file.empty() ? "cannot read it" : why));
    }
    if (state.size() < 8 || std::memcmp(state.data(), "RASTATE\x01", 8) != 0) {
        return Fail("not the frontend's state format");
    }
    for (std::size_t at = 8; at + 8 <= state.size();) {
        const std::string tag(reinterpret_cast<const char*>(&state[at]), 4);
        const std::size_t size = static_cast<std::size_t>(Little(state, at + 4, 4));
        at += 8;
        if (at + size > state.size()) {
            return Fail("block " + tag + " cut short");
        }
        if (tag == "MEM ") {
            // The module's state names its own size in its header.
            if (size < 16 || std::memcmp(&state[at], "RMST", 4) != 0) {
                return Fail("the core's block does not start with the module's state");
            }
            const std::size_t module = static_cast<std::size_t>(Little(state, at + 8, 4));
            // With a module size of 1000 the block needs at least 1004 bytes, so that the marker
            // after it can be read.
            if (module + 4 > size || std::memcmp(&state[at + module], "RMCO", 4) != 0) {
                return Fail("the module's state is not followed by the core's own part");
            }
            std::ofstream out(argv[2], std::ios::binary);
            out.write(reinterpret_cast<const char*>(&state[at]), static_cast<std::streamsize>(module));
            // Flushing here brings a failed open or a short write to light before success is
            // reported.
            if (!out.flush()) {
                return Fail(std::string("cannot write ") + argv[2]);
            }
            std::printf("core state %zu bytes: the module's %zu, the core's own %zu\n", size, module, size - module);
            return 0;
        }
        if (tag == "END ") {
            break;
        }
        at += size;
    }
    return Fail("no MEM block");
}
