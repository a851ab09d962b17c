// What a run shows through its host calls, and the summary it ends with.
// The watch reads only what any host sees: the level from the scenery that
// is drawn, the shown score from the score line, level switches (a switch
// from level 4 back to level 1 is a rescue, one loop of the game), and the
// score handed to EndGame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct HostCall;
class RecordingHost;

class RunWatch {
public:
    void observe(const HostCall& call);
    // Each Update, with the time it passed.
    void update(double seconds) { gameSeconds_ += seconds; }
    // After each frame's RenderFrame.
    void endFrame(long frame);

    long frames() const { return framesDone_; }
    double gameSeconds() const { return gameSeconds_; }

    int level() const { return level_; } // as the scenery showed it last; 0 before any
    int deepestLevel() const { return deepest_; }
    int levelsCompleted() const { return switches_; }
    int loopsCompleted() const { return loops_; }
    int shownScore() const { return shownScore_; }
    // The first EndGame, the frame it came in (counted from 1) and the game
    // time by then.
    std::optional<int> endGameScore() const { return endGameScore_; }
    long endGameFrame() const { return endGameFrame_; }
    double endGameSeconds() const { return endGameSeconds_; }

private:
    std::vector<signed char> levelOf_; // by texture id: 1 to 4 for the level backgrounds
    int frameLevel_ = 0;               // the level drawn in the frame under way
    int level_ = 0, deepest_ = 0, switches_ = 0, loops_ = 0;
    int shownScore_ = 0;
    long framesDone_ = 0;
    double gameSeconds_ = 0;
    std::optional<int> endGameScore_;
    long endGameFrame_ = 0;
    double endGameSeconds_ = 0;
};

// What the run was, beside what it showed.
struct RunReport {
    std::optional<std::uint32_t> seed;
    bool autoplay = false;
    bool stoppedAtEndGame = false;     // the autopilot's run ended with the game
    const char* interrupted = nullptr; // the signal that stopped the run ("SIGINT"), if one did
    // The files written (a file that could not be written is left out).
    std::string trace, record, replay, contactSheet;
};

// The summary as lines of text, or as one JSON object on one line.
void PrintSummary(std::FILE* out, const RunReport& report, const RunWatch& watch, const RecordingHost& host);
void PrintSummaryJson(std::FILE* out, const RunReport& report, const RunWatch& watch, const RecordingHost& host);
