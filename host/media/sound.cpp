// The mixer: chunks and music kept by path, channels remembered per path so
// StopSound can stop exactly what that path started.
#include "media/sound.h"

#include "standin/stand_in_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {
// Also the most sounds that can overlap; playSound drops one more.
constexpr int kChannels = 24;
}

// 1000 gives 128 and 500 gives 64; negative volumes give 0 and those above 1000 stay at 128. NaN
// has to be caught first, because clamp would let it through to lround.
int SoundPlayer::MixerVolume(float volume) {
    if (!std::isfinite(volume)) {
        return MIX_MAX_VOLUME;
    }
    return static_cast<int>(std::lround(std::clamp(volume / 1000.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Every map here and currentMusic_ use this key, so "Media\A.wav" and "media/a.wav" share one
// entry. A leading "Media/" is not dropped: "a.wav" has a key of its own.
std::string SoundPlayer::Key(const std::string& path) {
    std::string k = path;
    for (char& c : k) {
        c = c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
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
    // Levels set before the device was open were only stored; they reach the mixer here, which
    // needs open_ to be true already.
    setLevels(musicLevel_, soundLevel_);
    return true;
}

void SoundPlayer::close() {
    if (!open_) {
        return;
    }
    // Playback stops before anything is freed, and chunks and music are freed before the mixer
    // closes.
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
    musicBytes_.clear();
    channels_.clear();
    currentMusic_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
}

std::optional<std::string> SoundPlayer::file(const std::string& path) const {
    if (auto found = media_.find(path)) {
        return found;
    }
    // With no file of the exact name, "Game_Over.mp3" is tried as "Game_Over.wav" and then as
    // "Game_Over.mp3".
    const std::string stem = WithExtension(path, "");
    for (const char* extension : {".wav", ".mp3"}) {
        if (auto found = media_.find(stem + extension)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SoundPlayer::standInNames() const {
    std::vector<std::string> names;
    for (const std::string& name : StandInSoundsAsked()) {
        if (!file("Media/" + name)) {
            names.push_back(name);
        }
    }
    return names;
}

int SoundPlayer::standInCount() const {
    return static_cast<int>(standInNames().size());
}

std::string SoundPlayer::locate(const std::string& path) {
    if (auto found = file(path)) {
        return *found;
    }
    return {};
}

std::vector<std::uint8_t> SoundPlayer::standIn(const std::string& path, const std::string& why) {
    std::vector<std::uint8_t> wav = StandInWav(path);
    if (wav.empty()) {
        if (report_ && !why.empty()) {
            report_(path, why);
        } else if (report_ && media_.isOpen()) {
            report_(path, "no such sound in the media folder");
        }
        return {};
    }
    if (report_ && !why.empty()) {
        report_(path, why + "; playing its stand-in");
    }
    return wav;
}

Mix_Chunk* SoundPlayer::chunk(const std::string& path) {
    const std::string key = Key(path);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* c = nullptr;
    const std::string found = locate(path);
    std::string why;
    if (!found.empty()) {
        c = Mix_LoadWAV(found.c_str()); // WAV and MP3 alike
        if (c == nullptr) {
            why = std::string("cannot decode: ") + Mix_GetError();
        }
    }
    if (c == nullptr) {
        const std::vector<std::uint8_t> wav = standIn(path, why);
        if (!wav.empty()) {
            // The chunk is fully decoded before this returns, so the local `wav` may go
            // afterwards. The final 1 makes the mixer close the SDL_RWops.
            c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        }
    }
    // A null is stored too, so a path that failed is not looked up or reported again until close()
    // empties the cache.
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
    const std::string found = locate(path);
    std::string why;
    if (!found.empty()) {
        m = Mix_LoadMUS(found.c_str());
        if (m == nullptr) {
            why = std::string("cannot decode: ") + Mix_GetError();
        }
    }
    if (m == nullptr) {
        std::vector<std::uint8_t> wav = standIn(path, why);
        if (!wav.empty()) {
            // The music is read from memory as it plays, so its bytes stay.
            std::vector<std::uint8_t>& kept = musicBytes_[key] = std::move(wav);
            // Reads from the map's copy, whose address stays put while other entries are added.
            m = Mix_LoadMUS_RW(SDL_RWFromConstMem(kept.data(), static_cast<int>(kept.size())), 1);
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
    // -1 takes any free channel, and 0 means no repeats.
    const int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) {
        return; // every channel busy: this one is dropped
    }
    // A channel keeps the volume of its last sound, so it is set at each start. The player's sound
    // level is not mixed in here, since the master volume applies it.
    Mix_Volume(channel, MixerVolume(volume));
    std::vector<int>& list = channels_[Key(path)];
    // Channels are reused, so the same number may come back for this path; listing it twice would
    // make channelsPlaying count it twice.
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
    // Kept before scaling, so that setLevels can work out the volume again. A volume of 500 at
    // music level 50 gives 64 * 50 / 100 = 32.
    musicVolume_ = volume;
    Mix_VolumeMusic(MixerVolume(volume) * musicLevel_ / 100);
    if (Mix_PlayMusic(m, -1) == 0) {
        currentMusic_ = Key(path);
    }
}

// One path may have been started both as music and as a sound; both are stopped.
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
    // If channel 3 played this path, finished and now plays another, it is still in this list, but
    // its chunk differs and it is left alone.
    for (const int channel : it->second) {
        // Only if the channel still plays this path's sound, not a later one.
        if (c != chunks_.end() && Mix_Playing(channel) && Mix_GetChunk(channel) == c->second) {
            Mix_HaltChannel(channel);
        }
    }
    channels_.erase(it);
}

// Decoded chunks and music stay cached, so the next play needs no loading.
void SoundPlayer::stopAll() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    channels_.clear();
    currentMusic_.clear();
}

// Out-of-range levels are clamped. While closed they are only stored, for open() to apply.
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

// A paused channel still counts, because Mix_Playing does not look at pausing.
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

// The key names the music started last, even if it has since ended, so the mixer is asked as well.
bool SoundPlayer::musicPlaying(const std::string& path) const {
    return open_ && Key(path) == currentMusic_ && Mix_PlayingMusic();
}
