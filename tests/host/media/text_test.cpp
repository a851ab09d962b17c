// Text keys become words: the first part names a text, the further parts
// fill its placeholders, each standing for its own text when it is a key.
#include <gtest/gtest.h>

#include "json.h"
#include "media/text.h"
#include "raster/text_drawer.h"
#include "support.h"

// The cases are shared with the browser host's tests, so both players turn
// a key into the same words.
TEST(TextKeys, KeysFormatAsTheSharedTableSays) {
    Json all;
    std::string error;
    ASSERT_TRUE(ParseJson(ReadText(std::string(RAVELMOOR_HOST_TEST_DATA) + "/text_key_cases.json"), all, error))
        << error;
    std::string source;
    for (const Json& line : all["strings"].items) {
        source += line.text + "\n";
    }
    StringTable t;
    t.parse(source);
    ASSERT_FALSE(all["cases"].items.empty());
    for (const Json& c : all["cases"].items) {
        EXPECT_EQ(FormatTextKey(c["key"].text, t), c["words"].text)
            << c["name"].text << ": key \"" << c["key"].text << "\"";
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
        const TextPoint p = PlaceText(c.format, 100, 50, 200, 100, 100, 40);
        EXPECT_EQ(p.x, c.x) << "format " << c.format;
        EXPECT_EQ(p.y, c.y) << "format " << c.format;
    }
}
