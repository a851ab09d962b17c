// The progress line of a long headless run: frames, game time, level,
// score and frames per second on one line of stderr, rewritten in place a
// few times a second. Only a terminal gets it; a pipe or a file gets nothing.
#pragma once

#include <chrono>
#include <cstdio>

class ProgressLine {
public:
    // Shown when `out` is a terminal.
    explicit ProgressLine(std::FILE* out);
    // Shown or not, as asked (tests).
    ProgressLine(std::FILE* out, bool shown) : out_(out), shown_(shown) {}

    bool shown() const { return shown_; }
    // After each frame; cheap on most frames.
    void update(long frame, double gameSeconds, int level, int score) {
        if (shown_ && (frame & 63) == 0) {
            maybeDraw(frame, gameSeconds, level, score);
        }
    }
    // Draws the line now, whatever the time.
    void draw(long frame, double gameSeconds, int level, int score);
    // Takes the line away, leaving the cursor at the start of an empty line.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    void maybeDraw(long frame, double gameSeconds, int level, int score);

    std::FILE* out_;
    bool shown_;
    bool drawn_ = false;
    Clock::time_point lastDrawn_{};
    long lastFrame_ = 0;
    Clock::time_point lastRateAt_ = Clock::now();
    double rate_ = 0;
};
