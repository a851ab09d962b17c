// The strings table and the filling of placeholders.
#include "text.h"

#include <fstream>
#include <sstream>

namespace {
// Builds a table of texts from KEY = text lines and turns a key with arguments packed behind '|'
// into finished text. load reads a whole file and hands it to parse, which trims and unescapes
// each entry into texts_. FormatTextKey splits its key, looks up the first part with find and puts
// the other parts into the text's placeholders. The table has to be filled first, as a key it
// lacks comes back unchanged, arguments and all.
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return {};
    }
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both characters of a pair are consumed together, so two backslashes and an n give one
        // backslash and an n, not a line break. Any other backslash, even a last one, stays as
        // written.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// There is at least one part, even for an empty key, so parts[0] can be read unchecked. Empty
// parts are kept: "A||B" gives "A", "" and "B".
std::vector<std::string> Split(const std::string& key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = key.find('|', start);
        parts.push_back(key.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) {
            return parts;
        }
        start = bar + 1;
    }
}
} // namespace

int StringTable::parse(const std::string& source, std::vector<int>* badLines) {
    std::istringstream in(source);
    std::string line;
    int number = 0, bad = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        const std::size_t eq = t.find('=');
        const std::string key = eq == std::string::npos ? std::string() : Trim(t.substr(0, eq));
        if (key.empty()) {
            ++bad;
            if (badLines != nullptr) {
                badLines->push_back(number);
            }
            continue;
        }
        // Only the first '=' divides the line, so the text may hold more of them. A repeated key
        // takes its last text.
        texts_[key] = Unescape(Trim(t.substr(eq + 1)));
    }
    return bad;
}

bool StringTable::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // True means the file opened; malformed lines are skipped and their count is dropped here.
    parse(all.str());
    return true;
}

const std::string* StringTable::find(const std::string& key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

std::string FormatTextKey(const std::string& key, const StringTable& table) {
    const std::vector<std::string> parts = Split(key);
    const std::string* text = table.find(parts[0]);
    if (text == nullptr) {
        return key;
    }
    // A part has no '|' left in it, so the nested call finds no arguments of its own and the
    // recursion ends one level down.
    auto argument = [&](std::size_t n) -> std::string {
        if (n == 0 || n >= parts.size()) {
            return {};
        }
        // A part that is a key stands for its text, with nothing to fill it.
        return table.find(parts[n]) != nullptr ? FormatTextKey(parts[n], table) : parts[n];
    };
    std::string out;
    // Only %s and %d advance this; a numbered placeholder leaves it alone. With "K|x|y", the text
    // "%2 %s %d" becomes "y x y".
    std::size_t next = 1;
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c != '%' || i + 1 >= text->size()) {
            out += c;
            continue;
        }
        const char p = (*text)[i + 1];
        if (p == 's' || p == 'd') {
            out += argument(next++);
            ++i;
        } else if (p >= '1' && p <= '9') {
            out += argument(static_cast<std::size_t>(p - '0'));
            ++i;
        } else if (p == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
