// Shrinking the picture to thumbnails (each a plain average of 4 × 4 screen
// pixels), labelling them and laying them out.
#include "headless/contact_sheet.h"

#include <cstring>

#include "media/images.h"
#include "raster/raster.h"
#include "standin/label_font.h"

namespace {
// Turns chosen frames of a run into one labelled picture. Each call to take reduces a full picture
// to a small image and a label and keeps both, so the caller's picture is not needed afterwards.
// Writing the sheet composes the kept images in the order they were taken and encodes the result
// as PNG. The sheet's size and the place of each cell are worked out separately from the same
// constants, so a change to the spacing has to be made in both.
constexpr int kShrink = 4; // 800 × 600 to 200 × 150
static_assert(kThumbWidth * kShrink == kScreenWidth && kThumbHeight * kShrink == kScreenHeight);
constexpr std::uint8_t kPaper = 0x18, kStrip = 0x30;
constexpr std::uint32_t kInk = 0xF0E6C8;
} // namespace

// Eight thumbnails give 6 columns and (8 + 5) / 6 = 2 rows, so 4 + 6 * 204 = 1228 by 4 + 2 * 168 =
// 340 pixels; none gives 0 by 0.
SheetLayout LayOutSheet(std::size_t thumbnails) {
    SheetLayout l;
    if (thumbnails == 0) {
        return l;
    }
    const int n = static_cast<int>(thumbnails);
    l.columns = n < kSheetColumns ? n : kSheetColumns;
    l.rows = (n + kSheetColumns - 1) / kSheetColumns;
    l.width = kSheetGap + l.columns * (kThumbWidth + kSheetGap);
    l.height = kSheetGap + l.rows * (kThumbHeight + kThumbLabelHeight + kSheetGap);
    return l;
}

// The limit on thumbnails is not tested here, so callers ask wants() first.
void ContactSheet::take(const std::uint32_t* picture, long frame, int level, int score) {
    Thumb t;
    t.image = RgbaImage(kThumbWidth, kThumbHeight);
    for (int ty = 0; ty < kThumbHeight; ++ty) {
        for (int tx = 0; tx < kThumbWidth; ++tx) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kShrink; ++dy) {
                const std::uint32_t* row =
                    picture + static_cast<std::size_t>(ty * kShrink + dy) * kScreenWidth + tx * kShrink;
                for (int dx = 0; dx < kShrink; ++dx) {
                    sum[0] += (row[dx] >> 16) & 0xFF;
                    sum[1] += (row[dx] >> 8) & 0xFF;
                    sum[2] += row[dx] & 0xFF;
                }
            }
            std::uint8_t* p = t.image.at(tx, ty);
            for (int c = 0; c < 3; ++c) {
                // Sixteen samples sum to at most 4080, and the division rounds down, so the result
                // fits a byte.
                p[c] = static_cast<std::uint8_t>(sum[c] / (kShrink * kShrink));
            }
            p[3] = 255;
        }
    }
    const std::string lv = level > 0 ? std::to_string(level) : "-";
    t.label = "frame " + std::to_string(frame) + " level " + lv + " score " + std::to_string(score);
    // The 6 pixels are the label's 3 pixel inset, counted on both sides; the shorter wording is
    // not measured again.
    if (LabelWidth(t.label) > kThumbWidth - 6) {
        t.label = "frame " + std::to_string(frame) + " lv " + lv + " sc " + std::to_string(score);
    }
    thumbs_.push_back(std::move(t));
}

RgbaImage ContactSheet::compose() const {
    const SheetLayout l = LayOutSheet(thumbs_.size());
    RgbaImage sheet(l.width, l.height);
    for (std::size_t i = 0; i < sheet.pixels.size(); i += 4) {
        sheet.pixels[i] = sheet.pixels[i + 1] = sheet.pixels[i + 2] = kPaper;
        // Opaque from the start, which lets the strips below set colour alone.
        sheet.pixels[i + 3] = 255;
    }
    for (std::size_t i = 0; i < thumbs_.size(); ++i) {
        // Index 7 falls in column 1, row 1, with its corner at x = 208, y = 172.
        const int col = static_cast<int>(i) % kSheetColumns, row = static_cast<int>(i) / kSheetColumns;
        const int x = kSheetGap + col * (kThumbWidth + kSheetGap);
        const int y = kSheetGap + row * (kThumbHeight + kThumbLabelHeight + kSheetGap);
        for (int ty = 0; ty < kThumbHeight; ++ty) {
            std::memcpy(sheet.at(x, y + ty), thumbs_[i].image.at(0, ty), kThumbWidth * 4);
        }
        for (int sy = y + kThumbHeight; sy < y + kThumbHeight + kThumbLabelHeight; ++sy) {
            for (int sx = x; sx < x + kThumbWidth; ++sx) {
                std::uint8_t* p = sheet.at(sx, sy);
                p[0] = p[1] = p[2] = kStrip;
            }
        }
        DrawLabel(sheet, x + 3, y + kThumbHeight + (kThumbLabelHeight - kLabelGlyphHeight) / 2, thumbs_[i].label, kInk);
    }
    return sheet;
}

bool ContactSheet::write(const std::string& path, std::string& error) const {
    if (thumbs_.empty()) {
        error = "no contact sheet: the run ended before frame " + std::to_string(every_);
        return false;
    }
    return WritePng(compose(), path, error);
}
