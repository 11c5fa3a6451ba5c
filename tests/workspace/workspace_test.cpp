/*
 * Checks how the workspace's vectors and matrices are resized and what a new Workspace holds.
 * Resizing works in place, and the calculation relies on it when the story or step count changes.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

TEST(Workspace, ResizingKeepsSurvivingSlotsAndZeroesNewOnes)
{
    matrx2 matrix;
    resizeMatrix(matrix, 3, 3);
    matrix[1][1] = 5.0;
    matrix[2][2] = 7.0;
    resizeMatrix(matrix, 4, 5);
    EXPECT_EQ(matrix[1][1], 5.0);
    EXPECT_EQ(matrix[2][2], 7.0);
    EXPECT_EQ(matrix[3][4], 0.0);
    EXPECT_EQ(matrix[1][4], 0.0);
    resizeMatrix(matrix, 2, 2);
    EXPECT_EQ(matrix.size(), 2u);
    // Shrinking cuts both dimensions: row 2 with its 7 is gone, and row 1 keeps slot 0 and the 5
    // in slot 1.
    EXPECT_EQ(matrix[1], (std::vector<double>{0.0, 5.0}));

    std::vector<double> vector{0, 1, 2};
    resizeVector(vector, 5);
    EXPECT_EQ(vector, (std::vector<double>{0, 1, 2, 0, 0}));
}

TEST(Workspace, StartsEmpty)
{
    const Workspace ws;
    EXPECT_EQ(ws.NSTORY, 0);
    EXPECT_EQ(ws.GM_COUNT, 0);
    EXPECT_TRUE(ws.GM_ACC.empty());
    EXPECT_TRUE(ws.MODAL_HIST.empty());
    EXPECT_FALSE(ws.ANIM_DIR);
    EXPECT_EQ(ws.ANIM_PHASE, 0);
    EXPECT_EQ(ws.CALC_NSTORY, 0);
    EXPECT_EQ(ws.FILE_LINES, nullptr);
}
