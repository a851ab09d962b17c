// The recording host: every call as data, handed on to the host behind it if
// there is one (else texture ids in order and frame sizes from the load
// calls), readable and JSON forms of a call.
#include "module/recording_host.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Each call from the game becomes a HostCall in note(), which counts it, hands it to the listener
// and, if asked, appends it to calls_. LoadTexture and GetFrameSize get their answer first,
// because the answer is part of the record; the other calls are recorded first and then passed to
// the host behind. With no host behind, textures_ supplies both the ids and the frame sizes. The
// free functions turn a finished record into a readable line or a JSON object.
const char* const kOpNames[] = {"LoadTexture", "GetFrameSize", "DrawSprite", "SetClip", "DrawText",
                                "PlaySound",   "PlayMusic",    "StopSound",  "EndGame", "Reserved"};

// Whole-image textures have no known size here; this stands in for it.
constexpr float kWholeImageSize = 32.0f;

// The attribute has the compiler check the arguments against the format string, as it does for
// printf. It stands on a separate declaration because GCC does not accept it on a definition.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote. A text of 600 characters
    // therefore keeps the 511 that fit before the terminator, and a negative return gives an empty
    // string.
    return std::string(buf,
                       n < 0 ? 0 : (n >= static_cast<int>(sizeof buf) ? sizeof buf - 1 : static_cast<std::size_t>(n)));
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as a
            // control character without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += Format("\\u%04x", static_cast<unsigned char>(c));
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
} // namespace

// The enum's value is the index into kOpNames, so a new operation needs its name at the same
// position there. Values outside the range, Count included, give "?".
const char* HostOpName(HostOp op) {
    const int i = static_cast<int>(op);
    return i >= 0 && i < static_cast<int>(HostOp::Count) ? kOpNames[i] : "?";
}

// For reading, not for reloading: %g rounds to six significant digits, and the whole line, its key
// or path included, is cut at Format's 511 characters. CallToJson keeps more of both.
std::string DescribeCall(const HostCall& c) {
    switch (c.op) {
    case HostOp::LoadTexture:
        return Format("LoadTexture(\"%s\", mode %d, frame %gx%g, origin %g,%g, region %g,%g,%g,%g, grid %dx%d) -> %d",
                      c.text.c_str(), c.mode, c.width, c.height, c.originX, c.originY, c.left, c.top, c.right, c.bottom,
                      c.columns, c.rows, c.texture);
    case HostOp::GetFrameSize:
        return Format("GetFrameSize(%d) -> %s %gx%g", c.texture, c.result ? "true" : "false", c.width, c.height);
    case HostOp::DrawSprite:
        return Format("DrawSprite(%d, %g, %g, frame %d, %g, 0x%08X, scale %g,%g, %g,%g,%g,%g)", c.texture, c.x, c.y,
                      c.frame, c.angle, c.colour, c.scaleX, c.scaleY, c.u0, c.v0, c.u1, c.v1);
    case HostOp::SetClip:
        return Format("SetClip(%d, %d, %d, %d)", c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    case HostOp::DrawText:
        return Format("DrawText(\"%s\", %g, %g, %g, %g, format %d, 0x%08X)", c.text.c_str(), c.x, c.y, c.width,
                      c.height, c.format, c.colour);
    case HostOp::PlaySound:
        return Format("PlaySound(\"%s\", %g)", c.text.c_str(), c.volume);
    case HostOp::PlayMusic:
        return Format("PlayMusic(\"%s\", %g)", c.text.c_str(), c.volume);
    case HostOp::StopSound:
        return Format("StopSound(\"%s\")", c.text.c_str());
    case HostOp::EndGame:
        return Format("EndGame(%d)", c.score);
    default:
        return Format("Reserved%d()", c.reserved);
    }
}

// One line per call, led by its index from 0 padded to three columns so that the first thousand
// line up.
std::string DescribeCalls(const std::vector<HostCall>& calls) {
    std::string out;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // %lu rather than %zu: MinGW checks this format by msvcrt's rules.
        out += Format("  %3lu ", static_cast<unsigned long>(i)) + DescribeCall(calls[i]) + "\n";
    }
    return out;
}

