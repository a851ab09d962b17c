// Pictures from disk and to disk, and the choice of what a texture shows:
// its DDS file, else a PNG with the same name (art packs made with ordinary
// tools), else the stand-in art. A DDS that is there but cannot be used
// (damaged, too large) gives way to the PNG. Every picture's size is read
// from its header before it is decoded, and held to a cap and a budget. The
// decoding itself is media/picture_decode.h, which every host shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/dds.h"
#include "media/media.h"
#include "media/picture_decode.h"
#include "render/frame_grid.h"
#include "render/image.h"

struct SDL_Surface;

// What all the pictures of one game may take decoded (4 bytes a pixel):
// about twenty times the game's own art (24.5 MB), room for a pack drawn at
// four times its size.
constexpr std::size_t kArtBudgetBytes = std::size_t{512} << 20;

// What is left of the budget for one game's decoded pictures.
struct ArtBudget {
    std::size_t left = kArtBudgetBytes;
};

// A PNG's or a DDS's size from the file's header alone; false for a file
// that is not one.
bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error);
bool ReadDdsSize(const std::string& path, int& width, int& height, std::string& error);
// A DDS file, read no further than its header says the first level needs.
bool ReadDdsFile(const std::string& path, RgbaImage& out, std::string& error);
// A PNG or a DDS file, told by its first bytes, as RGBA; one over the
// picture cap is refused from its header.
bool ReadPicture(const std::string& path, RgbaImage& out, std::string& error);
// Pictures written as PNG, whole or not at all and never over a folder, a
// pipe or a device (media/kept_file.h): an RGBA picture with its alpha, and
// the raster's picture (words 0xFFRRGGBB) as an opaque one.
bool WritePng(const RgbaImage& image, const std::string& path, std::string& error);
bool WritePicturePng(const std::uint32_t* pixels, int width, int height, const std::string& path, std::string& error);
// An ARGB8888 or any other surface, written as PNG by SDL_image (media/surface_png.cpp).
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
