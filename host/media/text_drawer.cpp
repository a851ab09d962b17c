// SDL_ttf text: fonts by size, rendered lines cached by their words, size,
// weight and wrap width, rendered white and tinted with the colour when drawn.
#include "media/text_drawer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "media/text_file.h"

namespace {
constexpr int kFlagCentre = 1, kFlagRight = 2, kFlagMiddle = 4, kFlagBottom = 8, kFlagWordBreak = 16;
// Lines unused for this many frames are let go.
constexpr std::uint64_t kKeepFrames = 120;

bool Readable(const std::string& path) {
    return !path.empty() && std::ifstream(path).good();
}
} // namespace

bool CheckFont(const std::string& path, std::string& error) {
    if (!IsRegularFile(path, error)) {
        return false;
    }
    const bool started = TTF_WasInit() == 0;
    if (started && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), 12);
    if (f == nullptr) {
        error = std::string("not a font SDL_ttf can open (") + TTF_GetError() + ")";
    } else {
        TTF_CloseFont(f);
    }
    if (started) {
        TTF_Quit();
    }
    return f != nullptr;
}

std::string CutText(const std::string& words, std::size_t most) {
    if (words.size() <= most) {
        return words;
    }
    std::size_t end = most;
    // Back over continuation bytes (10xxxxxx) to the start of a character.
    while (end > 0 && (static_cast<unsigned char>(words[end]) & 0xC0) == 0x80) {
        --end;
    }
    return words.substr(0, end);
}

SDL_Point PlaceText(int format, float x, float y, float boxWidth, float boxHeight, int w, int h) {
    double px = x, py = y;
    if (format & kFlagCentre) {
        px = x + (boxWidth - w) / 2.0;
    } else if (format & kFlagRight) {
        px = x + boxWidth - w;
    }
    if (format & kFlagMiddle) {
        py = y + (boxHeight - h) / 2.0;
    } else if (format & kFlagBottom) {
        py = y + boxHeight - h;
    }
    return SDL_Point{static_cast<int>(std::floor(px + 0.5)), static_cast<int>(std::floor(py + 0.5))};
}

int TextPointSize(int format, float boxHeight) {
    if ((format & kFlagMiddle) && std::isfinite(boxHeight)) {
        return std::clamp(static_cast<int>(boxHeight * 0.7f), 8, 24);
    }
    return 18;
}

TextDrawer::~TextDrawer() {
    for (auto& [key, l] : lines_) {
        if (l.texture != nullptr) {
            SDL_DestroyTexture(l.texture);
        }
    }
    for (auto& [key, f] : fonts_) {
        if (f != nullptr) {
            TTF_CloseFont(f);
        }
    }
    if (startedTtf_) {
        TTF_Quit();
    }
}

bool TextDrawer::open(const std::string& regular, const std::string& bold, std::string& error) {
    if (!startedTtf_) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        startedTtf_ = true;
    }
    regular_ = Readable(regular) ? regular : (Readable(bold) ? bold : std::string());
    bold_ = Readable(bold) ? bold : regular_;
    if (regular_.empty()) {
        error = "no font to draw text with (--font FILE names one)";
        return false;
    }
    return true;
}

TTF_Font* TextDrawer::font(int size, bool bold) {
    const auto key = std::make_pair(size, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), size);
    if (f != nullptr) {
        // Letters at their fractional places, as browsers set them, so that a
        // line is as wide in both players.
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
    }
    fonts_[key] = f; // a font that does not open is not tried again
    return f;
}

const std::string& TextDrawer::words(const std::string& key) {
    auto it = words_.find(key);
    if (it == words_.end()) {
        if (words_.size() > 4096) {
            words_.clear(); // a score that keeps changing must not grow this for ever
        }
        std::string text = FormatTextKey(key, strings_);
        if (text.size() > kMostTextBytes) {
            if (report) {
                report(key.size() > 60 ? CutText(key, 60) + "..." : key,
                       "its words are " + std::to_string(text.size()) + " bytes long; drawn cut to the first " +
                           std::to_string(kMostTextBytes));
            }
            text = CutText(text, kMostTextBytes);
        }
        it = words_.emplace(key, std::move(text)).first;
    }
    return it->second;
}

const TextDrawer::Line* TextDrawer::line(Renderer& renderer, const std::string& text, int size, bool bold,
                                         int wrapWidth) {
    std::string key = text;
    key += '\x1f' + std::to_string(size) + (bold ? "b" : "r") + std::to_string(wrapWidth);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        TTF_Font* f = font(size, bold);
        if (f == nullptr || text.empty()) {
            return nullptr;
        }
        const SDL_Color c{255, 255, 255, 255}; // white, tinted when drawn
        SDL_Surface* s = wrapWidth >= 0
                             ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, static_cast<Uint32>(wrapWidth))
                             : TTF_RenderUTF8_Blended(f, text.c_str(), c);
        // A line that cannot be made is kept without a texture, so that it
        // is not tried again on every frame it is drawn.
        Line l;
        if (s != nullptr) {
            l.texture = SDL_CreateTextureFromSurface(renderer.sdl(), s);
            l.w = s->w;
            l.h = s->h;
            // The surface may be a little taller than its lines where a letter
            // reaches below the font's descender; its lines lie from its top.
            l.rowHeight = TTF_FontHeight(f);
            l.rows = std::max(1, s->h / std::max(1, TTF_FontLineSkip(f)));
            SDL_FreeSurface(s);
        }
        if (l.texture != nullptr) {
            SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
            ++renders_;
        } else {
            ++failures_;
        }
        it = lines_.emplace(std::move(key), l).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture != nullptr ? &it->second : nullptr;
}

void TextDrawer::draw(Renderer& renderer, const std::string& key, float x, float y, float width, float height,
                      int format, std::uint32_t colour) {
    if (!isOpen() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
        return;
    }
    const std::string& text = words(key);
    const bool centred = (format & kFlagCentre) != 0;
    // Several lines only when the format asks for word breaks or the text has
    // line breaks of its own (a wrap width of 0 breaks at those alone, where
    // a wide one would make every such line that wide); -1 is one line.
    const int wrap = (format & kFlagWordBreak) ? std::max(1, static_cast<int>(width))
                                               : (text.find('\n') != std::string::npos ? 0 : -1);
    const Line* l = line(renderer, text, TextPointSize(format, height), centred, wrap);
    if (l == nullptr) {
        return;
    }
    const SDL_Point at = PlaceText(format, x, y, width, height, l->w, l->rows * l->rowHeight);
    const ClipRect box{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                       static_cast<int>(std::ceil(x + width)), static_cast<int>(std::ceil(y + height))};
    renderer.drawOverlay(l->texture, at.x, at.y, l->w, l->h, colour, box);
}

void TextDrawer::drawCentred(Renderer& renderer, const std::string& text, int cx, int y, int pointSize, bool bold,
                             std::uint32_t colour) {
    if (!isOpen()) {
        return;
    }
    const Line* l = line(renderer, text, pointSize, bold, -1);
    if (l != nullptr) {
        renderer.drawOverlay(l->texture, cx - l->w / 2, y, l->w, l->h, colour,
                             ClipRect{0, 0, kScreenWidth, kScreenHeight});
    }
}

void TextDrawer::endFrame() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture != nullptr) {
                SDL_DestroyTexture(it->second.texture);
            }
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}
