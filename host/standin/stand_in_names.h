// How a stand-in, picture or sound, is found by the path the game names: the
// file name without folder and extension, in lower case, so that
// "Media\KV_Tobrin.dds" and "media/kv_tobrin.png" are the same stand-in.
#pragma once

#include <cctype>
#include <string>

inline std::string StandInStem(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}
