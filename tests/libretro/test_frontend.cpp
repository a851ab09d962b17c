// The small frontend's callbacks.
#include "test_frontend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

// Loads a libretro core as a shared library and plays the frontend's part for it, keeping what the
// core sends so that tests can inspect it. The core's callbacks are plain function pointers with
// no user data, so the static handlers reach the object through `current_`, which allows one live
// TestFrontend at a time. The constructor registers the handlers and initialises the core,
// loadGame and then run follow, and the destructor undoes this in reverse. During run, retro_run
// calls back into the picture and sample handlers, which fill the members the accessors return.
const char* const kCoreFunctions[25] = {
    "retro_set_environment",
    "retro_set_video_refresh",
    "retro_set_audio_sample",
    "retro_set_audio_sample_batch",
    "retro_set_input_poll",
    "retro_set_input_state",
    "retro_init",
    "retro_deinit",
    "retro_api_version",
    "retro_get_system_info",
    "retro_get_system_av_info",
    "retro_set_controller_port_device",
    "retro_reset",
    "retro_run",
    "retro_serialize_size",
    "retro_serialize",
    "retro_unserialize",
    "retro_cheat_reset",
    "retro_cheat_set",
    "retro_load_game",
    "retro_load_game_special",
    "retro_unload_game",
    "retro_get_region",
    "retro_get_memory_data",
    "retro_get_memory_size",
};

TestFrontend* TestFrontend::current_ = nullptr;

// Formats into a fixed buffer, so a message longer than 4095 characters is cut. Trailing newlines
// go, since each call becomes one entry: level 2 with "low\n" is stored as "warn: low", and a
// level outside 0 to 3 gets "?".
void TestFrontend::Log(int level, const char* fmt, ...) {
    char line[4096];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    std::string text = line;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    static const char* const kLevels[] = {"debug", "info", "warn", "error"};
    current_->logLines.push_back(std::string(level >= 0 && level < 4 ? kLevels[level] : "?") + ": " + text);
}

