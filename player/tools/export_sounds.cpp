// ravelmoor-export-sounds: writes every stand-in sound as a WAV file into a
// folder, as `ravelmoor-play --export-sounds` does, from the generator alone
// (the standard library only), so the browser build can ship the same sounds
// without building the player.
//   ravelmoor-export-sounds DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "standin/stand_in_sound.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ravelmoor-export-sounds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "ravelmoor-export-sounds: cannot make folder %s\n", dir.c_str());
        return 2;
    }
    std::string error;
    if (!ExportStandInSounds(dir, error)) {
        std::fprintf(stderr, "ravelmoor-export-sounds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
