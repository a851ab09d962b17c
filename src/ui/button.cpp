// The exit button and mouse input.
#include "client/client.h"
#include "ui/ui.h"

bool ButtonContains(const ScreenButton&, float, float) { return false; }
void DrawButton(const ScreenButton&) {}
void UpdateButtons() {}
bool HandleMouse(std::uint32_t, std::int32_t, std::int32_t) { return true; }
