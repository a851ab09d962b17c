// Text keys become words: the first part names a text, the further parts
// fill its placeholders, each standing for its own text when it is a key.
#include <gtest/gtest.h>

#include "media/text.h"
#include "media/text_drawer.h"
#include "support.h"

namespace {
StringTable Table() {
    StringTable t;
    t.parse("# a comment\n"
            "Title = %s\n"
            "GUI_Name = Ravelmoor\n"
            "Score = Score: %s\n"
            "Two = %2 before %1\n"
            "Percent = 100%% of %s\n"
            "Lines = one\\ntwo\n"
            "Trailing = ends with %\n");
    return t;
}
} // namespace

TEST(TextKeys, KeysFormatAsTheTableSays) {
    const StringTable t = Table();
    struct Case {
        const char* key;
        const char* words;
    } const cases[] = {
        {"Title|GUI_Name", "Ravelmoor"},          // a further part that is a key
        {"Score|125", "Score: 125"},              // a further part used as it is
        {"Score|%d", "Score: %d"},                // the game's own unfilled key
        {"Score", "Score: "},                     // no part for the placeholder
        {"Score|1|2", "Score: 1"},                // parts beyond the placeholders
        {"Two|a|b", "b before a"},                // parts by number
        {"Percent|Score", "100% of Score: "},     // a part naming a key with a placeholder of its own
        {"Lines", "one\ntwo"},                    // line breaks
        {"Trailing", "ends with %"},              // a lone percent at the end
        {"GUI_Unknown", "GUI_Unknown"},           // unknown keys as they stand
        {"Unknown|GUI_Name", "Unknown|GUI_Name"}, // the whole key, bars and all
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTextKey(c.key, t), c.words) << "key \"" << c.key << "\"";
    }
}

TEST(TextKeys, TheHudReadsAsWordsWithTheBuiltInTable) {
    StringTable t;
    EXPECT_EQ(t.parse(kDefaultStrings), 0);
    EXPECT_EQ(FormatTextKey("MinigamesCommon_SmallTitle|GUI_00000676", t), "Ravelmoor");
    EXPECT_EQ(FormatTextKey("MinigamesCommon_Ravelmoor_Score|125", t), "Score: 125");
    EXPECT_EQ(FormatTextKey("GUI_00000123", t), "Hearts");
}

TEST(TextKeys, AStringsFileOverridesSomeKeysAndKeepsTheRest) {
    StringTable t;
    t.parse(kDefaultStrings);
    const std::string file = FreshFolder("strings") + "/mine.txt";
    WriteText(file, "GUI_00000123 = Herzen\n");
    ASSERT_TRUE(t.load(file));
    EXPECT_EQ(FormatTextKey("GUI_00000123", t), "Herzen");
    EXPECT_EQ(FormatTextKey("MinigamesCommon_SmallTitle|GUI_00000676", t), "Ravelmoor");
    EXPECT_FALSE(t.load(file + ".missing"));
}

TEST(TextKeys, LinesWithoutAKeyAreCountedNotTaken) {
    StringTable t;
    std::vector<int> bad;
    EXPECT_EQ(t.parse("fine = yes\nno equals sign\n = no key\n\n   # indented comment\n", &bad), 2);
    EXPECT_EQ(bad, (std::vector<int>{2, 3}));
    ASSERT_NE(t.find("fine"), nullptr);
    EXPECT_EQ(*t.find("fine"), "yes");
}

TEST(TextBoxes, FormatsPlaceTheLineAsTheWindowsFlagsDo) {
    struct Case {
        int format;
        int x, y;
    } const cases[] = {
        {0, 100, 50},  // left, top
        {1, 150, 50},  // centred across
        {2, 200, 50},  // right
        {4, 100, 80},  // centred down
        {5, 150, 80},  // centred both ways: the title
        {8, 100, 110}, // bottom
    };
    for (const Case& c : cases) {
        const SDL_Point p = PlaceText(c.format, 100, 50, 200, 100, 100, 40);
        EXPECT_EQ(p.x, c.x) << "format " << c.format;
        EXPECT_EQ(p.y, c.y) << "format " << c.format;
    }
}
