// Run set-up shared by every kind of run.
#include "play/run_setup.h"

#include <cerrno>
#include <cstring>

#include "media/kept_file.h"
#include "media/text_file.h"
#include "module/recording_host.h"
#include "play/autopilot.h"
#include "play/replay.h"
#include "play/summary.h"
#include "raster/text_drawer.h"

#ifndef RAVELMOOR_FONT_FILE
// Empty when the build names no font: ReadFont refuses an empty path, so without --font the run
// then ends in openText's "no font" error.
#define RAVELMOOR_FONT_FILE ""
#endif
#ifndef RAVELMOOR_BOLD_FONT_FILE
#define RAVELMOOR_BOLD_FONT_FILE ""
#endif

namespace {
// The most a font file may hold: far past any font with a few scripts in it.
constexpr std::size_t kMostFontFileBytes = std::size_t{64} << 20;

// A font file's bytes, read through the bounded reader.
bool ReadFont(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string data;
    // An empty path returns false with error left as it was, so a caller that reports the reason
    // must rule out an empty path first, as readInputs does.
    if (path.empty() || !ReadTextFile(path, kMostFontFileBytes, data, error)) {
        return false;
    }
    bytes.assign(data.begin(), data.end());
    return true;
}
} // namespace

// Closes a trace that finishTrace never reached; finishTrace nulls trace.file, so the file is not
// closed twice.
PlayerSetup::~PlayerSetup() {
    if (trace.file != nullptr && !trace.toStdout) {
        std::fclose(trace.file);
    }
}

bool PlayerSetup::readInputs(const RunSettings& o, std::string& error) {
    // With mediaNamedOnly set and no mediaDir, dir stays empty and no media folder is opened,
    // which is not an error.
    const std::string dir = o.mediaDir.empty() && !o.mediaNamedOnly ? DefaultMediaFolder() : o.mediaDir;
    if (!dir.empty() && !media.open(dir, error)) {
        return false;
    }
    strings.parse(kDefaultStrings);
    std::string why;
    if (!o.stringsPath.empty() && !strings.load(o.stringsPath, &why)) {
        error = "cannot read strings file " + o.stringsPath + ": " + why;
        return false;
    }
    fontBytes.clear();
    // The named font is read and checked here, so a bad one stops the run before the game starts;
    // openText later uses these bytes without reading the file again.
    if (!o.fontPath.empty() && (!ReadFont(o.fontPath, fontBytes, why) || !CheckFont(fontBytes, why))) {
        error = "cannot use font file " + o.fontPath + ": " + why;
        return false;
    }
    font = o.fontPath.empty() ? RAVELMOOR_FONT_FILE : o.fontPath;
    boldFont = o.fontPath.empty() ? RAVELMOOR_BOLD_FONT_FILE : o.fontPath;
    return true;
}

bool PlayerSetup::openText(TextDrawer& text, std::string& error) const {
    if (!fontBytes.empty()) {
        return text.open(fontBytes, {}, error);
    }
    // Either weight serves for both when the other cannot be read.
    std::vector<std::uint8_t> regular, bold;
    std::string why;
    ReadFont(font, regular, why);
    // When both paths are the same file it is read once and bold stays empty.
    if (boldFont != font) {
        ReadFont(boldFont, bold, why);
    }
    if (regular.empty() && bold.empty()) {
        error = "no font to draw text with (--font FILE names one)";
        return false;
    }
    return text.open(std::move(regular), std::move(bold), error);
}

bool PlayerSetup::prepare(const RunSettings& o, std::string& error) {
    if (!readInputs(o, error)) {
        return false;
    }
    tracePath = o.tracePath;
    if (TraceToStdout(o)) {
        trace.file = stdout;
        trace.toStdout = true;
    } else if (!o.tracePath.empty()) {
        std::string why;
        trace.file = OpenOutputFile(o.tracePath, why);
        if (trace.file == nullptr) {
            error = "cannot write trace file " + o.tracePath + ": " + why;
            return false;
        }
    }
    return true;
}

// The listener keeps plain pointers to this object's trace and to the watchers, so all of them
// must outlive it. It must also be gone before finishTrace, because it does not test the nulled
// trace.file.
void PlayerSetup::attach(RecordingHost& host, const CallWatchers& w) {
    TraceOutput* out = trace.file != nullptr ? &trace : nullptr;
    if (out == nullptr && w.watch == nullptr && w.pilot == nullptr && w.hash == nullptr) {
        host.listener = nullptr;
        return;
    }
    host.listener = [out, w](const HostCall& c) {
        if (w.watch != nullptr) {
            w.watch->observe(c);
        }
        if (w.pilot != nullptr) {
            w.pilot->Observe(c);
        }
        if (w.hash != nullptr) {
            w.hash->add(c);
        }
        // After the first failed write nothing more is traced, so the first errno is kept, while
        // the watchers above still see the call.
        if (out != nullptr && out->failure == 0) {
            std::string line = CallToJson(c);
            line += '\n';
            if (std::fwrite(line.data(), 1, line.size(), out->file) != line.size()) {
                out->failure = errno != 0 ? errno : EIO;
            }
        }
    };
}

bool PlayerSetup::traceFailed() const {
    return trace.file != nullptr && (trace.failure != 0 || std::ferror(trace.file) != 0);
}

bool PlayerSetup::finishTrace(std::string& error) {
    if (trace.file == nullptr) {
        return true;
    }
    errno = 0;
    // The flush comes first, so that traceFailed also sees an error on bytes that were still
    // buffered.
    bool written = std::fflush(trace.file) == 0 && !traceFailed();
    int failure = trace.failure != 0 ? trace.failure : errno;
    if (!trace.toStdout) {
        errno = 0;
        // A close can fail too, but its errno counts only if all went well before: after a write
        // that failed with ENOSPC, ENOSPC is still the reason given.
        if (std::fclose(trace.file) != 0 && written) {
            written = false;
            failure = errno;
        }
    }
    trace.file = nullptr;
    if (!written) {
        error = (trace.toStdout ? std::string("cannot write the trace to stdout")
                                : "cannot write trace file " + tracePath) +
                ": " + std::strerror(failure != 0 ? failure : EIO);
    }
    return written;
}

bool TraceToStdout(const RunSettings& s) {
    return s.tracePath == "-";
}

// Keeps the run's own lines out of the JSON lines when the trace takes stdout.
std::FILE* InfoStream(const RunSettings& s) {
    return TraceToStdout(s) ? stderr : stdout;
}
