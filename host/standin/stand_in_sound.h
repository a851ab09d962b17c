// Stand-in sounds for a game without its media, as stand-in art is for
// pictures: a sound for every sound and jingle the game plays and a looping
// tune for its music, each made to fit its name (a swish per attack, a thud
// per hit taken, a falling tone per death, and so on). Every sound is a pure
// function of its name, so the window, the frontend core and the browser's
// exported files all play the same bytes.
//
// This library uses the C++ standard library only: it knows nothing of SDL or
// of any audio device, and hands out plain 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sample rate and channel count of every stand-in.
constexpr int kStandInRate = 22050;
constexpr int kStandInChannels = 1;

// The file name of every stand-in, as --export-sounds writes them: the name
// the game asks for, with ".wav" as its extension ("Attack_Bat.wav",
// "Game_Over.wav", "Music_01.wav").
const std::vector<std::string>& StandInSoundFiles();
// The same sounds by the names the game asks for ("Game_Over.mp3"), in the
// same order.
const std::vector<std::string>& StandInSoundsAsked();

// The stand-in for a path the game plays ("Media\Attack_Bat.wav",
// "Media/Game_Over.mp3"; either slash, any letter case, ".wav" or ".mp3"):
// interleaved 16-bit samples, their rate and channel count. False, with the
// outputs emptied, for a name the game never plays. The music's samples loop
// without a click from the last sample to the first.
bool StandInSound(const std::string& mediaPath, std::vector<std::int16_t>& samples, int& rate, int& channels);

// A 16-bit PCM WAV file holding the samples.
std::vector<std::uint8_t> WavFile(const std::vector<std::int16_t>& samples, int rate, int channels);
// The stand-in for `mediaPath` as a WAV file; empty for a name the game never
// plays.
std::vector<std::uint8_t> StandInWav(const std::string& mediaPath);

// Writes every stand-in into `dir` (which must exist) as a WAV file; false
// with the file that could not be written.
bool ExportStandInSounds(const std::string& dir, std::string& error);
