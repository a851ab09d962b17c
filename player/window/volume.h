// The player's volume in the window: music and sounds from 0 to 100, turned
// down and up together a step at a time, and the mute.
#pragma once

class SoundPlayer;

struct Volume {
    static constexpr int kStep = 10;
    int music = 100, sound = 100; // 0 to 100
    bool muted = false;

    // Both a step down or up (within 0 to 100); either brings the sound back.
    void softer();
    void louder();
    void toggleMute() { muted = !muted; }
    void applyTo(SoundPlayer& sound) const;
};
