// The system's side of the player's files: the few calls that differ between
// POSIX systems (file_system_posix.cpp) and Windows (file_system_windows.cpp),
// so that the rest of media/ is written once, with descriptors, stat and
// stdio as both systems have them. CMake compiles the one for the target,
// which also holds ProgramFolder (media.h).
// Paths are UTF-8. A call that fails leaves the reason in errno.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

// [SECTION] Reading
// Opens `path` to read, in binary, without waiting on a pipe that nobody
// writes to; a descriptor, or -1.
int OpenToRead(const std::string& path);
// What a file that is not a regular one is: "a folder", "a pipe", "a
// socket", "a device", from its stat mode.
const char* KindOf(mode_t mode);

// [SECTION] Paths
// `path` with every link resolved, its parts joined by '/'; "" when it
// leads nowhere.
std::string RealPath(const std::string& path);
// Whether `path` is a link, and if so what it holds.
enum class LinkAt { None, Link, Unreadable };
LinkAt ReadLink(const std::string& path, std::string& target);

// [SECTION] Writing
// A new file at `path`, made by this call alone: never one that is there
// already, nor anything through a link put under the name (errno EEXIST
// when the name is taken); a descriptor open to write, or -1.
int CreateNewFile(const std::string& path);
// Gives the open file `fd` the permissions of the file at `like`, when
// there is one.
void CopyPermissions(const std::string& like, int fd);
// What was written to `fd` made durable on the disk.
bool SyncFile(int fd);
// So that a file just renamed in `folder` is there after a power cut too.
void SyncFolder(const std::string& folder);
// `from` put in the place of `to` in one step, replacing what is there.
bool MoveIntoPlace(const std::string& from, const std::string& to);
// Opens `path` to write as a run goes, making it, without emptying it,
// waiting on a pipe or following a link at the last name; -1.
int OpenToWrite(const std::string& path);
// For a file OpenToWrite gave, once it is known to be a regular one:
// emptied, and written as any file is.
bool StartWriting(int fd);

// Removes from `folder` ("" for the working one) the regular files of this
// user whose names `match` takes and that nobody has written to for more
// than `seconds`: each by its own entry, never through a link.
void RemoveStaleFiles(const std::string& folder, const std::function<bool(std::string_view name)>& match, long seconds);

// [SECTION] The lock
// Opens (making it) the lock file at `path`, never through a link (errno
// ELOOP), without waiting on a pipe; -1.
int OpenLockFile(const std::string& path);
// Takes the advisory lock on all of `fd`, waiting for it; held until the
// descriptor is closed.
bool LockWhole(int fd);
