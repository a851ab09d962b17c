// Sequence names: the letter-case-blind comparison the actors, the behaviour
// step and the savestates use to tell one named sequence from another. Names
// are plain ASCII; the comparison does not read the locale.
#pragma once

// Names are plain ASCII; letter case is folded without the locale.
constexpr char FoldNameCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The letter-by-letter comparison of two names that are not null.
bool SameNameFrom(const char* a, const char* b);
// Letter-case-blind name comparison; a null name equals nothing. The same
// name constant, and names that differ from their first letter (most of the
// names an actor's sequences are asked about each frame), are told in line.
inline bool SameName(const char* a, const char* b) {
    if (a == b) {
        return a != nullptr;
    }
    if (a == nullptr || b == nullptr || FoldNameCase(*a) != FoldNameCase(*b)) {
        return false;
    }
    return SameNameFrom(a, b);
}
