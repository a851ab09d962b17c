// The player's files on POSIX systems.
#include "media/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

// [SECTION] Reading -------------------------------------------------------------------------
int OpenToRead(const std::string& path) {
    // Without waiting: a pipe with nobody writing to it would hold open()
    // until someone does.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Meant for a mode already known not to be regular: a regular file would come out as "something
// else".
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something else";
}

// [SECTION] Paths ---------------------------------------------------------------------------
std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

std::string ProgramFolder() {
    char buf[PATH_MAX];
    // The link names the running program's own file. readlink() adds no terminator, so the string
    // is built from the returned length; where the link cannot be read, the working folder stands
    // in.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return ".";
    }
    const std::string exe(buf, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    // For example "/opt/player/bin" gives "/opt/player", without the last slash.
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

LinkAt ReadLink(const std::string& path, std::string& target) {
    struct stat st {};
    // lstat() looks at the link itself, where stat() would describe what it leads to. A name that
    // is not there also counts as None.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return LinkAt::None;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    // readlink() cuts a long target without saying so, so a completely filled buffer cannot be
    // told from a cut one and counts as unreadable. `target` is written only for Link.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf) {
        return LinkAt::Unreadable;
    }
    target.assign(buf, static_cast<std::size_t>(n));
    return LinkAt::Link;
}

// [SECTION] Writing -------------------------------------------------------------------------
int CreateNewFile(const std::string& path) {
    // O_EXCL never opens what is there already, a link included. (open()
    // rather than mkstemp() so that a new file gets the umask's mode.)
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

void CopyPermissions(const std::string& like, int fd) {
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    // fchmod() is not narrowed by the umask; a failure leaves the new file's own mode in place.
    if (struct stat old{}; ::stat(like.c_str(), &old) == 0) {
        (void)::fchmod(fd, old.st_mode & 07777);
    }
}

bool SyncFile(int fd) {
    return ::fsync(fd) == 0;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// rename() works only within one file system, so `from` has to be made on the same one as `to`.
// Use SyncFile before it and SyncFolder after it for the replacement to be durable.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// No O_TRUNC, because the caller has yet to learn what it opened; StartWriting empties it. With
// O_NONBLOCK a pipe that has no reader fails at once instead of waiting.
int OpenToWrite(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool StartWriting(int fd) {
    // Clears the O_NONBLOCK set at opening; the access mode and close-on-exec are not changed by
    // F_SETFL. If that fails the file is not emptied.
    return ::fcntl(fd, F_SETFL, 0) == 0 && ::ftruncate(fd, 0) == 0;
}

void RemoveStaleFiles(const std::string& folder, const std::function<bool(std::string_view name)>& match,
                      long seconds) {
    // Each entry looked at and removed relative to the one open folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // From here the list owns `fd`: closedir() closes it, and only the failure path below closes
    // it by hand. It stays usable for fstatat() and unlinkat() meanwhile.
    DIR* list = ::fdopendir(fd);
    if (list == nullptr) {
        ::close(fd);
        return;
    }
    struct timespec now {};
    (void)::clock_gettime(CLOCK_REALTIME, &now);
    const uid_t self = ::geteuid();
    while (const struct dirent* e = ::readdir(list)) {
        if (!match(e->d_name)) {
            continue;
        }
        struct stat st {};
        // The entry's own stat, so a link is seen as a link and skipped. The age must exceed the
        // limit: at 3600 seconds, a file written exactly 3600 ago stays, as does one dated in the
        // future.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != self ||
            now.tv_sec - st.st_mtim.tv_sec <= seconds) {
            continue;
        }
        (void)::unlinkat(fd, e->d_name, 0);
    }
    ::closedir(list);
}

// [SECTION] The lock ------------------------------------------------------------------------
int OpenLockFile(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool LockWhole(int fd) {
    // A signal can interrupt the wait, which is then begun again; any other error gives up with
    // errno set. O_NONBLOCK on the descriptor does not shorten the wait, as flock() heeds only
    // LOCK_NB.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}
