// The strings table and the filling of placeholders (reading it from a file
// is strings_file.cpp's).
#include "media/text.h"

#include "media/setting_lines.h"

namespace {
// Turns text keys into words in two stages. Loading walks the source line by line, undoes the
// escapes in each text and stores it in texts_. Formatting splits a key at its bars, looks up the
// first part in that table and copies the text out with the other parts in place of its
// placeholders. StringsFileProblems runs the same parse on a table it throws away, so checking and
// loading agree on what a bad line is.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Part `n` of a key (0 is its name, the parts after it fill the text's
// placeholders), or false when the key has no such part.
bool PartOf(std::string_view key, std::size_t n, std::string_view& part) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t bar = key.find('|', start);
        if (bar == std::string_view::npos) {
            return false;
        }
        start = bar + 1;
    }
    part = key.substr(start, key.find('|', start) - start);
    return true;
}

// `text` onto `out` with its placeholders filled from the parts of `key`.
void Fill(const std::string& text, std::string_view key, const StringTable& table, std::string& out) {
    const auto argument = [&](std::size_t n) {
        std::string_view part;
        if (n == 0 || !PartOf(key, n, part)) {
            return;
        }
        // A part that is a key stands for its text, with nothing to fill it.
        if (const std::string* inner = table.find(part); inner != nullptr) {
            Fill(*inner, part, table, out);
        } else {
            out.append(part);
        }
    };
    std::size_t next = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char p = text[i + 1];
        if (p == 's' || p == 'd') {
            argument(next++);
            ++i;
        } else if (p >= '1' && p <= '9') {
            argument(static_cast<std::size_t>(p - '0'));
            ++i;
        } else if (p == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
}
} // namespace

int StringTable::parse(const std::string& source, std::vector<int>* badLines) {
    int bad = 0;
    ForEachSettingLine(source, [&](int number, const std::string& key, const std::string& value, bool) {
        // A line that starts with '=' has an empty key too, so it counts as bad like one without
        // '='.
        if (key.empty()) {
            ++bad;
            if (badLines != nullptr) {
                badLines->push_back(number);
            }
            return;
        }
        texts_[key] = Unescape(value);
    });
    return bad;
}

const std::string* StringTable::find(std::string_view key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

std::string FormatTextKey(const std::string& key, const StringTable& table) {
    std::string out;
    FormatTextKeyInto(key, table, out);
    return out;
}

void FormatTextKeyInto(std::string_view key, const StringTable& table, std::string& out) {
    out.clear();
    std::string_view name;
    PartOf(key, 0, name);
    if (const std::string* text = table.find(name); text != nullptr) {
        Fill(*text, key, table, out);
    } else {
        out.append(key); // drawn as it stands, "|" and all
    }
}
