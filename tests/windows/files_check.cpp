// The player's files on Windows (media/file_system_windows.cpp under the
// kept files, the text reader and the media folder), run under Wine in a
// fresh folder named on the command line: a kept file written, written over
// in one step and read back; a damaged one set aside; a writer's stale
// temporary file cleared away and a fresh one left; an output file emptied
// only once opened; the lock taken and let go; a folder refused as a file
// and as an output; and a media folder's files found by any letter case,
// never outside it, and read back whole.
//
//   ravelmoor-files-check.exe FOLDER     (emptied first, made if need be)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/kept_file.h"
#include "media/media.h"
#include "media/text_file.h"

namespace fs = std::filesystem;

namespace {
int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failures += ok ? 0 : 1;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool Sensible(const std::string& text, std::string& why) {
    why = "no ok line";
    return text.rfind("ok", 0) == 0;
}

void KeptFiles(const std::string& dir) {
    const std::string scores = dir + "/kept/scores.txt";
    std::string error;
    bool ok = WriteKeptFile(scores, "ok 1\r\n", error);
    Check(ok, "a kept file is written, its folder made " + error);
    ok = WriteKeptFile(scores, "ok 2\n", error);
    Check(ok, "and written over " + error);
    Check(Read(scores) == "ok 2\n", "the second text, byte for byte, is in place");
    const KeptFile read = ReadKeptFile(scores, Sensible);
    Check(read.state == KeptFile::Read && read.text == "ok 2\n", "it reads back");

    // A writer killed before its rename left temporary files: the stale one goes.
    const std::string stale = scores + ".tmp-0123456789ab", fresh = scores + ".tmp-abcdef012345";
    Write(stale, "half");
    Write(fresh, "half");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ok = WriteKeptFile(scores, "ok 3\n", error);
    Check(ok, "a third write " + error);
    Check(!fs::exists(stale) && fs::exists(fresh), "the stale temporary file is cleared away, the fresh one left");
    Check(std::distance(fs::directory_iterator(dir + "/kept"), fs::directory_iterator()) == 2,
          "no temporary file of its own is left behind");

    Write(scores, "damaged");
    const KeptFile damaged = ReadKeptFile(scores, Sensible);
    Check(damaged.state == KeptFile::SetAside && fs::exists(scores + ".damaged") && !fs::exists(scores),
          "a damaged kept file is set aside: " + damaged.warning);

    fs::create_directory(dir + "/folder");
    Check(OutputProblem(dir + "/folder") == "it is a folder",
          "a folder is no output: " + OutputProblem(dir + "/folder"));
    std::string why;
    const bool regular = IsRegularFile(dir + "/folder", why);
    Check(!regular && !why.empty(), "nor a file to read: " + why);
}

void Outputs(const std::string& dir) {
    const std::string trace = dir + "/out/trace.txt";
    std::string error;
    std::FILE* f = OpenOutputFile(trace, error);
    Check(f != nullptr, "an output file is opened, its folder made " + error);
    if (f != nullptr) {
        std::fputs("a long first run\n", f);
        std::fclose(f);
    }
    f = OpenOutputFile(trace, error);
    if (f != nullptr) {
        std::fputs("short\n", f);
        std::fclose(f);
    }
    Check(Read(trace) == "short\n", "opened again, it is emptied first");

    KeptFileLock lock;
    const bool locked = lock.take(dir + "/kept/settings.txt", error);
    Check(locked, "the lock is taken " + error);
    Check(fs::exists(dir + "/kept/settings.txt.lock"), "on its file beside the kept one");
}

void Media(const std::string& dir) {
    const std::string root = dir + "/game/Media";
    fs::create_directories(root + "/Sub");
    std::vector<char> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 + (i >> 8)); // CR, LF and ^Z among them
    }
    Write(root + "/Sub/KV_Tobrin.PNG", std::string(bytes.begin(), bytes.end()));
    Write(dir + "/game/Outside.png", "outside");

    MediaFolder media;
    std::string error;
    const bool opened = media.open(root, error);
    Check(opened, "a media folder opens " + error);
    const auto found = media.find("Media\\sub\\kv_tobrin.png");
    Check(found.has_value(), "a file is found by any letter case and either slash");
    std::vector<std::uint8_t> read;
    Check(found && media.readStart(*found, bytes.size() + 1, read, error) && read.size() == bytes.size() &&
              std::equal(read.begin(), read.end(), bytes.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }),
          "and read back whole, in binary");
    std::string text;
    const bool whole = found && ReadTextFile(*found, 1 << 20, text, error) && text.size() == bytes.size();
    Check(whole, "the bounded reader reads it whole too " + error);
    Check(!media.find("..\\Outside.png") && !media.find("Z:\\Outside.png"), "nothing outside the folder is found");
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    fs::remove_all(dir);
    fs::create_directories(dir);
    KeptFiles(dir);
    Outputs(dir);
    Media(dir);
    std::printf("%s\n", failures == 0 ? "all ok" : "some checks FAILED");
    return failures == 0 ? 0 : 1;
}
