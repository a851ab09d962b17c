// Headless runs: no window and no audio device. A run that asks for no
// pictures drives the game with the recording host alone, as fast as the
// game goes; a run with screenshots draws every frame with the same renderer
// as the window, on SDL's software renderer into a memory surface.
#pragma once

#include <functional>

#include "options.h"

class IMiniGameClient;
class RecordingHost;

// What a headless run lets others do around each frame: feed input before
// the frame's Update, look at the screen after its RenderFrame.
struct HeadlessHooks {
    std::function<void(long frame, IMiniGameClient& client)> beforeUpdate;
    std::function<void(long frame, const RecordingHost& host)> afterRender;
};

// Runs the game and prints the summary; returns the exit code.
int RunHeadless(const Options& options, const HeadlessHooks& hooks = {});
// Writes the stand-in sheet of every texture the game loads to the folder.
int ExportArt(const Options& options);

// The lines a headless run prints at its end.
void PrintSummary(const Options& options, const RecordingHost& host, long frames);
