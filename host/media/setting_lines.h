// Small helpers for the player's text: trimming, ASCII lower case, and
// walking "key = value" lines with # comments. Standard C++ only.
#pragma once

#include <functional>
#include <string>

std::string Trim(const std::string& s);
std::string Lower(std::string s);

// Calls `line` for every line that is neither blank nor a comment, with its
// number from 1 and the trimmed text before and after the first '='. A line
// without '=' comes with `hasEquals` false and an empty key.
void ForEachSettingLine(
    const std::string& text,
    const std::function<void(int number, const std::string& key, const std::string& value, bool hasEquals)>& line);