// Nine significant digits are enough to get the same float back: 0.1f is written as 0.100000001.
// Keys and paths are joined on outside Format, so a long one is not cut.
std::string CallToJson(const HostCall& c) {
    // The object is left open here and each case closes it, as in {"op":"EndGame","score":120}.
    const std::string op = Format("{\"op\":\"%s\"", HostOpName(c.op));
    switch (c.op) {
    case HostOp::LoadTexture:
        return op + ",\"path\":" + JsonString(c.text) +
               Format(",\"mode\":%d,\"frame_w\":%.9g,\"frame_h\":%.9g,\"origin_x\":%.9g,\"origin_y\":%.9g,"
                      "\"left\":%.9g,\"top\":%.9g,\"right\":%.9g,\"bottom\":%.9g,\"columns\":%d,\"rows\":%d,"
                      "\"id\":%d}",
                      c.mode, c.width, c.height, c.originX, c.originY, c.left, c.top, c.right, c.bottom, c.columns,
                      c.rows, c.texture);
    case HostOp::GetFrameSize:
        return op + Format(",\"texture\":%d,\"result\":%s,\"w\":%.9g,\"h\":%.9g}", c.texture,
                           c.result ? "true" : "false", c.width, c.height);
    case HostOp::DrawSprite:
        return op + Format(",\"texture\":%d,\"x\":%.9g,\"y\":%.9g,\"frame\":%d,\"angle\":%.9g,\"colour\":%u,"
                           "\"sx\":%.9g,\"sy\":%.9g,\"u0\":%.9g,\"v0\":%.9g,\"u1\":%.9g,\"v1\":%.9g}",
                           c.texture, c.x, c.y, c.frame, c.angle, c.colour, c.scaleX, c.scaleY, c.u0, c.v0, c.u1, c.v1);
    case HostOp::SetClip:
        return op + Format(",\"left\":%d,\"top\":%d,\"right\":%d,\"bottom\":%d}", c.clip[0], c.clip[1], c.clip[2],
                           c.clip[3]);
    case HostOp::DrawText:
        return op + ",\"key\":" + JsonString(c.text) +
               Format(",\"x\":%.9g,\"y\":%.9g,\"w\":%.9g,\"h\":%.9g,\"format\":%d,\"colour\":%u}", c.x, c.y, c.width,
                      c.height, c.format, c.colour);
    // Both have the same fields; the name already in `op` tells them apart.
    case HostOp::PlaySound:
    case HostOp::PlayMusic:
        return op + ",\"path\":" + JsonString(c.text) + Format(",\"volume\":%.9g}", c.volume);
    case HostOp::StopSound:
        return op + ",\"path\":" + JsonString(c.text) + "}";
    case HostOp::EndGame:
        return op + Format(",\"score\":%d}", c.score);
    default:
        return op + Format(",\"position\":%d}", c.reserved);
    }
}

// Copies the matching records in call order. It sees only what was kept, so calls made while
// keepCalls was off are absent, though totalCalls counts them.
std::vector<HostCall> RecordingHost::callsOf(HostOp op) const {
    std::vector<HostCall> out;
    for (const HostCall& c : calls_) {
        if (c.op == op) {
            out.push_back(c);
        }
    }
    return out;
}

std::size_t RecordingHost::totalCalls() const {
    std::size_t n = 0;
    for (const std::size_t c : counts_) {
        n += c;
    }
    return n;
}

// Gives the position in textures_ plus one, which is the id LoadTexture hands out when no host is
// behind. A path loaded twice yields its first entry; one never loaded yields -1.
int RecordingHost::textureFor(const std::string& path) const {
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        if (textures_[i].path == path) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

// Ids start at 1, so id 1 is entry 0; zero, negative and too large ids give nullptr.
const RecordingHost::TextureInfo* RecordingHost::textureInfo(int id) const {
    if (id < 1 || id > static_cast<int>(textures_.size())) {
        return nullptr;
    }
    return &textures_[static_cast<std::size_t>(id) - 1];
}

template <typename Fill> void RecordingHost::note(HostOp op, Fill&& fill) {
    // Counted before the early return, so the totals hold even when nobody listens and nothing is
    // kept. In that case `fill` is not run at all.
    ++counts_[static_cast<int>(op)];
    if (!keepCalls && !listener) {
        return;
    }
    // The call is made in one record kept from call to call, whose text keeps
    // its room: a listener hears every frame's keys and paths without a copy
    // of them made on the heap.
    std::string text = std::move(current_.text);
    text.clear();
    // Each `fill` sets just its own operation's fields; the reset keeps values of the previous
    // call out of the rest.
    current_ = HostCall{};
    current_.text = std::move(text);
    current_.op = op;
    fill(current_);
    if (listener) {
        listener(current_);
    }
    if (keepCalls) {
        // A copy, because the next call overwrites current_. The listener has already been called
        // by now.
        calls_.push_back(current_);
    }
}

// The reserved slots are recorded, and carry nothing out.
void RecordingHost::reserved(int position) {
    // All reserved slots share one count; the position tells them apart in the record.
    note(HostOp::Reserved, [&](HostCall& c) { c.reserved = position; });
}

// Each load adds an entry to textures_, whether or not a host is behind and even for a path seen
// before, so repeated loads get separate entries.
int RecordingHost::LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                               float originY, float left, float top, float right, float bottom, int columns, int rows) {
    // The id is worked out before the entry is added: with two textures held, the new one becomes
    // 3 and lies at index 2.
    const int id = behind != nullptr ? behind->LoadTexture(path, mode, frameWidth, frameHeight, originX, originY, left,
                                                           top, right, bottom, columns, rows)
                                     : static_cast<int>(textures_.size()) + 1;
    textures_.push_back(
        TextureInfo{path, frameWidth, frameHeight, originX, originY, columns, rows, left, top, right, bottom});
    note(HostOp::LoadTexture, [&](HostCall& c) {
        c.text = path;
        c.mode = mode;
        c.width = frameWidth;
        c.height = frameHeight;
        c.originX = originX;
        c.originY = originY;
        c.left = left;
        c.top = top;
        c.right = right;
        c.bottom = bottom;
        c.columns = columns;
        c.rows = rows;
        c.texture = id;
    });
    return id;
}

