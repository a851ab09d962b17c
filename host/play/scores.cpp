// The best-scores table: its text form, entering a game, and keeping it in
// its file.
#include "play/scores.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "media/kept_file.h"

namespace {
// parse wants this line exactly and text() writes it, so changing it makes existing score files
// unreadable.
constexpr const char* kHeader = "ravelmoor-scores 1";

// Checks the fixed YYYY-MM-DD shape, then the ranges; the day is held to 1 to 31 whatever the
// month.
bool IsDate(const std::string& d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') {
        return false;
    }
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(d[i]))) {
            return false;
        }
    }
    // atoi stops at the first non-digit, so the month read from offset 5 ends at the second dash.
    const int month = std::atoi(d.c_str() + 5), day = std::atoi(d.c_str() + 8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool IsScore(const std::string& s, int& out) {
    // Only digits pass, so a sign is refused. INT_MAX has ten digits, and that length limit also
    // keeps atoll within long long, leaving the exact range to the test below.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long long v = std::atoll(s.c_str());
    if (v > INT_MAX) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}
} // namespace

bool ScoreTable::parse(const std::string& text, std::string& why) {
    entries_.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF ending, which would otherwise make the
        // header comparison fail.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines and # comments may stand anywhere, even before the header, and still count
        // in the line numbers of error messages.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!header) {
            if (line != kHeader) {
                why = where + "expected \"" + kHeader + "\"";
                return false;
            }
            header = true;
            continue;
        }
        std::istringstream words(line);
        std::string score, date, extra;
        ScoreEntry e;
        // A third word on the line is an error, not ignored. IsScore has already filled e.score
        // when the date is tested, but a failure drops the whole entry.
        if (!(words >> score >> date) || (words >> extra) || !IsScore(score, e.score) || !IsDate(date)) {
            why = where + "expected SCORE YEAR-MONTH-DAY";
            entries_.clear();
            return false;
        }
        e.date = date;
        if (entries_.size() == kKept) {
            why = where + "more than " + std::to_string(kKept) + " scores";
            entries_.clear();
            return false;
        }
        // Equal neighbours are allowed; only a score higher than the one before it breaks the
        // order that add relies on.
        if (!entries_.empty() && e.score > entries_.back().score) {
            why = where + "the scores are not best first";
            entries_.clear();
            return false;
        }
        entries_.push_back(e);
    }
    if (!header) {
        why = "no \"" + std::string(kHeader) + "\" line";
        return false;
    }
    return true;
}

std::string ScoreTable::text() const {
    std::string out = std::string(kHeader) + "\n# the ten best finished games, best first: score and date\n";
    for (const ScoreEntry& e : entries_) {
        out += std::to_string(e.score) + " " + e.date + "\n";
    }
    return out;
}

// Walks past every score at least as high, so a tie goes below the older entry: adding 9800 to
// 12450, 9800, 9100 gives place 1 + 1 = 2.
std::optional<std::size_t> ScoreTable::add(int score, const std::string& date) {
    std::size_t at = 0;
    while (at < entries_.size() && entries_[at].score >= score) {
        ++at;
    }
    // With at most ten entries, `at` reaches kKept only when the table is full and none of its
    // scores is lower.
    if (at >= kKept) {
        return std::nullopt;
    }
    // The table may hold eleven entries for a moment; the last one is then dropped. It cannot be
    // the new one, whose place is below kKept.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), ScoreEntry{score, date});
    if (entries_.size() > kKept) {
        entries_.pop_back();
    }
    return at;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string DefaultScoresPath() {
    return UserFile("XDG_DATA_HOME", ".local/share", "ravelmoor/scores");
}

KeptScore KeepScore(const std::string& path, int score, bool finished, const std::string& date) {
    KeptScore k;
    // Read, entered and written back under the table's lock, so that players
    // ending games at once each find the others' entries and keep them.
    KeptFileLock lock;
    std::string error;
    // A game that was left is not entered, so it takes no lock and the table is only read.
    const bool locked = finished && lock.take(path, error);
    if (finished && !locked) {
        k.warnings.push_back(error);
    }
    // The callback parses straight into k.table, so the table is filled as a side effect of the
    // read; a text that parse refuses leaves it empty.
    const KeptFile file =
        ReadKeptFile(path, [&](const std::string& text, std::string& why) { return k.table.parse(text, why); });
    if (!file.warning.empty()) {
        k.warnings.push_back(file.warning);
    }
    k.kept = file.state == KeptFile::Read;
    if (!finished) {
        return k;
    }
    k.place = k.table.add(score, date);
    if (!k.place && file.state == KeptFile::Read) {
        return k; // not among the ten best: the file stands as it is
    }
    // The score has already been entered in k.table, so the caller still gets the table and the
    // place even though the file does not hold them.
    if (!locked || !file.writable()) {
        k.kept = false; // not to be written over
        return k;
    }
    // From here `kept` tells whether the write worked, replacing what the read had set.
    k.kept = WriteKeptFile(path, k.table.text(), error);
    if (!k.kept) {
        k.warnings.push_back(error);
    }
    return k;
}
