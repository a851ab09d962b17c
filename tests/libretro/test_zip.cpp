// Writing the tests' zip packs: local headers, streams, the directory and its end.
#include "test_zip.h"

#include <zlib.h>

#include <stdexcept>

namespace {
// Builds zip archives in memory for tests, with header fields that can be made to disagree with
// the contents. ZipBytes writes each entry's local header and stream while collecting the matching
// directory record, then appends the directory and its end record; Deflate supplies the compressed
// streams. Numbers go through Put, which writes the low `bytes` bytes of a value, least
// significant first, as zip requires: 0x04034b50 in 4 bytes becomes 50 4b 03 04.
void Put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Deflates `count` copies of `block`, raw (no zlib header), at the fastest level.
std::string Deflate(const std::string& block, std::uint64_t count) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("no deflater");
    }
    std::string out;
    char buffer[65536];
    // Runs count + 1 times; the extra pass has no input and only finishes the stream.
    for (std::uint64_t i = 0; i <= count; ++i) {
        // The copies, then the end of the stream.
        const bool end = i == count;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        z.avail_in = end ? 0 : static_cast<uInt>(block.size());
        int r = Z_OK;
        // A full output buffer may leave more pending inside zlib, so a copy is done only when its
        // input is used up and the buffer had room left.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            r = deflate(&z, end ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (end ? r != Z_STREAM_END : z.avail_in > 0 || z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}
} // namespace

std::string Deflated(const std::string& data) {
    return Deflate(data, 1);
}

std::string DeflatedZeros(std::uint64_t bytes) {
    const std::string megabyte(std::size_t{1} << 20, '\0');
    // Feeding one block repeatedly avoids holding the whole input in memory: 1 << 30 bytes is 1024
    // copies.
    return Deflate(megabyte, bytes >> 20);
}

std::string ZipBytes(const std::vector<TestZipEntry>& entries, std::uint16_t disk) {
    std::string out, directory;
    for (const TestZipEntry& e : entries) {
        const std::string stream = e.stream ? *e.stream : e.deflate ? Deflated(e.data) : e.data;
        // An override changes only what the headers claim; the stream is already chosen.
        const std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
        const std::uint32_t crc = e.crc.value_or(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
        const std::uint32_t size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
        // Taken before the local header is appended, so by default it is that header's offset.
        const std::uint32_t at = e.localOffset.value_or(static_cast<std::uint32_t>(out.size()));
        // The fields both headers share, from the version needed on.
        std::string common;
        Put(common, 20, 2);
        Put(common, e.flags, 2);
        Put(common, method, 2);
        Put(common, 0, 4); // time and date
        Put(common, crc, 4);
        // The compressed size has no override and follows the stream actually written.
        Put(common, stream.size(), 4);
        Put(common, size, 4);
        Put(common, e.name.size(), 2);
        Put(common, 0, 2); // extra field
        Put(out, 0x04034b50, 4);
        out += common + e.name + stream;
        Put(directory, 0x02014b50, 4);
        Put(directory, 20, 2); // made by
        directory += common;
        Put(directory, 0, 2); // comment
        Put(directory, 0, 2); // disk
        Put(directory, 0, 2); // internal attributes
        Put(directory, 0, 4); // external attributes
        Put(directory, at, 4);
        directory += e.name;
    }
    // Must be read before the directory is appended, as the end record stores where it starts.
    const std::size_t directoryAt = out.size();
    out += directory;
    Put(out, 0x06054b50, 4);
    Put(out, disk, 2);
    Put(out, disk, 2);
    // The entry count appears twice: for this disk, then for the whole archive.
    Put(out, entries.size(), 2);
    Put(out, entries.size(), 2);
    Put(out, directory.size(), 4);
    Put(out, directoryAt, 4);
    Put(out, 0, 2); // comment
    return out;
}
