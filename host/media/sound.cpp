// The mixer: chunks and music kept by path, channels remembered per path so
// StopSound can stop exactly what that path started.
#include "media/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
constexpr int kChannels = 24;
}

int SoundPlayer::MixerVolume(float volume) {
    if (!std::isfinite(volume)) {
        return MIX_MAX_VOLUME;
    }
    return static_cast<int>(std::lround(std::clamp(volume / 1000.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

std::string SoundPlayer::Key(const std::string& path) {
    std::string k = path;
    for (char& c : k) {
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return k;
}

bool SoundPlayer::open(std::string& error) {
    if (open_) {
        return true;
    }
    QuietAudioLibraries();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    setLevels(musicLevel_, soundLevel_);
    return true;
}

void SoundPlayer::close() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [k, c] : chunks_) {
        if (c != nullptr) {
            Mix_FreeChunk(c);
        }
    }
    for (auto& [k, m] : music_) {
        if (m != nullptr) {
            Mix_FreeMusic(m);
        }
    }
    chunks_.clear();
    music_.clear();
    channels_.clear();
    currentMusic_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
}

std::string SoundPlayer::locate(const std::string& path) {
    if (auto file = media_.find(path)) {
        return *file;
    }
    if (report_ && media_.isOpen()) {
        report_(path, "no such sound in the media folder");
    }
    return {};
}

Mix_Chunk* SoundPlayer::chunk(const std::string& path) {
    const std::string key = Key(path);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* c = nullptr;
    const std::string file = locate(path);
    if (!file.empty()) {
        c = Mix_LoadWAV(file.c_str()); // WAV and MP3 alike
        if (c == nullptr && report_) {
            report_(path, std::string("cannot decode: ") + Mix_GetError());
        }
    }
    chunks_[key] = c;
    return c;
}

Mix_Music* SoundPlayer::music(const std::string& path) {
    const std::string key = Key(path);
    auto it = music_.find(key);
    if (it != music_.end()) {
        return it->second;
    }
    Mix_Music* m = nullptr;
    const std::string file = locate(path);
    if (!file.empty()) {
        m = Mix_LoadMUS(file.c_str());
        if (m == nullptr && report_) {
            report_(path, std::string("cannot decode: ") + Mix_GetError());
        }
    }
    music_[key] = m;
    return m;
}

void SoundPlayer::playSound(const std::string& path, float volume) {
    if (!open_ || path.empty()) {
        return;
    }
    Mix_Chunk* c = chunk(path);
    if (c == nullptr) {
        return;
    }
    const int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) {
        return; // every channel busy: this one is dropped
    }
    Mix_Volume(channel, MixerVolume(volume));
    std::vector<int>& list = channels_[Key(path)];
    if (std::find(list.begin(), list.end(), channel) == list.end()) {
        list.push_back(channel);
    }
}

void SoundPlayer::playMusic(const std::string& path, float volume) {
    if (!open_ || path.empty()) {
        return;
    }
    Mix_Music* m = music(path);
    if (m == nullptr) {
        return;
    }
    musicVolume_ = volume;
    Mix_VolumeMusic(MixerVolume(volume) * musicLevel_ / 100);
    if (Mix_PlayMusic(m, -1) == 0) {
        currentMusic_ = Key(path);
    }
}

void SoundPlayer::stop(const std::string& path) {
    if (!open_) {
        return;
    }
    const std::string key = Key(path);
    if (key == currentMusic_) {
        Mix_HaltMusic();
        currentMusic_.clear();
    }
    auto it = channels_.find(key);
    if (it == channels_.end()) {
        return;
    }
    auto c = chunks_.find(key);
    for (const int channel : it->second) {
        // Only if the channel still plays this path's sound, not a later one.
        if (c != chunks_.end() && Mix_Playing(channel) && Mix_GetChunk(channel) == c->second) {
            Mix_HaltChannel(channel);
        }
    }
    channels_.erase(it);
}

void SoundPlayer::stopAll() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    channels_.clear();
    currentMusic_.clear();
}

void SoundPlayer::setLevels(int music, int sounds) {
    musicLevel_ = std::clamp(music, 0, 100);
    soundLevel_ = std::clamp(sounds, 0, 100);
    if (open_) {
        Mix_MasterVolume(MIX_MAX_VOLUME * soundLevel_ / 100); // every channel; the music has its own
        Mix_VolumeMusic(MixerVolume(musicVolume_) * musicLevel_ / 100);
    }
}

void SoundPlayer::pause(bool paused) {
    if (!open_) {
        return;
    }
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

int SoundPlayer::channelsPlaying(const std::string& path) const {
    if (!open_) {
        return 0;
    }
    const std::string key = Key(path);
    auto it = channels_.find(key);
    auto c = chunks_.find(key);
    if (it == channels_.end() || c == chunks_.end()) {
        return 0;
    }
    int n = 0;
    for (const int channel : it->second) {
        n += (Mix_Playing(channel) && Mix_GetChunk(channel) == c->second) ? 1 : 0;
    }
    return n;
}

bool SoundPlayer::musicPlaying(const std::string& path) const {
    return open_ && Key(path) == currentMusic_ && Mix_PlayingMusic();
}
