// window/: play in a window: game after game, the window's events, its screen
// and letterbox, the end screen, and the keys the game is sent.
//
// The window: an 800 × 600 screen in a resizable window, letterboxed, with
// vsync; each displayed frame runs Update with the real elapsed time and then
// RenderFrame. Keys and mouse go to the game as the host's messages, and the
// end-of-game screen offers to play again or quit.
#pragma once

#include "options.h"

class KeyMap;

// Plays until the window closes, sending the game keys through `keys` (read
// by LoadKeys); prints the final score; returns the exit code.
int RunWindow(const Options& options, const KeyMap& keys);
// The keys file, if one is given, into `keys`; false after one line for
// every bad line of it (or for a file that cannot be read). Every kind of run
// checks it, though only the window sends keys.
bool LoadKeys(const Options& options, KeyMap& keys);
