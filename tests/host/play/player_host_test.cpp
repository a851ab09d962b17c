// The player's host answers the game from the pictures it drew for it: a
// frame's size is the loaded picture's (the stand-in's own size, not a
// guess), a run that draws nothing reads the same size from the picture's
// header, and a missing media folder is one note, not one per texture.
#include <gtest/gtest.h>

#include "media/images.h"
#include "play/player_host.h"
#include "raster/raster.h"
#include "support.h"

TEST(PlayerHost, GetFrameSizeAnswersFromTheLoadedPicture) {
    MediaFolder none;
    NoteOnce notes;
    notes.write = [](const std::string&) {};
    Raster raster;
    PlayerHost host(none, notes, &raster, nullptr, nullptr);
    const int pointer = host.LoadTexture("Media\\Mouse_Pointer.dds", 0, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1);
    const int button = host.LoadTexture("Media\\Button_Exit2.dds", 0, 47, 47, 0, 0, 0, 0, 1, 1, 1, 2);
    float w = 0, h = 0;
    EXPECT_TRUE(host.GetFrameSize(pointer, w, h));
    EXPECT_EQ(w, 32); // the stand-in pointer's own size, not a guess
    EXPECT_EQ(h, 32);
    EXPECT_TRUE(host.GetFrameSize(button, w, h));
    EXPECT_EQ(w, 47);
    EXPECT_EQ(h, 47);
    EXPECT_FALSE(host.GetFrameSize(99, w, h));
    EXPECT_EQ(notes.count(), 1u) << "one note for the missing media folder, not one per texture";
}

// A headless run that draws nothing reads each whole picture's header, so
// the game is told the same frame sizes as in a run that draws.
TEST(PlayerHost, AWholePicturesSizeWithoutDrawingIsTheOneADrawingRunGives) {
    const std::string dir = FreshFolder("frame-size");
    std::string error;
    ASSERT_TRUE(WritePng(RgbaImage(100, 50), dir + "/Mouse_Pointer.png", error)) << error;
    MediaFolder pack;
    ASSERT_TRUE(pack.open(dir, error)) << error;
    const MediaFolder none;
    for (const MediaFolder* media : std::initializer_list<const MediaFolder*>{&pack, &none}) {
        SCOPED_TRACE(media->isOpen() ? "a picture of 100 x 50" : "the stand-in");
        NoteOnce notes;
        notes.write = [](const std::string&) {};
        Raster raster;
        PlayerHost drawing(*media, notes, &raster, nullptr, nullptr);
        RecordingHost blind;
        blind.wholePictureSize = [media](const RecordingHost::TextureInfo& t, float& w, float& h) {
            WholePictureSize(*media, t, w, h);
        };
        for (IMiniGameHost* host : std::initializer_list<IMiniGameHost*>{&drawing, &blind}) {
            host->LoadTexture("Media\\Mouse_Pointer.dds", 0, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1);
            host->LoadTexture("Media\\Button_Exit2.dds", 0, 47, 47, 0, 0, 0, 0, 1, 1, 1, 2);
        }
        float dw = 0, dh = 0, bw = 0, bh = 0;
        ASSERT_TRUE(drawing.GetFrameSize(1, dw, dh));
        ASSERT_TRUE(blind.GetFrameSize(1, bw, bh));
        EXPECT_EQ(bw, dw);
        EXPECT_EQ(bh, dh);
        EXPECT_EQ(bw, media->isOpen() ? 100 : 32);
        ASSERT_TRUE(blind.GetFrameSize(2, bw, bh));
        EXPECT_EQ(bw, 47) << "a frame of a given size is that size";
    }
}
