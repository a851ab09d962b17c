// Trimming, ASCII lower case and "key = value" lines: the standard library
// only, so that the strings table builds for every host.
#include "media/setting_lines.h"

#include <cctype>
#include <sstream>

// Cuts text into trimmed, numbered lines and hands a callback those with content, split at the
// first equals sign. Trim() also drops the '\r' of a Windows line ending.
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return {};
    }
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // tolower() is undefined for negative values, which a plain char above 0x7F may be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

void ForEachSettingLine(
    const std::string& text,
    const std::function<void(int number, const std::string& key, const std::string& value, bool hasEquals)>& line) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::string t = Trim(raw);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string::npos) {
            line(number, std::string(), t, false);
        } else {
            // Later equals signs stay in the value: "a = b = c" gives "a" and "b = c".
            line(number, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true);
        }
    }
}
