// Keeping the audio libraries' own chatter off stderr. ALSA prints a dozen
// lines when there is no sound card, and libmpg123 a note for every damaged
// MP3 frame it skips; neither says anything the player does not say itself
// in one line ("no audio device", "cannot decode"), and both drown it.
#include <dlfcn.h>
#include <mpg123.h>

#include "media/sound.h"

namespace {
// ALSA's error handler: a printf-like function for every complaint.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaHandler = int (*)(AlsaHandler);
using SetMpg123Param = int (*)(mpg123_handle*, int, long, double);

void Silent(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void QuietAudioLibraries() {
    // SDL opens libasound itself, later; this is the same library, and the
    // handler set here is the one it keeps. Without libasound there is no noise.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa != nullptr) {
        if (const auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(Silent);
        }
    }
}

// SDL_mixer makes its MP3 decoders with mpg123_new and never asks them to be
// quiet; every decoder made in this program is made quiet here, on its way
// from libmpg123 to SDL_mixer.
extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
    using New = mpg123_handle* (*)(const char*, int*);
    static const auto made = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
    static const auto param = [] {
        void* f = dlsym(RTLD_DEFAULT, "mpg123_param2");
        return reinterpret_cast<SetMpg123Param>(f != nullptr ? f : dlsym(RTLD_DEFAULT, "mpg123_param"));
    }();
    if (made == nullptr) {
        if (error != nullptr) {
            *error = MPG123_ERR;
        }
        return nullptr;
    }
    mpg123_handle* handle = made(decoder, error);
    if (handle != nullptr && param != nullptr) {
        param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    }
    return handle;
}
