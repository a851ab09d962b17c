// One seeded game with scripted keys, mouse moves and frame times, played the
// same way into the Linux module and into the Windows DLL. It starts with the
// calls a careless host makes (every slot before Initialize, then Initialize
// with no host), passes bad frame times on the way and ends on the exit
// button. It prints the calls of Initialize and the first frame, one a line,
// and the hash of all calls so far at checkpoints: the two outputs must be
// equal.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hashing_host.h"
#include "ravelmoor/minigame.h"

namespace scripted {
constexpr std::uint32_t kSeed = 11;
constexpr int kFrames = 3600;
constexpr int kCheckpointEvery = 600;

constexpr std::uint32_t kStrikesAndJump[] = {kKeyA, kKeyS, kKeyD, kKeySpace, kKeyA};

// A calm 60 Hz mostly, some slow frames, one stall, and from frame 900 the
// times no host should pass.
inline double FrameTime(int f) {
    switch (f) {
    case 900:
        return __builtin_nan("");
    case 901:
        return -0.5;
    case 902:
        return __builtin_inf();
    case 903:
        return 1e300;
    case 904:
        return -__builtin_inf();
    default:
        break;
    }
    if (f % 211 == 0) {
        return 0.25;
    }
    return f % 97 == 0 ? 1.0 / 30.0 : 1.0 / 60.0;
}

// The events before frame f: walk right, turn back now and then, strike at
// every height and jump, move the pointer, press the right button. The host
// takes each slot's answer.
template <class Host> void Events(IMiniGameClient* c, Host& host, int f) {
    if (f == 0 || f % 600 == 430) {
        host.Answer(c->HandleKey(kMessageKeyUp, kKeyLeft));
        host.Answer(c->HandleKey(kMessageKeyDown, kKeyRight));
    } else if (f % 600 == 400) {
        host.Answer(c->HandleKey(kMessageKeyUp, kKeyRight));
        host.Answer(c->HandleKey(kMessageKeyDown, kKeyLeft));
    }
    const std::uint32_t strike = kStrikesAndJump[(f / 12) % 5];
    if (f % 12 == 0) {
        host.Answer(c->HandleKey(kMessageKeyDown, strike));
    } else if (f % 12 == 3) {
        host.Answer(c->HandleKey(kMessageKeyUp, strike));
    }
    if (f % 7 == 0) {
        const std::int32_t x = (f * 37) % 800;
        const std::int32_t y = (f * 53) % 600;
        host.Answer(c->HandleMouse(f % 250 == 0 ? kMessageRightPress : kMessageMouseMove, 0, x, y));
    }
}

// Every slot with no host: nothing may reach the host, and each says true.
inline void CarelessStart(IMiniGameClient* c, HashingHost& host) {
    for (int round = 0; round < 2; ++round) {
        host.Answer(c->Update(1.0 / 60.0));
        host.Answer(c->RenderFrame());
        host.Answer(c->HandleKey(kMessageKeyDown, kKeyRight));
        host.Answer(c->HandleMouse(kMessageLeftPress, 0, 750, 560));
        host.Answer(c->QueryFlag());
        if (round == 0) {
            host.Answer(c->Initialize(nullptr, 0, 0));
        }
    }
}

inline void PrintCheckpoint(const char* what, int f, const HashingHost& host) {
    const std::uint64_t h = host.hash.value();
    std::printf("%s %d calls %u hash %08x%08x\n", what, f, host.calls, static_cast<std::uint32_t>(h >> 32),
                static_cast<std::uint32_t>(h));
}

// The saved state at a checkpoint, by its size and an FNV-1a hash of its
// bytes: a state is the same bytes whichever build saved it.
inline void PrintState(int f, SaveMiniGameStateFn save) {
    static std::uint8_t state[16384];
    const std::size_t size = save(state, sizeof state);
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < size && i < sizeof state; ++i) {
        h = (h ^ state[i]) * 1099511628211ull;
    }
    std::printf("state %d size %u hash %08x%08x\n", f, static_cast<unsigned>(size), static_cast<std::uint32_t>(h >> 32),
                static_cast<std::uint32_t>(h));
}

inline void Play(IMiniGameClient* c, void (*setSeed)(std::uint32_t), HashingHost& host,
                 SaveMiniGameStateFn save = nullptr) {
    CarelessStart(c, host);
    PrintCheckpoint("before-initialize", 0, host);
    setSeed(kSeed);
    host.printCalls = true;
    host.Answer(c->Initialize(&host, 0, 0));
    for (int f = 0; f < kFrames; ++f) {
        Events(c, host, f);
        host.Answer(c->Update(FrameTime(f)));
        host.Answer(c->RenderFrame());
        host.printCalls = false;
        if ((f + 1) % kCheckpointEvery == 0) {
            PrintCheckpoint("frame", f + 1, host);
            if (save != nullptr) {
                PrintState(f + 1, save);
            }
        }
    }
    host.Answer(c->HandleMouse(kMessageLeftPress, 0, 750, 560));
    PrintCheckpoint("exit-button", kFrames, host);
    std::printf("end-game calls %d last score %d\n", host.endGames, host.lastScore);
}
} // namespace scripted
