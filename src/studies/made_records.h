#pragma once
// Made records as files, the one way the window, mdof-batch and Python write
// them: an artificial set's records and list, a matched record, each with
// the header that says how it was made.
#include "analysis/progress.h"
#include "analysis/units.h"
#include "studies/record_maker.h"
#include "studies/request.h"

#include <optional>
#include <string>
#include <vector>

namespace studies {

// The most records one call makes.
constexpr int kMostArtificialRecords = 1000;

struct ArtificialSet {
    std::vector<MadeRecord> records;
    std::vector<std::string> names; // "artificial-01.txt", ...
    std::vector<std::string> texts; // each record's file
    std::string list;               // artificial.txt: each record marked artificial
};

// A made record's request as every door reads it: the door's texts (design
// spectrum, damping, a project under them) resolved and checked, a design
// spectrum to fit (`needs` is the refusal where there is none) at a damping
// above 0 and below 1. Throws platform::AppError.
Request madeRecordRequest(const RequestTexts& texts, const std::string& needs);

// The refusal of `count` made records and their list in `folder` (named by
// `option`) where one of them would replace a file the request reads.
std::optional<std::string> madeRecordsOverInput(const std::string& option, const std::string& folder, int count,
                                                const Request& request);

// The name of made record `number` of `count`: "artificial-01.txt", wider for a thousand.
std::string artificialName(int number, int count);

// The made records of an earlier run in `folder` that a run of `count` would
// not replace: left beside the new list, a later --add of the folder would
// take them for this run's. Names in order; none for a folder not there.
std::vector<std::string> strayMadeRecords(const std::string& folder, int count);
// The refusal of a folder that holds them, named by `option`; none for a clean one.
std::optional<std::string> strayMadeRecordsRefusal(const std::string& option, const std::string& folder, int count);

// Records 1..count of the seed, their files and list (the same bytes for any `jobs`).
ArtificialSet makeArtificialFiles(const ArtificialAsked& asked, int count, int jobs,
                                  analysis::Progress* progress = nullptr);

struct MatchedFile {
    MadeRecord record;
    std::string text;
    std::vector<double> scaledSource; // g: the record as read, times record.scaleFactor
};

// The record at `path` in any format the program reads, in g: a file that
// states its unit (AT2) is converted from it, any other needs `unit`; a
// file that states no time step needs `timeStep`, and one given must agree
// with the file's own. Throws platform::AppError naming what is missing.
MatchedFile matchRecordFile(const std::string& path, std::optional<analysis::RecordUnit> unit,
                            std::optional<double> timeStep, const MatchAsked& asked);

// "RISE,STRONG,DECAY" in seconds; "T1-T2" in seconds. Throw
// platform::AppError saying what the text should be.
Envelope parseEnvelope(const std::string& text);
std::pair<double, double> parsePeriodRange(const std::string& text);

// "Sa/target 0.921 to 1.074 from 0.05 s to 6 s": how a made record fits, in
// its header and in mdof-batch's report.
std::string fitLine(const MadeRecord& made);

// The header lines of a made record's file.
std::vector<std::string> artificialHeader(const ArtificialAsked& asked, const MadeRecord& made, int number);
std::vector<std::string> matchedHeader(const std::string& source, const MatchAsked& asked, const MadeRecord& made);

} // namespace studies
