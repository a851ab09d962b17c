// Scenery rows.
#include "client/client.h"
#include "levels/levels.h"

void DrawBackgrounds() {}
void DrawForegrounds() {}
