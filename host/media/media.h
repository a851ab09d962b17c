// media/: the player's files: finding the media, DDS and PNG pictures, sound,
// the strings table and its text drawn, and the helpers for text files.
//
// Finding the game's media files. The game names them by relative paths such
// as "Media\KV_Tobrin.dds" (either slash); the player looks them up in one
// media folder, matching every name without regard to letter case, and
// never outside that folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The parts of a media path below the media folder: the leading "Media"
// part is dropped, empty and "." parts are skipped. Nothing for a path that
// could leave the folder (absolute, a drive letter, any "..").
std::optional<std::vector<std::string>> MediaPathParts(const std::string& path);

// The same path with its extension replaced (".png" for art packs).
std::string WithExtension(const std::string& path, const std::string& extension);

// The first `most` bytes of a file, or all of a shorter one; false if it
// cannot be opened or read.
bool ReadFileStart(const std::string& path, std::size_t most, std::vector<std::uint8_t>& out);

// Media files held elsewhere than in a folder (a zip art and sound pack):
// its entries by their media paths, and their bytes.
class MediaPack {
public:
    virtual ~MediaPack() = default;
    // The entry a media path names, given as its parts below the media
    // folder in lower case and joined by "/", if the pack has it.
    virtual std::optional<std::string> find(const std::string& lowerPath) const = 0;
    // The first `most` bytes of an entry, or all of a shorter one; false
    // with a one-line reason.
    virtual bool read(const std::string& entry, std::size_t most, std::vector<std::uint8_t>& out,
                      std::string& error) const = 0;
};

class MediaFolder {
public:
    // No folder: every lookup fails, and the game runs on stand-ins.
    MediaFolder() = default;

    // Opens `dir`; false with a one-line reason if it is not a readable folder.
    bool open(const std::string& dir, std::string& error);
    // Or a pack, named `name` in messages, in place of a folder.
    void openPack(std::shared_ptr<const MediaPack> pack, const std::string& name);
    bool isOpen() const { return !root_.empty(); }
    bool isPack() const { return pack_ != nullptr; }
    const std::string& root() const { return root_; }

    // The file a media path names, if it exists inside the folder. A name
    // that is there but cannot be used (a folder, a pipe, a link leading out
    // of the folder or to nothing) gives nothing, with the reason in
    // `skipped` if asked.
    std::optional<std::string> find(const std::string& mediaPath, std::string* skipped = nullptr) const;
    // The first `most` bytes of a file that find() gave, from the folder or
    // the pack; false with a one-line reason.
    bool readStart(const std::string& file, std::size_t most, std::vector<std::uint8_t>& out, std::string& error) const;

private:
    // Lower-cased names to the names on disk, one listing per folder.
    const std::map<std::string, std::string>& listing(const std::string& dir) const;

    std::string root_;     // as given, for messages and joining
    std::string realRoot_; // resolved, for the containment check
    std::shared_ptr<const MediaPack> pack_;
    mutable std::map<std::string, std::map<std::string, std::string>> listings_;
};

// The default media folder: "Media" beside the program, then "Media" in the
// working directory; empty if neither exists.
std::string DefaultMediaFolder();
// The folder the running program lives in.
std::string ProgramFolder();
