// Finding the media: the system directory's folder, the one a content file
// lies in, or a pack.
#include "core/core_content.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "core/zip_pack.h"

namespace fs = std::filesystem;

namespace {
bool IsMediaName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower == "media";
}

// A child folder of `dir` whose name is `name` in any letter case.
std::string ChildFolder(const fs::path& dir, const std::string& name) {
    // With the error code, a folder that cannot be opened counts as empty. The name asked for must
    // be in lower case, as only the entry's name is lowered.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        for (char& c : n) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (n == name && e.is_directory(ec)) {
            return e.path().string();
        }
    }
    return {};
}
} // namespace

std::string MediaFolderOf(const std::string& file) {
    const fs::path start = fs::path(file).parent_path();
    // For /games/MEDIA/sound/a.wav the walk passes "sound" and returns /games/MEDIA; for
    // /art/a.png it finds none and /art serves.
    for (fs::path p = start; !p.empty(); p = p.parent_path()) {
        if (IsMediaName(p.filename().string())) {
            return p.string();
        }
        // The root is its own parent, so without this stop the walk would never end.
        if (p == p.parent_path()) {
            break;
        }
    }
    return start.empty() ? std::string(".") : start.string();
}

std::string CoreMediaFolder(const char* content, const std::string& systemDir) {
    // Null and "" both mean no content; named content wins over the system directory.
    if (content != nullptr && *content != '\0') {
        return IsPackPath(content) ? std::string(content) : MediaFolderOf(content);
    }
    if (systemDir.empty()) {
        return {};
    }
    const std::string game = ChildFolder(systemDir, "ravelmoor");
    return game.empty() ? std::string() : ChildFolder(game, "media");
}

bool IsPackPath(const std::string& path) {
    // On a shorter path the subtraction below would wrap round and substr would throw.
    if (path.size() < 4) {
        return false;
    }
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return end == ".zip";
}

bool OpenCoreContent(const char* content, const std::string& systemDir, CoreContent& out, std::string& error) {
    out = CoreContent{};
    if (content != nullptr && *content != '\0') {
        std::error_code ec;
        // The path's bytes are taken as UTF-8; a plain char string would be read in the local code
        // page on Windows.
        const fs::path file(std::u8string(reinterpret_cast<const char8_t*>(content), std::strlen(content)));
        if (!fs::is_regular_file(file, ec)) {
            error = std::string("content ") + content + ": " +
                    (fs::exists(file, ec) ? "it is not a file" : "there is no such file");
            return false;
        }
    }
    out.media = CoreMediaFolder(content, systemDir);
    if (IsPackPath(out.media)) {
        out.pack = ZipPack::Open(out.media, error, out.skipped);
        if (out.pack == nullptr) {
            // A refused pack leaves neither its path nor its skipped lines behind.
            out = CoreContent{};
            return false;
        }
    }
    return true;
}
