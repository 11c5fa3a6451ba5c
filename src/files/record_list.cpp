#include "files/record_list.h"

#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

#include <cctype>
#include <filesystem>

namespace files {

namespace {

// A comment that calls the record artificial, synthetic or 人工 anywhere in
// it, in any case ("# artificial (SIMQKE)", "# Synthetic, matched to GB"):
// such a record is not a recording, and the codes count it apart.
bool marksArtificial(const std::string& lowerCaseComment)
{
    if (lowerCaseComment.find("人工") != std::string::npos)
        return true;
    for (const std::string_view word : {std::string_view("artificial"), std::string_view("synthetic")})
        for (std::size_t at = lowerCaseComment.find(word); at != std::string::npos;
             at = lowerCaseComment.find(word, at + 1)) {
            const auto letter = [&](std::size_t k) { return std::isalpha(static_cast<unsigned char>(lowerCaseComment[k])) != 0; };
            const bool starts = at == 0 || !letter(at - 1);
            const std::size_t end = at + word.size();
            const bool ends = end == lowerCaseComment.size() || !letter(end);
            if (starts && ends)
                return true;
        }
    return false;
}


std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool readsAsNumber(std::string_view text)
{
    try {
        platform::textToFloat(std::string(text));
        return true;
    } catch (const platform::AppError&) {
        return false;
    }
}

bool isCommentOrBlank(std::string_view line)
{
    line = trimmed(line);
    return line.empty() || line.front() == '#';
}

// Whether the file the user gave as a list is a ground-motion record: it reads
// as one in a format the program knows, or it starts as one, since a record
// with a fault further down is still no list. A list of file names never
// reads as a record, so only a list of numbers is ever taken for one.
bool readsAsRecord(const std::string& text, const std::string& path)
{
    try {
        readGroundRecord(path);
        return true;
    } catch (const platform::AppError&) {
    }
    // The lines the format is told by: AT2's first four, or the first with numbers past a heading.
    std::vector<std::string> head;
    platform::LineSplitter lines(text);
    std::string_view line;
    std::string_view firstData;
    while (head.size() < 64 && lines.next(line)) {
        head.emplace_back(line);
        if (firstData.empty() && !isCommentOrBlank(line))
            firstData = line;
    }
    const RecordFormat format = detectRecordFormat(head, path);
    return format == RecordFormat::PeerAt2 || format == RecordFormat::TimeValue ||
           (!firstData.empty() && readsAsNumber(trimmed(firstData)));
}

bool namesAnExistingFile(const std::vector<SuiteEntry>& entries)
{
    for (const SuiteEntry& entry : entries) {
        std::error_code error;
        if (std::filesystem::exists(platform::pathFromText(entry.path), error))
            return true;
    }
    return false;
}

std::vector<SuiteEntry> listEntries(const std::string& text, const std::string& listPath)
{
    const std::filesystem::path folder = platform::pathFromText(listPath).parent_path();
    std::vector<SuiteEntry> entries;
    platform::LineSplitter lines(text);
    std::string_view line;
    int lineNumber = 0;
    while (lines.next(line)) {
        ++lineNumber;
        const std::string_view whole = line;
        // A path holds no NUL: the system would read the name only up to it.
        if (line.find('\0') != std::string_view::npos)
            throw platform::AppError("Record list \"" + listPath + "\", line " + std::to_string(lineNumber) +
                                     ": the line holds a NUL byte, which no file name can hold.");
        bool artificial = false;
        std::string classSource = "line " + std::to_string(lineNumber) + ": no comment marks it artificial";
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            const std::string_view given = trimmed(line.substr(hash + 1));
            std::string comment(given);
            for (char& c : comment)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            artificial = marksArtificial(comment);
            classSource = "line " + std::to_string(lineNumber) + ": comment \"" + std::string(given) + "\"" +
                          (artificial ? "" : " does not mark it artificial");
            line = line.substr(0, hash);
        }
        line = trimmed(line);
        if (line.empty())
            continue;
        SuiteEntry entry;
        entry.artificial = artificial;
        entry.classSource = std::move(classSource);
        std::string_view path = line;
        if (const std::size_t comma = line.rfind(','); comma != std::string_view::npos) {
            path = trimmed(line.substr(0, comma));
            if (const std::string_view multiplier = trimmed(line.substr(comma + 1)); !multiplier.empty()) {
                if (!readsAsNumber(multiplier))
                    throw platform::AppError("Record list \"" + listPath + "\", line " + std::to_string(lineNumber) +
                                             ": " + platform::quoteForMessage(std::string(whole)) +
                                             " has a multiplier that is not a number after its comma.");
                entry.multiplier = std::string(multiplier);
            }
        } else if (const std::size_t space = line.find_last_of(" \t"); space != std::string_view::npos) {
            const std::string_view last = line.substr(space + 1);
            if (readsAsNumber(last)) {
                path = trimmed(line.substr(0, space));
                entry.multiplier = std::string(last);
            }
        }
        entry.listed = std::string(path);
        const std::filesystem::path recordPath = platform::pathFromText(entry.listed);
        entry.path = recordPath.is_relative() && !folder.empty() ? platform::pathText(folder / recordPath) : entry.listed;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

std::vector<SuiteEntry> readRecordList(const std::string& listPath)
{
    const std::string text = platform::TextLines::decodeText(platform::TextLines::readBytes(listPath));
    std::vector<SuiteEntry> entries;
    try {
        entries = listEntries(text, listPath);
    } catch (const platform::AppError&) {
        // An AT2 record already fails at its count line ("NPTS= 4000, DT= .0050 SEC"):
        // the user is told what the file is, not what its line 4 lacks.
        if (readsAsRecord(text, listPath))
            throw RecordNotList(listPath);
        throw;
    }
    // A list whose files are missing stays a list: each of its records fails with its own message.
    if (!entries.empty() && !namesAnExistingFile(entries) && readsAsRecord(text, listPath))
        throw RecordNotList(listPath);
    return entries;
}

} // namespace files
