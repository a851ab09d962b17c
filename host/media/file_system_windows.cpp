// The player's files on Windows: the C run-time's descriptors and the
// system's own calls where it has no POSIX one. Paths go to the system as
// the C run-time's narrow calls pass them, so every file of the player is
// named the same way. Windows has no sockets or permission bits on files (a
// new file takes its folder's), and a rename is made durable by the call
// itself.
#include "media/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

namespace {
// errno for the system's last error, for the callers' messages.
void SetErrno() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        errno = EEXIST;
        break;
    default:
        errno = EIO;
        break;
    }
}

bool IsLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string Forward(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
} // namespace

// [SECTION] Reading -------------------------------------------------------------------------
int OpenToRead(const std::string& path) {
    // The C run-time cannot open a folder at all; say what it is.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return -1;
    }
    return _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something else";
}

// [SECTION] Paths ---------------------------------------------------------------------------
std::string RealPath(const std::string& path) {
    // Opened for no access at all (a folder too), then asked for its final name.
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    char buf[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(file, buf, sizeof buf, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (n == 0 || n >= sizeof buf) {
        return {};
    }
    std::string real(buf, n);
    // The name comes back as \\?\C:\..., or \\?\UNC\server\share\... for a share.
    if (real.compare(0, 8, "\\\\?\\UNC\\") == 0) {
        real = "\\\\" + real.substr(8);
    } else if (real.compare(0, 4, "\\\\?\\") == 0) {
        real = real.substr(4);
    }
    return Forward(real);
}

std::string ProgramFolder() {
    char buf[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) {
        return ".";
    }
    const std::string exe = Forward(std::string(buf, n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

LinkAt ReadLink(const std::string& path, std::string& target) {
    if (!IsLink(path)) {
        return LinkAt::None;
    }
    // A link (or junction) is followed to the file it leads to in the end.
    target = RealPath(path);
    return target.empty() ? LinkAt::Unreadable : LinkAt::Link;
}

// [SECTION] Writing -------------------------------------------------------------------------
int CreateNewFile(const std::string& path) {
    // _O_EXCL never opens what is there, a link included.
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, kNewFileMode);
}

void CopyPermissions(const std::string&, int) {}

bool SyncFile(int fd) {
    return _commit(fd) == 0;
}

void SyncFolder(const std::string&) {}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    SetErrno();
    return false;
}

int OpenToWrite(const std::string& path) {
    if (IsLink(path)) {
        errno = ELOOP;
        return -1;
    }
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, kNewFileMode);
}

bool StartWriting(int fd) {
    return _chsize(fd, 0) == 0;
}

void RemoveStaleFiles(const std::string& folder, const std::function<bool(std::string_view name)>& match,
                      long seconds) {
    // A user's folder holds that user's files alone: there is no owner to ask.
    const std::string at = folder.empty() ? std::string(".") : folder;
    WIN32_FIND_DATAA e{};
    const HANDLE list = FindFirstFileA((at + "\\*").c_str(), &e);
    if (list == INVALID_HANDLE_VALUE) {
        return;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    constexpr std::uint64_t kTicksPerSecond = 10000000; // FILETIME counts 100 ns
    do {
        const bool plain = (e.dwFileAttributes &
                            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
        const std::uint64_t written = ticks(e.ftLastWriteTime);
        if (plain && match(e.cFileName) && ticks(now) > written &&
            ticks(now) - written > static_cast<std::uint64_t>(seconds) * kTicksPerSecond) {
            DeleteFileA((at + "\\" + e.cFileName).c_str());
        }
    } while (FindNextFileA(list, &e));
    FindClose(list);
}

// [SECTION] The lock ------------------------------------------------------------------------
int OpenLockFile(const std::string& path) {
    if (IsLink(path)) {
        errno = ELOOP;
        return -1;
    }
    return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, kNewFileMode);
}

bool LockWhole(int fd) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED whole{};
    if (file == INVALID_HANDLE_VALUE || !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        SetErrno();
        return false;
    }
    return true;
}
