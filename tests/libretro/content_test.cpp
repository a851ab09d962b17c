// The core's content, good and bad: a zip pack plays as its media folder; a
// pack that cannot be read whole, or content that is not there, is refused
// with its reason in the frontend's log and leaves the core ready for good
// content; an entry that cannot be used is named once and plays its
// stand-in; a deflate bomb is never inflated past its bound; and the core
// speaks through the frontend's log, under its own name.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core_fixture.h"
#include "support.h"
#include "test_zip.h"

namespace {
// The 1.5 GB of zeros that made a pack's load peak at 584 MB, deflated to 7 MB.
constexpr std::uint32_t kBombBytes = std::uint32_t{1536} << 20;

// The most this process has held, in MB.
long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
} // namespace

// [SECTION] A pack ------------------------------------------------------------------------------
TEST(CorePacks, AZipPlaysAsItsMediaFolderAndTheHeadlessPlayerWithIt) {
    const Pack pack = MakePack();
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame((pack.folder + "/Heart.png").c_str()));
    const Played folder = Play(*f, 60);
    f.reset();
    f = Frontend();
    ASSERT_TRUE(f->loadGame(pack.zip.c_str()));
    const Played zipped = Play(*f, 60);
    f.reset();
    EXPECT_TRUE(folder.pictures == zipped.pictures);
    EXPECT_TRUE(folder.samples == zipped.samples) << "the pack's music plays";
    const auto shots =
        HeadlessShots("--seed 7 --frames 60 --media " + Quote(pack.folder), {60}, FreshFolder("core-pack-shots"));
    EXPECT_EQ(Differing(zipped.pictures.back(), shots.at(60)), 0u);
    f = Frontend();
    ASSERT_TRUE(f->loadGame());
    const Played standIns = Play(*f, 60);
    EXPECT_NE(Differing(standIns.pictures.back(), zipped.pictures.back()), 0u) << "the pack's heart is drawn";
    EXPECT_FALSE(standIns.samples == zipped.samples);
}

// [SECTION] Content refused whole ---------------------------------------------------------------
TEST(CoreContent, APackThatCannotBeReadWholeOrContentThatIsNotThereIsRefused) {
    const Pack pack = MakePack();
    const std::string good = ReadBytes(pack.zip);
    const std::string root = FreshFolder("core-refused");
    std::string directoryOutside = good, directoryDamaged = good;
    directoryOutside[good.size() - 22 + 19] = 0x7F; // the directory's offset, far past the end
    const std::size_t directoryAt =
        static_cast<unsigned char>(good[good.size() - 6]) | static_cast<unsigned char>(good[good.size() - 5]) << 8;
    directoryDamaged[directoryAt] = 'X';
    std::vector<TestZipEntry> large;
    for (const char* name : {"Big_1.png", "Big_2.png", "Big_3.png", "Big_4.png", "Big_5.png"}) {
        TestZipEntry e{name, "x"};
        e.size = 250u << 20; // each within an entry's bound, all five past a pack's
        large.push_back(e);
    }
    TestZipEntry outside{"Heart.png", pack.heart};
    outside.localOffset = 0x7FFFFFF0;
    std::filesystem::create_directories(root + "/folder.zip");
    struct Case {
        const char* what;
        const char* name;
        std::optional<std::string> bytes; // none: the file is not made
        const char* reason;
    } const cases[] = {
        {"not a zip", "junk.zip", std::string("this is no zip, only words"), "it is not a zip"},
        {"a zip's first four bytes and nothing of one", "local.zip", std::string("PK\x03\x04 no more", 12),
         "it is not a zip"},
        {"empty", "empty.zip", std::string(), "it is empty"},
        {"a zip with no files", "nothing.zip", ZipBytes({}), "it is empty (no files in it)"},
        {"cut short in its streams", "half.zip", good.substr(0, good.size() / 2), "it is cut short"},
        {"cut short in its directory's end", "cut.zip", good.substr(0, good.size() - 10), "it is cut short"},
        {"its directory outside the file", "far.zip", directoryOutside, "its directory lies outside the file"},
        {"its directory damaged", "damaged.zip", directoryDamaged, "its directory is damaged at entry 1"},
        {"an entry outside the file", "entry.zip", ZipBytes({outside}), "entry Heart.png lies outside the file"},
        {"one part of several", "part.zip", ZipBytes({{"Heart.png", pack.heart}}, 1), "spread over several files"},
        {"more than a pack may hold", "large.zip", ZipBytes(large), "its files hold more than 1024 MB"},
        {"a pack that is not there", "missing.zip", std::nullopt, "there is no such file"},
        {"a picture that is not there", "Media/Heart.png", std::nullopt, "there is no such file"},
        {"a folder", "folder.zip", std::nullopt, "it is not a file"},
    };
    auto f = Frontend();
    for (const Case& c : cases) {
        const std::string path = root + "/" + c.name;
        if (c.bytes) {
            WriteBytes(path, *c.bytes);
        }
        f->logLines.clear();
        EXPECT_FALSE(f->loadGame(path.c_str())) << c.what;
        const std::vector<std::string> said = f->logged(c.reason);
        ASSERT_EQ(said.size(), 1u) << c.what << ": the log has " << ::testing::PrintToString(f->logLines);
        EXPECT_EQ(said[0].rfind("error: [ravelmoor] cannot load the game: ", 0), 0u) << said[0];
        EXPECT_NE(said[0].find(c.name), std::string::npos) << said[0];
        EXPECT_EQ(f->fn<std::size_t (*)()>("retro_serialize_size")(), 0u) << c.what << ": nothing is loaded";
        f->run(2); // and nothing plays
        EXPECT_TRUE(f->framesPerRun().empty() || f->framesPerRun().back() == 0) << c.what;
        // Good content loads after it, and plays.
        ASSERT_TRUE(f->loadGame(pack.zip.c_str())) << c.what;
        f->run(1);
        EXPECT_EQ(f->framesPerRun().back(), 800u) << c.what;
    }
}

