// The helpers behind the player tests.
#include "support.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

// Runs shell commands, scratch folders and a virtual X display for the player tests, and turns
// files and pictures into values they can compare. RunCommand underlies the rest: the shell parses
// its string, so paths go through Quote first; output is read to its end before the exit code is
// collected, and -1 means the command could not be started or did not exit normally. Pictures
// become 0xRRGGBB words without alpha, which SeeThrough checks separately, and Differing counts
// mismatches.
int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 4096> buf{};
    std::string out;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) {
        out.append(buf.data(), n);
    }
    const int status = pclose(pipe);
    if (output != nullptr) {
        *output = out;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name) {
    return RunCommand("command -v " + Quote(name) + " >/dev/null") == 0;
}

namespace {
// The test program's own folder under the temporary directory, removed with
// everything in it when the program ends.
struct TestFolder {
    std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("ravelmoor-player-" + std::to_string(getpid()));
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the program.
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

// A second call with the same name empties the folder the first one returned.
std::string FreshFolder(const std::string& name) {
    static const TestFolder base;
    const std::filesystem::path dir = base.path / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string FolderSnapshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Looks at the link itself; following it would report the target's kind and fail to show a
        // dangling link.
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string line = entry.path().filename().string() + " ";
        if (fs::is_symlink(status)) {
            line += "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            // Only regular files are read, as opening a pipe could block waiting for a writer.
            line += "file: " + ReadText(entry.path().string());
        } else if (fs::is_directory(status)) {
            line += "folder";
        } else {
            line += fs::is_fifo(status) ? "pipe" : fs::is_character_file(status) ? "device" : "something else";
        }
        names.push_back(line);
    }
    // Directory order is unspecified; sorting makes equal folders give equal text.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names) {
        all += n + "\n";
    }
    return all;
}

// A file that cannot be opened gives an empty string, which the wait for Xvfb relies on.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

Pixel At(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return Pixel{p[0], p[1], p[2], p[3]};
}

bool Near(const Pixel& p, std::uint32_t rgb, int t) {
    return std::abs(p.r - static_cast<int>((rgb >> 16) & 0xFF)) <= t &&
           std::abs(p.g - static_cast<int>((rgb >> 8) & 0xFF)) <= t &&
           std::abs(p.b - static_cast<int>(rgb & 0xFF)) <= t;
}

VirtualDisplay::VirtualDisplay(const std::string& dir) {
    // The server's output goes to files; if it kept RunCommand's pipe, the read would not end
    // while the server ran.
    RunCommand("cd " + Quote(dir) + " && (Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display " +
               ">xvfb.log 2>&1 & echo $! > xvfb.pid)");
    pid_ = std::atoi(ReadText(dir + "/xvfb.pid").c_str());
    // Xvfb writes its display number once it is ready for clients.
    for (int wait = 0; wait < 100 && ReadText(dir + "/display").empty(); ++wait) {
        // A tenth of a second, at most 100 times: about ten seconds.
        usleep(100000);
    }
    const std::string number = ReadText(dir + "/display");
    // Without a number, name stays empty, which callers test for.
    if (!number.empty()) {
        // Formatted, not ":" + std::to_string(...): GCC 12 warns falsely of an overlapping copy there.
        char display[16];
        std::snprintf(display, sizeof display, ":%d", std::atoi(number.c_str()));
        name = display;
    }
    log = ReadText(dir + "/xvfb.log");
}

VirtualDisplay::~VirtualDisplay() {
    // An unread pid is 0, and kill with 0 would signal the tests' own process group.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
}

std::vector<std::uint32_t> RgbWords(const RgbaImage& image) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        out.push_back(static_cast<std::uint32_t>(image.pixels[i]) << 16 |
                      static_cast<std::uint32_t>(image.pixels[i + 1]) << 8 | image.pixels[i + 2]);
    }
    return out;
}

std::size_t SeeThrough(const RgbaImage& image) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        n += image.pixels[i] != 255;
    }
    return n;
}

std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Unequal sizes never count as 0, so a missing picture cannot pass for a match.
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size());
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}
