#include "files/suite_summary.h"

#include "files/csv.h"
#include "platform/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace files {

namespace {

enum Column {
    Samples,
    TimeStep,
    Pga,
    RoofDisplacement,
    RoofDisplacementTime,
    MaxDrift,
    MaxDriftStory,
    BaseShear,
    MaxFloorAcceleration,
    MaxFloorAccelerationStory,
    Error,
    ColumnCount
};

// The columns whose mean, median and max are listed; the others (counts,
// times, stories, messages) have no meaningful average.
constexpr Column kStatisticColumns[] = {Pga, RoofDisplacement, MaxDrift, BaseShear, MaxFloorAcceleration};

const char* const kColumnNames =
    "samples,dt,pga,roof_displacement,roof_displacement_time,max_drift,max_drift_story,base_shear,"
    "max_floor_acceleration,max_floor_acceleration_story,error";

// A peak times the factor; + 0.0 keeps a zero response from printing as -0.
double scaled(double value, double factor)
{
    return value * factor + 0.0;
}

// The story (1..N) whose peak of `member` is greatest in magnitude; the lowest on ties.
template <typename Member>
int storyOfGreatest(const response::StoryPeaks& peaks, Member member)
{
    int best = 1;
    for (int i = 2; i <= peaks.storyCount; ++i)
        if (std::fabs((peaks.stories[i].*member).value) > std::fabs((peaks.stories[best].*member).value))
            best = i;
    return best;
}

double parseNumber(const std::string& text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw platform::AppError("'" + text + "' is not a number");
    return value;
}

void appendStatistics(CsvTable& table, const SummaryBlock& block, bool withScale)
{
    std::vector<std::vector<double>> columns(ColumnCount);
    for (const SummaryRow& row : block.rows) {
        if (!row.fields[Error].empty())
            continue;
        for (const Column column : kStatisticColumns)
            columns[column].push_back(std::fabs(parseNumber(row.fields[column])));
    }
    for (const char* statistic : {"mean", "median", "max"}) {
        table.raw(statistic);
        if (withScale)
            table.text(block.scale);
        for (int column = 0; column < ColumnCount; ++column) {
            std::vector<double>& values = columns[column];
            if (values.empty()) {
                table.empty();
                continue;
            }
            double value = 0.0;
            if (statistic[1] == 'e' && statistic[2] == 'a') { // mean, summed in list order
                for (const double v : values)
                    value += v;
                value /= static_cast<double>(values.size());
            } else if (statistic[1] == 'e') { // median
                std::vector<double> sorted = values;
                std::sort(sorted.begin(), sorted.end());
                const std::size_t middle = sorted.size() / 2;
                value = sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
            } else {
                value = *std::max_element(values.begin(), values.end());
            }
            table.number(value);
        }
        table.endRow();
    }
}

// RFC 4180 fields: quoted fields may hold commas, quotes (doubled) and line breaks.
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool rowStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        rowStarted = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            rowStarted = false;
        } else {
            field += c;
        }
    }
    if (rowStarted) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> headerFields(bool withScale)
{
    return parseCsv(summaryHeader(withScale))[0];
}

} // namespace

SummaryFields summaryFields(const RecordOutcome& outcome, double factor)
{
    SummaryFields fields(ColumnCount);
    if (outcome.recordRead) {
        fields[Samples] = std::to_string(outcome.samples);
        fields[TimeStep] = csvNumber(outcome.timeStep);
    }
    if (!outcome.error.empty()) {
        std::string message = outcome.error;
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::replace(message.begin(), message.end(), '\r', ' ');
        fields[Error] = message;
        return fields;
    }
    const response::StoryPeaks& peaks = outcome.peaks;
    // A zero factor leaves every response at rest: its peaks lie at the first
    // step and the lowest story, as for a record of zeros.
    const bool atRest = factor == 0.0;
    const response::Peak& roof = peaks.stories[peaks.storyCount].displacement;
    const int driftStory = atRest ? 1 : storyOfGreatest(peaks, &response::StoryPeak::drift);
    const int accelerationStory = atRest ? 1 : storyOfGreatest(peaks, &response::StoryPeak::acceleration);
    // A scale so large that a response overflows gives no summary rather than inf.
    const auto number = [&](const char* column, double value) {
        if (!std::isfinite(value))
            throw platform::AppError("The suite summary's " + std::string(column) + " at the scale " +
                                     csvNumber(factor) + " is too large for a number; use a smaller scale.");
        return csvNumber(value);
    };
    fields[Pga] = number("pga", outcome.peakGroundAcceleration * std::fabs(factor) + 0.0);
    fields[RoofDisplacement] = number("roof_displacement", scaled(roof.value, factor));
    fields[RoofDisplacementTime] = csvNumber(atRest ? 0.0 : roof.time);
    fields[MaxDrift] = number("max_drift", scaled(peaks.stories[driftStory].drift.value, factor));
    fields[MaxDriftStory] = std::to_string(driftStory);
    fields[BaseShear] = number("base_shear", scaled(peaks.stories[1].shear.value, factor));
    fields[MaxFloorAcceleration] =
        number("max_floor_acceleration", scaled(peaks.stories[accelerationStory].acceleration.value, factor));
    fields[MaxFloorAccelerationStory] = std::to_string(accelerationStory);
    return fields;
}