// [SECTION] Entries left out --------------------------------------------------------------------
// In a pack that is taken, an entry that cannot be used is named in one line
// of the log, and what it would have been is drawn or heard as its stand-in.
TEST(CoreContent, AnEntryThatCannotBeUsedIsNamedOnceAndPlaysItsStandIn) {
    const Pack pack = MakePack();
    const std::string bomb = DeflatedZeros(kBombBytes);
    const auto heart = [&pack](const std::string& name = "Heart.png") { return TestZipEntry{name, pack.heart}; };
    const auto tune = [&pack](const std::string& name = "Music_01.wav") { return TestZipEntry{name, pack.tune}; };
    const auto with = [](TestZipEntry e, auto&& change) {
        change(e);
        return e;
    };
    const std::string notPng("\x89PNG\r\n\x1a\n but nothing after", 26);
    const std::string notWav("RIFF\0\0\0\0WAVEjunk", 16);
    struct Case {
        const char* what;
        TestZipEntry entry;
        const char* subject; // what the one line names
        const char* reason;
    } const cases[] = {
        {"a path out of the pack", heart("../Heart.png"), "Heart", "its path could lead out of the pack"},
        {"a path from the root", heart("/Media/Heart.png"), "Heart", "its path could lead out of the pack"},
        {"a drive letter", heart("C:/Media/Heart.png"), "Heart", "its path could lead out of the pack"},
        {"a backslash", heart("Media\\Heart.png"), "Heart", "its name has a backslash"},
        {"encrypted", with(heart(), [](auto& e) { e.flags = 1; }), "Heart", "it is encrypted"},
        {"another compression", with(heart(), [](auto& e) { e.method = 12; }), "Heart", "by method 12"},
        {"stored with two sizes", with(heart(), [](auto& e) { e.deflate = false, e.size = 7; }), "Heart",
         "its two sizes differ"},
        {"a picture past its bound", with(heart(), [](auto& e) { e.size = 300u << 20; }), "Heart",
         "holds more than 288 MB"},
        {"a sound past its bound", with(tune(), [](auto& e) { e.size = 65u << 20; }), "Music_01",
         "holds more than 64 MB"},
        {"a bomb that says what it holds", with(tune(), [&bomb](auto& e) { e.stream = bomb, e.size = kBombBytes; }),
         "Music_01", "holds more than 64 MB"},
        {"a sound bomb that says it holds little", with(tune(), [&bomb](auto& e) { e.stream = bomb; }), "Music_01",
         "it holds more than its directory says"},
        {"a picture bomb that says it holds little", with(heart(), [&bomb](auto& e) { e.stream = bomb; }), "Heart", ""},
        {"another checksum", with(heart(), [](auto& e) { e.crc = 0x12345678; }), "Heart", "its checksum differs"},
        {"a stream cut short",
         with(heart(), [&pack](auto& e) { e.stream = Deflated(pack.heart).substr(0, pack.heart.size() / 3); }), "Heart",
         "its stream ends early"},
        {"less than it says", with(heart(), [&pack](auto& e) { e.size = pack.heart.size() + 100; }), "Heart",
         "it holds less than its directory says"},
        {"a picture that is no picture", TestZipEntry{"Heart.png", notPng}, "Heart", ""},
        {"a sound that is no sound", TestZipEntry{"Music_01.wav", notWav}, "Music_01", "cannot decode"},
    };
    // Ten frames show the heart and play the music.
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame());
    const Played standIns = Play(*f, 10);
    const std::string root = FreshFolder("core-entries");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string path = root + "/case-" + std::to_string(i) + ".zip";
        WriteBytes(path, ZipBytes({c.entry}));
        f.reset(); // one frontend at a time
        f = Frontend();
        ASSERT_TRUE(f->loadGame(path.c_str())) << c.what << ": " << ::testing::PrintToString(f->logLines);
        const Played played = Play(*f, 10);
        EXPECT_TRUE(played.pictures == standIns.pictures) << c.what;
        EXPECT_TRUE(played.samples == standIns.samples) << c.what;
        const std::vector<std::string> said = f->logged(c.subject);
        ASSERT_EQ(said.size(), 1u) << c.what << ": the log has " << ::testing::PrintToString(f->logLines);
        EXPECT_NE(said[0].find(c.reason), std::string::npos) << c.what << ": " << said[0];
    }
}

