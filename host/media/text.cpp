// The strings table and the filling of placeholders (reading it from a file
// is strings_file.cpp's).
#include "media/text.h"

#include "media/setting_lines.h"

namespace {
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
    int bad = 0;
    ForEachSettingLine(source, [&](int number, const std::string& key, const std::string& value, bool) {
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
    auto argument = [&](std::size_t n) -> std::string {
        if (n == 0 || n >= parts.size()) {
            return {};
        }
        // A part that is a key stands for its text, with nothing to fill it.
        return table.find(parts[n]) != nullptr ? FormatTextKey(parts[n], table) : parts[n];
    };
    std::string out;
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
