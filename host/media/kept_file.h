// The files the player keeps between runs (the best scores, the settings):
// where they live, reading them with a damaged one moved aside rather than
// lost, and writing them so that a crash leaves either the old file or the
// new one, never half of either.
#pragma once

#include <cstdint>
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

// Writes `text` to a temporary file beside `path`, flushed to the disk, then
// renames it over `path`; makes the folder if need be. False with a
// one-line reason, the old file untouched.
bool WriteKeptFile(const std::string& path, std::string_view text, std::string& error);