// The bomb: a pack's picture and music each say they hold a few kilobytes
// and inflate to 1.5 GB, and its jingle says it holds the 1.5 GB. None is
// inflated past what it says, nor past its kind's bound, and the load costs
// a few megabytes (it cost 584 MB when the bounds were read in blocks).
// CMakeLists.txt runs it with the address sanitizer's quarantine off, so
// that the peak measures the core's memory, not freed blocks held back.
TEST(CoreContent, ADeflateBombIsNeverInflatedPastItsBound) {
    const Pack pack = MakePack();
    const std::string bomb = DeflatedZeros(kBombBytes);
    TestZipEntry picture{"Heart.png", pack.heart}, music{"Music_01.wav", pack.tune}, jingle{"Game_Over.mp3", ""};
    picture.stream = music.stream = jingle.stream = bomb;
    jingle.size = kBombBytes;
    jingle.crc = 0;
    const std::string path = FreshFolder("core-bomb") + "/bomb.zip";
    WriteBytes(path, ZipBytes({picture, music, jingle}));
    const long before = PeakMegabytes();
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame(path.c_str()));
    Play(*f, 60);
    EXPECT_LT(PeakMegabytes() - before, 64) << "MB more than before the pack";
    EXPECT_EQ(f->logged("Heart").size(), 1u);
    EXPECT_EQ(f->logged("Music_01").size(), 1u);
    EXPECT_EQ(f->logged("Game_Over").size(), 1u);
}

// [SECTION] The log -----------------------------------------------------------------------------
// What the core says (the run's own lines among it) goes to the frontend's
// log under the core's name; stderr hears it only from a frontend without one.
TEST(CoreLog, TheCoreSpeaksThroughTheFrontendsLogAndToStderrOnlyWithoutOne) {
    const std::string root = FreshFolder("core-log");
    WriteText(root + "/file", "a file where a folder should be");
    const std::string missing = root + "/missing.zip";
    const std::string replayLine = "cannot write replay file " + root + "/file/session.replay";
    const std::string contentLine = "cannot load the game: content " + missing + ": there is no such file";
    for (const bool offered : {true, false}) {
        testing::internal::CaptureStderr();
        auto f = Frontend({}, offered);
        // A replay that cannot be written: the run's own complaint.
        setenv("RAVELMOOR_CORE_REPLAY", (root + "/file/session.replay").c_str(), 1);
        EXPECT_FALSE(f->loadGame());
        unsetenv("RAVELMOOR_CORE_REPLAY");
        EXPECT_FALSE(f->loadGame(missing.c_str()));
        const std::vector<std::string> logged = f->logLines;
        f.reset();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stderrText.find("ravelmoor-play:"), std::string::npos) << stderrText;
        if (offered) {
            EXPECT_EQ(stderrText, "");
            const auto has = [&logged](const std::string& line) {
                return std::any_of(logged.begin(), logged.end(),
                                   [&line](const std::string& l) { return l.find(line) != std::string::npos; });
            };
            EXPECT_TRUE(has("warn: [ravelmoor] " + replayLine)) << ::testing::PrintToString(logged);
            EXPECT_TRUE(has("error: [ravelmoor] " + contentLine)) << ::testing::PrintToString(logged);
        } else {
            EXPECT_TRUE(logged.empty());
            EXPECT_NE(stderrText.find("ravelmoor: " + replayLine), std::string::npos) << stderrText;
            EXPECT_NE(stderrText.find("ravelmoor: " + contentLine), std::string::npos) << stderrText;
        }
    }
}
