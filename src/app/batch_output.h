#pragma once
// mdof-batch's outputs: each named file (or '-' for standard output) is
// opened before the analysis runs, written as the analysis streams, and
// replaces the old file only when every output has been written whole.
#include "analysis/report.h"
#include "platform/save_file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct OutputRequest {
    std::string option; // "--report", "--csv", ...
    std::string path;   // "-" for standard output
};

// The message for two outputs that name the same file (also through a
// link), or nothing.
std::optional<std::string> findSameFile(const std::vector<OutputRequest>& requests);

class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void commit() = 0;
};

class Outputs {
public:
    // Opens every output; throws AppError naming the first that cannot be
    // created, with nothing replaced.
    explicit Outputs(const std::vector<OutputRequest>& requests);
    ~Outputs();
    OutputFile* find(const std::string& option);
    // Replaces the old files, in the order asked.
    void commitAll();

private:
    std::vector<std::pair<std::string, std::unique_ptr<OutputFile>>> files_;
};

// The report formatter's pieces, written to an output.
class OutputSink final : public analysis::ReportSink {
public:
    explicit OutputSink(OutputFile& file) : file_(file) {}
    void write(std::string_view lines) override { file_.write(lines); }

private:
    OutputFile& file_;
};

} // namespace batch
