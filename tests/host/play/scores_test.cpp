// The best scores: the table keeps the ten best finished games, best first,
// an equal score below the older one; the file survives a damaged table (set
// aside under a new name, never lost), whatever a run killed while it wrote
// the table left beside it, and players ending games into it at once; the
// exit button's 0 is no finished game; a headless run keeps scores only with
// --scores.
#include <gtest/gtest.h>

#include <filesystem>

#include "play/scores.h"
#include "support.h"

namespace {
std::string Table(const std::string& lines) {
    return "ravelmoor-scores 1\n" + lines;
}

std::string Repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += line;
    }
    return s;
}
} // namespace

TEST(Scores, TheTableKeepsTheTenBestFinishedGamesBestFirst) {
    ScoreTable table;
    struct Step {
        int score;
        std::optional<std::size_t> place;
    } const steps[] = {
        {500, 0},
        {900, 0},
        {100, 2},
        {500, 2}, // an equal score goes below the older one
        {700, 1},
        {50, 5},
        {60, 5},
        {70, 5},
        {80, 5},
        {90, 5},
        {10, std::nullopt}, // ten are kept: below the tenth is not among them
        {90, 6},            // and the tenth then drops out
    };
    int day = 1;
    for (const Step& s : steps) {
        const std::string date = "2025-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        EXPECT_EQ(table.add(s.score, date), s.place) << "score " << s.score << " on " << date;
        ++day;
    }
    std::vector<int> scores;
    for (const ScoreEntry& e : table.entries()) {
        scores.push_back(e.score);
    }
    EXPECT_EQ(scores, (std::vector<int>{900, 700, 500, 500, 100, 90, 90, 80, 70, 60}));
    EXPECT_EQ(table.entries()[2].date, "2025-01-01") << "the older 500 stays above";
    EXPECT_EQ(table.entries()[5].date, "2025-01-10") << "the older 90 stays above";

    ScoreTable again;
    std::string why;
    ASSERT_TRUE(again.parse(table.text(), why)) << why << "\n" << table.text();
    EXPECT_EQ(again.entries(), table.entries());
}

