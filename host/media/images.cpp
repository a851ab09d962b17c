// Reading pictures from files, writing them, and the media-or-stand-in choice.
//
// Index:
// [SECTION] Reading
// [SECTION] Writing
// [SECTION] The art a texture shows
#include "media/images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "media/kept_file.h"
#include "media/png_encode.h"
#include "standin/stand_in_art.h"

// [SECTION] Reading
namespace {
// The size from the first bytes of `path`, by `size` (PngSize, DdsSize, PictureSize).
bool ReadSize(const std::string& path, std::size_t headerBytes,
              bool (*size)(std::span<const std::uint8_t>, int&, int&, std::string&), int& width, int& height,
              std::string& error) {
    std::vector<std::uint8_t> head;
    if (!ReadFileStart(path, headerBytes, head)) {
        error = "cannot read " + path;
        return false;
    }
    return size(head, width, height, error);
}

// A picture of a known size, read no further than its format can need.
bool ReadSized(const std::string& path, PictureFormat format, int width, int height, RgbaImage& out,
               std::string& error) {
    if (const std::string why = OversizedPicture(width, height); !why.empty()) {
        error = why;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFileStart(path, PictureReadBytes(format, width, height), bytes)) {
        error = "cannot read " + path;
        return false;
    }
    return DecodePicture(bytes, out, error);
}
} // namespace

bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error) {
    return ReadSize(path, kPngHeaderBytes, PngSize, width, height, error);
}

bool ReadDdsSize(const std::string& path, int& width, int& height, std::string& error) {
    return ReadSize(path, kDdsHeaderBytes, DdsSize, width, height, error);
}

bool ReadDdsFile(const std::string& path, RgbaImage& out, std::string& error) {
    int w = 0, h = 0;
    return ReadDdsSize(path, w, h, error) && ReadSized(path, PictureFormat::Dds, w, h, out, error);
}

