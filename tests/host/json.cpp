// A small recursive-descent JSON reader for test tables.
#include "json.h"

#include <cctype>
#include <cstdlib>

namespace {
// A cursor over the text: each method reads at i and moves it past what it took. A failed read
// leaves i near the fault, where ParseJson picks it up for the message. The text is held by
// reference and must outlive the reader.
struct Reader {
    const std::string& s;
    std::size_t i = 0;

    void space() {
        // The cast matters: isspace is undefined for a negative char, which bytes above 127 can
        // be.
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        }
    }
    bool literal(const char* word) {
        const std::string w = word;
        if (s.compare(i, w.size(), w) == 0) {
            i += w.size();
            return true;
        }
        return false;
    }
    bool string(std::string& out) {
        if (i >= s.size() || s[i] != '"') {
            return false;
        }
        ++i;
        while (i < s.size() && s[i] != '"') {
            // An escape is taken as a pair, so an escaped quote does not end the string. Only n is
            // translated; any other character is kept as it stands.
            if (s[i] == '\\' && i + 1 < s.size()) {
                ++i;
                out += s[i] == 'n' ? '\n' : s[i];
            } else {
                out += s[i];
            }
            ++i;
        }
        // True when the loop stopped on the closing quote, which is stepped over. If the text ran
        // out first, this is false.
        return i++ < s.size();
    }
    // Reads one value into v, calling itself for members and items. The first character picks the
    // kind, and whatever matches none of them is tried as a number.
    bool value(Json& v) {
        space();
        if (i >= s.size()) {
            return false;
        }
        const char c = s[i];
        if (c == '{') {
            v.type = Json::Object;
            ++i;
            space();
            // The empty object is handled here because the loop insists on a key, which also makes
            // it refuse a comma before the closing brace.
            if (i < s.size() && s[i] == '}') {
                ++i;
                return true;
            }
            for (;;) {
                space();
                std::string key;
                if (!string(key)) {
                    return false;
                }
                space();
                if (i >= s.size() || s[i++] != ':') {
                    return false;
                }
                if (!value(v.fields[key])) {
                    return false;
                }
                space();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                return i < s.size() && s[i++] == '}';
            }
        }
        if (c == '[') {
            v.type = Json::Array;
            ++i;
            space();
            if (i < s.size() && s[i] == ']') {
                ++i;
                return true;
            }
            for (;;) {
                // The item is added first and filled in place. Nested calls add only to that
                // item's own lists, so the reference from back() stays valid.
                v.items.emplace_back();
                if (!value(v.items.back())) {
                    return false;
                }
                space();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                return i < s.size() && s[i++] == ']';
            }
        }
        if (c == '"') {
            v.type = Json::String;
            return string(v.text);
        }
        if (literal("true") || literal("false")) {
            v.type = Json::Bool;
            // Both words end in e, so the letter before it decides: u in true, s in false.
            v.boolean = s[i - 1] == 'e' && s[i - 2] == 'u';
            return true;
        }
        if (literal("null")) {
            v.type = Json::Null;
            return true;
        }
        char* end = nullptr;
        v.number = std::strtod(s.c_str() + i, &end);
        // strtod took nothing, so this is no value at all.
        if (end == s.c_str() + i) {
            return false;
        }
        v.type = Json::Number;
        i = static_cast<std::size_t>(end - s.c_str());
        return true;
    }
};
} // namespace

// A missing key gives a shared Null value instead of an error, so lookups can be chained and an
// absent number reads as 0.
const Json& Json::operator[](const std::string& key) const {
    static const Json none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
}

bool ParseJson(const std::string& text, Json& out, std::string& error) {
    Reader r{text};
    // Clears what an earlier parse left. After a failure, out holds the part read so far.
    out = Json{};
    if (!r.value(out)) {
        // The offset can be one past the culprit: for "[1 2]" it is 4, while the 2 stands at 3.
        error = "JSON syntax error near offset " + std::to_string(r.i);
        return false;
    }
    return true;
}