TEST(Scores, ATableThatMakesNoSenseIsCalledDamaged) {
    struct Case {
        std::string text, why;
    } const cases[] = {
        {"", "no \"ravelmoor-scores 1\" line"},
        {"ravelmoor-scores 2\n", "line 1: expected \"ravelmoor-scores 1\""},
        {Table("100 2025-01-01\nlots 2025-01-02\n"), "line 3: expected SCORE YEAR-MONTH-DAY"},
        {Table("100 2025-13-01\n"), "line 2: expected SCORE YEAR-MONTH-DAY"},
        {Table("100 2025-01-01 extra\n"), "line 2: expected SCORE YEAR-MONTH-DAY"},
        {Table("-5 2025-01-01\n"), "line 2: expected SCORE YEAR-MONTH-DAY"},
        {Table("99999999999 2025-01-01\n"), "line 2: expected SCORE YEAR-MONTH-DAY"},
        {Table("100 2025-01-01\n200 2025-01-02\n"), "line 3: the scores are not best first"},
        {Table(Repeat("100 2025-01-01\n", 11)), "line 12: more than 10 scores"},
    };
    for (const Case& c : cases) {
        ScoreTable table;
        std::string why;
        EXPECT_FALSE(table.parse(c.text, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        EXPECT_TRUE(table.entries().empty());
    }
    ScoreTable fine;
    std::string why;
    EXPECT_TRUE(fine.parse(Table("# a comment\n\n300 2025-03-01\r\n300 2025-02-01\n"), why)) << why;
    EXPECT_EQ(fine.entries().size(), 2u);
}

TEST(Scores, ADamagedFileIsSetAsideUnderANewNameAndAFreshTableBegun) {
    const std::string dir = FreshFolder("scores-damaged");
    const std::string file = dir + "/ravelmoor/scores";
    std::filesystem::create_directories(dir + "/ravelmoor");
    WriteText(file, "not a table at all\n");
    WriteText(file + ".damaged", "an older damaged table\n"); // taken: the next name is used

    const KeptScore k = KeepScore(file, 1200, true, "2025-04-01");
    ASSERT_EQ(k.warnings.size(), 1u);
    EXPECT_NE(k.warnings[0].find("is damaged (line 1: expected \"ravelmoor-scores 1\")"), std::string::npos)
        << k.warnings[0];
    EXPECT_NE(k.warnings[0].find("kept as " + file + ".damaged-2"), std::string::npos) << k.warnings[0];
    EXPECT_EQ(ReadText(file + ".damaged-2"), "not a table at all\n") << "the damaged file is kept as it was";
    EXPECT_EQ(ReadText(file + ".damaged"), "an older damaged table\n") << "nothing set aside is written over";
    EXPECT_EQ(k.place, std::optional<std::size_t>(0));
    EXPECT_TRUE(k.kept);
    EXPECT_EQ(ReadText(file), Table("# the ten best finished games, best first: score and date\n1200 2025-04-01\n"));

    // A file far larger than any table the player writes is not read at all.
    WriteText(file, Table(std::string(70 * 1024, '#') + "\n"));
    const KeptScore big = KeepScore(file, 5, true, "2025-04-02");
    ASSERT_EQ(big.warnings.size(), 1u);
    EXPECT_NE(big.warnings[0].find("is larger than 64 KB: kept as " + file + ".damaged-3"), std::string::npos)
        << big.warnings[0];
    EXPECT_EQ(std::filesystem::file_size(file + ".damaged-3"), 70u * 1024 + 20);
    EXPECT_EQ(big.table.entries(), (std::vector<ScoreEntry>{{5, "2025-04-02"}}));
}

TEST(Scores, WhatAKilledRunLeftBesideTheTableNeitherBlocksNorIsRead) {
    const std::string dir = FreshFolder("scores-crash");
    const std::string file = dir + "/scores", outside = dir + "/outside";
    WriteText(file, Table("800 2025-01-01\n400 2025-01-02\n"));
    WriteText(outside, "someone else's file\n");

    // Half-written temporary files of runs killed mid-write, a folder and a
    // link planted where a temporary file might go: the table is whole, the
    // next write goes past all of them, and none is followed or read.
    WriteText(file + ".tmp", Table("900 20"));
    WriteText(file + ".tmp-000000000000", Table("900 20"));
    std::filesystem::create_directory(file + ".tmp-1");
    std::filesystem::create_symlink(outside, file + ".tmp-2");
    const auto leftovers = [&] {
        return ReadText(file + ".tmp") + "|" + ReadText(file + ".tmp-000000000000") + "|" +
               std::to_string(std::filesystem::is_directory(file + ".tmp-1")) + "|" +
               std::filesystem::read_symlink(file + ".tmp-2").string();
    };
    const std::string before = leftovers();
    for (const int score : {600, 700, 500}) {
        const KeptScore k = KeepScore(file, score, true, "2025-01-03");
        EXPECT_TRUE(k.warnings.empty()) << k.warnings.front();
        EXPECT_TRUE(k.kept);
    }
    EXPECT_EQ(ReadText(file), Table("# the ten best finished games, best first: score and date\n"
                                    "800 2025-01-01\n700 2025-01-03\n600 2025-01-03\n500 2025-01-03\n"
                                    "400 2025-01-02\n"));
    EXPECT_EQ(ReadText(outside), "someone else's file\n");
    EXPECT_EQ(leftovers(), before);
    // Beside the table only its lock is new: every temporary file became the table.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
    }
    EXPECT_EQ(files, 7);
    EXPECT_TRUE(std::filesystem::is_regular_file(file + ".lock"));
}

TEST(Scores, TenPlayersEndingGamesAtOnceKeepEveryEntry) {
    const std::string dir = FreshFolder("scores-at-once");
    const std::string file = dir + "/same";
    // With no input the hero falls on frame 2791 of seed 3 with 45 points:
    // ten such games push every one of the ten lower scores out of the table.
    std::string low, ten;
    for (int i = 10; i >= 1; --i) {
        low += std::to_string(i) + " 2025-01-01\n";
        ten += "45 " + Today() + "\n";
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        WriteText(file, Table(low));
        std::string players;
        for (int p = 0; p < 10; ++p) {
            // Appended piece by piece: GCC 12's release build sees a false overlap in a chain of + here.
            players.append("(").append(PlayerCommand()).append(" --headless --seed 3 --frames 3000 --scores ");
            players.append(Quote(file)).append(" >/dev/null 2>&1; echo $? >");
            players.append(Quote(dir + "/rc" + std::to_string(p))).append(") & ");
        }
        ASSERT_EQ(RunCommand(players + "wait"), 0);
        for (int p = 0; p < 10; ++p) {
            EXPECT_EQ(ReadText(dir + "/rc" + std::to_string(p)), "0\n") << "player " << p;
        }
        EXPECT_EQ(ReadText(file), Table("# the ten best finished games, best first: score and date\n" + ten));
    }
}

TEST(Scores, TheExitButtonsZeroIsNoFinishedGameAndIsNotEntered) {
    const std::string dir = FreshFolder("scores-left");
    const std::string file = dir + "/scores";
    const KeptScore fresh = KeepScore(file, 0, false, "2025-01-01");
    EXPECT_FALSE(fresh.place);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing to write for a game that was left";

    const std::string table = Table("10 2025-01-01\n");
    WriteText(file, table);
    const KeptScore left = KeepScore(file, 0, false, "2025-01-02");
    EXPECT_FALSE(left.place);
    EXPECT_EQ(left.table.entries().size(), 1u) << "the table is still shown";
    EXPECT_EQ(ReadText(file), table);

    // A finished game with no points is a finished game all the same.
    const KeptScore none = KeepScore(file, 0, true, "2025-01-03");
    EXPECT_EQ(none.place, std::optional<std::size_t>(1));
}

TEST(Scores, AHeadlessRunKeepsItsFinishedGameOnlyInATableNamedWithScores) {
    const std::string dir = FreshFolder("scores-headless");
    const std::string env = "XDG_DATA_HOME=" + Quote(dir + "/data") + " HOME=" + Quote(dir + "/home") + " ";
    const std::string player = env + PlayerCommand() + " --headless ";
    const std::string file = dir + "/best";
    // With no input the hero falls on frame 2791 of seed 3 with 45 points.
    std::string out;
    ASSERT_EQ(RunCommand(player + "--seed 3 --frames 3000", &out), 0) << out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/data")) << "no table without --scores";
    EXPECT_FALSE(std::filesystem::exists(dir + "/home"));

    ASSERT_EQ(RunCommand(player + "--seed 3 --frames 3000 --scores " + Quote(file), &out), 0) << out;
    EXPECT_NE(out.find("best scores: 45 in place 1 (" + file + ")"), std::string::npos) << out;
    EXPECT_NE(ReadText(file).find("\n45 " + Today() + "\n"), std::string::npos) << ReadText(file);

    // A game left by the exit button hands over 0 from the click: not entered.
    WriteText(dir + "/left.replay", "ravelmoor-replay 1\nseed 3\ndt 1 0.016666666666666666\n"
                                    "mouse 10 513 756 567\nmouse 10 514 756 567\nend 30\n");
    const std::string table = ReadText(file);
    ASSERT_EQ(RunCommand(player + "--replay " + Quote(dir + "/left.replay") + " --scores " + Quote(file), &out), 0)
        << out;
    EXPECT_NE(out.find("end game score: 0"), std::string::npos) << out;
    EXPECT_NE(out.find("best scores: 0 from the exit button is not a finished game: not entered"), std::string::npos)
        << out;
    EXPECT_EQ(ReadText(file), table);
}
