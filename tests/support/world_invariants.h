// What must hold of the game record after every call a host can make, bad
// calls included: the checks of the fuzz target and the soak run.
#pragma once

#include <cstdint>
#include <string>

class WorldInvariants {
public:
    // Empty when everything holds, else the first broken rule.
    std::string Check();
    // Forget the previous shown score (a fresh module).
    void Reset() { lastShown_ = INT32_MIN; }

private:
    std::int32_t lastShown_ = INT32_MIN;
};
