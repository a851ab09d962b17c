// Ctrl+C (SIGINT) and SIGTERM during a headless run: while a StopSignals
// lives, either signal only asks the run to stop, and the run stops at the
// end of the frame under way, so that its recording gets its end line, its
// trace is whole and its summary is printed. A second signal ends the
// program at once, as it would have without. A signal the program was
// started to ignore (nohup, a shell's background job) stays ignored.
#pragma once

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to stop, or 0.
    int caught() const;
};

// "SIGINT" or "SIGTERM".
const char* SignalName(int signal);
