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
