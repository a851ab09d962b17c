// Reading and writing pictures with SDL_image, and the media-or-stand-in choice.
#include "media/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "media/dds.h"
#include "standin/stand_in_art.h"

bool ReadPicture(const std::string& path, RgbaImage& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        error = std::string("cannot read ") + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = std::string("cannot convert ") + path + ": " + SDL_GetError();
        return false;
    }
    out = RgbaImage(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.at(0, y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool WritePng(const RgbaImage& image, const std::string& path, std::string& error) {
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

Art LoadArt(const MediaFolder& media, const std::string& path, const GridRequest& request) {
    Art art;
    if (auto dds = media.find(path)) {
        std::string error;
        if (ReadDdsFile(*dds, art.image, error)) {
            art.source = ArtSource::Dds;
            art.file = *dds;
            return art;
        }
        art.problem = *dds + ": " + error;
    }
    if (auto png = media.find(WithExtension(path, ".png"))) {
        std::string error;
        if (ReadPicture(*png, art.image, error)) {
            art.source = ArtSource::Picture;
            art.file = *png;
            return art;
        }
        art.problem += (art.problem.empty() ? "" : "; ") + error;
    }
    art.image = PaintStandIn(path, request);
    art.source = ArtSource::StandIn;
    return art;
}
