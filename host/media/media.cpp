// Media lookup: safe relative paths, case-blind names, one folder listing
// cached per folder.
#include "media/media.h"

#include "media/text_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

// Turns a path written by the game into a file under one root folder, or into an entry of a pack,
// and reads its first bytes. open() or openPack() picks the source and empties the cached
// listings; find() then splits the path with MediaPathParts() and either asks the pack or walks
// down the disk one listing at a time. What find() returns is what readStart() expects, from the
// same source. Listings are read on first use and kept, so a file added later to a listed folder
// stays unseen until a source is opened again.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty when the path does not resolve; find() takes that as a dead link, and an empty realRoot_
// makes find() refuse each file on disk.
std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}
} // namespace

std::optional<std::vector<std::string>> MediaPathParts(const std::string& path) {
    // A NUL would cut the path short at c_str(), so the name checked and the name opened would
    // differ.
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::string part;
    // Runs at each slash and once more after the loop, for the last part: "Media\.\Art//a.dds"
    // ends as "Art" and "a.dds".
    auto flush = [&]() -> bool {
        if (part == "..") {
            return false;
        }
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!flush()) {
                return std::nullopt;
            }
        } else {
            part += c;
        }
    }
    if (!flush()) {
        return std::nullopt;
    }
    if (!parts.empty() && Lower(parts.front()) == "media") {
        parts.erase(parts.begin());
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "art.v2/a" becomes "art.v2/a.png", not
    // "art.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + extension;
    }
    return path.substr(0, dot) + extension;
}

bool ReadFileStart(const std::string& path, std::size_t most, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // No more room than the file has: a header may claim a far larger picture.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear(); // a pipe neither seeks nor needs to
    // tellg() gives -1 where the file cannot seek, and `most` then stays as asked.
    if (size >= 0 && static_cast<std::uintmax_t>(size) < most) {
        most = static_cast<std::size_t>(size);
    }
    out.resize(most);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(most));
    out.resize(static_cast<std::size_t>(in.gcount()));
    // Reaching the end early sets the fail bit too, so only the bad bit counts as an error; the
    // resize has already cut the buffer to what came.
    return !in.bad();
}

bool MediaFolder::open(const std::string& dir, std::string& error) {
    if (!IsFolder(dir)) {
        error = "media folder " + dir + " is not a folder";
        return false;
    }
    // Opened only to prove it can be listed, since stat() succeeds without read permission. On
    // either failure the earlier source stays in place.
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        error = "media folder " + dir + " cannot be read";
        return false;
    }
    closedir(d);
    root_ = dir;
    realRoot_ = RealPath(dir);
    listings_.clear();
    pack_.reset();
    return true;
}

// `name` must not be empty, since isOpen() looks only at root_.
void MediaFolder::openPack(std::shared_ptr<const MediaPack> pack, const std::string& name) {
    root_ = name;
    realRoot_.clear();
    listings_.clear();
    pack_ = std::move(pack);
}

bool MediaFolder::readStart(const std::string& file, std::size_t most, std::vector<std::uint8_t>& out,
                            std::string& error) const {
    if (pack_ != nullptr) {
        return pack_->read(file, most, out, error);
    }
    if (!ReadFileStart(file, most, out)) {
        error = "cannot read " + file;
        return false;
    }
    return true;
}

const std::map<std::string, std::string>& MediaFolder::listing(const std::string& dir) const {
    auto it = listings_.find(dir);
    if (it != listings_.end()) {
        return it->second;
    }
    // The entry is made before the folder is opened, so one that cannot be read is cached as
    // empty. Map nodes do not move, so the reference outlives later insertions, until the listings
    // are cleared.
    std::map<std::string, std::string>& names = listings_[dir];
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                // Two names that differ only in case: the first in byte order wins,
                // whatever order the folder lists them in.
                auto [slot, added] = names.emplace(Lower(name), name);
                if (!added && name < slot->second) {
                    slot->second = name;
                }
            }
        }
        closedir(d);
    }
    return names;
}

std::optional<std::string> MediaFolder::find(const std::string& mediaPath, std::string* skipped) const {
    if (!isOpen()) {
        return std::nullopt;
    }
    const auto parts = MediaPathParts(mediaPath);
    if (!parts) {
        return std::nullopt;
    }
    if (pack_ != nullptr) {
        std::string lower;
        for (const std::string& part : *parts) {
            if (!lower.empty()) {
                lower += '/';
            }
            lower += Lower(part);
        }
        return pack_->find(lower);
    }
    std::string at = root_;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const auto& names = listing(at);
        auto it = names.find(Lower((*parts)[i]));
        if (it == names.end()) {
            return std::nullopt;
        }
        at += "/" + it->second;
    }
    auto skip = [&](const std::string& why) -> std::optional<std::string> {
        if (skipped != nullptr) {
            *skipped = at + ": " + why;
        }
        return std::nullopt;
    };
    // A link inside the folder must not lead out of it.
    const std::string real = RealPath(at);
    if (real.empty()) {
        return skip("it is a link that leads nowhere");
    }
    // A bare prefix test is not enough: with the root "/g/Media", "/g/Media2/a.dds" also begins
    // with it, but has '2' where a '/' must follow. The root "/" already ends in its slash.
    const bool inside = !realRoot_.empty() && real.compare(0, realRoot_.size(), realRoot_) == 0 &&
                        (realRoot_ == "/" || real.size() == realRoot_.size() || real[realRoot_.size()] == '/');
    if (!inside) {
        return skip("it is a link that leads out of the media folder");
    }
    std::string why;
    if (!IsRegularFile(real, why)) {
        return skip(why);
    }
    return at;
}

std::string ProgramFolder() {
    char buf[PATH_MAX];
    // readlink() adds no terminator, so the string is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return ".";
    }
    const std::string exe(buf, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

std::string DefaultMediaFolder() {
    const std::string beside = ProgramFolder() + "/Media";
    if (IsFolder(beside)) {
        return beside;
    }
    if (IsFolder("Media")) {
        return "Media";
    }
    // An installed tree keeps an art pack with its data (share/ravelmoor/Media).
    const std::string installed = ProgramFolder() + "/" + RAVELMOOR_INSTALLED_DATA + "/Media";
    if (IsFolder(installed)) {
        return installed;
    }
    return {};
}
