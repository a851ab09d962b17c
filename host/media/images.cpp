// Reading and writing pictures with SDL_image, and the media-or-stand-in choice.
#include "media/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "media/dds.h"
#include "media/kept_file.h"
#include "standin/stand_in_art.h"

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

// PNG numbers have the highest byte first, unlike the DDS header's. The caller must ensure that at
// + 3 is inside b.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}
} // namespace

bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error) {
    std::vector<std::uint8_t> head;
    if (!ReadFileStart(path, kPngHeaderBytes, head)) {
        error = "cannot read " + path;
        return false;
    }
    return PngSize(head, width, height, error);
}

bool PngSize(const std::vector<std::uint8_t>& head, int& width, int& height, std::string& error) {
    // The signature, then the IHDR chunk: length, type, width and height.
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first and guards the rest: 8 signature bytes, 4 of chunk length and 4
    // of type put the width at 16 and the height at 20, ending at byte 24.
    if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0 || std::memcmp(&head[12], "IHDR", 4) != 0) {
        error = "not a PNG file";
        return false;
    }
    const std::uint32_t w = BigEndian(head, 16), h = BigEndian(head, 20);
    // Anything over 0x7FFFFFFF would not fit the int results, which are written only on success.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        error = "PNG image size out of range";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

namespace {
// A picture SDL_image has read, as RGBA.
bool TakePicture(SDL_Surface* loaded, const std::string& path, RgbaImage& out, std::string& error) {
    // Takes ownership of the surface, which is freed below whether or not the conversion works. A
    // null one is the caller's failed load, and SDL_image's error text still tells why.
    if (loaded == nullptr) {
        error = std::string("cannot read ") + path + ": " + IMG_GetError();
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either byte order, the layout copied into the
    // image below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = std::string("cannot convert ") + path + ": " + SDL_GetError();
        return false;
    }
    out = RgbaImage(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may be more than width × 4.
        std::memcpy(out.at(0, y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}
} // namespace

bool ReadPicture(const std::string& path, RgbaImage& out, std::string& error) {
    return TakePicture(IMG_Load(path.c_str()), path, out, error);
}

bool DecodePicture(const std::vector<std::uint8_t>& file, const std::string& name, RgbaImage& out, std::string& error) {
    // The stream points at the vector's bytes without copying them, so the vector must stay
    // unchanged until the load is over, as it does within this call.
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    // The 1 makes SDL_image close the stream, even when the load fails. A null stream is passed on
    // as a failed load, so it gets the same error path.
    return TakePicture(rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr, name, out, error);
}

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    // Written whole or not at all, as the kept files are; through a file of
    // our own, so that a write that fails on its way to the disk (a full one)
    // is caught when the file is flushed and closed.
    return WriteKeptFileWith(
        path,
        [surface](std::FILE* file, std::string& why) {
            // SDL_FALSE keeps the FILE open when the stream is closed below: WriteKeptFileWith
            // still has to flush, sync and close it. The 0 given to the save likewise leaves the
            // stream to this function.
            SDL_RWops* rw = SDL_RWFromFP(file, SDL_FALSE);
            if (rw == nullptr || IMG_SavePNG_RW(surface, rw, 0) != 0) {
                why = IMG_GetError();
            }
            if (rw != nullptr) {
                SDL_RWclose(rw);
            }
            return why.empty();
        },
        error);
}

bool WritePng(const RgbaImage& image, const std::string& path, std::string& error) {
    // The surface borrows the image's pixels, and saving only reads them, so the const_cast
    // changes nothing. Freeing the surface leaves the pixels with the image.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return false;
    }
    const bool ok = WriteSurfacePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

namespace {
// Why a picture of w × h pixels cannot be used, from its size alone; empty
// when it can. `note` gets what is odd about one that can.
std::string Unfit(long long w, long long h, const GridRequest& request, const ArtBudget& budget, std::string& note) {
    // Computed in long long: two sides that each fit an int cannot overflow it.
    const long long pixels = w * h;
    // Area and side are separate limits: 16384 × 4096 is exactly the allowed area and passes,
    // 16384 × 4097 fails on area, and 20000 × 10 on its side.
    if (pixels > kMostPicturePixels || w > kMostPictureSide || h > kMostPictureSide) {
        return Size(w, h) + " pixels is more than a picture may have (8192 × 8192, no side over 16384)";
    }
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    // A picture that takes exactly what is left still fits.
    if (bytes > budget.left) {
        return Size(w, h) + " pixels would take " + Mb(bytes) + " decoded, more than the " + Mb(budget.left) +
               " left of the " + Mb(kArtBudgetBytes) + " all of a game's pictures may take";
    }
    const FrameGrid grid = MakeFrameGrid(request, static_cast<int>(w), static_cast<int>(h));
    const std::string frames = std::to_string(grid.request.columns) + " × " + std::to_string(grid.request.rows);
    if (grid.cellWidth < 1 || grid.cellHeight < 1) {
        return Size(w, h) + " pixels is too small for its grid of " + frames + " frames: a frame has less than a pixel";
    }
    // Keeps NaN, infinite and huge frame sizes away from llround, whose result is unspecified when
    // it does not fit.
    const bool sane = std::isfinite(request.frameWidth) && std::isfinite(request.frameHeight) &&
                      request.frameWidth < 1e6f && request.frameHeight < 1e6f;
    // Half a pixel of slack forgives rounding: for frames of 32, a cell of 31.6 passes silently
    // and one of 31.4 gets the note. The picture is used either way.
    if (!request.wholeImage() && sane &&
        (grid.cellWidth < request.frameWidth - 0.5 || grid.cellHeight < request.frameHeight - 0.5)) {
        // Scales the whole picture by how far its cells fall short: 128 pixels wide with cells of
        // 32, where 64 is asked, needs 64 × 128 / 32 = 256.
        const long long needW = std::llround(request.frameWidth * w / grid.cellWidth);
        const long long needH = std::llround(request.frameHeight * h / grid.cellHeight);
        note = Size(w, h) + " pixels is smaller than its grid of " + frames + " frames of " +
               Size(std::llround(request.frameWidth), std::llround(request.frameHeight)) + " asks for (" +
               Size(needW, needH) + "); each frame shows " +
               Size(std::llround(grid.cellWidth), std::llround(grid.cellHeight)) + " pixels of it, drawn larger";
    }
    return {};
}
} // namespace

Art LoadArt(const MediaFolder& media, const std::string& path, const GridRequest& request, ArtBudget* budget) {
    Art art;
    ArtBudget fresh;
    // Without a caller's budget the picture is held to a full one of its own, and the charge is
    // lost on return.
    ArtBudget& left = budget != nullptr ? *budget : fresh;
    auto problem = [&](const std::string& what) { art.problem += (art.problem.empty() ? "" : "; ") + what; };
    // A folder's files are read by name; a pack's through the pack, as far as they need.
    const auto sizeOf = [&media](const std::string& file, bool dds, int& w, int& h, std::string& error) {
        if (!media.isPack()) {
            return dds ? ReadDdsSize(file, w, h, error) : ReadPngSize(file, w, h, error);
        }
        std::vector<std::uint8_t> head;
        return media.readStart(file, dds ? kDdsHeaderBytes : kPngHeaderBytes, head, error) &&
               (dds ? DdsSize(head, w, h, error) : PngSize(head, w, h, error));
    };
    const auto decode = [&media](const std::string& file, bool dds, int w, int h, RgbaImage& image,
                                 std::string& error) {
        if (!media.isPack()) {
            return dds ? ReadDdsFile(file, image, error) : ReadPicture(file, image, error);
        }
        // No DDS format takes more than four bytes a pixel, nor a PNG more than
        // a little over them.
        const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        std::vector<std::uint8_t> bytes;
        // `pixels` already counts bytes, four for each pixel. A 1024 × 1024 PNG may thus be read
        // up to 4194304 + 524288 + 65536 = 4784128 bytes.
        return media.readStart(file, dds ? kDdsHeaderBytes + pixels : pixels + pixels / 8 + 65536, bytes, error) &&
               (dds ? DecodeDds(bytes, image, error) : DecodePicture(bytes, file, image, error));
    };
    // The DDS the game names, then a PNG of the same name.
    for (const bool dds : {true, false}) {
        std::string skipped;
        const auto file = media.find(dds ? path : WithExtension(path, ".png"), &skipped);
        if (!file) {
            // A file that is simply absent is no problem to report; only a reason left by find is.
            if (!skipped.empty()) {
                problem(skipped);
            }
            continue;
        }
        std::string error, note;
        int w = 0, h = 0;
        // Size, fit, then decode: a picture over the limits is refused before memory is spent on
        // its pixels.
        if (!sizeOf(*file, dds, w, h, error)) {
            problem(*file + ": " + error);
            continue;
        }
        if (const std::string why = Unfit(w, h, request, left, note); !why.empty()) {
            problem(*file + ": " + why);
            continue;
        }
        if (!decode(*file, dds, w, h, art.image, error)) {
            // The DDS messages do not name the file, while TakePicture's do, so only the former
            // get the name put in front.
            problem(dds ? *file + ": " + error : error);
            // Drops whatever a failed decode left, so the next attempt starts from an empty image.
            art.image = RgbaImage();
            continue;
        }
        if (!note.empty()) {
            problem(*file + ": " + note);
        }
        // Charged by the bytes really decoded. The min stops the unsigned remainder from wrapping
        // round if they exceed what is left.
        left.left -= std::min(left.left, art.image.pixels.size());
        art.source = dds ? ArtSource::Dds : ArtSource::Picture;
        art.file = *file;
        return art;
    }
    art.image = PaintStandIn(path, request);
    art.source = ArtSource::StandIn;
    return art;
}

void ArtSize(const MediaFolder& media, const std::string& path, const GridRequest& request, ArtBudget& budget,
             int& width, int& height) {
    for (const bool dds : {true, false}) {
        const auto file = media.find(dds ? path : WithExtension(path, ".png"));
        std::string error, note;
        int w = 0, h = 0;
        // The tests run left to right, so Unfit sees only a size that was read. Any failure moves
        // on to the PNG, and its reason is dropped, as there is nowhere to report it.
        if (file && (dds ? ReadDdsSize(*file, w, h, error) : ReadPngSize(*file, w, h, error)) &&
            Unfit(w, h, request, budget, note).empty()) {
            // The same four bytes a pixel that LoadArt charges, so later calls meet a matching
            // remainder: 1024 × 1024 takes 4194304.
            budget.left -= std::min(budget.left, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            width = w;
            height = h;
            return;
        }
    }
    StandInSize(path, request, width, height);
}
