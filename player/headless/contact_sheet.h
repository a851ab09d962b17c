// The contact sheet: a whole run at a glance. Every K-th frame of a drawn
// headless run is shrunk to a thumbnail a quarter of the screen's size
// (200 × 150) with a label strip beneath it that names the frame, the level
// and the shown score, as the host saw them. Thumbnails go six to a row,
// 4 px apart with a 4 px margin, on one PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/image.h"

constexpr int kThumbWidth = 200, kThumbHeight = 150, kThumbLabelHeight = 14;
constexpr int kSheetColumns = 6, kSheetGap = 4;
// A sheet holds at most this many thumbnails (about 60 MB while it is made).
constexpr std::size_t kSheetMostThumbnails = 500;

struct SheetLayout {
    int columns = 0, rows = 0;
    int width = 0, height = 0;
};
SheetLayout LayOutSheet(std::size_t thumbnails);

class ContactSheet {
public:
    explicit ContactSheet(long every) : every_(every) {}

    long every() const { return every_; }
    bool wants(long frame) const { return every_ > 0 && frame % every_ == 0 && !full(); }
    bool full() const { return thumbs_.size() >= kSheetMostThumbnails; }
    std::size_t count() const { return thumbs_.size(); }
    // Adds the picture after `frame`: the raster's 800 × 600 words, 0xFFRRGGBB.
    void take(const std::uint32_t* picture, long frame, int level, int score);
    // The sheet as one picture, and written as PNG.
    RgbaImage compose() const;
    bool write(const std::string& path, std::string& error) const;

private:
    struct Thumb {
        RgbaImage image;
        std::string label;
    };
    long every_;
    std::vector<Thumb> thumbs_;
};
