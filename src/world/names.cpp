// The letter-by-letter part of the sequence name comparison (world/names.h
// tells most names apart in line before it gets here).
#include "world/names.h"

bool SameNameFrom(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (FoldNameCase(*a) != FoldNameCase(*b)) {
            return false;
        }
    }
    return *a == *b;
}
