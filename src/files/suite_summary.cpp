/*
 * Builds a suite's summary table, stamps the summaries of its chunks and joins those again.
 * summaryFields turns a record's outcome into text fields; summaryCsv sets these in rows and
 * computes each block's mean, median and max from the field text itself. chunkSummaryCsv puts '#'
 * lines before such a table; mergeSummaries reads them back, refuses a file that does not
 * reproduce its own bytes, and writes the joined rows through the same summaryCsv. The enum, the
 * name strings, the column helpers and summaryFields share one column order and must change
 * together.
 */
#include "files/suite_summary.h"

#include "response/quantities.h"
#include "response/result_units.h"

#include "files/csv.h"
#include "platform/errors.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <cmath>

namespace files {

namespace {

// Positions in a row's fields; the record name and the scale stand before them and are not
// counted. MaxDriftRatio takes the value of ColumnCount, 11, which makes ColumnCountWithHeights
// 14. Without heights the positions from 11 on belong to the measures, so a height name means
// something only where columns.heights is set.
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
    ColumnCount,
    // With story heights, after the columns every summary has.
    MaxDriftRatio = ColumnCount,
    MaxDriftRatioStory,
    BaseOverturningMoment,
    ColumnCountWithHeights
};

// The record's own measures (response::measureQuantities, but for the pga,
// which stands with the peaks), after the heights' columns or where they would be.
int measureCount()
{
    int count = 0;
    for (const response::MeasureQuantity& measure : response::measureQuantities())
        count += measure.summaryMeasure ? 1 : 0;
    return count;
}

int measuresColumn(const SummaryColumns& columns)
{
    return columns.heights ? ColumnCountWithHeights : ColumnCount;
}

// Where the scale factor stands: last.
int scaleFactorColumn(const SummaryColumns& columns)
{
    // With m summary measures the factor stands at 11 + m, or at 14 + m with heights. When the
    // column is absent, this is still the end of the measures.
    return measuresColumn(columns) + measureCount();
}

int columnCount(const SummaryColumns& columns)
{
    return scaleFactorColumn(columns) + (columns.scaleFactor ? 1 : 0);
}

// Tells which columns get a mean, a median and a max. The measures must be tested first, because
// without heights they begin at 11, the value of MaxDriftRatio too. The scale factor lies past the
// measures and gives false.
bool isStatistic(int column, const SummaryColumns& columns)
{
    if (column >= measuresColumn(columns))
        return column < scaleFactorColumn(columns); // every measure of the records
    if (column >= ColumnCount)
        return columns.heights && (column == MaxDriftRatio || column == BaseOverturningMoment);
    return column == Pga || column == RoofDisplacement || column == MaxDrift || column == BaseShear ||
           column == MaxFloorAcceleration;
}


// The names of positions 0 to 10 of Column, in the enum's order; a name moved here without its
// enumerator would stand over another column's values.
const char* const kColumnNames =
    "samples,dt,pga,roof_displacement,roof_displacement_time,max_drift,max_drift_story,base_shear,"
    "max_floor_acceleration,max_floor_acceleration_story,error";
const char* const kHeightColumnNames = ",max_drift_ratio,max_drift_ratio_story,base_overturning_moment";
// Walks the measures in the same order and with the same summaryMeasure test as summaryFields, so
// each name stands over its own value.
std::string measureColumnNames()
{
    std::string names;
    for (const response::MeasureQuantity& measure : response::measureQuantities())
        if (measure.summaryMeasure)
            names += std::string(",") + measure.name;
    return names;
}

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

// Takes the whole text or throws: an empty field, trailing characters and a value out of double's
// range are all refused. from_chars ignores the locale, so the decimal sign is a point whatever
// the system's settings.
double parseNumber(const std::string& text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw platform::AppError("'" + text + "' is not a number");
    return value;
}

// The columns whose mean, median and max are listed (isStatistic); the others
// (counts, times, stories, factors, messages) have no meaningful average.
void appendStatistics(CsvTable& table, const SummaryBlock& block, const SummaryColumns& shape)
{
    const int count = columnCount(shape);
    // One list per column, left empty for columns without statistics. Failed records are passed
    // over, so they do not count in the mean's divisor either; a column left without values prints
    // an empty cell in all three rows.
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(count));
    for (const SummaryRow& row : block.rows) {
        if (!row.fields[Error].empty())
            continue;
        // An empty measure (Arias intensity without declared units) has no statistic.
        for (int column = 0; column < count; ++column)
            if (isStatistic(column, shape) && !row.fields[column].empty())
                columns[static_cast<std::size_t>(column)].push_back(std::fabs(parseNumber(row.fields[column])));
    }
    // The rows keep the signs of their peaks, but the statistics use magnitudes: -3, 1 and 2 give
    // mean 2, median 2 and max 3. Since they come from the printed fields and not from the
    // computed numbers, a merge, which has only the text, reaches the same results.
    for (const char* statistic : {"mean", "median", "max"}) {
        table.raw(statistic);
        if (shape.scale)
            table.text(block.scale);
        for (int column = 0; column < count; ++column) {
            std::vector<double>& values = columns[static_cast<std::size_t>(column)];
            if (values.empty()) {
                table.empty();
                continue;
            }
            double value = 0.0;
            // The names are told apart by their second and third letters: "ea" is the mean, any
            // other "e" the median, and the rest the max. A further statistic would need a test of
            // its own here.
            if (statistic[1] == 'e' && statistic[2] == 'a') { // mean, summed in list order
                // Floating-point sums can change in the last digit with the order of their terms,
                // so the same rows must come in the same order to print the same mean.
                for (const double v : values)
                    value += v;
                value /= static_cast<double>(values.size());
            } else if (statistic[1] == 'e') { // median
                // An even count takes the mean of the two middle values: 1, 2, 4 and 9 give (2 +
                // 4) / 2 = 3.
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
    // Tells a row still open at the end of the text from a text that ended with a line break:
    // "a,b" is one row with or without its final break. An empty line in between still gives a row
    // of one empty field.
    bool rowStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote stands for one, and its partner is skipped. This test must come
            // before the one for a closing quote, or the first quote of the pair would end the
            // field's quoting.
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
            // CR LF counts as one break; without the skip, the LF would add a row of one empty
            // field.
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

// Sends the header through the same parser as a file's text, so that the merge can compare the two
// field by field.
std::vector<std::string> headerFields(const SummaryColumns& columns)
{
    return parseCsv(summaryHeader(columns))[0];
}

} // namespace

SummaryFields summaryFields(const RecordOutcome& outcome, double factor, const SummaryColumns& columns)
{
    // All fields start empty, which is also how a missing value is shown. The scale factor and,
    // once the record was read, its samples and time step are set before the error test, so a
    // failed record still shows them.
    SummaryFields fields(static_cast<std::size_t>(columnCount(columns)));
    if (columns.scaleFactor && outcome.scaleFactor)
        fields[static_cast<std::size_t>(scaleFactorColumn(columns))] = csvNumber(*outcome.scaleFactor);
    if (outcome.recordRead) {
        fields[Samples] = std::to_string(outcome.samples);
        fields[TimeStep] = csvNumber(outcome.timeStep);
    }
    if (!outcome.error.empty()) {
        // Line breaks become spaces to keep the message, and with it the record's row, on one line
        // of the file.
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
    // The stories count from 1: the roof is the last of them, and the base values further down
    // come from stories[1].
    const response::Peak& roof = peaks.stories[peaks.storyCount].displacement;
    // A nonzero factor scales all stories alike, so the unscaled peaks already show which story is
    // greatest; only a zero factor needs a case of its own.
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
    // Each measure follows the factor by its own rule; one the units do not give stays empty.
    int measure = measuresColumn(columns);
    const response::ShownMeasures shown{outcome.measures, outcome.ariasIntensity, outcome.durationRatio};
    // The position moves on even when a measure has no value, so its cell stays empty and the
    // later measures keep their columns. It does not move for a measure outside the summary, which
    // has no column.
    for (const response::MeasureQuantity& quantity : response::measureQuantities()) {
        if (!quantity.summaryMeasure)
            continue;
        if (const std::optional<double> value = quantity.value(shown))
            fields[static_cast<std::size_t>(measure)] =
                number(quantity.name, response::scaledMeasure(quantity, *value, factor) + 0.0);
        ++measure;
    }
    // Without columns.heights the row has no cells for these three, and positions 11 to 13 would
    // fall on the measures. With the columns but no heights in the peaks, the cells stay empty.
    if (columns.heights && peaks.hasHeights) {
        const int ratioStory = atRest ? 1 : storyOfGreatest(peaks, &response::StoryPeak::driftRatio);
        fields[MaxDriftRatio] = number("max_drift_ratio", scaled(peaks.stories[ratioStory].driftRatio.value, factor));
        fields[MaxDriftRatioStory] = std::to_string(ratioStory);
        fields[BaseOverturningMoment] =
            number("base_overturning_moment", scaled(peaks.stories[1].overturningMoment.value, factor));
    }
    return fields;
}

// Gives the header line that summaryCsv writes and that mergeSummaries expects; its parts follow
// the order set by measuresColumn and scaleFactorColumn.
std::string summaryHeader(const SummaryColumns& columns)
{
    return std::string(columns.scale ? "record,scale," : "record,") + kColumnNames +
           (columns.heights ? kHeightColumnNames : "") + measureColumnNames() +
           (columns.scaleFactor ? ",scale_factor" : "") + "\n";
}

// Each block's records are followed by its three statistic rows, so a block of n records takes n +
// 3 rows; mergeSummaries finds its rows by this count.
std::string summaryCsv(const std::vector<SummaryBlock>& blocks, const SummaryColumns& columns)
{
    const bool withScale = columns.scale;
    std::string header = summaryHeader(columns);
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
        appendStatistics(table, block, columns);
    }
    return table.take();
}

// Hashes the bytes by 64-bit FNV-1a: xor first, then multiply, with the unsigned product wrapping
// at 64 bits. Reading the text as unsigned char keeps bytes above 127 from being sign-extended
// into the hash. The result has 16 lowercase hex digits with leading zeros kept, and the buffer's
// 17th char holds the terminator.
std::string fingerprint(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

namespace {

const char* const kStampMark = "# mdof-batch chunk summary";

// Must match the sscanf pattern in readChunk, which also compares the line it read with this
// function's text. Chunk 2 of 3 of a list of 10 records gives "# chunk: 2/3, 3 records from record
// 4 of 10".
std::string chunkLine(const ChunkStamp& stamp)
{
    return "# chunk: " + std::to_string(stamp.index) + "/" + std::to_string(stamp.count) + ", " +
           std::to_string(stamp.records) + " records from record " + std::to_string(stamp.firstRecord) + " of " +
           std::to_string(stamp.listRecords);
}

// Joins the scales with ';' and no space, as in "1;2". An empty list is written as "none", which
// readChunk turns back into an empty list.
std::string scalesLine(const ChunkStamp& stamp)
{
    std::string line = "# scales: ";
    if (stamp.scales.empty())
        return line + "none";
    for (std::size_t i = 0; i < stamp.scales.size(); ++i)
        line += (i > 0 ? ";" : "") + stamp.scales[i];
    return line;
}

// The order is fixed, because readChunk finds the mark, the chunk and the scales by their line;
// the run's own pairs follow from the fourth line on.
std::string stampText(const ChunkStamp& stamp)
{
    std::string text = std::string(kStampMark) + "\n" + chunkLine(stamp) + "\n" + scalesLine(stamp) + "\n";
    for (const auto& [key, value] : stamp.run)
        text += "# " + key + ": " + value + "\n";
    return text;
}

// The stamp read back from the leading '#' lines; each line must be the text
// its values give again, so a changed or partial stamp is never taken.
struct ReadChunk {
    ChunkStamp stamp;
    std::vector<std::string> runLines; // "# key: value" after the scales line
    std::string body;                  // from the header on
};

// Splits the text into its leading '#' lines and the table, then reads the stamp from those lines.
// `fail` must throw, for the code after each call goes on as if the test had held: were it to
// return at a missing line break, `at` would wrap to 0 and the loop would start over.
ReadChunk readChunk(const std::string& text, const std::function<void(const std::string&)>& fail)
{
    ReadChunk chunk;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && text[at] == '#') {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            fail("it ends inside its first lines: cut short.");
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    chunk.body = text.substr(at);
    if (lines.empty() || lines[0] != kStampMark)
        fail("it is not a chunk summary: it does not begin with \"" + std::string(kStampMark) +
             "\". Only the summaries of mdof-batch --chunk K/M are merged.");
    if (lines.size() < 3)
        fail("its first lines end before they say which chunk it is: cut short.");
    ChunkStamp& stamp = chunk.stamp;
    unsigned long long records = 0, first = 0, total = 0;
    if (std::sscanf(lines[1].c_str(), "# chunk: %d/%d, %llu records from record %llu of %llu", &stamp.index,
                    &stamp.count, &records, &first, &total) != 5)
        fail("line 2 is not \"# chunk: K/M, R records from record F of N\".");
    stamp.records = records;
    stamp.firstRecord = first;
    stamp.listRecords = total;
    // sscanf lets pass leading zeros, extra spaces and text after the last number; comparing with
    // the line written anew refuses them, "02/3" for example.
    if (chunkLine(stamp) != lines[1] || stamp.count < 1 || stamp.index < 1 || stamp.index > stamp.count)
        fail("line 2 is not \"# chunk: K/M, R records from record F of N\".");
    const std::string scales = lines[2].rfind("# scales: ", 0) == 0 ? lines[2].substr(10) : std::string();
    if (scales != "none") {
        // The <= gives a trailing ';' one more pass: "1;2" yields two scales, while "1;" yields
        // "1" and an empty entry, which the count below refuses.
        for (std::size_t from = 0; from <= scales.size();) {
            const std::size_t semicolon = std::min(scales.find(';', from), scales.size());
            stamp.scales.push_back(scales.substr(from, semicolon - from));
            from = semicolon + 1;
        }
    }
    if (lines[2] != scalesLine(stamp) || std::count(stamp.scales.begin(), stamp.scales.end(), std::string()) > 0)
        fail("line 3 is not \"# scales: LIST\".");
    // Kept as whole lines to compare one chunk with another, and split into pairs below so that
    // stampText can write them again. The split is at the first ": ", so a value may hold one but
    // a name may not.
    chunk.runLines.assign(lines.begin() + 3, lines.end());
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(": ");
        if (lines[i].rfind("# ", 0) != 0 || colon == std::string::npos)
            fail("line " + std::to_string(i + 1) + " is not \"# NAME: VALUE\".");
        stamp.run.emplace_back(lines[i].substr(2, colon - 2), lines[i].substr(colon + 2));
    }
    return chunk;
}

} // namespace

std::string chunkSummaryCsv(const ChunkStamp& stamp, const std::vector<SummaryBlock>& blocks)
{
    return stampText(stamp) + summaryCsv(blocks, stamp.columns);
}

// Checks each file by itself and against the first one given, then sorts the chunks and joins
// their rows. The files may come in any order, and one refusal ends the merge without a partial
// result.
std::string mergeSummaries(const std::vector<std::string>& texts, const std::vector<std::string>& names)
{
    struct Chunk {
        ChunkStamp stamp;
        std::vector<SummaryBlock> blocks;
        std::size_t file = 0;
    };
    std::vector<Chunk> chunks;
    std::vector<std::string> runLines;
    for (std::size_t f = 0; f < texts.size(); ++f) {
        const auto fail = [&](const std::string& why) {
            throw MergeRefusal("Summary \"" + names[f] + "\": " + why);
        };
        if (texts[f].empty())
            fail("the file is empty.");
        ReadChunk read = readChunk(texts[f], fail);
        // A reference, so the columns set in read.stamp once the header is known are seen through
        // stamp as well.
        const ChunkStamp& stamp = read.stamp;
        const bool withScale = !stamp.scales.empty();

        // One suite: the options and the list of the first chunk, line by line.
        if (f == 0) {
            runLines = read.runLines;
        } else if (read.runLines != runLines || stamp.count != chunks[0].stamp.count ||
                   stamp.listRecords != chunks[0].stamp.listRecords || stamp.scales != chunks[0].stamp.scales) {
            // The message names one difference: unequal scales come before unequal counts, and
            // these before the first option line that differs. This default stays when the option
            // lines agree as far as both go but one file has more of them.
            std::string differs = "its list or options";
            for (std::size_t i = 0; i < std::min(runLines.size(), read.runLines.size()); ++i)
                if (runLines[i] != read.runLines[i]) {
                    differs = "\"" + read.runLines[i].substr(2) + "\" against \"" + runLines[i].substr(2) + "\"";
                    break;
                }
            if (stamp.scales != chunks[0].stamp.scales)
                differs = "\"" + scalesLine(stamp).substr(2) + "\" against \"" + scalesLine(chunks[0].stamp).substr(2) +
                          "\"";
            else if (stamp.count != chunks[0].stamp.count || stamp.listRecords != chunks[0].stamp.listRecords)
                differs = "it is a chunk of " + std::to_string(stamp.count) + " of a list of " +
                          std::to_string(stamp.listRecords) + " records, that one of " +
                          std::to_string(chunks[0].stamp.count) + " of " + std::to_string(chunks[0].stamp.listRecords);
            fail("it is not of the same suite as \"" + names[0] + "\": " + differs +
                 ". Chunks of one suite come from one list with the same options.");
        }
        for (const Chunk& other : chunks)
            if (other.stamp.index == stamp.index)
                fail("chunk " + std::to_string(stamp.index) + "/" + std::to_string(stamp.count) +
                     " is given twice, also as \"" + names[other.file] + "\".");
        // Integer division shares out the list without gaps or overlaps, since each chunk's last
        // is the next one's first: 10 records in 3 chunks give 0 to 3, 3 to 6 and 6 to 10, so 3, 3
        // and 4 records. With more chunks than records some hold none. The stamp counts records
        // from 1, hence first + 1.
        const std::size_t first = stamp.listRecords * static_cast<std::size_t>(stamp.index - 1) /
                                  static_cast<std::size_t>(stamp.count);
        const std::size_t last =
            stamp.listRecords * static_cast<std::size_t>(stamp.index) / static_cast<std::size_t>(stamp.count);
        if (stamp.firstRecord != first + 1 || stamp.records != last - first)
            fail("chunk " + std::to_string(stamp.index) + "/" + std::to_string(stamp.count) + " of " +
                 std::to_string(stamp.listRecords) + " records holds records " + std::to_string(first + 1) + " to " +
                 std::to_string(last) + ", not what its second line says.");

        // The rows: each block's records, then its mean, median and max.
        const std::vector<std::vector<std::string>> rows = parseCsv(read.body);
        // The stamp's text does not say which columns the table has, so the header is tried
        // against the four shapes with and without heights and scale factor; the scale column is
        // already settled by the stamp's scales.
        bool known = false;
        for (const bool heights : {false, true})
            for (const bool factor : {false, true})
                if (!rows.empty() && rows[0] == headerFields({withScale, heights, factor})) {
                    read.stamp.columns = {withScale, heights, factor};
                    known = true;
                }
        if (!known)
            fail("the line after its first lines is not the header of a suite summary" +
                 std::string(withScale ? " with a scale column." : " without a scale column."));
        if (f > 0 && !(stamp.columns == chunks[0].stamp.columns))
            fail("its header differs from that of \"" + names[0] + "\"; chunks of one suite have the same columns.");
        const int fieldCount = columnCount(stamp.columns);
        // The record name takes one leading cell and the scale a second; the 3 added to the
        // records below stands for the mean, median and max rows.
        const std::size_t columns = (withScale ? 2 : 1) + static_cast<std::size_t>(fieldCount);
        const std::size_t blockRows = stamp.records + 3;
        const std::size_t blockCount = withScale ? stamp.scales.size() : 1;
        // Row 0 is the header, known to exist from the match above, so the subtraction cannot
        // wrap. The test must come before rows are taken by index: 4 records at 2 scales need 2 x
        // 7 = 14 rows, and the second block begins at row 8.
        if (rows.size() - 1 < blockCount * blockRows)
            fail("it holds " + std::to_string(rows.size() - 1) + " rows of the " +
                 std::to_string(blockCount * blockRows) + " it was written with: cut short.");
        Chunk chunk{stamp, {}, f};
        // Only the record rows are read here. The statistic rows and any rows beyond the expected
        // count are left to the byte comparison below, which computes the statistics afresh.
        for (std::size_t b = 0; b < blockCount; ++b) {
            SummaryBlock block{withScale ? stamp.scales[b] : std::string(), {}};
            for (std::size_t r = 0; r < stamp.records; ++r) {
                const std::size_t line = 1 + b * blockRows + r;
                const std::vector<std::string>& row = rows[line];
                if (row.size() != columns || (withScale && row[1] != block.scale))
                    fail("row " + std::to_string(line) + " is not a record's row of the scale " + block.scale + ".");
                // Counting from the end of the row skips the name and, where there is one, the
                // scale cell.
                SummaryRow summaryRow{row[0], SummaryFields(row.end() - fieldCount, row.end())};
                // The numbers that enter the statistics are tried here, so that an unreadable one
                // is refused with its file and row; the same error thrown later from
                // appendStatistics would name neither. Of these columns only the measures may be
                // empty.
                if (summaryRow.fields[Error].empty())
                    for (int column = 0; column < fieldCount; ++column) {
                        if (!isStatistic(column, stamp.columns) ||
                            (column >= measuresColumn(stamp.columns) && summaryRow.fields[column].empty()))
                            continue;
                        try {
                            parseNumber(summaryRow.fields[column]);
                        } catch (const platform::AppError& error) {
                            fail("row " + std::to_string(line) + ": " + error.what() + ".");
                        }
                    }
                block.rows.push_back(std::move(summaryRow));
            }
            chunk.blocks.push_back(std::move(block));
        }
        // Written again from its rows, a chunk must give its own bytes back:
        // a file cut short at a line boundary or changed by hand does not.
        if (chunkSummaryCsv(stamp, chunk.blocks) != texts[f])
            fail(texts[f].back() != '\n' ? "its last line ends without a line break: cut short."
                                         : "its rows are not the ones it was written with (cut short or changed).");
        chunks.push_back(std::move(chunk));
    }

    const int count = chunks.empty() ? 0 : chunks[0].stamp.count;
    std::sort(chunks.begin(), chunks.end(),
              [](const Chunk& a, const Chunk& b) { return a.stamp.index < b.stamp.index; });
    // After the sort, position k - 1 must hold chunk k. Since doubles were refused above, the
    // first mismatch is the lowest missing chunk: with 1, 2 and 4 of 4 given, k = 3 finds chunk 4
    // and reports 3/4.
    for (int k = 1; k <= count; ++k)
        if (static_cast<int>(chunks.size()) < k || chunks[static_cast<std::size_t>(k - 1)].stamp.index != k)
            throw MergeRefusal("Chunk " + std::to_string(k) + "/" + std::to_string(count) + " of the suite of \"" +
                               names[0] + "\" is missing; a merge needs every chunk.");
    // Rows are joined scale by scale: the chunks were found to have equal scales, so blocks[b] is
    // the same scale in each, and the sort puts its records in list order. The chunks' own
    // statistics are not combined, as a median could not be; summaryCsv computes them anew from
    // all the rows.
    std::vector<SummaryBlock> blocks = chunks[0].blocks;
    for (std::size_t c = 1; c < chunks.size(); ++c)
        for (std::size_t b = 0; b < blocks.size(); ++b)
            blocks[b].rows.insert(blocks[b].rows.end(), chunks[c].blocks[b].rows.begin(),
                                  chunks[c].blocks[b].rows.end());
    return summaryCsv(blocks, chunks[0].stamp.columns);
}

} // namespace files
