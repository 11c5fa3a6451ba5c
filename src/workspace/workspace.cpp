#include "workspace/workspace.h"

void resizeMatrix(matrx2& matrix, int rows, int columns)
{
    matrix.resize(static_cast<std::size_t>(rows));
    for (auto& row : matrix)
        row.resize(static_cast<std::size_t>(columns), 0.0);
}

void resizeVector(std::vector<double>& vector, int slots)
{
    vector.resize(static_cast<std::size_t>(slots), 0.0);
}

void storeRecord(Workspace& workspace, std::span<const double> samples, double timeStep)
{
    const int count = static_cast<int>(samples.size());
    workspace.GM_DT = timeStep;
    workspace.GM_COUNT = count;
    resizeVector(workspace.GM_ACC, count + 2);
    for (int k = 1; k <= count; ++k)
        workspace.GM_ACC[k] = samples[k - 1];
    // Slot GM_COUNT + 1 is not a sample and nothing reads it.
}
