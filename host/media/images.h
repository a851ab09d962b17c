// Pictures from disk and to disk, and the choice of what a texture shows:
// its DDS file, else a PNG with the same name (art packs made with ordinary
// tools), else the stand-in art. A DDS that is there but cannot be used
// (damaged, too large) gives way to the PNG. Every picture's size is read
// from its header before it is decoded, and held to a cap and a budget.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "media/media.h"
#include "render/frame_grid.h"
#include "render/image.h"

struct SDL_Surface;

// The most pixels one picture may have: 8192 × 8192, eight times the game's
// largest sheet (1024 × 1024) each way, far past any detail the 800 × 600
// screen shows; no side may pass 16384.
constexpr long long kMostPicturePixels = 8192LL * 8192;
constexpr int kMostPictureSide = 16384;
// What all the pictures of one game may take decoded (4 bytes a pixel):
// about twenty times the game's own art (24.5 MB), room for a pack drawn at
// four times its size.
constexpr std::size_t kArtBudgetBytes = std::size_t{512} << 20;

// What is left of the budget for one game's decoded pictures.
struct ArtBudget {
    std::size_t left = kArtBudgetBytes;
};

// A PNG's size from its header; false for a file that is not a PNG.
bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error);
// The same from the header's first bytes held in memory.
constexpr std::size_t kPngHeaderBytes = 24;
bool PngSize(const std::vector<std::uint8_t>& head, int& width, int& height, std::string& error);
// Any picture SDL_image reads (PNG above all), as RGBA.
bool ReadPicture(const std::string& path, RgbaImage& out, std::string& error);
// The same from a whole file held in memory, named `name` in messages.
bool DecodePicture(const std::vector<std::uint8_t>& file, const std::string& name, RgbaImage& out, std::string& error);
bool WritePng(const RgbaImage& image, const std::string& path, std::string& error);
// An ARGB8888 or any other surface, written as PNG.
bool WriteSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error);

enum class ArtSource { Dds, Picture, StandIn };

struct Art {
    RgbaImage image;
    ArtSource source = ArtSource::StandIn;
    std::string file;    // the file read, if any
    std::string problem; // why a file that exists could not be used, or is used but odd
};

// What the game's `path` shows with the grid it asked for. A picture over
// the pixel cap or past what is left of `budget` (a fresh budget if none is
// given) is refused from its header, and so is one too small to give each
// frame of its grid a pixel; one smaller than its grid asks for is used and
// named. The budget is charged for the picture used.
Art LoadArt(const MediaFolder& media, const std::string& path, const GridRequest& request, ArtBudget* budget = nullptr);
// The size of the picture LoadArt would show for `path`, from the files'
// headers alone (a run that draws nothing still answers GetFrameSize as a
// drawing one does); the stand-in's size where no file fits.
void ArtSize(const MediaFolder& media, const std::string& path, const GridRequest& request, ArtBudget& budget,
             int& width, int& height);
