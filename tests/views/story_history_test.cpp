/*
 * Checks how a story's history is summed from the modal histories, how it is listed as text, and
 * when it is refused. Most tests start from calculated(), a small workspace whose sums can be
 * worked out by hand; the listing test fills STORY_HIST itself. Data starts at index 1 in these
 * arrays, which is why their sizes are one larger than the counts.
 */
#include "platform/number_text.h"
#include "views/story_history.h"

#include <gtest/gtest.h>

namespace {

// A completed three-story calculation of four steps with known numbers.
Workspace calculated()
{
    Workspace ws;
    ws.NSTORY = ws.CALC_NSTORY = 3;
    ws.CALC_NSTEP = 4;
    resizeMatrix(ws.PHI, 4, 4);
    resizeMatrix(ws.MODAL_HIST, 4, 1001);
    const double phi[3][3] = {{1, 1, 1}, {0.5, -1, 2}, {0.25, 0.5, -3}}; // rows: top story first
    for (int r = 1; r <= 3; ++r)
        for (int j = 1; j <= 3; ++j)
            ws.PHI[r][j] = phi[r - 1][j - 1];
    // The value names its place: 23 is mode 2 at step 3.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 4; ++i)
            ws.MODAL_HIST[j][i] = j * 10.0 + i;
    return ws;
}

} // namespace

TEST(StoryHistory, SuperposesWithTheStorysRowOfPhi)
{
    Workspace ws = calculated();
    views::superposeStory(ws, 1, 4); // the lowest story: PHI row 3
    EXPECT_EQ(ws.STORY_HIST.size(), 5u);
    // 2.75 + 10.5 - 93 = -79.75; these terms are exact in binary, so plain equality holds.
    EXPECT_EQ(ws.STORY_HIST[1], 11 * 0.25 + 21 * 0.5 + 31 * -3.0);
    EXPECT_EQ(ws.STORY_HIST[4], 14 * 0.25 + 24 * 0.5 + 34 * -3.0);
    views::superposeStory(ws, 3, 2); // the top story: PHI row 1
    // The shorter request shrinks the vector, so no steps of the previous story remain.
    EXPECT_EQ(ws.STORY_HIST.size(), 3u);
    EXPECT_EQ(ws.STORY_HIST[2], 12.0 + 22.0 + 32.0);
}

TEST(StoryHistory, ListingFormat)
{
    Workspace ws;
    ws.STORY_HIST = {0, 0.125, -45, 0.00123457};
    EXPECT_EQ(views::storyListing(ws, 3), (std::vector<std::string>{"1.25000E-001", "-4.50000E+001", "1.23457E-003"}));
}

TEST(StoryHistory, RefusesWithoutAValidCalculation)
{
    struct Case {
        int calculated, shown, storyIndex, steps;
        const char* says;
    };
    // storyIndex counts from 0, unlike the story number superposeStory takes, so 3 is already out
    // of range for three stories.
    const Case cases[] = {
        {0, 3, 0, 4, "run \"计算\" first"},
        {3, 5, 0, 4, "not the 5 shown"},
        {3, 3, -1, 4, "Choose a story"},
        {3, 3, 3, 4, "Choose a story"},
        {3, 3, 0, 0, "1 to 4"},
        {3, 3, 0, 5, "1 to 4"},
    };
    for (const Case& c : cases) {
        Workspace ws = calculated();
        ws.CALC_NSTORY = c.calculated;
        ws.NSTORY = c.shown;
        const auto refusal = views::storyHistoryRefusal(ws, c.storyIndex, c.steps);
        ASSERT_TRUE(refusal.has_value()) << c.says;
        EXPECT_NE(refusal->find(c.says), std::string::npos) << *refusal;
    }
    EXPECT_FALSE(views::storyHistoryRefusal(calculated(), 2, 4).has_value());
}
