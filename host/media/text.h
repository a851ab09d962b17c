// Text keys to words. The game never sends words, only keys such as
// "MinigamesCommon_Ravelmoor_Score|125": the part before the first "|" names a
// text in the strings table, the parts after it fill that text's
// placeholders (a part that is itself a key stands for its text).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The table built into the player (data/strings.txt).
extern const char* const kDefaultStrings;

class StringTable {
public:
    // Adds the "key = text" lines of `source`, later keys replacing earlier
    // ones. Returns the number of lines that were neither entries, comments
    // nor blank; their numbers (from 1) go to `badLines`.
    int parse(const std::string& source, std::vector<int>* badLines = nullptr);
    // Adds a file's entries; false if it cannot be read, with the reason in
    // `error` if given (the file is read with the bound for text files).
    bool load(const std::string& path, std::string* error = nullptr);

    const std::string* find(std::string_view key) const;
    std::size_t size() const { return texts_.size(); }

private:
    std::map<std::string, std::string, std::less<>> texts_; // found by a view of the key
};

// What is wrong with the lines of the strings file at `path`, one
// "strings file PATH: line N: expected KEY = TEXT" for each line that is
// neither an entry, a comment nor blank; none for a file that cannot be read
// (that is said where it is loaded) or for "".
std::vector<std::string> StringsFileProblems(const std::string& path);

// The words a text key stands for. %s (or %d) takes the next part, %1 to %9 a
// part by number, %% is a percent sign; a placeholder with no part left is
// empty and parts beyond the placeholders are dropped. A key not in the table
// is drawn as it stands, "|" and all.
std::string FormatTextKey(const std::string& key, const StringTable& table);
// The same words into `out`, which is cleared first and keeps its room: a
// key formatted into a string that has room for its words allocates nothing.
void FormatTextKeyInto(std::string_view key, const StringTable& table, std::string& out);
