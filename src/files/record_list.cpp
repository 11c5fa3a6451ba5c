#include "files/record_list.h"

#include "files/made_record.h"

#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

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

// Where a made record's class came from: its header's first line, at most 60 characters of it.
std::string headerSource(const std::string& note)
{
    return "the record's header \"" + (note.size() > 60 ? note.substr(0, 60) + "..." : note) + "\"";
}

// The comment of a list line in lower case, "" without one.
std::string lowerComment(std::string_view line)
{
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos)
        return {};
    std::string comment(trimmed(line.substr(hash + 1)));
    for (char& c : comment)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return comment;
}

// A comment that calls the record natural, the word on its own, or 天然.
bool saysNatural(const std::string& lowerCaseComment)
{
    if (lowerCaseComment.find("天然") != std::string::npos)
        return true;
    for (std::size_t at = lowerCaseComment.find("natural"); at != std::string::npos;
         at = lowerCaseComment.find("natural", at + 1)) {
        const auto letter = [&](std::size_t k) { return std::isalpha(static_cast<unsigned char>(lowerCaseComment[k])) != 0; };
        const std::size_t end = at + 7;
        if ((at == 0 || !letter(at - 1)) && (end == lowerCaseComment.size() || !letter(end)))
            return true;
    }
    return false;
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
        entry.saysNatural = !artificial && saysNatural(lowerComment(whole));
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
        // A record whose own header says it was made (artificial, or a
        // recorded motion matched to a spectrum) is no recorded motion,
        // unless the list calls it natural.
        if (!entry.artificial && !entry.saysNatural)
            if (const std::optional<std::string> note = madeRecordNote(entry.path)) {
                entry.artificial = true;
                entry.madeNote = *note;
                entry.classSource = "line " + std::to_string(lineNumber) + ": " + headerSource(*note);
            }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A line of a text and the break that ends it, empty for a last line without one.
struct BrokenLine {
    std::string_view text;
    std::string_view lineBreak;
};

std::vector<BrokenLine> linesWithBreaks(std::string_view text)
{
    std::vector<BrokenLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::size_t next = end;
        if (end < text.size())
            next += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({text.substr(start, end - start), text.substr(end, next - end)});
        start = next;
    }
    return lines;
}

bool sameFolder(const std::filesystem::path& first, const std::filesystem::path& second)
{
    const auto folder = [](const std::filesystem::path& path) { return path.empty() ? std::filesystem::path(".") : path; };
    std::error_code error;
    if (std::filesystem::equivalent(folder(first), folder(second), error))
        return true;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(folder(first), error), error) ==
           std::filesystem::weakly_canonical(std::filesystem::absolute(folder(second), error), error);
}

} // namespace

bool looksLikeRecordList(const std::string& path)
{
    const std::filesystem::path file = platform::pathFromText(path);
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int read = 0; read < 64 && std::getline(in, line); ++read) {
        std::string_view text = trimmed(std::string_view(line).substr(0, line.find('#')));
        if (text.empty())
            continue;
        text = trimmed(text.substr(0, text.find(',')));
        std::error_code error;
        const std::filesystem::path named = platform::pathFromText(std::string(text));
        return !readsAsNumber(text) &&
               std::filesystem::is_regular_file(named.is_relative() ? file.parent_path() / named : named, error);
    }
    return false;
}

SuiteEntry loneRecordEntry(const std::string& path)
{
    SuiteEntry entry;
    entry.listed = path;
    entry.path = path;
    if (const std::optional<std::string> note = madeRecordNote(path)) {
        entry.artificial = true;
        entry.madeNote = *note;
        entry.classSource = "given alone; " + headerSource(*note);
    }
    return entry;
}