std::vector<std::string> TestFrontend::logged(const std::string& text) const {
    const auto lower = [](std::string s) {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    std::vector<std::string> found;
    for (const std::string& line : logLines) {
        if (lower(line).find(lower(text)) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

std::int16_t PointerAt(int at, int extent) {
    // The core maps -0x7fff..0x7fff onto the pixels; aim for the middle of `at`.
    const long span = 2L * 0x7fff + 1;
    // The 2 * at + 1 over 2 * extent is the pixel's centre in integer arithmetic. For pixel 0 of
    // 640: 65535 / 1280 = 51, less 32767 gives -32716; pixel 639 gives 32716, its mirror image.
    return static_cast<std::int16_t>((2L * at + 1) * span / (2L * extent) - 0x7fff);
}

TestFrontend::TestFrontend(const std::string& path, bool offerLog) : offerLog_(offerLog) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw std::runtime_error(std::string("cannot load the core: ") + dlerror());
    }
    // Must come before any callback is handed over, because a core may call Environment from
    // inside retro_set_environment, and the handlers dereference this pointer.
    current_ = this;
    fn<void (*)(retro_environment_t)>("retro_set_environment")(Environment);
    fn<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(Video);
    fn<void (*)(retro_audio_sample_t)>("retro_set_audio_sample")(Sample);
    fn<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(Batch);
    fn<void (*)(retro_input_poll_t)>("retro_set_input_poll")(Poll);
    fn<void (*)(retro_input_state_t)>("retro_set_input_state")(Input);
    fn<void (*)()>("retro_init")();
}

TestFrontend::~TestFrontend() {
    // retro_unload_game is paired only with a load that succeeded; retro_deinit runs either way.
    if (loaded_) {
        fn<void (*)()>("retro_unload_game")();
    }
    fn<void (*)()>("retro_deinit")();
    // Cleared last, since the core can still log or query its environment while it unloads and
    // deinitialises.
    current_ = nullptr;
    // The core stays loaded: a process loads a frontend core once.
}

void* TestFrontend::symbol(const char* name) const {
    return dlsym(handle_, name);
}

// Raises the flag that Environment reports to the core; writing to `options` directly changes the
// answer without announcing it.
void TestFrontend::setOption(const std::string& key, const std::string& value) {
    options[key] = value;
    optionsChanged_ = true;
}

bool TestFrontend::loadGame(const char* path) {
    // Only the path is given, with no data in memory. A null path passes a null info pointer,
    // which is how libretro starts a core without content.
    retro_game_info info{path, nullptr, 0, nullptr};
    loaded_ = fn<bool (*)(const retro_game_info*)>("retro_load_game")(path != nullptr ? &info : nullptr);
    return loaded_;
}

void TestFrontend::run(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Samples and the repeat flag describe one run, so they restart here, while
        // `framesPerRun_` gains an entry per run and keeps growing across calls.
        samples_.clear();
        runFrames_ = 0;
        repeated_ = false;
        fn<void (*)()>("retro_run")();
        framesPerRun_.push_back(runFrames_);
    }
}

void TestFrontend::reset() {
    fn<void (*)()>("retro_reset")();
}

void TestFrontend::key(bool down, unsigned keycode) {
    if (keyboard_ != nullptr) {
        keyboard_(down, keycode, 0, 0);
    }
}

// The size is asked for anew on each save, and an empty vector means that the core refused to
// serialize.
std::vector<std::uint8_t> TestFrontend::save() {
    std::vector<std::uint8_t> state(fn<std::size_t (*)()>("retro_serialize_size")());
    if (!fn<bool (*)(void*, std::size_t)>("retro_serialize")(state.data(), state.size())) {
        state.clear();
    }
    return state;
}

bool TestFrontend::load(const std::vector<std::uint8_t>& state) {
    return fn<bool (*)(const void*, std::size_t)>("retro_unserialize")(state.data(), state.size());
}

bool TestFrontend::Environment(unsigned cmd, void* data) {
    TestFrontend& f = *current_;
    switch (cmd) {
    case kEnvSetSupportNoGame:
        f.supportsNoGame = *static_cast<const bool*>(data);
        return true;
    case kEnvSetVariables:
        // The array has no count; an entry with a null key ends it.
        for (auto* v = static_cast<const retro_variable*>(data); v->key != nullptr; ++v) {
            f.declaredOptions[v->key] = v->value;
        }
        return true;
    case kEnvGetVariable: {
        auto* v = static_cast<retro_variable*>(data);
        auto it = f.options.find(v->key);
        if (it == f.options.end()) {
            return false;
        }
        // The core receives a raw pointer, so it points into a copy held in `answered_`. A later
        // setOption then leaves that text alone until the core asks for the same key again.
        v->value = (f.answered_[v->key] = it->second).c_str();
        return true;
    }
    case kEnvGetVariableUpdate:
        *static_cast<bool*>(data) = f.optionsChanged_;
        // Reading the flag clears it, so a change is reported to the core once.
        f.optionsChanged_ = false;
        return true;
    case kEnvSetPixelFormat:
        f.pixelFormat = *static_cast<const unsigned*>(data);
        // Other formats are refused because Video reads every pixel as 32 bits; the requested
        // value is recorded even then.
        return f.pixelFormat == kPixelFormatXrgb8888;
    case kEnvSetInputDescriptors:
        f.inputDescriptors = 0;
        for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description != nullptr; ++d) {
            ++f.inputDescriptors;
        }
        return true;
    case kEnvSetKeyboardCallback:
        f.keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
        return true;
    case kEnvGetLogInterface:
        if (!f.offerLog_) {
            return false;
        }
        static_cast<retro_log_callback*>(data)->log = Log;
        return true;
    case kEnvGetSystemDirectory:
        *static_cast<const char**>(data) = f.systemDirectory.empty() ? nullptr : f.systemDirectory.c_str();
        return true;
    case kEnvGetAudioVideoEnable:
        if (f.audioVideo < 0) {
            return false;
        }
        *static_cast<int*>(data) = f.audioVideo;
        return true;
    default:
        return false;
    }
}

void TestFrontend::Video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
    TestFrontend& f = *current_;
    // Null data means that the previous frame is shown again, so `picture_` keeps its contents.
    if (data == nullptr) {
        f.repeated_ = true;
        return;
    }
    f.picture_.resize(static_cast<std::size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        // `pitch` counts bytes and may exceed width * 4, so rows are found by byte offset and
        // stored without padding. The mask drops the unused top byte.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data) + y * pitch);
        for (unsigned x = 0; x < width; ++x) {
            f.picture_[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFFu;
        }
    }
}

std::size_t TestFrontend::Batch(const std::int16_t* data, std::size_t frames) {
    TestFrontend& f = *current_;
    // A frame is a left and a right sample, hence twice as many values as frames. Returning
    // `frames` tells the core that all were taken.
    f.samples_.insert(f.samples_.end(), data, data + frames * 2);
    f.runFrames_ += frames;
    return frames;
}

void TestFrontend::Sample(std::int16_t left, std::int16_t right) {
    TestFrontend& f = *current_;
    f.samples_.push_back(left);
    f.samples_.push_back(right);
    ++f.runFrames_;
}

void TestFrontend::Poll() {}

std::int16_t TestFrontend::Input(unsigned port, unsigned device, unsigned, unsigned id) {
    const TestFrontend& f = *current_;
    if (port != 0) {
        return 0;
    }
    // The bound check keeps ids beyond the 16 stored buttons from indexing past the array; they
    // fall through to 0.
    if (device == kDeviceJoypad && id < f.joypad.size()) {
        return f.joypad[id] ? 1 : 0;
    }
    if (device == kDevicePointer) {
        return id == kPointerX         ? f.pointerX
               : id == kPointerY       ? f.pointerY
               : id == kPointerPressed ? f.pointerPressed
                                       : 0;
    }
    return 0;
}
