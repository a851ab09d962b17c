// A small frontend of our own for the frontend core: it loads the core (with
// dlopen, or LoadLibrary on Windows), answers its environment (options,
// system directory, whether a frame is shown, a log), hands it a controller,
// a keyboard and a pointer, and keeps the last picture, the samples of every
// run and the lines the core logged.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/frontend_api.h"

// Every function the API requires of a core, by name.
extern const char* const kCoreFunctions[25];

class TestFrontend {
public:
    // Loads the core at `path` (once per process), sets the callbacks and
    // calls retro_init; with `offerLog` false it offers the core no log.
    explicit TestFrontend(const std::string& path, bool offerLog = true);
    ~TestFrontend();
    TestFrontend(const TestFrontend&) = delete;
    TestFrontend& operator=(const TestFrontend&) = delete;

    void* symbol(const char* name) const;
    template <typename F> F fn(const char* name) const { return reinterpret_cast<F>(symbol(name)); }

    // What the frontend answers.
    std::map<std::string, std::string> options;
    std::string systemDirectory;
    int audioVideo = kAvEnableVideo | kAvEnableAudio; // GET_AUDIO_VIDEO_ENABLE
    std::array<bool, 16> joypad{};
    std::int16_t pointerX = 0, pointerY = 0;
    bool pointerPressed = false;

    // Sets an option between frames, as a user would in the frontend's menu.
    void setOption(const std::string& key, const std::string& value);
    // Loads content (null: none).
    bool loadGame(const char* path = nullptr);
    void run(int frames = 1);
    void reset();
    void key(bool down, unsigned keycode);
    std::vector<std::uint8_t> save();
    bool load(const std::vector<std::uint8_t>& state);

    // The last picture the core sent, as 0xRRGGBB, and whether the last run sent none (a repeat).
    const std::vector<std::uint32_t>& picture() const { return picture_; }
    bool lastRunRepeated() const { return repeated_; }
    // The samples of the last run, interleaved stereo, and how many frames of them each run sent.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    const std::vector<std::size_t>& framesPerRun() const { return framesPerRun_; }

    // What the core told the frontend.
    bool supportsNoGame = false;
    unsigned pixelFormat = 0;
    std::map<std::string, std::string> declaredOptions; // key to "Description; a|b|c"
    std::size_t inputDescriptors = 0;
    bool hasKeyboardCallback() const { return keyboard_ != nullptr; }
    // The lines the core logged, as "LEVEL: text" (debug, info, warn, error).
    std::vector<std::string> logLines;
    // The logged lines that hold `text`, in any letter case.
    std::vector<std::string> logged(const std::string& text) const;

private:
    static TestFrontend* current_;
    static void Log(int level, const char* fmt, ...);
    static bool Environment(unsigned cmd, void* data);
    static void Video(const void* data, unsigned width, unsigned height, std::size_t pitch);
    static std::size_t Batch(const std::int16_t* data, std::size_t frames);
    static void Sample(std::int16_t left, std::int16_t right);
    static void Poll();
    static std::int16_t Input(unsigned port, unsigned device, unsigned index, unsigned id);

    void* handle_ = nullptr;
    bool offerLog_ = true;
    bool loaded_ = false;
    bool optionsChanged_ = false;
    std::map<std::string, std::string> answered_; // keeps GET_VARIABLE's strings alive
    retro_keyboard_event_t keyboard_ = nullptr;
    std::vector<std::uint32_t> picture_;
    bool repeated_ = false;
    std::vector<std::int16_t> samples_;
    std::vector<std::size_t> framesPerRun_;
    std::size_t runFrames_ = 0;
};

// A pointer coordinate that lands on screen pixel `at` of `extent`.
std::int16_t PointerAt(int at, int extent);
