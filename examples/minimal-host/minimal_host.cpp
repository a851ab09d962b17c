// A small Ravelmoor host with SDL2: it loads the module, plays one game in an
// 800 x 600 window and prints the final score. Every host service is here in
// its simplest honest form; docs/hosting.md (share/doc/ravelmoor/hosting.md
// when installed) explains each one.
//
//   minimal-host [--media DIR] [--font TTF] [--strings FILE] [--module SO]
//                [--headless FRAMES]
//
// Art and sound come from a media folder of PNG pictures and WAV or MP3
// sounds, found by the names the game asks for without regard to letter case
// ("Media\KV_Tobrin.dds" is kv_tobrin.png). `ravelmoor-play --export-art DIR
// --export-sounds DIR` makes such a folder from the player's stand-ins. A
// picture that is missing is drawn as an outline of its frame; a missing
// sound is silent. --headless FRAMES plays that many frames of 1/60 s with no
// window (walking right and striking), then presses the exit button.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <ravelmoor/minigame.h>

namespace {
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The file name of a media path, lower case: "Media\KV_Tobrin.dds" is "kv_tobrin.dds".
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return Lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string WithExtension(const std::string& name, const char* extension) {
    return name.substr(0, name.rfind('.')) + extension;
}

// The strings table: "key = text" lines. A key "Name|a|b" is looked up by
// Name; each %s takes the next part, %1 to %9 a part by number, and a part
// that is itself a key stands for its text.
class Strings {
public:
    void read(const std::string& file) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const std::size_t eq = line.find(" = ");
            if (!line.empty() && line[0] != '#' && eq != std::string::npos) {
                table_[line.substr(0, eq)] = line.substr(eq + 3);
            }
        }
    }
    std::string words(const std::string& key) const {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t bar; (bar = key.find('|', from)) != std::string::npos; from = bar + 1) {
            parts.push_back(key.substr(from, bar - from));
        }
        parts.push_back(key.substr(from));
        auto text = table_.find(parts[0]);
        if (text == table_.end()) {
            return key; // drawn as it stands
        }
        auto part = [&](std::size_t i) {
            if (i >= parts.size()) {
                return std::string();
            }
            auto named = table_.find(parts[i]);
            return named != table_.end() ? named->second : parts[i];
        };
        std::string out;
        std::size_t next = 1;
        const std::string& t = text->second;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 's') {
                out += part(next++), ++i;
            } else if (t[i] == '%' && i + 1 < t.size() && t[i + 1] >= '1' && t[i + 1] <= '9') {
                out += part(static_cast<std::size_t>(t[i + 1] - '0')), ++i;
            } else if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == '%') {
                out += '%', ++i;
            } else {
                out += t[i];
            }
        }
        return out;
    }

private:
    std::map<std::string, std::string> table_;
};

// One texture: its picture (or none) and the frame grid the game asked for.
struct Texture {
    SDL_Texture* picture = nullptr;
    int width = 0, height = 0; // of the picture
    float frameWidth = 0, frameHeight = 0, originX = 0, originY = 0;
    float left = 0, top = 0, right = 1, bottom = 1;
    int columns = 1, rows = 1;
};

