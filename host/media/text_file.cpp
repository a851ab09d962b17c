// The player's text-file helpers: the bounded reader and line walking.
#include "media/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

// Whatever this code reads is opened without blocking and then checked through the open
// descriptor, so the file that was judged is the one that gets read. ReadTextFile gathers its
// bytes in blocks up to the caller's bound, and ReadWholeFile does the same with a fixed bound and
// drops the reason. Failures are worded from errno or from KindOf and Megabytes.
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

namespace {

// Opens without waiting: a pipe with nobody writing to it would hold open()
// until someone does.
int OpenRegular(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The reason is taken before the close below, which may set errno itself.
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}
} // namespace

// The shift rounds down, so 4194304 bytes give "4 MB" and 1.5 MB would give "1 MB".
std::string Megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

bool IsRegularFile(const std::string& path, std::string& error) {
    const int fd = OpenRegular(path, error);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool ReadTextFile(const std::string& path, std::size_t most, std::string& out, std::string& error) {
    const int fd = OpenRegular(path, error);
    if (fd < 0) {
        return false;
    }
    // A failed open leaves `out` as the caller had it; any later failure empties it.
    out.clear();
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::strerror(errno);
            break;
        }
        if (n == 0) {
            ::close(fd);
            return true;
        }
        // Tested before appending, so `out` never outgrows the bound: exactly `most` bytes pass,
        // one more fails.
        if (out.size() + static_cast<std::size_t>(n) > most) {
            error = "it is larger than " + Megabytes(most) + ", the most such a file may hold";
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.clear();
    return false;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::string ignored;
    return ReadTextFile(path, kMostTextFileBytes, out, ignored);
}
