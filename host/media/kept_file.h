// The files the player keeps between runs (the best scores, the settings):
// where they live, reading them with a damaged one moved aside rather than
// lost, and writing them so that a crash leaves either the old file or the
// new one, never half of either. Every file the player writes (pictures,
// states, traces, recordings) goes through the same checks: a folder, a
// pipe or a device is never written over, a link to a file is written
// through and kept, and missing folders are made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// A kept file larger than this is not one the player wrote.
constexpr std::uintmax_t kKeptFileMostBytes = 64 * 1024;

// $VARIABLE/NAME when the variable holds an absolute path, else
// $HOME/UNDER_HOME/NAME (the XDG base directories); "" without a home.
std::string UserFile(const char* variable, const char* underHome, const std::string& name);

struct KeptFile {
    enum State {
        Missing,    // no file yet: start afresh
        Read,       // `text` holds it, and it made sense
        SetAside,   // it could not be read or made no sense: moved to a new name, start afresh
        Untouchable // it could not be read nor moved: start afresh, but never write over it
    } state = Missing;
    std::string text;
    std::string warning; // one line, for SetAside and Untouchable

    bool writable() const { return state != Untouchable; }
};

// Reads a kept file; `check` says whether its text makes sense, with a
// reason when it does not.
KeptFile ReadKeptFile(const std::string& path,
                      const std::function<bool(const std::string& text, std::string& why)>& check);

// Why the player cannot write a file at `path`, in a few words ("it is a
// pipe", "it is a link that leads to nothing", "tmp/x is not a folder"); ""
// when it can: nothing is there yet, or a regular file, or a link that leads
// to one.
std::string OutputProblem(const std::string& path);

// Writes `text` to a temporary file of its own beside the file `path` names
// (through links), flushed to the disk, then renames it over that file;
// makes the folder if need be. False with a one-line reason ("cannot write
// WHAT PATH: ..."), the old file untouched and no temporary file left behind.
// The temporary files of the same file that a killed writer left, untouched
// for over a minute, are removed first (only regular files of this user).
bool WriteKeptFile(const std::string& path, std::string_view text, std::string& error, const std::string& what = {});
// The same with the bytes written by `write` into the temporary file; it
// returns false with a reason when it cannot.
bool WriteKeptFileWith(const std::string& path, const std::function<bool(std::FILE* file, std::string& why)>& write,
                       std::string& error, const std::string& what = {});

// Opens `path` for a file written as the run goes (a trace, a recording),
// through links, after the same checks, emptied only once it is known to be
// a regular file; makes the folder if need be. Nothing, with a reason, when
// it cannot.
std::FILE* OpenOutputFile(const std::string& path, std::string& error);

// An advisory lock that every player updating the same kept file takes on
// NAME.lock beside it, held for as long as this lives, so that two players
// never read, change and write the file at once.
class KeptFileLock {
public:
    KeptFileLock() = default;
    ~KeptFileLock();
    KeptFileLock(const KeptFileLock&) = delete;
    KeptFileLock& operator=(const KeptFileLock&) = delete;

    // Waits for the lock on `path` (making its folder); false with a reason.
    bool take(const std::string& path, std::string& error);

private:
    int fd_ = -1;
};
