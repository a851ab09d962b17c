// What the player's host asks of whatever sounds the game: the window's
// SDL_mixer player, or the frontend core's own mixer.
#pragma once

#include <string>
#include <vector>

class GameSound {
public:
    virtual void playSound(const std::string& path, float volume) = 0;
    virtual void playMusic(const std::string& path, float volume) = 0;
    // Stops what was started under that path, music or sound.
    virtual void stop(const std::string& path) = 0;
    // The sounds the game may play that the media lacks, which play stand-ins.
    virtual std::vector<std::string> standInNames() const = 0;

protected:
    ~GameSound() = default;
};
