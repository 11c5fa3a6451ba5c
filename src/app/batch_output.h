#pragma once
// mdof-batch's outputs: each named file (or '-' for standard output) is
// opened before the analysis runs, written as the analysis streams, and
// replaces the old file only when every output has been written whole.
#include "app/batch_options.h"
#include "platform/save_file.h"
#include "platform/text_sink.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct OutputRequest {
    Output output;
    std::string path; // "-" for standard output
};

// The message for two outputs that name the same file (also through a
// link), or nothing.
std::optional<std::string> findSameFile(const std::vector<OutputRequest>& requests);

class OutputFile : public platform::TextSink {
public:
    virtual void commit() = 0;
};

class Outputs {
public:
    // Opens every output; throws AppError naming the first that cannot be
    // created, with nothing replaced. '-' writes to `standardOutput`.
    Outputs(const std::vector<OutputRequest>& requests, std::ostream& standardOutput);
    ~Outputs();
    OutputFile* find(Output output);
    // Replaces the old files, in the order asked.
    void commitAll();

private:
    std::vector<std::pair<Output, std::unique_ptr<OutputFile>>> files_;
};

} // namespace batch
