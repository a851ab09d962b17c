// The frontend core's mixer allocates nothing once each sound has been
// decoded: ten minutes of frames, with the game's sounds started, overlapping
// and stopped, the music looping, and the voices saved, checked and loaded
// after every frame, are counted through a replaced global operator new, and
// the count must stay at 0.
#include <cstdio>
#include <string>
#include <vector>

#include "core/mixer.h"
#include "counting_new.h"
#include "media/media.h"
#include "media/sound_bank.h"
#include "standin/stand_in_sound.h"

int main() {
    if (!AllocationCounterWorks()) {
        std::fprintf(stderr, "the allocation counter is not in effect\n");
        return 1;
    }
    const MediaFolder none; // the stand-ins, decoded as a pack's or folder's sounds are
    SoundBank bank(none, nullptr);
    Mixer mixer(bank);
    std::vector<std::string> paths;
    for (const std::string& name : StandInSoundsAsked()) {
        paths.push_back("Media\\" + name);
        bank.get(paths.back()); // decoded once, before the count
    }
    const std::string music = "Media\\Music_01.mp3";
    std::vector<std::int16_t> out(kFramesPerRun * 2);
    std::vector<std::uint8_t> state(Mixer::kStateBytes);
    mixer.setLevels(80, 90);
    AllocationCounting() = true;
    mixer.playMusic(music, 700);
    long heard = 0;
    for (int f = 0; f < 36000; ++f) {
        if (f % 7 == 0) {
            mixer.playSound(paths[static_cast<std::size_t>(f / 7) % paths.size()], 1000);
        }
        if (f % 50 == 0) {
            mixer.stop(paths[static_cast<std::size_t>(f / 50) % paths.size()]);
        }
        mixer.mix(out.data(), kFramesPerRun);
        heard += out[0] != 0 ? 1 : 0;
        mixer.save(state.data());
        if (!mixer.check(state.data()) || !mixer.load(state.data())) {
            AllocationCounting() = false;
            std::fprintf(stderr, "frame %d: the voices did not save and load back\n", f);
            return 1;
        }
    }
    mixer.stop(music);
    mixer.stopAll();
    AllocationCounting() = false;
    std::printf("36000 frames (%ld heard), %llu allocations after the sounds were decoded\n", heard, AllocationCount());
    return AllocationCount() == 0 && heard > 0 && mixer.voicesPlaying(music) == 0 ? 0 : 1;
}
