// Media paths from the game are found in the media folder whatever their
// slashes and letter case, and can never reach outside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "media/images.h"
#include "media/media.h"
#include "support.h"

TEST(MediaPaths, RelativePathsSplitIntoPartsBelowTheMediaFolder) {
    using Parts = std::vector<std::string>;
    struct Case {
        const char* path;
        std::optional<Parts> parts;
    } const cases[] = {
        {"Media\\KV_Tobrin.dds", Parts{"KV_Tobrin.dds"}},
        {"Media/Game_Over.mp3", Parts{"Game_Over.mp3"}},
        {"media\\sub\\x.wav", Parts{"sub", "x.wav"}},
        {"Heart.dds", Parts{"Heart.dds"}},
        {"Media\\.\\Heart.dds", Parts{"Heart.dds"}},
        {"Media\\\\Heart.dds", Parts{"Heart.dds"}},
        {"Media\\..\\secret.txt", std::nullopt},
        {"Media/sub/../../x", std::nullopt},
        {"..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\Media\\x.dds", std::nullopt},
        {"C:\\Media\\x.dds", std::nullopt},
        {"Media\\", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaPathParts(c.path), c.parts) << "path \"" << c.path << "\"";
    }
}

TEST(MediaPaths, NamesMatchWithoutRegardToLetterCase) {
    const std::string dir = FreshFolder("media-case");
    WriteText(dir + "/kv_tobrin.DDS", "x");
    std::filesystem::create_directories(dir + "/Sounds");
    WriteText(dir + "/Sounds/Jump.wav", "x");
    MediaFolder media;
    std::string error;
    ASSERT_TRUE(media.open(dir, error)) << error;
    EXPECT_EQ(media.find("Media\\KV_Tobrin.dds"), dir + "/kv_tobrin.DDS");
    EXPECT_EQ(media.find("Media/sounds/JUMP.WAV"), dir + "/Sounds/Jump.wav");
    EXPECT_FALSE(media.find("Media\\Sounds").has_value()); // a folder is not a file
    EXPECT_FALSE(media.find("Media\\Missing.dds").has_value());
}

TEST(MediaPaths, NothingOutsideTheFolderIsReachable) {
    const std::string root = FreshFolder("media-escape");
    const std::string dir = root + "/Media";
    std::filesystem::create_directories(dir);
    WriteText(root + "/secret.dds", "x");
    ASSERT_EQ(symlink((root + "/secret.dds").c_str(), (dir + "/Link.dds").c_str()), 0);
    MediaFolder media;
    std::string error;
    ASSERT_TRUE(media.open(dir, error)) << error;
    EXPECT_FALSE(media.find("Media\\..\\secret.dds").has_value());
    EXPECT_FALSE(media.find("Media\\Link.dds").has_value());
    EXPECT_FALSE(media.find(root + "/secret.dds").has_value());
}

TEST(MediaPaths, AFolderThatIsNotThereIsRefusedWithAReason) {
    MediaFolder media;
    std::string error;
    EXPECT_FALSE(media.open(FreshFolder("media-none") + "/absent", error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    EXPECT_FALSE(media.find("Media\\Heart.dds").has_value());
}

TEST(MediaArt, APngWithTheSameNameStandsInForAMissingDds) {
    const std::string dir = FreshFolder("media-png");
    RgbaImage pink(24, 24);
    for (int i = 0; i < 24 * 24; ++i) {
        pink.pixels[i * 4 + 0] = 250, pink.pixels[i * 4 + 1] = 10, pink.pixels[i * 4 + 2] = 200;
        pink.pixels[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(WritePng(pink, dir + "/heart.PNG", error)) << error;
    WriteText(dir + "/Broken.dds", "not a dds");
    MediaFolder media;
    ASSERT_TRUE(media.open(dir, error)) << error;
    const GridRequest heart{24, 24, 12, 12, 0, 0, 1, 1, 1, 1};

    const Art fromPng = LoadArt(media, "Media\\Heart.dds", heart);
    EXPECT_EQ(fromPng.source, ArtSource::Picture);
    ASSERT_EQ(fromPng.image.width, 24);
    EXPECT_TRUE(Near(At(fromPng.image, 5, 5), 0xFA0AC8, 0));

    const Art broken = LoadArt(media, "Media\\Broken.dds", heart);
    EXPECT_EQ(broken.source, ArtSource::StandIn);
    EXPECT_NE(broken.problem.find("not a DDS file"), std::string::npos) << broken.problem;

    const Art missing = LoadArt(media, "Media\\Nowhere.dds", heart);
    EXPECT_EQ(missing.source, ArtSource::StandIn);
    EXPECT_TRUE(missing.problem.empty());
}
