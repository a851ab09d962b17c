// The frontend-core API (version 1) as the Ravelmoor core speaks it: the
// structures, callback types, environment commands and input ids the core
// uses, declared here in our own words. Layouts are the API's C layouts, in
// the order the API fixes; nothing here is ours to change.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// [SECTION] Version and environment commands -----------------------------------------------
constexpr unsigned kFrontendApiVersion = 1;

// The command number decides what type the environment call's void* data points to, which the
// compiler cannot check: SET_MESSAGE takes a retro_message, for instance.
constexpr unsigned kEnvSetMessage = 6;
constexpr unsigned kEnvGetSystemDirectory = 9;
constexpr unsigned kEnvSetPixelFormat = 10;
constexpr unsigned kEnvSetInputDescriptors = 11;
constexpr unsigned kEnvSetKeyboardCallback = 12;
constexpr unsigned kEnvGetVariable = 15;
constexpr unsigned kEnvSetVariables = 16;
constexpr unsigned kEnvGetVariableUpdate = 17;
constexpr unsigned kEnvSetSupportNoGame = 18;
constexpr unsigned kEnvGetLogInterface = 27;
constexpr unsigned kEnvGetSaveDirectory = 31;
constexpr unsigned kEnvSetSerializationQuirks = 44;
constexpr unsigned kEnvExperimental = 0x10000;
// 47 is 0x2f, so with the flag the command sent is 0x1002f.
constexpr unsigned kEnvGetAudioVideoEnable = 47 | kEnvExperimental;

// GET_AUDIO_VIDEO_ENABLE's bits.
constexpr int kAvEnableVideo = 1, kAvEnableAudio = 2;

// Four bytes a pixel. A core has to ask for it, as the API's default is a 16-bit format.
constexpr unsigned kPixelFormatXrgb8888 = 1;

// [SECTION] Input ids ----------------------------------------------------------------------
constexpr unsigned kDeviceJoypad = 1, kDeviceMouse = 2, kDeviceKeyboard = 3, kDevicePointer = 6;

// The letters stand for places: B is the bottom button, A the right, Y the left and X the top.
constexpr unsigned kJoypadB = 0, kJoypadY = 1, kJoypadSelect = 2, kJoypadStart = 3, kJoypadUp = 4, kJoypadDown = 5,
                   kJoypadLeft = 6, kJoypadRight = 7, kJoypadA = 8, kJoypadX = 9;

// Mouse x and y are movement since the last poll, while the pointer's are a position on the
// picture.
constexpr unsigned kMouseX = 0, kMouseY = 1, kMouseLeft = 2, kMouseRight = 3;
constexpr unsigned kPointerX = 0, kPointerY = 1, kPointerPressed = 2;

// The keyboard callback's key codes (the classic SDL 1.2 numbering).
constexpr unsigned kKeycodeReturn = 13, kKeycodeSpace = 32, kKeycodeUp = 273, kKeycodeDown = 274, kKeycodeRight = 275,
                   kKeycodeLeft = 276;

// Log levels.
enum FrontendLogLevel { kLogDebug = 0, kLogInfo = 1, kLogWarn = 2, kLogError = 3 };

// [SECTION] Structures ---------------------------------------------------------------------
struct retro_system_info {
    // The frontend may keep these pointers, so the strings must last until the core is unloaded.
    const char* library_name;
    const char* library_version;
    const char* valid_extensions; // separated by '|'
    // When true, content comes as a path and not as data in memory.
    bool need_fullpath;
    bool block_extract;
};

struct retro_game_geometry {
    unsigned base_width;
    unsigned base_height;
    // No frame handed to the video callback may be larger than the maximum size.
    unsigned max_width;
    unsigned max_height;
    float aspect_ratio;
};

struct retro_system_timing {
    double fps;
    // Audio frames per second; divided by fps it gives the frames due per run, for example 44100 /
    // 60 = 735.
    double sample_rate;
};

struct retro_system_av_info {
    retro_game_geometry geometry;
    retro_system_timing timing;
};

struct retro_game_info {
    const char* path;
    const void* data;
    std::size_t size;
    const char* meta;
};

// Serves two ways: in SET_VARIABLES the value holds the label and choices; in GET_VARIABLE the
// core fills in the key and the frontend answers in the value.
struct retro_variable {
    const char* key;
    const char* value;
};

struct retro_input_descriptor {
    unsigned port;
    unsigned device;
    unsigned index;
    unsigned id;
    const char* description;
};

// Calls can come between two runs, which is why CoreControls queues them for its next read().
typedef void (*retro_keyboard_event_t)(bool down, unsigned keycode, std::uint32_t character,
                                       std::uint16_t key_modifiers);
struct retro_keyboard_callback {
    retro_keyboard_event_t callback;
};

// fmt is a printf format, so text that may hold a percent sign goes in as an argument to "%s".
typedef void (*retro_log_printf_t)(int level, const char* fmt, ...);
struct retro_log_callback {
    retro_log_printf_t log;
};

struct retro_message {
    const char* msg;
    // Display time in video frames: 180 is three seconds at 60 fps.
    unsigned frames;
};

// [SECTION] Callback types -----------------------------------------------------------------
typedef bool (*retro_environment_t)(unsigned cmd, void* data);
// pitch is in bytes, not pixels: at least 800 * 4 = 3200 for an XRGB8888 picture 800 wide.
typedef void (*retro_video_refresh_t)(const void* data, unsigned width, unsigned height, std::size_t pitch);
typedef void (*retro_audio_sample_t)(std::int16_t left, std::int16_t right);
// frames counts left and right pairs, so data holds twice as many samples: 735 frames are 1470
// values.
typedef std::size_t (*retro_audio_sample_batch_t)(const std::int16_t* data, std::size_t frames);
typedef void (*retro_input_poll_t)(void);
// Answers come from the last input poll, so a run polls before it asks.
typedef std::int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);

// [SECTION] The core's exports -------------------------------------------------------------
void retro_set_environment(retro_environment_t);
void retro_set_video_refresh(retro_video_refresh_t);
void retro_set_audio_sample(retro_audio_sample_t);
void retro_set_audio_sample_batch(retro_audio_sample_batch_t);
void retro_set_input_poll(retro_input_poll_t);
void retro_set_input_state(retro_input_state_t);
void retro_init(void);
void retro_deinit(void);
unsigned retro_api_version(void);
void retro_get_system_info(retro_system_info* info);
void retro_get_system_av_info(retro_system_av_info* info);
void retro_set_controller_port_device(unsigned port, unsigned device);
void retro_reset(void);
void retro_run(void);
// The frontend sizes its buffers by this, so the size must not grow while a game is loaded.
std::size_t retro_serialize_size(void);
bool retro_serialize(void* data, std::size_t size);
bool retro_unserialize(const void* data, std::size_t size);
void retro_cheat_reset(void);
void retro_cheat_set(unsigned index, bool enabled, const char* code);
// game may be null when the core has declared SET_SUPPORT_NO_GAME.
bool retro_load_game(const retro_game_info* game);
bool retro_load_game_special(unsigned game_type, const retro_game_info* info, std::size_t num_info);
void retro_unload_game(void);
unsigned retro_get_region(void);
void* retro_get_memory_data(unsigned id);
std::size_t retro_get_memory_size(unsigned id);
}