class SdlHost : public IMiniGameHost {
public:
    SdlHost(SDL_Renderer* renderer, const std::string& media, TTF_Font* font, const Strings& strings, bool audio)
        : renderer_(renderer), font_(font), strings_(strings), audio_(audio) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(media, ec); !media.empty() && it != decltype(it)(); ++it) {
            if (it->is_regular_file()) {
                files_[Lower(it->path().filename().string())] = it->path().string();
            }
        }
    }
    ~SdlHost() {
        for (auto& [id, t] : textures_) {
            SDL_DestroyTexture(t.picture);
        }
        for (auto& [name, chunk] : chunks_) {
            Mix_FreeChunk(chunk);
        }
        for (auto& [name, music] : music_) {
            Mix_FreeMusic(music);
        }
    }

    // Unused positions: the game never calls them, but the table must have them.
    void Reserved0() override {}
    void Reserved3() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void Reserved14() override {}

    int LoadTexture(const std::string& path, int /*mode*/, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override {
        Texture t{nullptr, 0,   0,     frameWidth, frameHeight,          originX,          originY,
                  left,    top, right, bottom,     std::max(columns, 1), std::max(rows, 1)};
        if (auto file = find(WithExtension(FileName(path), ".png"))) {
            t.picture = IMG_LoadTexture(renderer_, file->c_str());
            SDL_QueryTexture(t.picture, nullptr, nullptr, &t.width, &t.height);
        }
        if (frameWidth < 0 || frameHeight < 0) { // the whole picture is one frame
            t.frameWidth = t.picture != nullptr ? static_cast<float>(t.width) : 32.0f;
            t.frameHeight = t.picture != nullptr ? static_cast<float>(t.height) : 32.0f;
        }
        const int id = static_cast<int>(textures_.size()) + 1; // ids of our own choosing
        textures_[id] = t;
        return id; // the game keeps it without looking at it
    }

    bool GetFrameSize(int texture, float& width, float& height) override {
        auto it = textures_.find(texture);
        if (it == textures_.end()) {
            return false;
        }
        width = it->second.frameWidth;
        height = it->second.frameHeight;
        return true;
    }

    void DrawSprite(int texture, float x, float y, int frame, float /*angle*/, std::uint32_t colour, float scaleX,
                    float scaleY, float, float, float, float) override {
        auto it = textures_.find(texture);
        if (it == textures_.end() || frame < 0 || frame >= it->second.columns * it->second.rows) {
            return;
        }
        ++spritesDrawn;
        const Texture& t = it->second;
        // The frame's origin point lands on (x, y); scaling is about that point.
        const SDL_FRect to{x - t.originX * scaleX, y - t.originY * scaleY, t.frameWidth * scaleX,
                           t.frameHeight * scaleY};
        const Uint8 a = colour >> 24, r = colour >> 16, g = colour >> 8, b = colour;
        if (t.picture == nullptr) {
            SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(texture * 53), static_cast<Uint8>(texture * 97),
                                   static_cast<Uint8>(texture * 151), a);
            SDL_RenderDrawRectF(renderer_, &to);
            return;
        }
        const float cellW = (t.right - t.left) * t.width / t.columns, cellH = (t.bottom - t.top) * t.height / t.rows;
        const SDL_Rect from{static_cast<int>(t.left * t.width + (frame % t.columns) * cellW),
                            static_cast<int>(t.top * t.height + (frame / t.columns) * cellH), static_cast<int>(cellW),
                            static_cast<int>(cellH)};
        SDL_SetTextureColorMod(t.picture, r, g, b);
        SDL_SetTextureAlphaMod(t.picture, a);
        SDL_RenderCopyF(renderer_, t.picture, &from, &to);
    }

    void SetClip(int left, int top, int right, int bottom) override {
        const SDL_Rect clip{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
        SDL_RenderSetClipRect(renderer_, &clip);
    }

    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override {
        const std::string words = strings_.words(key);
        ++textsDrawn;
        if (font_ == nullptr || words.empty()) {
            return;
        }
        const SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                          static_cast<Uint8>(colour >> 24)};
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, words.c_str(), c);
        if (s == nullptr) {
            return;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        // Windows text flags: 1 centres across, 2 right, 4 centres down, 8 bottom.
        float left = x, top = y;
        if (format & 1) {
            left = x + (width - s->w) / 2;
        } else if (format & 2) {
            left = x + width - s->w;
        }
        if (format & 4) {
            top = y + (height - s->h) / 2;
        } else if (format & 8) {
            top = y + height - s->h;
        }
        const SDL_FRect to{left, top, static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_RenderCopyF(renderer_, t, nullptr, &to);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }

    void PlaySound(const std::string& path, float volume) override {
        ++soundsPlayed;
        Mix_Chunk* chunk = audio_ ? load(chunks_, path, Mix_LoadWAV) : nullptr;
        const int channel = chunk != nullptr ? Mix_PlayChannel(-1, chunk, 0) : -1;
        if (channel >= 0) {
            Mix_Volume(channel, Volume(volume));
            channels_[Lower(path)].push_back(channel);
        }
    }

    void PlayMusic(const std::string& path, float volume) override {
        Mix_Music* music = audio_ ? load(music_, path, Mix_LoadMUS) : nullptr;
        if (music != nullptr && Mix_PlayMusic(music, -1) == 0) { // the music loops
            Mix_VolumeMusic(Volume(volume));
            musicPath_ = Lower(path);
        }
    }

    // Stops what was started under that path, the music or a sound.
    void StopSound(const std::string& path) override {
        if (!audio_) {
            return;
        }
        if (Lower(path) == musicPath_) {
            Mix_HaltMusic();
            musicPath_.clear();
        }
        auto chunk = chunks_.find(FileName(path));
        for (const int channel : channels_[Lower(path)]) {
            // Only if the channel still plays this sound, not a later one.
            if (chunk != chunks_.end() && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk->second) {
                Mix_HaltChannel(channel);
            }
        }
        channels_.erase(Lower(path));
    }

    // Comes on every frame once the game is over: the first one counts.
    void EndGame(int score) override {
        if (!score_) {
            score_ = score;
        }
    }

    std::optional<int> score() const { return score_; }
    int spritesDrawn = 0, textsDrawn = 0, soundsPlayed = 0;

private:
    static int Volume(float volume) { return static_cast<int>(std::clamp(volume / 1000.0f, 0.0f, 1.0f) * 128); }

    std::optional<std::string> find(const std::string& name) const {
        auto it = files_.find(name);
        return it != files_.end() ? std::optional<std::string>(it->second) : std::nullopt;
    }

    // A sound by its own name, else as WAV or MP3 of the same name; loaded once.
    template <typename T, typename Loader>
    T* load(std::map<std::string, T*>& cache, const std::string& path, Loader f) {
        const std::string name = FileName(path);
        auto it = cache.find(name);
        if (it != cache.end()) {
            return it->second;
        }
        std::optional<std::string> file = find(name);
        for (const char* extension : {".wav", ".mp3"}) {
            file = file ? file : find(WithExtension(name, extension));
        }
        return cache[name] = file ? f(file->c_str()) : nullptr;
    }

    SDL_Renderer* renderer_;
    TTF_Font* font_;
    const Strings& strings_;
    bool audio_;
    std::map<std::string, std::string> files_; // lower-case file name to its path
    std::map<int, Texture> textures_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, std::vector<int>> channels_; // path to the channels it started
    std::string musicPath_;
    std::optional<int> score_;
};

