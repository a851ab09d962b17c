// Kept files: the XDG paths, the careful read, the checks every output
// has, the atomic write and the lock.
//
// [SECTION] Links, folders and temporary files
// [SECTION] Paths and checks
// [SECTION] Reading
// [SECTION] Writing
// [SECTION] The lock
#include "media/kept_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "media/file_system.h"
#include "media/text_file.h"

namespace fs = std::filesystem;

// [SECTION] Links, folders and temporary files -----------------------------------------------
namespace {
// More links than this in a row are a loop.
constexpr int kMostLinks = 40;

// The name a write to `path` replaces: links followed to the last name in
// the chain, which need not be there yet. False with a reason for a loop.
bool FollowLinks(const std::string& path, std::string& target, std::string& why) {
    std::string at = path;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        std::string held;
        const LinkAt link = ReadLink(at, held);
        if (link == LinkAt::None) {
            target = at;
            return true;
        }
        if (link == LinkAt::Unreadable) {
            why = "it is a link that cannot be read";
            return false;
        }
        fs::path next(held);
        at = (next.is_relative() ? fs::path(at).parent_path() / next : next).string();
    }
    why = "it is a loop of links";
    return false;
}

bool MakeFolder(const fs::path& folder, std::string& why) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) {
        return true;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        why = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// A temporary file's name: NAME, this mark, and twelve lower-case hex digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryDigits = 12;

// A new file beside `target` under a name no other run has (NAME.tmp-
// and twelve hex digits), made by this call alone: what is there already,
// a link included, is never opened, so a leftover of a run that was killed
// or a link planted under the name is passed by, never written through.
int CreateTemporary(const std::string& target, std::string& temp, std::string& why) {
    thread_local std::mt19937_64 draw{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                      static_cast<std::uint64_t>(::getpid())};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        // 48 bits: the twelve digits of the name.
        std::snprintf(suffix, sizeof suffix, "%0*llx", static_cast<int>(kTemporaryDigits),
                      static_cast<unsigned long long>(draw() & 0xffffffffffffULL));
        temp = target + std::string(kTemporaryMark) + suffix;
        const int fd = CreateNewFile(temp);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            why = "cannot make a temporary file beside it: " + std::string(std::strerror(errno));
            return -1;
        }
    }
    why = "cannot make a temporary file beside it: every name tried is taken";
    return -1;
}

