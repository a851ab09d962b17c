// The best scores: the ten best finished games with their dates, best first,
// kept in a small text file between runs:
//
//     ravelmoor-scores 1
//     12450 2025-03-14
//     9800 2025-03-02
//
// one "SCORE DATE" line a game (the date as YEAR-MONTH-DAY). A finished game
// is one the game itself ended: its first EndGame came from a RenderFrame
// once the hero's hearts had run out. The exit button hands over 0 from the
// input instead; that game was left, not finished, and is not entered.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ScoreEntry {
    int score = 0;
    std::string date; // YYYY-MM-DD
    bool operator==(const ScoreEntry&) const = default;
};

class ScoreTable {
public:
    static constexpr std::size_t kKept = 10;

    // Reads the file's text; false with a reason for anything it does not
    // expect (the table is then empty).
    bool parse(const std::string& text, std::string& why);
    std::string text() const;

    // Enters a finished game; its place from 0, or nothing when it is not
    // among the ten best. An equal score ranks below the older one.
    std::optional<std::size_t> add(int score, const std::string& date);
    const std::vector<ScoreEntry>& entries() const { return entries_; }

private:
    std::vector<ScoreEntry> entries_;
};

// Today's local date as YYYY-MM-DD.
std::string Today();
// The default table: $XDG_DATA_HOME/ravelmoor/scores (or under
// ~/.local/share); "" without a home.
std::string DefaultScoresPath();

// What entering a game in the kept table came to.
struct KeptScore {
    ScoreTable table;                  // as it stands now
    std::optional<std::size_t> place;  // the new entry's, when it made the table
    bool kept = false;                 // the file holds the table
    std::vector<std::string> warnings; // a damaged file set aside, a write that failed
};

// Reads the table at `path` (a damaged file is moved aside and a fresh table
// begun), enters the score if the game was finished, and writes the table
// back when it changed, all under the lock beside the table (PATH.lock); a
// table that cannot be locked is not written.
KeptScore KeepScore(const std::string& path, int score, bool finished, const std::string& date);
