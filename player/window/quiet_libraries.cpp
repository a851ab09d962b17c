// Keeping ALSA's own chatter off stderr: it prints a dozen lines when there
// is no sound card, none of which says more than the player's one line ("no
// audio device"). (The MP3 decoder is made quiet where the sound bank makes
// it, and SDL_mixer decodes nothing of ours.)
#include <dlfcn.h>

#include "window/sound.h"

namespace {
// ALSA's error handler: a printf-like function for every complaint.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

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
