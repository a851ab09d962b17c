// Pictures from disk and to disk, and the choice of what a texture shows:
// its DDS file, else a PNG with the same name (art packs made with ordinary
// tools), else the stand-in art.
#pragma once

#include <string>

#include "media/media.h"
#include "render/frame_grid.h"
#include "render/image.h"

struct SDL_Surface;

// Any picture SDL_image reads (PNG above all), as RGBA.
bool ReadPicture(const std::string& path, RgbaImage& out, std::string& error);
bool WritePng(const RgbaImage& image, const std::string& path, std::string& error);
// An ARGB8888 or any other surface, written as PNG.
bool WriteSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error);

enum class ArtSource { Dds, Picture, StandIn };

struct Art {
    RgbaImage image;
    ArtSource source = ArtSource::StandIn;
    std::string file;    // the file read, if any
    std::string problem; // why a file that exists could not be used
};

// What the game's `path` shows with the grid it asked for.
Art LoadArt(const MediaFolder& media, const std::string& path, const GridRequest& request);
