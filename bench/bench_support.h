#pragma once
// Shared inputs of the benchmarks: the matrix B of a shear building of N
// stories, as Calculate builds it, and a synthetic record file.
#include "workspace/calculate.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// A tapering building: masses and stiffnesses fall towards the top.
inline void buildingTexts(int stories, std::vector<std::string>& masses, std::vector<std::string>& stiffnesses)
{
    masses.clear();
    stiffnesses.clear();
    for (int i = 1; i <= stories; ++i) {
        masses.push_back(std::to_string(3.0 - 2.0 * (i - 1) / stories));
        stiffnesses.push_back(std::to_string(3200.0 - 2400.0 * (i - 1) / stories));
    }
}

inline std::vector<std::vector<double>> shearBuildingB(int stories)
{
    std::vector<double> m(stories + 2), k(stories + 2);
    for (int i = 1; i <= stories; ++i) {
        m[i] = 3.0 - 2.0 * (i - 1) / stories;
        k[i] = 3200.0 - 2400.0 * (i - 1) / stories;
    }
    std::vector<std::vector<double>> b(stories + 1, std::vector<double>(stories + 1, 0.0));
    for (int i = 1; i <= stories; ++i) {
        b[i][i] = (k[i] + (i < stories ? k[i + 1] : 0.0)) / m[i];
        if (i < stories)
            b[i][i + 1] = b[i + 1][i] = -k[i + 1] / (std::sqrt(m[i]) * std::sqrt(m[i + 1]));
    }
    return b;
}

// A record of `samples` lines in the system's temporary folder.
inline std::string syntheticRecord(int samples)
{
    const std::string path = "/tmp/mdof-bench-record-" + std::to_string(samples) + ".txt";
    std::ofstream out(path, std::ios::binary);
    for (int s = 0; s < samples; ++s)
        out << 3.0 * std::sin(0.37 * s) * std::exp(-s / 4000.0) << "\r\n";
    return path;
}

} // namespace bench
