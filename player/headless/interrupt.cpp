// The stop request: a flag set by the signal handler and read once a frame.
#include "headless/interrupt.h"

#include <signal.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t caughtSignal = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction before[2];
bool installed[2] = {false, false};

void AskToStop(int signal) {
    caughtSignal = signal;
}
} // namespace

StopSignals::StopSignals() {
    caughtSignal = 0;
    for (int i = 0; i < 2; ++i) {
        struct sigaction old {};
        if (sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction ask {};
        ask.sa_handler = AskToStop;
        sigemptyset(&ask.sa_mask);
        ask.sa_flags = SA_RESETHAND; // the second signal finds the old way
        installed[i] = sigaction(kSignals[i], &ask, &before[i]) == 0;
    }
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 2; ++i) {
        if (installed[i]) {
            sigaction(kSignals[i], &before[i], nullptr);
            installed[i] = false;
        }
    }
}

int StopSignals::caught() const {
    return caughtSignal;
}

const char* SignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}
