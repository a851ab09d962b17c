// The settings file: its lines, the command line over it, and keeping it.
#include "settings.h"

#include <cstdlib>

#include "media/kept_file.h"
#include "media/text_file.h"

namespace {
bool Number(const std::string& s, int low, int high, int& out) {
    // Only digits, so a sign or a blank is refused, and at most six of them, which keeps atoi from
    // overflowing. Leading zeros count: "0000100" is refused.
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int v = std::atoi(s.c_str());
    if (v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

// Upper and lower case are alike; a word outside both lists leaves out as it was.
bool YesNo(const std::string& s, bool& out) {
    const std::string v = Lower(s);
    if (v == "yes" || v == "on" || v == "true") {
        out = true;
    } else if (v == "no" || v == "off" || v == "false") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// "W x H", with or without the spaces.
bool Size(const std::string& s, int& w, int& h) {
    // Searching the lowered copy lets "1280X720" through as well. For "1280 x 720" the parts are
    // "1280 " and " 720", which Trim cleans before Number sees them.
    const std::size_t x = Lower(s).find('x');
    return x != std::string::npos && Number(Trim(s.substr(0, x)), 200, 16384, w) &&
           Number(Trim(s.substr(x + 1)), 150, 16384, h);
}
} // namespace

bool ParseSettings(const std::string& text, Settings& out, std::string& why, std::vector<std::string>* unknown) {
    // Lines fill a local copy, so one bad line leaves the caller's settings whole instead of half
    // changed. Names not found in the text keep their defaults.
    Settings s;
    why.clear();
    ForEachSettingLine(text, [&](int number, const std::string& name, const std::string& value, bool hasEquals) {
        // The callback cannot end the walk over the lines, so the rest are passed over and the
        // first error is the one kept.
        if (!why.empty()) {
            return;
        }
        const std::string n = Lower(name);
        bool ok = true;
        if (!hasEquals) {
            ok = false;
        } else if (n == "music-volume") {
            ok = Number(value, 0, 100, s.musicVolume);
        } else if (n == "sound-volume") {
            ok = Number(value, 0, 100, s.soundVolume);
        } else if (n == "mute") {
            ok = YesNo(value, s.mute);
        } else if (n == "scale") {
            ok = Number(value, 1, 8, s.scale);
        } else if (n == "window") {
            ok = Size(value, s.windowWidth, s.windowHeight);
        } else if (unknown != nullptr) {
            // An unknown name is reported but is no error, so the rest of the file still counts.
            unknown->push_back(name);
        }
        if (!ok) {
            why = "line " + std::to_string(number) + ": " +
                  (hasEquals ? "cannot use \"" + value + "\" for " + name : std::string("expected NAME = VALUE"));
        }
    });
    if (!why.empty()) {
        return false;
    }
    out = s;
    return true;
}

std::string SettingsText(const Settings& s) {
    std::string t = "# ravelmoor-play's settings, kept between runs; options on the command line win.\n";
    t += "music-volume = " + std::to_string(s.musicVolume) + "\n";
    t += "sound-volume = " + std::to_string(s.soundVolume) + "\n";
    t += std::string("mute = ") + (s.mute ? "yes" : "no") + "\n";
    t += "scale = " + std::to_string(s.scale) + "\n";
    // A size of 0 means the scale decides. Writing it out would make the next read fail, since
    // Size takes no width under 200.
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        t += "window = " + std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight) + "\n";
    }
    return t;
}

void ApplySettings(const Settings& s, Options& o) {
    if (!o.musicVolumeGiven) {
        o.musicVolume = s.musicVolume;
    }
    if (!o.soundVolumeGiven) {
        o.soundVolume = s.soundVolume;
    }
    // Either side can mute; a kept "no" does not undo --mute.
    o.mute = o.mute || s.mute;
    // The kept window size goes with the kept scale: after --scale 2 both are left out, or the old
    // size would win over the scale asked for.
    if (!o.scaleGiven) {
        o.scale = s.scale;
        o.windowWidth = s.windowWidth;
        o.windowHeight = s.windowHeight;
    }
}

std::string DefaultSettingsPath() {
    return UserFile("XDG_CONFIG_HOME", ".config", "ravelmoor/settings");
}

void KeptSettings::read(const std::string& path, std::vector<std::string>& warnings) {
    path_ = path;
    // Reset before the early return, so without a path the defaults hold and keep() writes
    // nothing.
    read_ = Settings{};
    writable_ = false;
    if (path.empty()) {
        return;
    }
    std::vector<std::string> unknown;
    const KeptFile file = ReadKeptFile(path, [&](const std::string& text, std::string& why) {
        unknown.clear();
        // On a refused text read_ still holds the defaults.
        return ParseSettings(text, read_, why, &unknown);
    });
    if (!file.warning.empty()) {
        warnings.push_back(file.warning);
    }
    for (const std::string& name : unknown) {
        warnings.push_back(path + ": passing over \"" + name + "\", which this player does not know");
    }
    writable_ = file.writable();
}

bool KeptSettings::keep(const Settings& now, std::string& error) const {
    // Having nothing to write, or not being allowed to, counts as success, and error is not
    // touched.
    if (!writable_ || now == read_) {
        return true;
    }
    return WriteKeptFile(path_, SettingsText(now), error);
}
