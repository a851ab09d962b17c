// The volume note, a small dark box in the frame's top right corner.
#include "screens/screens.h"

#include <string>

#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "screens/panels.h"

namespace {
constexpr PixelRect kNote{580, 6, 210, 30};
constexpr std::uint32_t kNoteBox = 0xC8140E08; // a little darker than the hint's
} // namespace

void DrawVolumeNote(Raster& raster, TextDrawer& text, int music, int sounds, bool muted) {
    raster.useWholeScreen();
    raster.fillRect(kNote, kNoteBox);
    const std::string key = muted ? std::string("Player_SoundOff")
                                  : "Player_Volume|" + std::to_string(music) + "|" + std::to_string(sounds);
    text.drawCentred(raster, text.words(key), kNote.x + kNote.w / 2, kNote.y + 6, 15, false, 0xFFF4E8C8);
}