std::string listWithClasses(const std::string& bytes, const std::string& listPath,
                            const std::vector<SuiteEntry>& entries)
{
    platform::TextEncoding encoding = platform::TextEncoding::SystemCodePage;
    const std::string text = platform::TextLines::decodeText(bytes, &encoding);
    // The file's own reading says which lines are records and which comments mark them.
    const std::vector<SuiteEntry> listed = listEntries(text, listPath);
    bool same = listed.size() == entries.size();
    for (std::size_t i = 0; same && i < listed.size(); ++i)
        same = listed[i].listed == entries[i].listed && listed[i].multiplier == entries[i].multiplier;
    if (!same)
        throw platform::AppError("Record list \"" + listPath +
                                 "\" no longer lists the records that were checked: check the set again, then save "
                                 "its classes.");

    const bool utf16 = encoding == platform::TextEncoding::Utf16LE || encoding == platform::TextEncoding::Utf16BE;
    const std::size_t markLength = encoding == platform::TextEncoding::Utf8 ? 3 : utf16 ? 2 : 0;
    // An 8-bit list is rewritten in its own bytes, so what stays is byte for byte whatever its code page.
    const std::string_view source = utf16 ? std::string_view(text) : std::string_view(bytes).substr(markLength);
    const std::vector<BrokenLine> lines = linesWithBreaks(source);
    std::string_view fileBreak = "\n";
    for (const BrokenLine& line : lines)
        if (!line.lineBreak.empty()) {
            fileBreak = line.lineBreak;
            break;
        }

    std::string out;
    out.reserve(source.size() + 32 * entries.size());
    std::size_t entry = 0;
    for (const BrokenLine& line : lines) {
        const std::size_t hash = line.text.find('#');
        const std::string_view before = line.text.substr(0, std::min(hash, line.text.size()));
        const bool record = !trimmed(before).empty();
        if (!record || listed[entry].artificial == entries[entry].artificial) {
            entry += record ? 1 : 0;
            out.append(line.text).append(line.lineBreak);
            continue;
        }
        const std::string_view comment =
            hash == std::string_view::npos ? std::string_view() : trimmed(line.text.substr(hash + 1));
        if (entries[entry++].artificial) {
            std::string lower(comment);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.append(before);
            if (hash == std::string_view::npos)
                out.append(before.ends_with(' ') || before.ends_with('\t') ? "" : "  ").append("# artificial");
            else if (lower.empty() || lower == "natural") // the note a natural choice left
                out.append("# artificial");
            else
                out.append("# artificial; ").append(comment);
        } else if (comment.empty()) {
            // A made record by its own header, chosen natural.
            out.append(before)
                .append(before.ends_with(' ') || before.ends_with('\t') ? "" : "  ")
                .append("# natural");
        } else {
            out.append("# chosen natural: ")
                .append(trimmed(before))
                .append(" had the comment \"")
                .append(comment)
                .append("\"")
                .append(line.lineBreak.empty() ? fileBreak : line.lineBreak);
            out.append(before).append("# natural");
        }
        out.append(line.lineBreak);
    }

    switch (encoding) {
    case platform::TextEncoding::Utf16LE:
        return "\xFF\xFE" + platform::utf8ToUtf16(out, false);
    case platform::TextEncoding::Utf16BE:
        return "\xFE\xFF" + platform::utf8ToUtf16(out, true);
    case platform::TextEncoding::Utf8:
        return "\xEF\xBB\xBF" + out;
    case platform::TextEncoding::SystemCodePage:
        break;
    }
    return out;
}

void saveRecordListClasses(const std::string& listPath, const std::string& savePath,
                           const std::vector<SuiteEntry>& entries)
{
    const std::string rewritten = listWithClasses(platform::TextLines::readBytes(listPath), listPath, entries);
    const std::filesystem::path folder = platform::pathFromText(listPath).parent_path();
    const bool relative = std::any_of(entries.begin(), entries.end(), [](const SuiteEntry& entry) {
        return platform::pathFromText(entry.listed).is_relative();
    });
    if (relative && !sameFolder(folder, platform::pathFromText(savePath).parent_path()))
        throw platform::AppError("Record list \"" + listPath + "\" gives its records' paths from its own folder: saved as \"" +
                                 savePath + "\" it would name other files. Save it in \"" +
                                 platform::pathText(folder.empty() ? "." : folder) + "\".");
    platform::saveFileAtomically(savePath, rewritten);
}

std::vector<SuiteEntry> recordListEntries(const std::string& text, const std::string& listPath)
{
    return listEntries(text, listPath);
}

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