// A host behind answers alone, and textures_ is not consulted. Without one, an id that was never
// given out returns false and leaves the caller's width and height untouched.
bool RecordingHost::GetFrameSize(int texture, float& width, float& height) {
    bool ok = false;
    if (behind != nullptr) {
        ok = behind->GetFrameSize(texture, width, height);
    } else if (const TextureInfo* info = textureInfo(texture); info != nullptr) {
        ok = true;
        // One negative side is enough to mean the whole image, and then both sides are replaced: a
        // load with 64 and -1 reports 32 by 32, not 64 by 32.
        const bool whole = info->frameWidth < 0 || info->frameHeight < 0;
        width = whole ? kWholeImageSize : info->frameWidth;
        height = whole ? kWholeImageSize : info->frameHeight;
        if (whole && wholePictureSize) {
            wholePictureSize(*info, width, height);
        }
    }
    note(HostOp::GetFrameSize, [&](HostCall& c) {
        c.texture = texture;
        c.result = ok;
        // A failed call may leave the caller's variables unset, so zeros are recorded in their
        // place.
        c.width = ok ? width : 0.0f;
        c.height = ok ? height : 0.0f;
    });
    return ok;
}

// The arguments are recorded as they came, with no check that the texture id exists. The listener
// hears of the sprite before the host behind draws it.
void RecordingHost::DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour,
                               float scaleX, float scaleY, float u0, float v0, float u1, float v1) {
    note(HostOp::DrawSprite, [&](HostCall& c) {
        c.texture = texture;
        c.x = x;
        c.y = y;
        c.frame = frame;
        c.angle = angle;
        c.colour = colour;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.u0 = u0;
        c.v0 = v0;
        c.u1 = u1;
        c.v1 = v1;
    });
    if (behind != nullptr) {
        behind->DrawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
    }
}

void RecordingHost::SetClip(int left, int top, int right, int bottom) {
    // The order left, top, right, bottom matters: DescribeCall and CallToJson read the four by
    // index.
    note(HostOp::SetClip, [&](HostCall& c) { c.clip = {left, top, right, bottom}; });
    if (behind != nullptr) {
        behind->SetClip(left, top, right, bottom);
    }
}

void RecordingHost::DrawText(const std::string& key, float x, float y, float width, float height, int format,
                             std::uint32_t colour) {
    note(HostOp::DrawText, [&](HostCall& c) {
        // The record holds the text key, not the words it stands for. `text` also carries the
        // paths of textures, sounds and music.
        c.text = key;
        c.x = x;
        c.y = y;
        c.width = width;
        c.height = height;
        c.format = format;
        c.colour = colour;
    });
    if (behind != nullptr) {
        behind->DrawText(key, x, y, width, height, format, colour);
    }
}

void RecordingHost::PlaySound(const std::string& path, float volume) {
    note(HostOp::PlaySound, [&](HostCall& c) {
        c.text = path;
        c.volume = volume;
    });
    if (behind != nullptr) {
        behind->PlaySound(path, volume);
    }
}

void RecordingHost::PlayMusic(const std::string& path, float volume) {
    note(HostOp::PlayMusic, [&](HostCall& c) {
        c.text = path;
        c.volume = volume;
    });
    if (behind != nullptr) {
        behind->PlayMusic(path, volume);
    }
}

void RecordingHost::StopSound(const std::string& path) {
    note(HostOp::StopSound, [&](HostCall& c) { c.text = path; });
    if (behind != nullptr) {
        behind->StopSound(path);
    }
}

void RecordingHost::EndGame(int score) {
    // Stored apart from the record, so the score is known even when calls are neither kept nor
    // listened to. A second call replaces the first score.
    endGameScore_ = score;
    note(HostOp::EndGame, [&](HostCall& c) { c.score = score; });
    if (behind != nullptr) {
        behind->EndGame(score);
    }
}
