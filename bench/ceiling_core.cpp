// The frontend's ceiling: a core that hands over a fixed 800 × 600 picture
// and a frame of silence each run and does nothing else. Timed in the same
// frontend run as the game's core, it shows what the frontend itself costs a
// frame, so the game's core is judged by the share of that ceiling it keeps.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/frontend_api.h"

namespace {
constexpr unsigned kWidth = 800, kHeight = 600;
// At 48000 Hz and 60 runs a second this is 800 stereo sample frames a run. The two rates are
// stated again in retro_get_system_av_info and must change together with this.
constexpr std::size_t kSamplesPerRun = 48000 / 60;

// The setters fill these four pointers. retro_run and retro_load_game call through them with no
// null check, so the frontend has to set them first.
retro_environment_t g_environment = nullptr;
retro_video_refresh_t g_video = nullptr;
retro_audio_sample_batch_t g_audio = nullptr;
retro_input_poll_t g_poll = nullptr;
// Sized and filled once in retro_init, then lent by pointer on every run, so a run costs no
// allocation or drawing here.
std::vector<std::uint32_t> g_picture;
std::vector<std::int16_t> g_silence;
} // namespace

extern "C" {
__attribute__((visibility("default"))) void retro_set_environment(retro_environment_t cb) {
    g_environment = cb;
    bool noGame = true;
    cb(kEnvSetSupportNoGame, &noGame);
}
__attribute__((visibility("default"))) void retro_set_video_refresh(retro_video_refresh_t cb) {
    g_video = cb;
}
// The one-sample callback is dropped because retro_run hands over its silence as a single batch.
__attribute__((visibility("default"))) void retro_set_audio_sample(retro_audio_sample_t) {}
__attribute__((visibility("default"))) void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) {
    g_audio = cb;
}
__attribute__((visibility("default"))) void retro_set_input_poll(retro_input_poll_t cb) {
    g_poll = cb;
}
__attribute__((visibility("default"))) void retro_set_input_state(retro_input_state_t) {}
__attribute__((visibility("default"))) void retro_init(void) {
    // A picture with some detail, so that nothing downstream can treat it as blank.
    g_picture.resize(std::size_t{kWidth} * kHeight);
    for (std::size_t i = 0; i < g_picture.size(); ++i) {
        // The top byte is forced to FF and the product gives the lower bits: pixel 0 is
        // 0xFF000000, pixel 1 is 0xFF9E3779.
        g_picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    // Two values, left and right, for each sample frame: 1600 in all.
    g_silence.assign(kSamplesPerRun * 2, 0);
}
__attribute__((visibility("default"))) void retro_deinit(void) {}
__attribute__((visibility("default"))) unsigned retro_api_version(void) {
    return kFrontendApiVersion;
}
__attribute__((visibility("default"))) void retro_get_system_info(retro_system_info* info) {
    // Clearing first leaves every field not set below at zero or null.
    std::memset(info, 0, sizeof *info);
    info->library_name = "ceiling";
    info->library_version = "1";
    info->valid_extensions = "";
}
__attribute__((visibility("default"))) void retro_get_system_av_info(retro_system_av_info* info) {
    info->geometry = retro_game_geometry{kWidth, kHeight, kWidth, kHeight, 4.0f / 3.0f};
    info->timing = retro_system_timing{60.0, 48000.0};
}
__attribute__((visibility("default"))) void retro_set_controller_port_device(unsigned, unsigned) {}
__attribute__((visibility("default"))) void retro_reset(void) {}
__attribute__((visibility("default"))) void retro_run(void) {
    g_poll();
    // The last argument is the row pitch in bytes, 3200 for 800 four-byte pixels, not a pixel
    // count.
    g_video(g_picture.data(), kWidth, kHeight, kWidth * 4);
    g_audio(g_silence.data(), kSamplesPerRun);
}
__attribute__((visibility("default"))) std::size_t retro_serialize_size(void) {
    // There is no state to save, yet a size is reported so that save states can still be
    // exercised: saving writes zeros and loading ignores them.
    return 16;
}
__attribute__((visibility("default"))) bool retro_serialize(void* data, std::size_t size) {
    std::memset(data, 0, size);
    return true;
}
__attribute__((visibility("default"))) bool retro_unserialize(const void*, std::size_t) {
    return true;
}
__attribute__((visibility("default"))) void retro_cheat_reset(void) {}
__attribute__((visibility("default"))) void retro_cheat_set(unsigned, bool, const char*) {}
__attribute__((visibility("default"))) bool retro_load_game(const retro_game_info*) {
    unsigned format = kPixelFormatXrgb8888;
    // The picture is made of 32-bit words, so loading succeeds only if the frontend accepts that
    // format. The game info is never read.
    return g_environment(kEnvSetPixelFormat, &format);
}
__attribute__((visibility("default"))) bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) {
    return false;
}
__attribute__((visibility("default"))) void retro_unload_game(void) {}
__attribute__((visibility("default"))) unsigned retro_get_region(void) {
    return 0;
}
__attribute__((visibility("default"))) void* retro_get_memory_data(unsigned) {
    return nullptr;
}
__attribute__((visibility("default"))) std::size_t retro_get_memory_size(unsigned) {
    return 0;
}
}
