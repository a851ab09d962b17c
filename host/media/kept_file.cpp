// Kept files: the XDG paths, the careful read and the atomic write.
#include "media/kept_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "media/text_file.h"

namespace fs = std::filesystem;

namespace {
// The first of NAME.damaged, NAME.damaged-2, ... that is not taken.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".damaged";
    std::error_code ec;
    if (!fs::exists(base, ec)) {
        return base;
    }
    for (int n = 2;; ++n) {
        const std::string name = base + "-" + std::to_string(n);
        if (!fs::exists(name, ec)) {
            return name;
        }
    }
}

KeptFile PutAside(const std::string& path, const std::string& why) {
    KeptFile k;
    const std::string aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        k.state = KeptFile::Untouchable;
        k.warning = path + " " + why + ", and it cannot be moved aside (" + ec.message() +
                    "): starting afresh without writing over it";
    } else {
        k.state = KeptFile::SetAside;
        k.warning = path + " " + why + ": kept as " + aside + ", starting afresh";
    }
    return k;
}
} // namespace

std::string UserFile(const char* variable, const char* underHome, const std::string& name) {
    const char* dir = std::getenv(variable);
    if (dir != nullptr && dir[0] == '/') {
        return (fs::path(dir) / name).string();
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return (fs::path(home) / underHome / name).string();
}

KeptFile ReadKeptFile(const std::string& path,
                      const std::function<bool(const std::string& text, std::string& why)>& check) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        return KeptFile{};
    }
    if (ec || !fs::is_regular_file(status)) {
        KeptFile k;
        k.state = KeptFile::Untouchable;
        k.warning = path + " is not a file the player can read: starting afresh without writing over it";
        return k;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        return PutAside(path, "cannot be read");
    }
    if (size > kKeptFileMostBytes) {
        return PutAside(path, "is larger than " + std::to_string(kKeptFileMostBytes / 1024) + " KB");
    }
    KeptFile k;
    // Through the one bounded reader, so a file that grows as it is read is held to the bound too.
    if (std::string why; !ReadTextFile(path, kKeptFileMostBytes, k.text, why)) {
        return PutAside(path, "cannot be read (" + why + ")");
    }
    std::string why;
    if (!check(k.text, why)) {
        return PutAside(path, "is damaged (" + why + ")");
    }
    k.state = KeptFile::Read;
    return k;
}

bool WriteKeptFile(const std::string& path, std::string_view text, std::string& error) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
    }
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    const bool written =
        std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const int saved = errno;
    if (std::fclose(f) != 0 || !written) {
        error = "cannot write " + temp + ": " + std::strerror(written ? errno : saved);
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot put " + temp + " in place of " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}
