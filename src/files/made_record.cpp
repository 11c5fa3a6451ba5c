#include "files/made_record.h"

#include "platform/file_access.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace files {

namespace {

// The fewest decimals, up to 9, that write every multiple of the time step exactly.
int timeDecimals(double timeStep)
{
    double scale = 1.0;
    for (int decimals = 0; decimals < 9; ++decimals, scale *= 10.0) {
        const double scaled = timeStep * scale;
        if (std::abs(scaled - std::round(scaled)) <= 1e-9 * scaled)
            return decimals;
    }
    return 9;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

bool marksMadeRecord(const std::string& headerLine)
{
    const std::string text = lower(headerLine);
    return text.rfind("artificial", 0) == 0 || text.rfind("spectrum-matched", 0) == 0;
}

std::string madeRecordText(const std::vector<std::string>& header, double timeStep,
                           const std::vector<std::int64_t>& nanoG)
{
    std::string out;
    out.reserve(header.size() * 80 + nanoG.size() * 24);
    for (const std::string& line : header)
        out.append("# ").append(line).append("\n");
    out.append("# time (s), acceleration (g)\n");
    const int decimals = timeDecimals(timeStep);
    const long long ticksPerStep = std::llround(timeStep * std::pow(10.0, decimals));
    long long divisor = 1;
    for (int d = 0; d < decimals; ++d)
        divisor *= 10;
    char line[64];
    for (std::size_t i = 0; i < nanoG.size(); ++i) {
        // Whole numbers only, so no rounding of a binary fraction shows in the text.
        const long long ticks = ticksPerStep * static_cast<long long>(i);
        int length = decimals == 0
                         ? std::snprintf(line, sizeof line, "%lld ", ticks)
                         : std::snprintf(line, sizeof line, "%lld.%0*lld ", ticks / divisor, decimals, ticks % divisor);
        const std::int64_t q = nanoG[i];
        const unsigned long long magnitude = q < 0 ? 0ULL - static_cast<unsigned long long>(q) : static_cast<unsigned long long>(q);
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "%s%llu.%09llu\n",
                                q < 0 ? "-" : "", magnitude / 1000000000ULL, magnitude % 1000000000ULL);
        out.append(line, static_cast<std::size_t>(length));
    }
    return out;
}

std::optional<std::string> madeRecordNote(const std::string& path)
{
    std::ifstream file(platform::pathFromText(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string line;
    for (int read = 0; read < 8 && std::getline(file, line); ++read) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (line[first] != '#')
            return std::nullopt;
        std::string text = line.substr(first + 1);
        text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
        if (marksMadeRecord(text))
            return text;
    }
    return std::nullopt;
}

} // namespace files
