// Just enough JSON for the case tables the player tests share with the
// browser host: objects, arrays, numbers, strings, true, false and null.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Json {
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t i) const { return items.at(i); }
    bool isNull() const { return type == Null; }
};

// Parses `text`; on a syntax error returns false with the offset in `error`.
bool ParseJson(const std::string& text, Json& out, std::string& error);