// SDL's keys as the Windows virtual-key codes the game reads.
std::uint32_t VirtualKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_LEFT:
        return kKeyLeft;
    case SDLK_RIGHT:
        return kKeyRight;
    case SDLK_SPACE:
        return kKeySpace;
    case SDLK_a:
        return kKeyA;
    case SDLK_s:
        return kKeyS;
    case SDLK_d:
        return kKeyD;
    default:
        return 0;
    }
}

std::string Option(int argc, char** argv, const std::string& name, const std::string& otherwise) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + 1];
        }
    }
    return otherwise;
}
} // namespace

int main(int argc, char** argv) {
    const std::string modulePath = Option(argc, argv, "--module", RAVELMOOR_MODULE);
    const int headlessFrames = std::atoi(Option(argc, argv, "--headless", "0").c_str());
    Strings strings;
    strings.read(Option(argc, argv, "--strings", RAVELMOOR_STRINGS));

    // One game per loaded module: to play again, dlclose and dlopen it afresh.
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto getClient =
        module ? reinterpret_cast<GetMiniGameClientFn>(dlsym(module, RAVELMOOR_GET_CLIENT_SYMBOL)) : nullptr;
    if (getClient == nullptr) {
        std::fprintf(stderr, "minimal-host: cannot load %s: %s\n", modulePath.c_str(), dlerror());
        return 1;
    }
    // Headless needs no display: the video subsystem is for the window only.
    if (SDL_Init(headlessFrames > 0 ? 0 : SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "minimal-host: %s\n", SDL_GetError());
        return 1;
    }
    // Headless: a software renderer drawing into a picture in memory.
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headlessFrames > 0) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    } else if ((window = SDL_CreateWindow("Ravelmoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0))) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "minimal-host: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Without an audio device the game runs silent.
    const bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    TTF_Font* font =
        TTF_OpenFont(Option(argc, argv, "--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").c_str(), 18);
    if (font == nullptr) {
        std::fprintf(stderr, "minimal-host: no font, so no text: %s\n", TTF_GetError());
    }
    SDL_ShowCursor(SDL_DISABLE); // the game draws its own pointer

    int status = 0;
    int frames = 0;
    {
        SdlHost host(renderer, Option(argc, argv, "--media", ""), font, strings, audio);
        IMiniGameClient* game = getClient(); // never deleted: it belongs to the module
        game->Initialize(&host, 0, 0);       // the 41 textures are loaded here
        Uint64 last = SDL_GetPerformanceCounter();
        bool quit = false;
        while (!host.score() && !quit) {
            for (SDL_Event e; SDL_PollEvent(&e);) {
                if (e.type == SDL_QUIT) {
                    quit = true;
                } else if ((e.type == SDL_KEYDOWN && e.key.repeat == 0) || e.type == SDL_KEYUP) {
                    if (const std::uint32_t key = VirtualKey(e.key.keysym.sym)) {
                        game->HandleKey(e.type == SDL_KEYDOWN ? kMessageKeyDown : kMessageKeyUp, key);
                    }
                } else if (e.type == SDL_MOUSEMOTION) {
                    game->HandleMouse(kMessageMouseMove, 0, e.motion.x, e.motion.y);
                } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                    const bool down = e.type == SDL_MOUSEBUTTONDOWN, left = e.button.button == SDL_BUTTON_LEFT;
                    const std::uint32_t message = left ? (down ? kMessageLeftPress : kMessageLeftRelease)
                                                       : (down ? kMessageRightPress : kMessageRightRelease);
                    game->HandleMouse(message, 0, e.button.x, e.button.y);
                }
            }
            double elapsed = 1.0 / 60.0;
            if (headlessFrames > 0) {
                // A simple player: hold the right arrow, strike high now and then.
                if (frames == 0) {
                    game->HandleKey(kMessageKeyDown, kKeyRight);
                }
                if (frames % 20 == 0 || frames % 20 == 10) {
                    game->HandleKey(frames % 20 == 0 ? kMessageKeyDown : kMessageKeyUp, kKeyA);
                }
                if (frames == headlessFrames) {
                    game->HandleMouse(kMessageLeftPress, 0, 750, 560); // the exit button: EndGame(0)
                }
            } else {
                const Uint64 now = SDL_GetPerformanceCounter();
                elapsed = static_cast<double>(now - last) / SDL_GetPerformanceFrequency();
                last = now;
            }
            game->Update(elapsed); // seconds since the last frame; the game caps it at 0.1
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_RenderClear(renderer);
            game->RenderFrame(); // the draws, texts and sounds come back through the host
            SDL_RenderPresent(renderer);
            ++frames;
        }
        if (host.score()) {
            std::printf("frames: %d, sprites drawn: %d, texts drawn: %d, sounds played: %d\nscore: %d\n", frames,
                        host.spritesDrawn, host.textsDrawn, host.soundsPlayed, *host.score());
        } else {
            std::printf("frames: %d\nscore: none (the window was closed before the game ended)\n", frames);
        }
        status = host.score() ? 0 : 3;
    }
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    if (audio) {
        Mix_CloseAudio();
    }
    SDL_DestroyRenderer(renderer);
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_FreeSurface(surface);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}
