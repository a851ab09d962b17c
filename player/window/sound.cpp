// The window's sound: the bank's samples as SDL_mixer chunks, played in
// place at the bank's own rate, with channels remembered per path so
// StopSound can stop exactly what that path started.
#include "window/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

int SoundPlayer::MixerVolume(float volume) {
    if (!std::isfinite(volume)) {
        return MIX_MAX_VOLUME;
    }
    return static_cast<int>(std::lround(std::clamp(volume / 1000.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME));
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
    // The bank's rate and layout exactly, whatever the device's own: SDL
    // converts for it, and the chunks are the bank's samples as they are.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(kSoundChannels + 1);
    Mix_ReserveChannels(1); // the music's
    open_ = true;
    setLevels(musicLevel_, soundLevel_);
    return true;
}

void SoundPlayer::close() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) {
        if (c != nullptr) {
            Mix_FreeChunk(c); // the samples stay the bank's
        }
    }
    chunks_.clear();
    channels_.clear();
    currentMusic_.clear();
    Mix_CloseAudio();
    open_ = false;
}

int SoundPlayer::standInCount() const {
    return static_cast<int>(standInNames().size());
}

Mix_Chunk* SoundPlayer::chunk(const std::string& path) {
    const std::string key = Key(path);
    if (auto it = chunks_.find(key); it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* c = nullptr;
    if (const PcmSound* sound = bank_.get(path); sound != nullptr && !sound->samples.empty()) {
        // SDL_mixer only reads the samples of a chunk it did not make.
        c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(sound->samples.data())),
                              static_cast<Uint32>(sound->samples.size() * sizeof(std::int16_t)));
    }
    chunks_[key] = c;
    return c;
}

int SoundPlayer::channelVolume(int channel) const {
    const int level = channel == kMusicChannel ? musicLevel_ : soundLevel_;
    return MixerVolume(volumes_[static_cast<std::size_t>(channel)]) * level / 100;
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
    if (channel <= kMusicChannel || channel > kSoundChannels) {
        return; // every channel busy: this one is dropped
    }
    volumes_[static_cast<std::size_t>(channel)] = volume;
    Mix_Volume(channel, channelVolume(channel));
    std::vector<int>& list = channels_[Key(path)];
    if (std::find(list.begin(), list.end(), channel) == list.end()) {
        list.push_back(channel);
    }
}

void SoundPlayer::playMusic(const std::string& path, float volume) {
    if (!open_ || path.empty()) {
        return;
    }
    Mix_Chunk* m = chunk(path);
    if (m == nullptr) {
        return;
    }
    volumes_[kMusicChannel] = volume;
    Mix_Volume(kMusicChannel, channelVolume(kMusicChannel));
    if (Mix_PlayChannel(kMusicChannel, m, -1) == kMusicChannel) {
        currentMusic_ = Key(path);
    }
}

void SoundPlayer::stop(const std::string& path) {
    if (!open_) {
        return;
    }
    const std::string key = Key(path);
    if (key == currentMusic_) {
        Mix_HaltChannel(kMusicChannel);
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
    channels_.clear();
    currentMusic_.clear();
}

void SoundPlayer::setLevels(int music, int sounds) {
    musicLevel_ = std::clamp(music, 0, 100);
    soundLevel_ = std::clamp(sounds, 0, 100);
    if (open_) {
        // What plays now follows at once; what starts later takes them too.
        for (int channel = kMusicChannel; channel <= kSoundChannels; ++channel) {
            Mix_Volume(channel, channelVolume(channel));
        }
    }
}

void SoundPlayer::pause(bool paused) {
    if (!open_) {
        return;
    }
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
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
    return open_ && Key(path) == currentMusic_ && Mix_Playing(kMusicChannel) != 0;
}
