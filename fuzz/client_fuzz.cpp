// Turns the fuzzer's bytes into a sequence of client calls, some of them ones
// a host should never make, against the checking host, and checks the game
// record after every call.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "checking_host.h"
#include "client/client.h"
#include "world_invariants.h"

namespace {
// Shared by all inputs of the process. KeepGoing() is not called here, so a broken promise aborts
// inside the client call that caused it.
CheckingHost g_host;
WorldInvariants g_invariants;

void CheckWorld(const char* after) {
    const std::string why = g_invariants.Check();
    if (!why.empty()) {
        CheckingHost::Fail(std::string("after ") + after + ": " + why);
    }
}

// Values 5, 6 and 7 share the default, so an ordinary 60 Hz step stays the likeliest pick and the
// game still advances between hostile values.
double PickElapsed(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -std::numeric_limits<double>::infinity();
    case 3:
        return in.ConsumeFloatingPoint<double>();
    case 4:
        return in.ConsumeFloatingPointInRange<double>(0.0, 0.2);
    default:
        return 1.0 / 60.0;
    }
}

std::uint32_t PickKey(FuzzedDataProvider& in) {
    static const std::uint32_t kKeys[] = {37, 39, 32, 65, 83, 68};
    if (in.ConsumeBool()) {
        return kKeys[in.ConsumeIntegralInRange<int>(0, 5)];
    }
    return in.ConsumeIntegral<std::uint32_t>();
}

std::uint32_t PickMessage(FuzzedDataProvider& in, std::uint32_t a, std::uint32_t b) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return a;
    case 1:
        return b;
    default:
        return in.ConsumeIntegral<std::uint32_t>();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Inputs run one after another in the same process, so the module, the random seed, the host
    // and the invariants are all set back before the first client call. Otherwise a failure could
    // depend on earlier inputs and not reproduce alone.
    ApplyModuleLoadDefaults();
    FixRandomSeed(in.ConsumeIntegral<std::uint16_t>());
    g_host.Reset();
    g_invariants.Reset();
    IMiniGameClient* client = TheClient();
    bool initialized = false;
    if (in.ConsumeBool()) {
        // Open() has to come before Initialize, because a host call made from inside Initialize
        // would otherwise count as early and abort.
        g_host.Open();
        client->Initialize(&g_host, 0, 0);
        initialized = true;
        CheckWorld("Initialize");
    }
    int steps = 0;
    // The cap bounds the number of steps, not frames, since one step of case 5 can play 600
    // frames.
    while (in.remaining_bytes() > 0 && steps++ < 4000) {
        const std::uint64_t before = g_host.calls();
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            client->Update(PickElapsed(in));
            break;
        case 1:
            client->RenderFrame();
            break;
        case 2:
            client->HandleKey(PickMessage(in, 256, 257), PickKey(in));
            break;
        case 3:
            client->HandleMouse(PickMessage(in, 513, 516), in.ConsumeIntegral<std::uintptr_t>(),
                                in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>());
            break;
        case 4:
            client->QueryFlag();
            break;
        case 5: {
            // Play on for a while so that later levels are reached.
            const int frames = in.ConsumeIntegralInRange<int>(1, 600);
            // 600 frames at 0.1 pass 60 seconds of game time, against 10 seconds at 1/60. The
            // world is checked once after the whole run, not after each frame.
            const double dt = in.ConsumeBool() ? 0.1 : 1.0 / 60.0;
            for (int f = 0; f < frames; ++f) {
                client->Update(dt);
                client->RenderFrame();
            }
            break;
        }
        case 6:
            // Initialize gets the real host at most once per input. With a null host the flag
            // stays false, so later steps must still make no host calls.
            if (!initialized && in.ConsumeBool()) {
                g_host.Open();
                client->Initialize(&g_host, 0, 0);
                initialized = true;
            } else if (!initialized) {
                client->Initialize(nullptr, 0, 0);
            }
            break;
        // Uses no bytes beyond the step choice, so a short input can repeat this key message many
        // times.
        default:
            client->HandleKey(256, 39);
            break;
        }
        // Case 6 sets the flag before this test, so host calls made during a real Initialize are
        // not taken for early ones.
        if (!initialized && g_host.calls() != before) {
            CheckingHost::Fail("a host call before Initialize");
        }
        // Also runs while the client is uninitialized, so the record must already satisfy the
        // invariants with the module load defaults.
        CheckWorld("a client call");
    }
    return 0;
}
