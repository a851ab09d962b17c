// Thrown weapons and remains.
#include "client/client.h"
#include "opponents/opponents.h"

void ClearRemains() {
    for (RemainsSlot& r : World().remains) {
        r.texture = -1;
    }
}
void AddRemains(float, float, TextureId, std::int32_t, bool, bool) {}
void FadeRemains() {}
void DrawRemains() {}
void DrawFallingRemains() {}
void DrawProjectile() {}
void FlyProjectile(Actor&) {}
