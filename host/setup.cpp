// Run set-up shared by the window and the headless runs.
#include "setup.h"

#include "module/recording_host.h"
#include "play/autopilot.h"
#include "play/replay.h"
#include "play/summary.h"

#ifndef RAVELMOOR_FONT_FILE
// Prepares a run's resources, then connects its listeners to the host's calls. Preparation stops
// at the first failure, leaving earlier steps done. It has to precede attaching, which looks at
// whether the trace file is open.
#define RAVELMOOR_FONT_FILE ""
#endif
#ifndef RAVELMOOR_BOLD_FONT_FILE
#define RAVELMOOR_BOLD_FONT_FILE ""
#endif

bool PlayerSetup::prepare(const Options& o, std::string& error) {
    const std::string dir = o.mediaDir.empty() ? DefaultMediaFolder() : o.mediaDir;
    if (!dir.empty() && !media.open(dir, error)) {
        return false;
    }
    strings.parse(kDefaultStrings);
    if (!o.stringsPath.empty() && !strings.load(o.stringsPath)) {
        error = "cannot read strings file " + o.stringsPath;
        return false;
    }
    font = o.fontPath.empty() ? RAVELMOOR_FONT_FILE : o.fontPath;
    // A font given in the options serves for both weights; otherwise each falls back to its
    // build-time path, which may be empty.
    boldFont = o.fontPath.empty() ? RAVELMOOR_BOLD_FONT_FILE : o.fontPath;
    if (!o.tracePath.empty()) {
        trace.open(o.tracePath);
        if (!trace) {
            error = "cannot write trace file " + o.tracePath;
            return false;
        }
    }
    return true;
}

void PlayerSetup::attach(RecordingHost& host, const CallWatchers& w) {
    std::ofstream* file = trace.is_open() ? &trace : nullptr;
    if (file == nullptr && w.watch == nullptr && w.pilot == nullptr && w.hash == nullptr) {
        host.listener = nullptr;
        return;
    }
    // The watchers' pointers are copied, but the trace stream is reached through its address, so
    // this setup and the watchers must outlive the listener and stay where they are.
    host.listener = [file, w](const HostCall& c) {
        if (w.watch != nullptr) {
            w.watch->observe(c);
        }
        if (w.pilot != nullptr) {
            w.pilot->Observe(c);
        }
        if (w.hash != nullptr) {
            w.hash->add(c);
        }
        if (file != nullptr) {
            *file << CallToJson(c) << '\n';
        }
    };
}
