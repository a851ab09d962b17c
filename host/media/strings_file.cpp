// The strings table read from a file, and what is wrong with a file's lines.
#include "media/text.h"
#include "media/text_file.h"

// Both functions read the whole text under one size bound before parsing, so a failed read changes
// no table; load still succeeds when parse skips bad lines, which StringsFileProblems lists.
bool StringTable::load(const std::string& path, std::string* error) {
    std::string text, why;
    if (!ReadTextFile(path, kMostTextFileBytes, text, why)) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    }
    parse(text);
    return true;
}

std::vector<std::string> StringsFileProblems(const std::string& path) {
    std::vector<std::string> problems;
    std::string text, why;
    if (path.empty() || !ReadTextFile(path, kMostTextFileBytes, text, why)) {
        return problems;
    }
    std::vector<int> bad;
    // The entries go into a temporary table that is dropped at once; only the line numbers are
    // kept.
    StringTable{}.parse(text, &bad);
    for (const int number : bad) {
        problems.push_back("strings file " + path + ": line " + std::to_string(number) + ": expected KEY = TEXT");
    }
    return problems;
}
