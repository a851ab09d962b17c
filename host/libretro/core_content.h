// What the core plays with: no content (the stand-ins, or a media folder in
// the frontend's system directory, "ravelmoor/Media"), a media folder named
// by any file inside it, or a zip art and sound pack.
#pragma once

#include <string>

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