std::string summaryHeader(bool withScale)
{
    return std::string(withScale ? "record,scale," : "record,") + kColumnNames + "\n";
}

std::string summaryCsv(const std::vector<SummaryBlock>& blocks, bool withScale)
{
    std::string header = summaryHeader(withScale);
    header.pop_back(); // the table ends its lines itself
    CsvTable table(header);
    for (const SummaryBlock& block : blocks) {
        for (const SummaryRow& row : block.rows) {
            table.text(row.record);
            if (withScale)
                table.text(block.scale);
            for (const std::string& field : row.fields)
                table.text(field);
            table.endRow();
        }
        appendStatistics(table, block, withScale);
    }
    return table.take();
}

std::string mergeSummaries(const std::vector<std::string>& texts, const std::vector<std::string>& names)
{
    std::optional<bool> withScale;
    std::vector<SummaryBlock> blocks;
    for (std::size_t f = 0; f < texts.size(); ++f) {
        const std::vector<std::vector<std::string>> rows = parseCsv(texts[f]);
        const auto fail = [&](const std::string& why) {
            throw platform::AppError("Summary \"" + names[f] + "\": " + why);
        };
        if (rows.empty())
            fail("the file is empty.");
        const bool scaleColumn = rows[0] == headerFields(true);
        if (!scaleColumn && rows[0] != headerFields(false))
            fail("the first line is not a suite summary's header.");
        if (withScale && *withScale != scaleColumn)
            fail("it has " + std::string(scaleColumn ? "a" : "no") + " scale column and the first summary has " +
                 (scaleColumn ? "none" : "one") + "; summaries of one suite have the same columns.");
        withScale = scaleColumn;
        const std::size_t first = scaleColumn ? 2 : 1;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const std::vector<std::string>& row = rows[r];
            if (row.size() != first + ColumnCount)
                fail("line " + std::to_string(r + 1) + " has " + std::to_string(row.size()) + " fields instead of " +
                     std::to_string(first + ColumnCount) + ".");
            SummaryRow summaryRow{row[0], SummaryFields(row.begin() + static_cast<std::ptrdiff_t>(first), row.end())};
            const std::string scale = scaleColumn ? row[1] : std::string();
            // Blocks keep the order of their first appearance, also from a chunk without records.
            auto block = std::find_if(blocks.begin(), blocks.end(),
                                      [&](const SummaryBlock& b) { return b.scale == scale; });
            if (block == blocks.end()) {
                blocks.push_back({scale, {}});
                block = blocks.end() - 1;
            }
            // A statistics row names no samples and no error; every record row has one or the other.
            if (summaryRow.fields[Samples].empty() && summaryRow.fields[Error].empty())
                continue;
            for (const Column column : kStatisticColumns)
                if (summaryRow.fields[Error].empty()) {
                    try {
                        parseNumber(summaryRow.fields[column]);
                    } catch (const platform::AppError& error) {
                        fail("line " + std::to_string(r + 1) + ": " + error.what() + ".");
                    }
                }
            block->rows.push_back(std::move(summaryRow));
        }
    }
    return summaryCsv(blocks, withScale.value_or(false));
}

} // namespace files
