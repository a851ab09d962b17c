// The HUD and the pointer.
#include "client/client.h"
#include "ui/ui.h"

void DrawHud() {}
void DrawPointer() {}
