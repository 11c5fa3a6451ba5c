#include "files/record_formats.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace files {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlankCharacter(char c) { return c == ' ' || c == '\t'; }
bool isSign(char c) { return c == '+' || c == '-'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isLetter(char c) { return (upper(c) >= 'A' && upper(c) <= 'Z'); }

bool isBlank(std::string_view line)
{
    for (char c : line)
        if (!isBlankCharacter(c))
            return false;
    return true;
}

bool isComment(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// A line as a message quotes it: at most 80 characters, control characters
// escaped so that a stray CR, tab or NUL cannot garble the error box.
std::string quoteLine(std::string_view line)
{
    constexpr std::size_t maxCharacters = 80;
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < line.size() && characters < maxCharacters) {
        const auto c = static_cast<unsigned char>(line[i++]);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
            // The continuation bytes of a UTF-8 character go with it: never half a character.
            while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80)
                out += line[i++];
        }
        ++characters;
    }
    if (i < line.size())
        out += "...";
    out += '"';
    return out;
}

// Times in messages: enough digits to show a change of step, none of the
// binary noise of a difference such as 0.035 - 0.02.
std::string numberText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

[[noreturn]] void fileError(const std::string& path, const std::string& reason)
{
    throw platform::AppError("Ground-motion record \"" + path + "\": " + reason);
}

// `number` counts from 1, as an editor shows the line.
[[noreturn]] void lineError(const std::string& path, std::size_t number, std::string_view line,
                            const std::string& reason)
{
    throw platform::AppError("Ground-motion record \"" + path + "\", line " + std::to_string(number) + " " +
                             quoteLine(line) + ": " + reason);
}

// The lines of a record one after another, from a list or straight from the
// file's text, so that a long file is never copied line by line.
class LineSource {
public:
    explicit LineSource(const std::vector<std::string>& lines) : list_(&lines) {}
    explicit LineSource(std::string_view text) : text_(text), splitter_(text) {}

    bool next(std::string_view& line)
    {
        if (list_) {
            if (number_ >= list_->size())
                return false;
            line = (*list_)[number_];
        } else if (!splitter_.next(line)) {
            return false;
        }
        ++number_;
        return true;
    }
    // The number of the line `next` returned last, from 1.
    std::size_t number() const { return number_; }
    void rewind()
    {
        number_ = 0;
        splitter_ = platform::LineSplitter(text_);
    }
    // The number of lines as LF breaks count them: a hint for reserving the
    // samples at once.
    std::size_t lineCountBound() const
    {
        return list_ ? list_->size() : static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
    }

private:
    const std::vector<std::string>* list_ = nullptr;
    std::string_view text_;
    platform::LineSplitter splitter_{std::string_view()};
    std::size_t number_ = 0;
};

