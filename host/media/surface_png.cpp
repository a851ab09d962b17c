// SDL surfaces written as PNG by SDL_image, for the callers that still hold
// one; the raster's picture goes through WritePicturePng (media/images.h).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "media/images.h"
#include "media/kept_file.h"

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    // Written whole or not at all, as the kept files are; through a file of
    // our own, so that a write that fails on its way to the disk (a full one)
    // is caught when the file is flushed and closed.
    return WriteKeptFileWith(
        path,
        [surface](std::FILE* file, std::string& why) {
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
