// The remote playback page over the simulated platform: record queries and their replies,
// playback and its replies, the commands, and what the page shows.

#include "tests/playback/PageFixture.h"
#include "tests/support/Screenshot.h"

TEST_F(PlaybackPageTest, AQueryFillsTheWindowTheCalendarAndTheBar)
{
    PickTime(At(14, 0, 0));
    QueryItem(ChannelItem(1002));
    const auto queries = Sent(LogicReq::QueryRecords);
    ASSERT_EQ(queries.size(), 1u);
    const PlaybackWindowState& w = page().WindowState(0);
    EXPECT_EQ(w.nState, PlaybackState::Listed);
    EXPECT_GT(w.m_Records.size(), 40u);
    testsupport::SaveScreenshot(window.get(), QStringLiteral("playback_window"));
    ExpectNoTokensLeft();
}
