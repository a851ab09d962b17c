// The autopilot as the player's demo: over twenty fixed seeds it clears the
// ship on every one and reaches the skull cave on most, playing only through
// what the host sees. The floor asserted is the one measured; the table of
// how far each seed got is printed with the result.
#include <gtest/gtest.h>

#include <cstdio>

#include "json.h"
#include "support.h"

TEST(Autopilot, OverTwentySeedsItClearsTheShipEveryTimeAndReachesTheCaveOnMost) {
    const std::string dir = FreshFolder("autopilot-seeds");
    constexpr int kSeeds = 20;
    // All seeds at once; each game runs until the score is handed over.
    std::string script;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        script += PlayerCommand() + " --headless --autoplay --json --seed " + std::to_string(seed) + " >" +
                  Quote(dir + "/" + std::to_string(seed) + ".json") + " 2>/dev/null & ";
    }
    std::string out;
    ASSERT_EQ(RunCommand(script + "wait", &out), 0) << out;

    int clearedShip = 0, reachedCave = 0;
    std::string table = "seed  deepest  completed  loops  score  survived s\n";
    for (int seed = 1; seed <= kSeeds; ++seed) {
        Json j;
        std::string error;
        ASSERT_TRUE(ParseJson(ReadText(dir + "/" + std::to_string(seed) + ".json"), j, error)) << seed << ": " << error;
        ASSERT_FALSE(j["end_game_score"].isNull()) << "seed " << seed << " played an hour without losing";
        clearedShip += j["levels_completed"].number >= 1;
        reachedCave += j["deepest_level"].number >= 4;
        char row[128];
        std::snprintf(row, sizeof row, "%4d  %7.0f  %9.0f  %5.0f  %5.0f  %10.1f\n", seed, j["deepest_level"].number,
                      j["levels_completed"].number, j["loops_completed"].number, j["end_game_score"].number,
                      j["end_game_seconds"].number);
        table += row;
    }
    std::printf("%s", table.c_str());
    EXPECT_EQ(clearedShip, kSeeds) << table;
    EXPECT_GE(reachedCave, 14) << table;
}
