// The progress line: a carriage return, the figures, and the rest of the
// line cleared.
#include "headless/progress.h"

#include <unistd.h>

namespace {
constexpr auto kEvery = std::chrono::milliseconds(200);
} // namespace

ProgressLine::ProgressLine(std::FILE* out) : out_(out), shown_(isatty(fileno(out)) != 0) {}

void ProgressLine::maybeDraw(long frame, double gameSeconds, int level, int score) {
    const Clock::time_point now = Clock::now();
    // Measured from the last drawing, so a direct call of draw() also puts off the next timed one.
    if (now - lastDrawn_ >= kEvery) {
        draw(frame, gameSeconds, level, score);
    }
}

void ProgressLine::draw(long frame, double gameSeconds, int level, int score) {
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - lastRateAt_).count();
    // The rate covers the stretch since the last drawing: 640 new frames in 0.2 s give 3200. With
    // no new frame or no time passed the old rate stays, which also keeps the division off zero.
    if (since > 0 && frame > lastFrame_) {
        rate_ = static_cast<double>(frame - lastFrame_) / since;
    }
    lastFrame_ = frame;
    lastRateAt_ = now;
    lastDrawn_ = now;
    // Cut, not rounded: 3725.9 becomes 3725 and prints as 1:02:05.
    const long whole = static_cast<long>(gameSeconds);
    std::fprintf(out_, "\rframe %ld  game %ld:%02ld:%02ld  level %d  score %d  %.0f frames/s\033[K", frame,
                 whole / 3600, whole / 60 % 60, whole % 60, level, score, rate_);
    std::fflush(out_);
    drawn_ = true;
}

void ProgressLine::clear() {
    // With nothing drawn, no escape codes reach the stream.
    if (drawn_) {
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
        drawn_ = false;
    }
}
