// The player's settings kept between window runs, in
// $XDG_CONFIG_HOME/ravelmoor/settings (or under ~/.config), one
// "name = value" a line:
//
//     music-volume = 80     0 to 100
//     sound-volume = 100    0 to 100
//     mute = no             yes or no
//     scale = 1             the window as a multiple of 800 x 600, 1 to 8
//     window = 1024 x 768   the window's last size, over the scale
//
// Options on the command line win over the file. The window writes back what
// the player changed while playing (the volume keys, M, the window's size).
// Names the player does not know are passed over; a file it cannot read or
// with a value it cannot use is moved aside, and the defaults are used.
#pragma once

#include <string>
#include <vector>

#include "options.h"

struct Settings {
    int musicVolume = 100, soundVolume = 100;
    bool mute = false;
    int scale = 1;
    int windowWidth = 0, windowHeight = 0; // 0: the scale's size
    bool operator==(const Settings&) const = default;
};

// False with "line N: why" for a line it cannot use; names it does not know
// go to `unknown`.
bool ParseSettings(const std::string& text, Settings& out, std::string& why, std::vector<std::string>* unknown);
std::string SettingsText(const Settings& s);
// The settings under whatever the command line gave.
void ApplySettings(const Settings& s, Options& o);
std::string DefaultSettingsPath();

// The settings file of a window run: read once at the start, written back at
// the end if the player changed something.
class KeptSettings {
public:
    // Reads `path` ("" keeps nothing); the warnings are one line each.
    void read(const std::string& path, std::vector<std::string>& warnings);
    const Settings& settings() const { return read_; }
    // Writes `now` if it differs from what was read; false with a reason.
    bool keep(const Settings& now, std::string& error) const;

private:
    std::string path_;
    Settings read_;
    bool writable_ = false;
};