// Reads a line left to right without copying it. Numbers here always use a
// decimal point: AT2 and time-value files are written by programs, not typed
// in the user's locale.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    std::size_t column() const { return pos_ + 1; }
    bool atEnd() const { return pos_ == text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    bool skipBlanks()
    {
        const std::size_t start = pos_;
        while (!atEnd() && isBlankCharacter(text_[pos_]))
            ++pos_;
        return pos_ != start;
    }
    bool endsHere()
    {
        skipBlanks();
        return atEnd();
    }
    // `c` after optional blanks; the cursor stays where it was when it is not there.
    bool symbol(char c)
    {
        const std::size_t start = pos_;
        skipBlanks();
        if (peek() == c) {
            ++pos_;
            return true;
        }
        pos_ = start;
        return false;
    }
    // A whole word after optional blanks, in any letter case.
    bool word(std::string_view expected)
    {
        const std::size_t start = pos_;
        skipBlanks();
        std::size_t i = 0;
        while (i < expected.size() && !atEnd() && upper(text_[pos_]) == expected[i]) {
            ++pos_;
            ++i;
        }
        if (i == expected.size() && !isLetter(peek()))
            return true;
        pos_ = start;
        return false;
    }
    // A decimal number with optional sign, fraction and exponent. It ends
    // where the number's own characters end, so Fortran's run-together
    // "1.234E-02-5.678E-03" reads as two numbers.
    bool number(double& value)
    {
        std::size_t i = pos_;
        bool negative = false;
        if (i < text_.size() && isSign(text_[i]))
            negative = text_[i++] == '-';
        // from_chars would also take "inf" and "nan"; no record holds them.
        if (i == text_.size() || !(isDigit(text_[i]) || text_[i] == '.'))
            return false;
        const char* end = text_.data() + text_.size();
        const auto result = std::from_chars(text_.data() + i, end, value);
        if (result.ec != std::errc())
            return false;
        std::size_t stop = static_cast<std::size_t>(result.ptr - text_.data());
        if (stop < text_.size() && isSign(text_[stop]) && isBareExponent(i, stop)) {
            if (!withExponent(i, stop, value))
                return false;
            stop += 4;
        }
        if (negative)
            value = -value;
        pos_ = stop;
        return true;
    }
    // A sample count: digits only, no sign, fraction or exponent.
    bool count(long& value)
    {
        skipBlanks();
        if (!isDigit(peek()))
            return false;
        const auto result = std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
        if (result.ec != std::errc())
            return false;
        pos_ = static_cast<std::size_t>(result.ptr - text_.data());
        return !(peek() == '.' || upper(peek()) == 'E');
    }

private:
    // Fortran's E format drops the letter when the exponent needs three
    // digits: ".1234567-100" is 1.234567E-101, not .1234567 and -100. Only
    // exactly three digits make such an exponent, so that run-together
    // numbers such as "-0.001-0.002" stay two.
    bool isBareExponent(std::size_t first, std::size_t sign) const
    {
        if (sign + 4 > text_.size() || !isDigit(text_[sign + 1]) || !isDigit(text_[sign + 2]) ||
            !isDigit(text_[sign + 3]))
            return false;
        if (sign + 4 < text_.size() && (isDigit(text_[sign + 4]) || text_[sign + 4] == '.'))
            return false;
        for (std::size_t k = first; k < sign; ++k)
            if (upper(text_[k]) == 'E')
                return false;
        return true;
    }
    // Read again with the letter put in, so that the value is rounded once,
    // exactly as "1.234567E-101" would be.
    bool withExponent(std::size_t first, std::size_t sign, double& value) const
    {
        const std::string_view mantissa = text_.substr(first, sign - first);
        char buffer[64];
        std::string longer;
        char* out = buffer;
        if (mantissa.size() + 5 > sizeof buffer) {
            longer.resize(mantissa.size() + 5);
            out = longer.data();
        }
        char* at = std::copy(mantissa.begin(), mantissa.end(), out);
        *at++ = 'e';
        at = std::copy_n(text_.data() + sign, 4, at);
        const auto result = std::from_chars(out, at, value);
        return result.ec == std::errc() && result.ptr == at;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool readsAsNumber(std::string_view line)
{
    Cursor cursor(line);
    double value = 0.0;
    cursor.skipBlanks();
    return cursor.number(value);
}

// A time and an acceleration separated by blanks, or by one comma or
// semicolon with optional blanks around it.
bool readTimeValue(std::string_view line, double& time, double& value)
{
    Cursor cursor(line);
    cursor.skipBlanks();
    if (!cursor.number(time))
        return false;
    const bool blanks = cursor.skipBlanks();
    if (!cursor.symbol(',') && !cursor.symbol(';') && !blanks)
        return false;
    cursor.skipBlanks();
    return cursor.number(value) && cursor.endsHere();
}

bool hasAt2Extension(const std::string& path)
{
    if (path.size() < 4)
        return false;
    const std::string_view tail = std::string_view(path).substr(path.size() - 4);
    return tail[0] == '.' && upper(tail[1]) == 'A' && upper(tail[2]) == 'T' && tail[3] == '2';
}

// NPTS as a word of its own, in either form of the count line.
bool looksLikeAt2CountLine(std::string_view line)
{
    for (std::size_t at = 0; at + 4 <= line.size(); ++at) {
        const bool starts = at == 0 || !isLetter(line[at - 1]);
        const bool ends = at + 4 == line.size() || !isLetter(line[at + 4]);
        if (starts && ends && upper(line[at]) == 'N' && upper(line[at + 1]) == 'P' && upper(line[at + 2]) == 'T' &&
            upper(line[at + 3]) == 'S')
            return true;
    }
    return false;
}

// Blank lines after the last sample are what editors leave behind; one
// before it is a sample missing. The first blank line waits here until the
// next line with text shows which it is.
class BlankLineWatch {
public:
    // True for a blank line, which the caller skips.
    bool skip(std::string_view line, std::size_t number)
    {
        if (!isBlank(line))
            return false;
        if (number_ == 0) {
            number_ = number;
            text_ = line;
        }
        return true;
    }
    void textFollows(const std::string& path) const
    {
        if (number_ != 0)
            lineError(path, number_, text_, "blank line before the last sample");
    }

private:
    std::size_t number_ = 0;
    std::string_view text_;
};

GroundRecord parseOnePerLine(LineSource& source, const std::string& path)
{
    GroundRecord record;
    record.format = RecordFormat::OnePerLine;
    record.samples.reserve(source.lineCountBound());
    BlankLineWatch blanks;
    for (std::string_view line; source.next(line);) {
        if (blanks.skip(line, source.number()))
            continue;
        blanks.textFollows(path);
        try {
            record.samples.push_back(platform::textToFloat(line));
        } catch (const platform::AppError&) {
            lineError(path, source.number(), line,
                      std::string("not a number (one sample a line, decimal separator '") +
                          platform::decimalSeparator() + "')");
        }
    }
    if (record.samples.empty())
        fileError(path, "the file holds no samples");
    return record;
}

// Line 4 in either of the forms the database has used:
//   NPTS=   7998, DT=   .0050 SEC,
//   NPTS=   4316, DT=   .0100 SEC,  -5 POLE @      .03000 HZ,   0 POLE @      .00000
//   8751    0.0040    NPTS, DT
bool readAt2CountLine(std::string_view line, long& count, double& timeStep)
{
    Cursor cursor(line);
    cursor.skipBlanks();
    if (cursor.word("NPTS")) {
        if (!cursor.symbol('=') || !cursor.count(count))
            return false;
        cursor.symbol(',');
        if (!cursor.word("DT") || !cursor.symbol('='))
            return false;
        cursor.skipBlanks();
        if (!cursor.number(timeStep))
            return false;
        if (cursor.word("SEC"))
            cursor.symbol('.');
        cursor.symbol(',');
        // Some downloads name the filter's corners after the time step:
        // "-5 POLE @ .03000 HZ,   0 POLE @ .00000". Each is read whole, so a
        // line with anything else after the step is still refused.
        while (!cursor.endsHere()) {
            double poles = 0.0, corner = 0.0;
            cursor.skipBlanks();
            if (!cursor.number(poles) || !cursor.word("POLE") || !cursor.symbol('@'))
                return false;
            cursor.skipBlanks();
            if (!cursor.number(corner))
                return false;
            cursor.word("HZ");
            cursor.symbol(',');
        }
    } else {
        if (!cursor.count(count))
            return false;
        cursor.symbol(',');
        cursor.skipBlanks();
        if (!cursor.number(timeStep))
            return false;
        cursor.symbol(',');
        if (!cursor.word("NPTS"))
            return false;
        cursor.symbol(',');
        if (!cursor.word("DT"))
            return false;
        cursor.symbol(',');
    }
    return cursor.endsHere() && count > 0 && timeStep > 0.0 && std::isfinite(timeStep);
}

// Line 3 names quantity and unit: "ACCELERATION TIME SERIES IN UNITS OF G".
void checkAt2Quantity(std::string_view line, const std::string& path)
{
    std::string heading(line);
    for (char& c : heading)
        c = upper(c);
    if (heading.find("ACCELERATION") == std::string::npos)
        lineError(path, 3, line, "not an acceleration record (line 3 should read \"ACCELERATION ... IN UNITS OF G\")");
    const std::size_t unitsOf = heading.find("UNITS OF");
    if (unitsOf == std::string::npos)
        lineError(path, 3, line, "the unit is not named (line 3 should read \"... IN UNITS OF G\")");
    const std::size_t first = std::min(heading.find_first_not_of(" \t", unitsOf + 8), heading.size());
    const std::size_t last = std::min(heading.find_first_of(" \t,", first), heading.size());
    std::string unit = heading.substr(first, last - first);
    if (!unit.empty() && unit.back() == '.')
        unit.pop_back();
    if (unit.empty())
        lineError(path, 3, line, "the unit is not named (line 3 should read \"... IN UNITS OF G\")");
    if (unit != "G")
        lineError(path, 3, line,
                  "the samples are in " + std::string(line.substr(first, unit.size())) +
                      "; only records in g can be read");
}

GroundRecord parseAt2(LineSource& source, const std::string& path)
{
    std::string_view header[4];
    for (std::string_view& line : header)
        if (!source.next(line))
            fileError(path, "the file ends before line 4, which gives the count and time step of a PEER .AT2 record");
    checkAt2Quantity(header[2], path);
    long count = 0;
    double timeStep = 0.0;
    if (!readAt2CountLine(header[3], count, timeStep))
        lineError(path, 4, header[3],
                  "expected the count and time step as \"NPTS= 4000, DT= .0050 SEC\" or \"4000 .0050 NPTS, DT\"");

    GroundRecord record;
    record.format = RecordFormat::PeerAt2;
    record.timeStep = timeStep;
    record.unit = "m/s²";
    const std::size_t wanted = static_cast<std::size_t>(count);
    // A corrupt count must not reserve gigabytes; no line holds more than a few dozen samples.
    record.samples.reserve(std::min(wanted, source.lineCountBound() * 16));
    std::size_t lastNumber = 4;
    std::string_view lastLine = header[3];
    // The data are read to the end of the file: a number split in two or a
    // line of text must not pass because NPTS samples came before it.
    std::size_t read = 0;
    std::size_t extraNumber = 0;
    std::string_view extraLine;
    BlankLineWatch blanks;
    for (std::string_view line; source.next(line);) {
        if (blanks.skip(line, source.number()))
            continue;
        Cursor cursor(line);
        double value = 0.0;
        while (!cursor.endsHere()) {
            const std::size_t column = cursor.column();
            if (!cursor.number(value) || !(cursor.atEnd() || isBlankCharacter(cursor.peek()) || isSign(cursor.peek())))
                lineError(path, source.number(), line, "no number at column " + std::to_string(column));
            if (read++ < wanted) {
                record.samples.push_back(value * standardGravity);
            } else if (extraNumber == 0) {
                extraNumber = source.number();
                extraLine = line;
            }
        }
        // After the line's own check, so that text after a blank line is named as text.
        blanks.textFollows(path);
        lastNumber = source.number();
        lastLine = line;
    }
    if (read < wanted)
        lineError(path, lastNumber, lastLine,
                  "the record ends after " + std::to_string(read) + " of the " + std::to_string(wanted) +
                      " samples line 4 announces");
    if (read > wanted)
        lineError(path, extraNumber, extraLine,
                  "the data hold " + std::to_string(read) + " samples, more than the " + std::to_string(wanted) +
                      " line 4 announces; the first extra one is on this line");
    return record;
}

// The column line the program's made records carry, "# time (s),
// acceleration (g)": the file states its unit.
bool statesAccelerationInG(std::string_view line)
{
    const std::size_t hash = line.find('#');
    std::string_view text = line.substr(hash + 1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text == "time (s), acceleration (g)";
}

GroundRecord parseTimeValue(LineSource& source, const std::string& path)
{
    GroundRecord record;
    record.format = RecordFormat::TimeValue;
    record.samples.reserve(source.lineCountBound());
    BlankLineWatch blanks;
    bool header = true;
    bool inG = false;
    std::size_t firstNumber = 0;
    std::string_view firstLine;
    double startTime = 0.0;
    double timeStep = 0.0;
    double previous = 0.0;
    bool wholeTimes = true;
    for (std::string_view line; source.next(line);) {
        if (header) {
            if (isComment(line) && statesAccelerationInG(line))
                inG = true;
            if (isBlank(line) || isComment(line))
                continue;
            header = false;
            // One line of column titles ("time,acc") may stand before the numbers.
            if (!readsAsNumber(line))
                continue;
        }
        if (blanks.skip(line, source.number()))
            continue;
        blanks.textFollows(path);
        double time = 0.0;
        double value = 0.0;
        if (!readTimeValue(line, time, value))
            lineError(path, source.number(), line,
                      "expected a time and an acceleration, separated by blanks, a comma or a semicolon");
        const std::size_t n = record.samples.size();
        if (n == 0) {
            startTime = time;
            firstNumber = source.number();
            firstLine = line;
        } else if (n == 1) {
            timeStep = time - startTime;
            if (!(timeStep > 0.0))
                lineError(path, source.number(), line, "the time does not increase");
            // Rounded times in the file are allowed this much; a record starting
            // elsewhere has lost samples or is not the whole record.
            const double tolerance = 1.0e-6 * timeStep;
            if (std::abs(startTime) > tolerance && std::abs(startTime - timeStep) > tolerance)
                lineError(path, firstNumber, firstLine,
                          "the time column starts at " + numberText(startTime) + " s, neither at 0 nor at one step (" +
                              numberText(timeStep) + " s)");
        } else if (std::abs(time - previous - timeStep) > 1.0e-6 * timeStep) {
            lineError(path, source.number(), line,
                      "the time step changes from " + numberText(timeStep) + " s to " + numberText(time - previous) +
                          " s; the samples must be evenly spaced");
        }
        previous = time;
        wholeTimes = wholeTimes && time == std::trunc(time);
        record.samples.push_back(value);
    }
    if (record.samples.size() < 2)
        fileError(path, "a time-value record needs at least two rows to give its time step");
    // A spreadsheet's row numbers would pass for a record at one sample a second.
    if (wholeTimes && timeStep == 1.0)
        lineError(path, firstNumber, firstLine,
                  "the first column looks like a sample number (whole numbers one apart) rather than a time in "
                  "seconds; give the times in seconds, or write the record one sample a line");
    record.timeStep = timeStep;
    // A file that states its samples in g is read into m/s², as an AT2 is.
    if (inG) {
        for (double& sample : record.samples)
            sample *= standardGravity;
        record.unit = "m/s²";
    }
    return record;
}

RecordFormat detectFormat(LineSource& source, const std::string& path)
{
    // What the decision needs: line 4, the first line with numbers or titles
    // (past blank and # lines) and the line after it.
    std::string_view line;
    std::string_view lineFour;
    std::string_view firstLine;
    std::string_view secondLine;
    std::size_t firstNumber = 0;
    bool hasSecond = false;
    while ((source.number() < 4 || !hasSecond) && source.next(line)) {
        if (source.number() == 4)
            lineFour = line;
        if (firstNumber == 0 && !isBlank(line) && !isComment(line)) {
            firstNumber = source.number();
            firstLine = line;
        } else if (firstNumber != 0 && !hasSecond) {
            secondLine = line;
            hasSecond = true;
        }
    }
    const bool hasFour = source.number() >= 4;
    source.rewind();

    if (hasFour && looksLikeAt2CountLine(lineFour))
        return RecordFormat::PeerAt2;
    if (firstNumber == 0)
        return RecordFormat::OnePerLine;
    // Asked first, so that "0,5" in a comma locale is one sample, not two columns.
    if (firstNumber == 1) {
        try {
            platform::textToFloat(firstLine);
            return RecordFormat::OnePerLine;
        } catch (const platform::AppError&) {
        }
    }
    double time = 0.0;
    double value = 0.0;
    if (readTimeValue(firstLine, time, value))
        return RecordFormat::TimeValue;
    if (!readsAsNumber(firstLine) && hasSecond && readTimeValue(secondLine, time, value))
        return RecordFormat::TimeValue;
    return hasAt2Extension(path) ? RecordFormat::PeerAt2 : RecordFormat::OnePerLine;
}

GroundRecord parseLines(LineSource& source, const std::string& path)
{
    switch (detectFormat(source, path)) {
    case RecordFormat::PeerAt2:
        return parseAt2(source, path);
    case RecordFormat::TimeValue:
        return parseTimeValue(source, path);
    case RecordFormat::OnePerLine:
        break;
    }
    return parseOnePerLine(source, path);
}

} // namespace

RecordFormat detectRecordFormat(const std::vector<std::string>& lines, const std::string& path)
{
    LineSource source(lines);
    return detectFormat(source, path);
}

GroundRecord parseGroundRecord(const std::vector<std::string>& lines, const std::string& path)
{
    LineSource source(lines);
    return parseLines(source, path);
}

GroundRecord readGroundRecord(const std::string& path)
{
    using platform::TextLines;
    const std::string text = TextLines::decodeText(TextLines::readBytes(path));
    LineSource source{std::string_view(text)};
    return parseLines(source, path);
}

} // namespace files