// Whether `entry` is a temporary name CreateTemporary makes for `name`.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() != name.size() + kTemporaryMark.size() + kTemporaryDigits || !entry.starts_with(name) ||
        entry.substr(name.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    for (const char c : entry.substr(name.size() + kTemporaryMark.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A writer killed between making its temporary file and the rename leaves it
// beside the file. The next write of the same file removes those untouched
// for longer than this: a write in progress is never that slow.
constexpr long kStaleTemporarySeconds = 60;

// Removes the stale temporary files of `target` in its folder: regular files
// of this user alone, by their own entry, never through a link (file_system.h).
void RemoveStaleTemporaries(const std::string& target) {
    const fs::path t(target);
    const std::string name = t.filename().string();
    RemoveStaleFiles(
        t.parent_path().string(), [&name](std::string_view entry) { return IsTemporaryOf(entry, name); },
        kStaleTemporarySeconds);
}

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

// [SECTION] Paths and checks ------------------------------------------------------------------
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

std::string OutputProblem(const std::string& path) {
    if (!path.empty() && path.back() == '/') {
        return "it names a folder";
    }
    std::string target, why;
    if (!FollowLinks(path, target, why)) {
        return why;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        return S_ISREG(st.st_mode) ? std::string() : std::string("it is ") + KindOf(st.st_mode);
    }
    if (errno != ENOENT && errno != ENOTDIR) {
        return std::strerror(errno);
    }
    if (target != path) {
        return "it is a link that leads to nothing";
    }
    // Not there yet: the nearest folder on its way that is there must be a folder.
    for (fs::path dir = fs::path(target).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (::stat(dir.string().c_str(), &st) == 0) {
            return S_ISDIR(st.st_mode) ? std::string() : dir.string() + " is not a folder";
        }
        if (dir == dir.parent_path()) {
            break;
        }
    }
    return {};
}

// [SECTION] Reading ---------------------------------------------------------------------------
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

// [SECTION] Writing ---------------------------------------------------------------------------
bool WriteKeptFile(const std::string& path, std::string_view text, std::string& error, const std::string& what) {
    return WriteKeptFileWith(
        path,
        [&](std::FILE* f, std::string& why) {
            if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
                why = std::strerror(errno != 0 ? errno : EIO);
                return false;
            }
            return true;
        },
        error, what);
}

bool WriteKeptFileWith(const std::string& path, const std::function<bool(std::FILE* file, std::string& why)>& write,
                       std::string& error, const std::string& what) {
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + (what.empty() ? std::string() : what + " ") + path + ": " + why;
        return false;
    };
    std::string target, why;
    if (const std::string problem = OutputProblem(path); !problem.empty()) {
        return fail(problem);
    }
    if (!FollowLinks(path, target, why)) {
        return fail(why);
    }
    const fs::path folder = fs::path(target).parent_path();
    if (!MakeFolder(folder, why)) {
        return fail(why);
    }
    RemoveStaleTemporaries(target);
    std::string temp;
    const int fd = CreateTemporary(target, temp, why);
    if (fd < 0) {
        return fail(why);
    }
    // A file written over keeps who may read it.
    CopyPermissions(target, fd);
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(why);
    }
    errno = 0;
    bool ok = write(f, why);
    if (ok && (std::fflush(f) != 0 || std::ferror(f) != 0 || !SyncFile(::fileno(f)))) {
        ok = false;
        why = std::strerror(errno != 0 ? errno : EIO);
    }
    errno = 0;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = std::strerror(errno != 0 ? errno : EIO);
    }
    // Looked at again at the last moment: a folder or a device put there
    // while the file was written is not replaced either.
    if (const std::string problem = ok ? OutputProblem(path) : std::string(); !problem.empty()) {
        ok = false;
        why = problem;
    }
    if (ok && !MoveIntoPlace(temp, target)) {
        ok = false;
        why = std::string("cannot put it in place: ") + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(why);
    }
    // So that the rename itself survives a power cut.
    SyncFolder(folder.string());
    return true;
}

std::FILE* OpenOutputFile(const std::string& path, std::string& error) {
    std::string target;
    error = OutputProblem(path);
    if (!error.empty() || !FollowLinks(path, target, error) || !MakeFolder(fs::path(target).parent_path(), error)) {
        return nullptr;
    }
    // Not emptied, and not waited on, until it is known to be a regular file.
    const int fd = OpenToWrite(target);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = std::string("it is ") + KindOf(st.st_mode);
    } else if (!StartWriting(fd)) {
        error = std::strerror(errno);
    } else if (std::FILE* f = ::fdopen(fd, "wb"); f != nullptr) {
        return f;
    } else {
        error = std::strerror(errno);
    }
    ::close(fd);
    return nullptr;
}

// [SECTION] The lock --------------------------------------------------------------------------
KeptFileLock::~KeptFileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool KeptFileLock::take(const std::string& path, std::string& error) {
    std::string target, why;
    if (!FollowLinks(path, target, why)) {
        error = "cannot lock " + path + ": " + why;
        return false;
    }
    // Beside the file itself, so that players reaching it through a link lock the same one.
    const std::string lock = target + ".lock";
    const auto fail = [&](const std::string& reason) {
        error = "cannot lock " + path + " (" + lock + "): " + reason;
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return false;
    };
    if (!MakeFolder(fs::path(lock).parent_path(), why)) {
        return fail(why);
    }
    fd_ = OpenLockFile(lock);
    if (fd_ < 0) {
        return fail(errno == ELOOP ? std::string("it is a link") : std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(std::string("it is ") + KindOf(st.st_mode));
    }
    if (!LockWhole(fd_)) {
        return fail(std::strerror(errno));
    }
    return true;
}
