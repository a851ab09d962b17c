// What the core plays with: no content (the stand-ins, or a media folder in
// the frontend's system directory, "ravelmoor/Media"), a media folder named
// by any file inside it, or a zip art and sound pack. Content that cannot be
// played is refused whole, before any game is made of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/media.h"

// The extensions the frontend offers as content.
constexpr const char* kContentExtensions = "zip|dds|png|wav|mp3";

// The media folder a content file lies in: the nearest folder named "Media"
// (in any letter case) above it, else the folder it is in.
std::string MediaFolderOf(const std::string& file);
// The media to play with: the content's pack, or its media folder (`content`
// null for none), or the system directory's "ravelmoor/Media" (matched in any
// letter case), or none ("").
std::string CoreMediaFolder(const char* content, const std::string& systemDir);

// Whether a content path is a zip pack, by its extension.
bool IsPackPath(const std::string& path);

// The content judged and opened.
struct CoreContent {
    std::string media;                     // the media folder or the pack's path; "" for none
    std::shared_ptr<const MediaPack> pack; // the pack, when the content is one
    std::vector<std::string> skipped;      // a line for each entry of the pack left out
};
// The content named by `content` (null: none) with the system directory;
// false with the reason when it cannot be played: a file that is not there,
// or a pack that cannot be read whole.
bool OpenCoreContent(const char* content, const std::string& systemDir, CoreContent& out, std::string& error);
