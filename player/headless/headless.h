// headless/: runs with no window: the frame loop with its input, pictures and
// summary, the contact sheet, and the progress line.
//
// Headless runs: no window and no audio device. A run that asks for no
// pictures drives the game with the recording host alone, as fast as the
// game goes; a run with screenshots or a contact sheet draws the frames it
// takes pictures of (with --render, every frame) into the raster every host
// shows, so its pictures are the window's and the frontend core's. The input
// comes from nobody, the autopilot or a replay, and can be recorded; the run
// ends with its summary.
#pragma once

#include "options.h"

// Runs the game and prints the summary (and, with --scores, enters a
// finished game in that table); returns the exit code: 0, 1 when a picture,
// a state, the trace, the recording or the table could not be written, 2 for
// a setup that cannot run (nothing is played; a state file the game refuses
// is one), 3 when a replay went its own way or cannot be followed, 128 + N
// when signal N stopped it at the end of a frame.
int RunHeadless(const Options& options);
// Writes the stand-in sheet of every texture the game loads to the folder.
int ExportArt(const Options& options);
// --export-sounds: every stand-in sound as a WAV file; the same exit codes.
int ExportSounds(const Options& options);
