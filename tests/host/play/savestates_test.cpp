// Savestates in the player: a headless run loaded from --save-state output
// goes on exactly as the saved run did; a bad state file gives one line and
// exit code 2 before anything is played; a run started from a state records
// the state and replays to the same trace; a replay's state lines are read
// strictly; state files are written whole; and the rewind ring keeps the
// newest states in order, each with its moment's music.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "play/replay.h"
#include "play/savestates.h"
#include "support.h"

namespace {
// Puts --headless before the arguments and hands them to a shell as they stand, so callers pass
// each path through Quote.
std::string Player(const std::string& arguments) {
    return PlayerCommand() + " --headless " + arguments;
}

// Splits at line ends without inventing an empty last line: "a\nb\n" gives two entries and empty
// text gives none. The checks for one line of output and the counts of trace lines rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// A game's start-up calls: the 41 textures and the music.
constexpr std::size_t kStartUpCalls = 42;

StateBytes Bytes(const std::string& text) {
    return StateBytes(text.begin(), text.end());
}
} // namespace

// Plays 900 frames in one go, then loads the state of frame 700 and plays 200 more. As 700 + 200 =
// 900, both runs end on the same frame, and their traces can be matched from the end backwards.
TEST(Savestates, AHeadlessRunLoadedFromASavedStateGoesOnExactlyAsTheSavedRunDid) {
    const std::string dir = FreshFolder("states-continue");
    std::string out;
    // Two saves in one run: the option may be repeated, and the save at 400 must not disturb the
    // one at 700, which is loaded below.
    ASSERT_EQ(RunCommand(Player("--seed 2 --frames 900 --save-state 400:" + Quote(dir + "/at400.state") +
                                " --save-state 700:" + Quote(dir + "/at700.state") + " --trace " +
                                Quote(dir + "/whole.jsonl")),
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("state: " + dir + "/at400.state (frame 400, checksum "), std::string::npos) << out;
    // Another seed, which a loaded game does not care for; neither run has input.
    ASSERT_EQ(RunCommand(Player("--seed 99 --frames 200 --load-state " + Quote(dir + "/at700.state") + " --trace " +
                                Quote(dir + "/loaded.jsonl")),
                         &out),
              0)
        << out;
    const std::vector<std::string> whole = Lines(ReadText(dir + "/whole.jsonl"));
    const std::vector<std::string> loaded = Lines(ReadText(dir + "/loaded.jsonl"));
    // More than 42 + 200 lines means the frames left calls of their own in the trace. It also
    // keeps the iterators that skip the start-up calls within the vector.
    ASSERT_GT(loaded.size(), kStartUpCalls + 200);
    // The tail below is counted back from the end of this trace, so the trace must be longer than
    // the part compared.
    ASSERT_GT(whole.size(), loaded.size());
    // The loaded run's frames are the last 200 of the saved run, call for call.
    const std::vector<std::string> after(loaded.begin() + kStartUpCalls, loaded.end());
    // The size is unsigned, so it is cast before being taken from the iterator. The number of
    // lines per frame need not be known: the tail is simply as long as what the loaded run traced
    // after start-up.
    const std::vector<std::string> tail(whole.end() - static_cast<long>(after.size()), whole.end());
    // Compared inside EXPECT_TRUE, so a mismatch prints the message alone and not the contents of
    // two long traces.
    EXPECT_TRUE(after == tail) << "the loaded run went its own way";
    // The loaded run still makes its start-up calls before its first frame. They stand at the head
    // of both traces, far from the tail, so they are compared on their own.
    EXPECT_TRUE(std::vector<std::string>(loaded.begin(), loaded.begin() + kStartUpCalls) ==
                std::vector<std::string>(whole.begin(), whole.begin() + kStartUpCalls));
}

// Makes each bad file from one good state with a single thing wrong, so that each refusal can be
// tied to its own message.
TEST(Savestates, ABadStateFileGivesOneLineAndExitCodeTwoAndNothingIsPlayed) {
    const std::string dir = FreshFolder("states-bad");
    std::string out;
    // Saving at frame 60 of 60 is allowed: the last frame still counts as within the run.
    ASSERT_EQ(RunCommand(Player("--seed 4 --frames 60 --save-state 60:" + Quote(dir + "/good.state")), &out), 0) << out;
    const std::string good = ReadText(dir + "/good.state");
    ASSERT_GT(good.size(), 16u);
    std::string flipped = good;
    // Flips one bit and leaves the length alone, so the file cannot be refused for its size and
    // has to be reported as damaged.
    flipped[flipped.size() / 2] ^= 0x20;
    std::string otherVersion = good;
    // Byte 4 is the low byte of the version, which follows the four letters of the mark. The 1
    // there becomes 9, and the version message is expected although the rest of the file is
    // unchanged.
    otherVersion[4] = 9;
    // The short and long files are one byte off either way, which pins the length check to the
    // exact size. The empty file and the replay text lack the mark at the start.
    struct Case {
        const char* name;
        std::string contents;
        const char* says;
    } const cases[] = {
        {"empty.state", "", "not a Ravelmoor state"},
        {"text.state", "ravelmoor-replay 1\n", "not a Ravelmoor state"},
        {"short.state", good.substr(0, good.size() - 1), "cut short or too long"},
        {"long.state", good + "x", "cut short or too long"},
        {"version.state", otherVersion, "a state of format version 9; this game loads version 1"},
        {"flipped.state", flipped, "damaged"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        WriteText(path, c.contents);
        // Frames and a trace are asked for so that there would be something to see if the run went
        // on after the refusal.
        EXPECT_EQ(
            RunCommand(Player("--frames 30 --load-state " + Quote(path) + " --trace " + Quote(dir + "/t.jsonl")), &out),
            2)
            << c.name;
        EXPECT_EQ(Lines(out).size(), 1u) << c.name << ":\n" << out;
        // rfind with position 0 looks only at the start of the text, so the line has to begin with
        // the program's name and the file's path.
        EXPECT_EQ(out.rfind("ravelmoor-play: state file " + path + ": ", 0), 0u) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.name << ":\n" << out;
        // Exactly the 42 start-up lines: the game was started before the state was refused, but
        // not one frame followed.
        EXPECT_EQ(Lines(ReadText(dir + "/t.jsonl")).size(), kStartUpCalls) << c.name << ": frames were played";
    }
    // A file that is not a state file at all says what it is, and a pipe is never waited on.
    std::filesystem::create_directory(dir + "/folder.state");
    // Nothing ever writes to this pipe, so a plain open for reading would block for good.
    ASSERT_EQ(RunCommand("mkfifo " + Quote(dir + "/pipe.state")), 0);
    const struct {
        std::string path;
        const char* says;
    } unread[] = {
        {dir + "/none.state", "No such file or directory"},
        {dir + "/folder.state", "it is a folder, not a regular file"},
        {dir + "/pipe.state", "it is a pipe, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
    };
    for (const auto& c : unread) {
        // If the program hangs on the pipe or reads /dev/zero without end, timeout stops it and
        // returns 124, so the case fails instead of stalling the whole test run.
        EXPECT_EQ(RunCommand("timeout 30 " + Player("--load-state " + Quote(c.path)), &out), 2) << c.path;
        EXPECT_EQ(out, "ravelmoor-play: cannot read state file " + c.path + ": " + c.says + "\n");
    }
}

// None of the files named here is made by the test. The complaint has to be about the options
// themselves, not about a file that cannot be read.
TEST(Savestates, StateOptionsAreCheckedLikeTheOthers) {
    // Frames count from 1, so 0 is refused, and with 10 frames a save at 11 is one too far. A
    // replay and --load-state exclude each other because a replay can carry a state itself.
    struct Case {
        std::string arguments;
        const char* says;
    } const cases[] = {
        {"--save-state 0:x.state", "--save-state needs FRAME:FILE"},
        {"--save-state 10", "--save-state needs FRAME:FILE"},
        {"--save-state 5:", "--save-state needs FRAME:FILE"},
        {"--frames 10 --save-state 11:x.state", "--save-state 11 lies beyond the last frame"},
        {"--replay x.replay --load-state x.state", "leave out --load-state"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommand(Player(c.arguments), &out), 2) << c.arguments;
        EXPECT_EQ(Lines(out).size(), 1u) << c.arguments << ":\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.arguments << ":\n" << out;
    }
}

// Follows a state from file to recording to replay: the first run saves it, the second starts from
// it and records, and the third has only the recording.
TEST(Savestates, ARunStartedFromAStateCarriesItInItsRecordingAndReplaysToTheSameTrace) {
    const std::string dir = FreshFolder("states-replay");
    std::string out;
    ASSERT_EQ(RunCommand(Player("--autoplay --seed 5 --frames 300 --save-state 300:" + Quote(dir + "/s.state")), &out),
              0)
        << out;
    // No seed is given here, and the recording and the trace come from the same run, so the trace
    // is what the replay has to match.
    ASSERT_EQ(RunCommand(Player("--autoplay --frames 400 --load-state " + Quote(dir + "/s.state") + " --record " +
                                Quote(dir + "/run.replay") + " --trace " + Quote(dir + "/recorded.jsonl")),
                         &out),
              0)
        << out;
    const std::string replay = ReadText(dir + "/run.replay");
    const StateBytes state = Bytes(ReadText(dir + "/s.state"));
    // The newline in front ties the match to the start of a line. The space after the checksum
    // shows that more follows it, namely the state itself; the short form of the line ends at the
    // checksum.
    EXPECT_NE(replay.find("\nstate 1 " + ChecksumText(StateChecksumOf(state)) + " "), std::string::npos)
        << replay.substr(0, 200);
    // The state file may go: the replay carries the state.
    std::filesystem::remove(dir + "/s.state");
    ASSERT_EQ(
        RunCommand(Player("--replay " + Quote(dir + "/run.replay") + " --trace " + Quote(dir + "/replayed.jsonl")),
                   &out),
        0)
        << out;
    // Whole files are compared, start-up calls included, as both runs begin in the same way.
    EXPECT_TRUE(ReadText(dir + "/recorded.jsonl") == ReadText(dir + "/replayed.jsonl"))
        << "the replayed trace differs from the recorded one";

    // A rewind the replayed run has never been through cannot be followed.
    std::string lost = replay;
    const std::size_t at = lost.find("\nstate 1 ");
    // Replaces the line from the newline before it up to the one after it; the search starts at at
    // + 1 to skip the first. Without its base64 the line asks for a state the run already had, and
    // on frame 1 there is none with this checksum.
    lost.replace(at, lost.find('\n', at + 1) - at, "\nstate 1 0badf00d");
    WriteText(dir + "/lost.replay", lost);
    // Exit code 3, not the 2 of a bad file or option: the replay reads well but cannot be
    // followed.
    EXPECT_EQ(RunCommand(Player("--replay " + Quote(dir + "/lost.replay")), &out), 3) << out;
    EXPECT_NE(out.find("to state 0badf00d, which this run has not been through"), std::string::npos) << out;
}

TEST(Savestates, AReplaysStateLinesAreReadStrictly) {
    const std::string head = "ravelmoor-replay 1\nseed 1\ndt 1 0.1\n";
    Replay ok;
    std::string error;
    // "RMST", version, size 16, checksum 0x0badf00d: a header of a state, as base64.
    ASSERT_TRUE(
        ParseReplay(head + "state 1 0badf00d Uk1TVAEAAAAQAAAADfCtCw==\nstate 1 0badf00d\nend 1\n", "r", ok, error))
        << error;
    ASSERT_EQ(ok.events.size(), 2u);
    EXPECT_EQ(ok.events[0].kind, ReplayEvent::State);
    // The header holds the checksum low byte first: its last four bytes 0d f0 ad 0b read as
    // 0x0badf00d, the same as the hex digits on the line.
    EXPECT_EQ(ok.events[0].checksum, 0x0badf00du);
    EXPECT_EQ(ok.events[0].state.size(), 16u);
    // The short form gives an event with a checksum and no bytes, which is how a rewind differs
    // from a state to start from.
    EXPECT_TRUE(ok.events[1].state.empty());
    EXPECT_TRUE(ok.rewinds);
    // One fault per line: seven digits, a g among the digits, a word too many, base64 with one =
    // missing, a ! in the base64, and digits ending in e where the header says d.
    struct Case {
        std::string line;
        const char* says;
    } const cases[] = {
        {"state 1\n", "state needs a frame, 8 hex digits"},
        {"state 1 0badf00\n", "state needs a frame, 8 hex digits"},
        {"state 1 0badf00g\n", "state needs a frame, 8 hex digits"},
        {"state 1 0badf00d UkxTVA== more\n", "state needs a frame, 8 hex digits"},
        {"state 1 0badf00d UkxTVA=\n", "not base64 of a state with checksum 0badf00d"},
        {"state 1 0badf00d UkxT!A==\n", "not base64 of a state with checksum 0badf00d"},
        {"state 1 0badf00e Uk1TVAEAAAAQAAAADfCtCw==\n", "not base64 of a state with checksum 0badf00e"},
        {"state 0 0badf00d\n", "frame number from 1"},
    };
    for (const Case& c : cases) {
        Replay r;
        EXPECT_FALSE(ParseReplay(head + c.line + "end 1\n", "bad.replay", r, error)) << c.line;
        EXPECT_EQ(error.rfind("bad.replay:4: ", 0), 0u) << c.line << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << error;
    }
}

TEST(Savestates, AStateFileIsWrittenWholeIntoFoldersMadeForIt) {
    const std::string dir = FreshFolder("states-files");
    const std::string path = dir + "/deep/er/slot.state";
    std::string error;
    ASSERT_TRUE(WriteStateFile(path, Bytes("first"), error)) << error;
    // The second write goes over an existing file and is longer than the first, so the read below
    // shows whether it was replaced in full.
    ASSERT_TRUE(WriteStateFile(path, Bytes("second state"), error)) << error;
    StateBytes back;
    ASSERT_TRUE(ReadStateFile(path, back, error)) << error;
    EXPECT_EQ(back, Bytes("second state"));
    // Only the state is left in its folder: the temporary file became it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir + "/deep/er")) {
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A folder where the file should go cannot be written over.
    std::filesystem::create_directories(dir + "/taken.state");
    EXPECT_FALSE(WriteStateFile(dir + "/taken.state", Bytes("x"), error));
    EXPECT_EQ(error, "cannot write state file " + dir + "/taken.state: it is a folder");
    EXPECT_FALSE(ReadStateFile(dir + "/taken.state", back, error));
}

TEST(Savestates, TheQuickSlotLivesUnderTheUsersDataFolder) {
    // The values are copied into strings at once, since setenv may make the pointers from getenv
    // stale. Later oldXdg is only compared with null.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keepXdg = oldXdg != nullptr ? oldXdg : "";
    const std::string keepHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(QuickSlotPath(), "/data/home/ravelmoor/states/quick.state");
    setenv("HOME", "/home/player", 1);
    // Unset, not empty: the path then has to fall back to .local/share under HOME.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(QuickSlotPath(), "/home/player/.local/share/ravelmoor/states/quick.state");
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(QuickSlotPath(), "/home/player/.local/share/ravelmoor/states/quick.state");
    setenv("HOME", keepHome.c_str(), 1);
    // A variable that was not set is removed again instead of being set to an empty text, so later
    // tests in this process find it as it was.
    if (oldXdg != nullptr) {
        setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(Savestates, TheRewindRingKeepsTheNewestStatesAndFindsOneByItsChecksum) {
    RewindRing ring;
    // States of 16 bytes whose checksum word is their number.
    const auto state = [](std::uint32_t n) {
        StateBytes s(16, 0);
        for (int i = 0; i < 4; ++i) {
            // Writes n into bytes 12 to 15, low byte first: 300 is 0x12C and gives 2C 01 00 00.
            // The ring is expected to take its checksum from this word.
            s[12 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        }
        return s;
    };
    // Each with the music heard at its moment: the even ones had some.
    for (std::uint32_t n = 1; n <= kRewindStates + 5; ++n) {
        ring.push(state(n), n % 2 == 0 ? "Media\\Music_01.mp3" : "");
    }
    // Five more states were pushed than the ring holds, so states 1 to 5 have dropped out and the
    // newest is kRewindStates + 5.
    EXPECT_EQ(ring.size(), kRewindStates);
    EXPECT_EQ(ring.topChecksum(), kRewindStates + 5);
    StateBytes top;
    ring.top(top);
    EXPECT_EQ(top, state(kRewindStates + 5));
    ring.pop();
    EXPECT_EQ(ring.topChecksum(), kRewindStates + 4);
    // popTo drops what is newer than the state asked for and leaves that state on top, so 100 is
    // still there to be read.
    ASSERT_TRUE(ring.popTo(100));
    EXPECT_EQ(ring.topChecksum(), 100u);
    EXPECT_EQ(ring.topMusic(), "Media\\Music_01.mp3");
    ASSERT_TRUE(ring.popTo(99));
    EXPECT_EQ(ring.topMusic(), "");
    // States 6 to 99 are left, which makes 94.
    EXPECT_EQ(ring.size(), 99u - 5u);
    // The oldest kept is state 6; states 1 to 5 went when the ring was full.
    EXPECT_FALSE(ring.popTo(5));
    // A search that finds nothing has thrown away every state on its way, so a caller cannot go on
    // with the old top after a false.
    EXPECT_TRUE(ring.empty());
    // An emptied ring takes new states as a fresh one does.
    ring.push(state(7));
    EXPECT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring.topChecksum(), 7u);
}
