// The art the page fetched and the choice of what a texture shows. The page
// hands over the pictures of its media folder (the same DDS and PNG files the
// native players read, by their names in lower case); a texture shows the DDS
// the game names, else a PNG of the same name, else the stand-in art painted
// for the grid the game asked for, as the native media folder chooses
// (host/media/images.cpp, LoadArt). A picture that cannot be used (damaged,
// too large, too small for its grid) gives way to the next choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "render/frame_grid.h"
#include "render/image.h"

namespace page {

// The name under the page's media folder for a game path ("Media\X.dds" is
// "x.dds"), in lower case, with "/" between folders; nothing for a path that
// could leave the folder (absolute, a drive letter, any "..").
std::optional<std::string> MediaKey(const std::string& path);

enum class ArtFrom { Dds, Png, StandIn };

struct PageArt {
    RgbaImage image;
    ArtFrom from = ArtFrom::StandIn;
    std::string problem; // why a file that is there was passed over, if one was
};

class PageMedia {
public:
    PageMedia();

    // A file of the page's media folder, under its name in lower case; a name
    // given again replaces the earlier file.
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    std::size_t size() const { return files_.size(); }

    // What the game's `path` shows with the grid it asked for.
    PageArt load(const std::string& path, const GridRequest& request);

private:
    const std::vector<std::uint8_t>* find(const std::string& key) const;

    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::size_t budgetLeft_; // of the decoded pictures' budget, as natively
};

} // namespace page
