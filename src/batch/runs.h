#pragma once
// The modes of mdof-batch, each in its own file, and what they share.
#include "analysis/inputs.h"
#include "batch/options.h"
#include "files/model_file.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// One record through one model: the report and every other output of a
// single calculation.
int runSingle(const Options& options, std::ostream& out, std::ostream& err);
// Many records through one model: the suite summary and each record's peaks.
int runSuiteOfRecords(const Options& options, std::ostream& out, std::ostream& err);
// --merge-summaries OUT IN...: the chunk summaries of one list, in list order.
int runMerge(const Arguments& arguments, std::ostream& out, std::ostream& err);
// --library LIB ...: the record library's additions, removals, merges,
// listing and selection. Throws UsageError and AppError as the other runs do.
int runLibrary(const Arguments& arguments, std::ostream& out, std::ostream& err);
// --make-artificial and --match: records made to fit a design spectrum, written as files.
int runMade(const Arguments& arguments, std::ostream& out, std::ostream& err);

} // namespace batch
