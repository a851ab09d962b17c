// The run's watch over the host calls, and its summary as text or JSON.
#include "play/summary.h"

#include <cstdlib>

#include "module/recording_host.h"
#include "play/autopilot.h"

namespace {
// The score's digits follow the bar directly, so the bar is part of the prefix to match.
const std::string kScoreKey = "MinigamesCommon_Ravelmoor_Score|";

// 0 stands for any path that is not a level background, which is also how levelOf_ marks such
// textures.
int LevelOfPath(const std::string& path) {
    switch (Autopilot::RoleOfPath(path)) {
    case Autopilot::Role::Level1:
        return 1;
    case Autopilot::Role::Level2:
        return 2;
    case Autopilot::Role::Level3:
        return 3;
    case Autopilot::Role::Level4:
        return 4;
    default:
        return 0;
    }
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(double v) {
    char buf[32];
    // Seventeen significant digits are enough for a reader to get back the very same double.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string JsonPathOrNull(const std::string& s) {
    return s.empty() ? "null" : JsonText(s);
}
} // namespace

// Feeds the frame under way: loads teach which texture belongs to which level, draws set
// frameLevel_, and endFrame then turns that into level changes.
void RunWatch::observe(const HostCall& c) {
    switch (c.op) {
    case HostOp::LoadTexture:
        // The vector is indexed by texture id, so the upper bound keeps one huge id from growing
        // it without limit; ids outside the range are ignored.
        if (c.texture >= 0 && c.texture < 1 << 16) {
            if (levelOf_.size() <= static_cast<std::size_t>(c.texture)) {
                levelOf_.resize(static_cast<std::size_t>(c.texture) + 1, 0);
            }
            // Stored even when it is 0, so an id reused for another picture loses its old level.
            levelOf_[static_cast<std::size_t>(c.texture)] = static_cast<signed char>(LevelOfPath(c.text));
        }
        break;
    case HostOp::DrawSprite:
        // Sprites that are not level backgrounds leave frameLevel_ alone. If backgrounds of two
        // levels are drawn in one frame, the later one counts.
        if (c.texture >= 0 && static_cast<std::size_t>(c.texture) < levelOf_.size() &&
            levelOf_[static_cast<std::size_t>(c.texture)] != 0) {
            frameLevel_ = levelOf_[static_cast<std::size_t>(c.texture)];
        }
        break;
    case HostOp::DrawText:
        // A text shorter than the key compares unequal, so the offset passed to atoi stays within
        // the string.
        if (c.text.compare(0, kScoreKey.size(), kScoreKey) == 0) {
            shownScore_ = std::atoi(c.text.c_str() + kScoreKey.size());
        }
        break;
    case HostOp::EndGame:
        // Later EndGame calls change nothing; the optional itself remembers that one has come, so
        // a score of 0 counts too.
        if (!endGameScore_) {
            endGameScore_ = c.score;
            // framesDone_ still holds the last finished frame, so a call during the frame after 99
            // is put down to frame 100.
            endGameFrame_ = framesDone_ + 1;
            endGameSeconds_ = gameSeconds_;
        }
        break;
    default:
        break;
    }
}

// Settles the frame. Levels shown in the order 1, 2, 3, 4, 1 end with four switches, one loop and
// a deepest level of 4.
void RunWatch::endFrame(long frame) {
    framesDone_ = frame;
    if (frameLevel_ == 0) {
        return; // nothing of the scenery drawn: the level stands
    }
    // level_ is 0 until some scenery has been seen, so the first level shown is not counted as a
    // switch.
    if (level_ != 0 && frameLevel_ != level_) {
        ++switches_;
        // The comparison adds 1 or 0. A step from 4 to 1 therefore counts both as a completed
        // level and as a loop.
        loops_ += level_ == 4 && frameLevel_ == 1;
    }
    level_ = frameLevel_;
    deepest_ = level_ > deepest_ ? level_ : deepest_;
    // Cleared so that a next frame without scenery is recognised as such and does not repeat this
    // level.
    frameLevel_ = 0;
}

// Lines without a value, such as the seed or an unused file, are left out here, while the JSON
// form keeps every key and writes null.
void PrintSummary(std::FILE* out, const RunReport& r, const RunWatch& w, const RecordingHost& host) {
    std::fprintf(out, "frames: %ld\n", w.frames());
    std::fprintf(out, "game seconds: %.2f\n", w.gameSeconds());
    if (r.seed) {
        std::fprintf(out, "seed: %u\n", *r.seed);
    }
    std::fprintf(out, "level: %d (deepest %d; levels completed %d, loops %d)\n", w.level(), w.deepestLevel(),
                 w.levelsCompleted(), w.loopsCompleted());
    std::fprintf(out, "shown score: %d\n", w.shownScore());
    if (w.endGameScore()) {
        std::fprintf(out, "end game score: %d (frame %ld, %.2f game seconds)%s\n", *w.endGameScore(), w.endGameFrame(),
                     w.endGameSeconds(), r.stoppedAtEndGame ? "; the autopilot's run ended with the game" : "");
    } else {
        std::fprintf(out, "end game score: none (the game is still running)\n");
    }
    if (r.interrupted != nullptr) {
        std::fprintf(out, "interrupted: %s after frame %ld; the run stopped there\n", r.interrupted, w.frames());
    }
    std::fprintf(out, "host calls: %zu\n", host.totalCalls());
    for (int op = 0; op < static_cast<int>(HostOp::Count); ++op) {
        const std::size_t n = host.count(static_cast<HostOp>(op));
        if (n > 0) {
            std::fprintf(out, "  %-13s %zu\n", HostOpName(static_cast<HostOp>(op)), n);
        }
    }
    // Holds pointers to the strings in `r`, so no path is copied; an empty one means there is no
    // such file to name.
    const std::pair<const char*, const std::string*> files[] = {
        {"trace", &r.trace}, {"record", &r.record}, {"replay", &r.replay}, {"contact sheet", &r.contactSheet}};
    for (const auto& [label, path] : files) {
        if (!path->empty()) {
            std::fprintf(out, "%s: %s\n", label, path->c_str());
        }
    }
}

void PrintSummaryJson(std::FILE* out, const RunReport& r, const RunWatch& w, const RecordingHost& host) {
    std::string calls;
    // Every operation is listed, even with a count of 0, so the set of keys is the same for each
    // run. The comma goes before all but the first.
    for (int op = 0; op < static_cast<int>(HostOp::Count); ++op) {
        calls += (op == 0 ? "\"" : ",\"") + std::string(HostOpName(static_cast<HostOp>(op))) +
                 "\":" + std::to_string(host.count(static_cast<HostOp>(op)));
    }
    // The arguments must follow the order of the keys in the format. The temporary strings behind
    // the c_str() calls live until this whole statement ends; pointers kept from earlier
    // statements would dangle.
    std::fprintf(out,
                 "{\"frames\":%ld,\"game_seconds\":%.17g,\"seed\":%s,\"autoplay\":%s,\"level\":%d,"
                 "\"deepest_level\":%d,\"levels_completed\":%d,\"loops_completed\":%d,\"score\":%d,"
                 "\"end_game_score\":%s,\"end_game_frame\":%s,\"end_game_seconds\":%s,\"stopped_at_end_game\":%s,"
                 "\"interrupted\":%s,\"total_calls\":%zu,"
                 "\"calls\":{%s},\"trace\":%s,\"record\":%s,\"replay\":%s,\"contact_sheet\":%s}\n",
                 w.frames(), w.gameSeconds(), r.seed ? std::to_string(*r.seed).c_str() : "null",
                 r.autoplay ? "true" : "false", w.level(), w.deepestLevel(), w.levelsCompleted(), w.loopsCompleted(),
                 w.shownScore(), w.endGameScore() ? std::to_string(*w.endGameScore()).c_str() : "null",
                 w.endGameScore() ? std::to_string(w.endGameFrame()).c_str() : "null",
                 w.endGameScore() ? Number(w.endGameSeconds()).c_str() : "null", r.stoppedAtEndGame ? "true" : "false",
                 r.interrupted != nullptr ? JsonText(r.interrupted).c_str() : "null", host.totalCalls(), calls.c_str(),
                 JsonPathOrNull(r.trace).c_str(), JsonPathOrNull(r.record).c_str(), JsonPathOrNull(r.replay).c_str(),
                 JsonPathOrNull(r.contactSheet).c_str());
}
