// The volume steps and the mute, handed to the mixer.
#include "window/volume.h"

#include <algorithm>

#include "window/sound.h"

void Volume::softer() {
    music = std::max(0, music - kStep);
    sound = std::max(0, sound - kStep);
    muted = false;
}

void Volume::louder() {
    music = std::min(100, music + kStep);
    sound = std::min(100, sound + kStep);
    muted = false;
}

void Volume::applyTo(SoundPlayer& player) const {
    player.setLevels(muted ? 0 : music, muted ? 0 : sound);
}
