// The volume note, a small dark box in the frame's top right corner.
#include "screens/screens.h"

#include <string>

#include "media/text_drawer.h"
#include "render/renderer.h"
#include "screens/panels.h"

namespace {
constexpr SDL_Rect kNote{580, 6, 210, 30};
} // namespace

void DrawVolumeNote(Renderer& renderer, TextDrawer& text, int music, int sounds, bool muted) {
    OpenScreen(renderer);
    Fill(renderer.sdl(), kNote, 20, 14, 8, 200);
    const std::string key = muted ? std::string("Player_SoundOff")
                                  : "Player_Volume|" + std::to_string(music) + "|" + std::to_string(sounds);
    text.drawCentred(renderer, text.words(key), kNote.x + kNote.w / 2, kNote.y + 6, 15, false, 0xFFF4E8C8);
}
