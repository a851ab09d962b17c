// A zip art and sound pack read in place with libzip, never unpacked to
// disk: its entries by their media paths (matched without regard to letter
// case, a leading "Media/" folder optional, as in a media folder), each read
// no further than its reader asks and never past kMostPackEntryBytes.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "media/media.h"

struct zip;

// No entry of a pack is read past this: the largest picture a player takes
// (8192 × 8192 at four bytes a pixel) with room for a PNG's own overhead.
constexpr std::size_t kMostPackEntryBytes = (std::size_t{288} << 20);

class ZipPack final : public MediaPack {
public:
    ~ZipPack() override;
    // False with a one-line reason when `path` is not a zip that can be read.
    static std::shared_ptr<ZipPack> Open(const std::string& path, std::string& error);

    std::optional<std::string> find(const std::string& lowerPath) const override;
    bool read(const std::string& entry, std::size_t most, std::vector<std::uint8_t>& out,
              std::string& error) const override;
    std::size_t entries() const { return names_.size(); }

private:
    ZipPack() = default;
    zip* archive_ = nullptr;
    std::map<std::string, std::string> names_;     // lower-case media path to the entry's name
    std::map<std::string, unsigned long> indices_; // entry's name to its index
};
