// A zip art and sound pack read in place, never unpacked to disk: our own
// reader of its central directory and zlib's inflate. A pack is taken whole
// or refused whole: not a zip, empty, cut short, its directory or an entry's
// bytes outside the file, spread over several files, or declaring more than
// kMostPackBytes. In a pack that is taken, an entry that cannot be used (a
// path that could leave the pack, a name with a backslash, encryption, a
// compression other than stored or deflate, more bytes than its kind may
// have) is left out with one line saying why, and plays as its stand-in.
// Entries are found by their media paths (matched without regard to letter
// case, a leading "Media/" folder optional, as in a media folder) and read
// no further than their reader asks: never past the size the directory
// declares, which is checked against the stream (a stream holding more or
// less, or with another checksum, is refused).
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/media.h"

// No entry of a pack holds more than this: the largest picture a player
// takes (8192 × 8192 at four bytes a pixel) with room for a PNG's own
// overhead. A sound may hold no more than kMostSoundFileBytes.
constexpr std::size_t kMostPackEntryBytes = std::size_t{288} << 20;
// Nor all the entries of a pack together more than this.
constexpr std::uint64_t kMostPackBytes = std::uint64_t{1} << 30;
// Nor its directory (names and sizes) more than this.
constexpr std::size_t kMostPackDirectoryBytes = std::size_t{16} << 20;

class ZipPack final : public MediaPack {
public:
    // The pack at `path` (UTF-8), or null with a one-line reason; a line in
    // `skipped` for each entry left out.
    static std::shared_ptr<ZipPack> Open(const std::string& path, std::string& error,
                                         std::vector<std::string>& skipped);

    std::optional<std::string> find(const std::string& lowerPath) const override;
    bool read(const std::string& entry, std::size_t most, std::vector<std::uint8_t>& out,
              std::string& error) const override;
    std::size_t entries() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t data = 0;             // where its stream starts in the file
        std::uint64_t packed = 0, size = 0; // the stream's bytes and what they hold
        std::uint32_t crc = 0;
        bool deflated = false;
    };
    bool inflateInto(const Entry& e, std::vector<std::uint8_t>& out, std::string& why) const;

    ZipPack() = default;
    mutable std::ifstream file_;
    std::map<std::string, std::string> names_; // lower-case media path to the entry's name
    std::map<std::string, Entry> entries_;     // entry's name to its stream
};
