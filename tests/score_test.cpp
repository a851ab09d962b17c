// placeholder
#include "fixture.h"
// No frame runs between the write and the read, so nothing else can move the score.
TEST_F(GameTest, ScoreStoreRoundTrips) {
    SetScore(5);
    EXPECT_EQ(GetScore(), 5);
}
