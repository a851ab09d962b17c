// What the core plays with: no content (the stand-ins, or a media folder in
// the frontend's system directory, "ravelmoor/Media"), or a media folder
// named by any file inside it.
#pragma once

#include <functional>
#include <string>

#include "libretro/sound_bank.h"
#include "media/media.h"

// The extensions the frontend offers as content.
constexpr const char* kContentExtensions = "dds|png|wav|mp3";

class CoreContent {
public:
    using Log = std::function<void(const std::string&)>;

    // `path` is the content's file, or null for none; `systemDir` the
    // frontend's system directory, or empty. False with the reason only for
    // content that cannot be used at all.
    bool open(const char* path, const std::string& systemDir, const Log& log, std::string& error);

    const MediaFolder& media() const { return media_; }
    // The sound files' bytes, by the game's paths.
    SoundBank::Source soundSource() const;

private:
    MediaFolder media_;
};

// The media folder a content file lies in: the nearest folder named "Media"
// (in any letter case) above it, else the folder it is in.
std::string MediaFolderOf(const std::string& file);