bool ReadPicture(const std::string& path, RgbaImage& out, std::string& error) {
    std::vector<std::uint8_t> head;
    if (!ReadFileStart(path, kPictureHeaderBytes, head)) {
        error = "cannot read " + path;
        return false;
    }
    int w = 0, h = 0;
    if (!PictureSize(head, w, h, error) || !ReadSized(path, PictureFormatOf(head), w, h, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// [SECTION] Writing
namespace {
// Written whole or not at all, as the kept files are.
bool WriteEncoded(bool encoded, const std::vector<std::uint8_t>& png, const std::string& path, std::string& error) {
    if (!encoded) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return WriteKeptFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}
} // namespace

bool WritePng(const RgbaImage& image, const std::string& path, std::string& error) {
    std::vector<std::uint8_t> png;
    return WriteEncoded(EncodePng(image, png, error), png, path, error);
}

bool WritePicturePng(const std::uint32_t* pixels, int width, int height, const std::string& path, std::string& error) {
    std::vector<std::uint8_t> png;
    return WriteEncoded(EncodePicturePng(pixels, width, height, png, error), png, path, error);
}

// [SECTION] The art a texture shows
namespace {
std::string Size(long long w, long long h) {
    return std::to_string(w) + " × " + std::to_string(h);
}

std::string Mb(std::size_t bytes) {
    char buf[32];
    // Below 1 MB the figure is in KB, so a small remainder does not show as 0 MB: 262144 bytes
    // reads "256 KB".
    if (bytes < (1u << 20)) {
        std::snprintf(buf, sizeof buf, "%.0f KB", static_cast<double>(bytes) / (1 << 10));
    } else {
        std::snprintf(buf, sizeof buf, "%.0f MB", static_cast<double>(bytes) / (1 << 20));
    }
    return buf;
}

// Why a picture of w × h pixels cannot be used, from its size alone; empty
// when it can. `note` gets what is odd about one that can.
std::string Unfit(long long w, long long h, const GridRequest& request, const ArtBudget& budget, std::string& note) {
    if (std::string why = OversizedPicture(w, h); !why.empty()) {
        return why;
    }
    const std::size_t bytes = static_cast<std::size_t>(w * h) * 4;
    if (bytes > budget.left) {
        return Size(w, h) + " pixels would take " + Mb(bytes) + " decoded, more than the " + Mb(budget.left) +
               " left of the " + Mb(kArtBudgetBytes) + " all of a game's pictures may take";
    }
    const FrameGrid grid = MakeFrameGrid(request, static_cast<int>(w), static_cast<int>(h));
    const std::string frames = std::to_string(grid.request.columns) + " × " + std::to_string(grid.request.rows);
    if (grid.cellWidth < 1 || grid.cellHeight < 1) {
        return Size(w, h) + " pixels is too small for its grid of " + frames + " frames: a frame has less than a pixel";
    }
    const bool sane = std::isfinite(request.frameWidth) && std::isfinite(request.frameHeight) &&
                      request.frameWidth < 1e6f && request.frameHeight < 1e6f;
    if (!request.wholeImage() && sane &&
        (grid.cellWidth < request.frameWidth - 0.5 || grid.cellHeight < request.frameHeight - 0.5)) {
        const long long needW = std::llround(request.frameWidth * w / grid.cellWidth);
        const long long needH = std::llround(request.frameHeight * h / grid.cellHeight);
        note = Size(w, h) + " pixels is smaller than its grid of " + frames + " frames of " +
               Size(std::llround(request.frameWidth), std::llround(request.frameHeight)) + " asks for (" +
               Size(needW, needH) + "); each frame shows " +
               Size(std::llround(grid.cellWidth), std::llround(grid.cellHeight)) + " pixels of it, drawn larger";
    }
    return {};
}

// A file that may show a texture, its size from its header.
struct ArtFile {
    std::string file;
    PictureFormat format = PictureFormat::Unknown;
    int width = 0, height = 0;
    std::string note; // what is odd about it, from Unfit
};

// The one choice of file, for LoadArt and ArtSize alike: the DDS the game
// names, then a PNG of the same name, each if it is there and its header
// fits the cap, the budget and the grid. `use` is handed each such file in
// turn until it takes one; `problem` hears why a file that is there was
// passed over. False when none was taken.
bool ChooseArt(const MediaFolder& media, const std::string& path, const GridRequest& request, const ArtBudget& budget,
               const std::function<void(const std::string&)>& problem, const std::function<bool(const ArtFile&)>& use) {
    for (const PictureFormat format : {PictureFormat::Dds, PictureFormat::Png}) {
        const bool dds = format == PictureFormat::Dds;
        std::string skipped;
        const auto file = media.find(dds ? path : WithExtension(path, ".png"), &skipped);
        if (!file) {
            if (!skipped.empty()) {
                problem(skipped);
            }
            continue;
        }
        ArtFile art;
        art.file = *file;
        art.format = format;
        // A folder's files are read by name, a pack's through the pack; either
        // only as far as the header for now.
        std::vector<std::uint8_t> head;
        std::string error;
        if (!media.readStart(*file, dds ? kDdsHeaderBytes : kPngHeaderBytes, head, error) ||
            !(dds ? DdsSize(head, art.width, art.height, error) : PngSize(head, art.width, art.height, error))) {
            problem(*file + ": " + error);
            continue;
        }
        if (const std::string why = Unfit(art.width, art.height, request, budget, art.note); !why.empty()) {
            problem(*file + ": " + why);
            continue;
        }
        if (use(art)) {
            return true;
        }
    }
    return false;
}
} // namespace

Art LoadArt(const MediaFolder& media, const std::string& path, const GridRequest& request, ArtBudget* budget) {
    Art art;
    ArtBudget fresh;
    ArtBudget& left = budget != nullptr ? *budget : fresh;
    const auto problem = [&art](const std::string& what) { art.problem += (art.problem.empty() ? "" : "; ") + what; };
    const auto decode = [&](const ArtFile& f) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!media.readStart(f.file, PictureReadBytes(f.format, f.width, f.height), bytes, error) ||
            !(f.format == PictureFormat::Dds ? DecodeDds(bytes, art.image, error)
                                             : DecodePng(bytes, art.image, error))) {
            problem(f.file + ": " + error);
            art.image = RgbaImage();
            return false;
        }
        if (!f.note.empty()) {
            problem(f.file + ": " + f.note);
        }
        left.left -= std::min(left.left, art.image.pixels.size());
        art.source = f.format == PictureFormat::Dds ? ArtSource::Dds : ArtSource::Picture;
        art.file = f.file;
        return true;
    };
    if (!ChooseArt(media, path, request, left, problem, decode)) {
        art.image = PaintStandIn(path, request);
        art.source = ArtSource::StandIn;
    }
    return art;
}

void ArtSize(const MediaFolder& media, const std::string& path, const GridRequest& request, ArtBudget& budget,
             int& width, int& height) {
    const auto size = [&](const ArtFile& f) {
        budget.left -=
            std::min(budget.left, static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4);
        width = f.width;
        height = f.height;
        return true;
    };
    if (!ChooseArt(
            media, path, request, budget, [](const std::string&) {}, size)) {
        StandInSize(path, request, width, height);
    }
}
