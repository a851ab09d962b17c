// The two kinds of sound file the game's media hold, read from memory in
// blocks of float stereo at the file's own rate: WAV through our own reader
// of RIFF PCM (wav_reader.cpp), MP3 through libmpg123 (mp3_reader.cpp). An
// integer sample is scaled by the power of two of its width, as libsndfile
// scaled it, so that the mix is the same as the frontend core's always was.
// sound_bank.cpp makes the mix's 48,000 Hz stereo of the blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Rates a sound file may have: from 1,000 to 384,000 Hz, so that the mix's
// 48,000 is at most 48 times and at least an eighth of it.
constexpr int kLeastSoundRate = 1000;
constexpr int kMostSoundRate = 384000;
// Channels a sound file may have; the mix hears the first two.
constexpr int kMostSoundChannels = 8;

// A sound file opened for reading. It reads from the bytes it was opened on,
// which must outlive it.
class SoundReader {
public:
    virtual ~SoundReader() = default;
    int rate() const { return rate_; }
    // Frames the file holds, when its header says so exactly (0 when not).
    std::size_t framesKnown() const { return framesKnown_; }
    // Up to `most` frames into `stereo` (interleaved left and right, a mono
    // file's one channel in both), their number in `got`: 0 at the end.
    // False with a short reason for a file that cannot be read on.
    virtual bool read(float* stereo, std::size_t most, std::size_t& got, std::string& error) = 0;

protected:
    int rate_ = 0;
    std::size_t framesKnown_ = 0;
};

// Whether the bytes begin as a RIFF WAVE file does, or as an MP3 (an ID3v2
// tag or an MPEG audio frame's sync).
bool IsWavFile(const std::vector<std::uint8_t>& file);
bool IsMp3File(const std::vector<std::uint8_t>& file);

// A WAV of 8, 16, 24 or 32-bit integer PCM or 32-bit float, plain or
// extensible; null with a short reason. Every length in it is checked
// against the bytes there are: a data chunk that runs past the end of the
// file plays as far as the file goes.
std::unique_ptr<SoundReader> OpenWav(const std::vector<std::uint8_t>& file, std::string& error);
// An MP3 (MPEG audio layer 1, 2 or 3, behind any ID3v2 tag), decoded from
// memory as it is read; null when no frame of it can be decoded.
std::unique_ptr<SoundReader> OpenMp3(const std::vector<std::uint8_t>& file, std::string& error);
