#pragma once
// mdof-batch's outputs: each named file (or '-' for standard output) is
// opened before the analysis runs, written as the analysis streams, and
// replaces the old file only when every output has been written whole.
#include "batch/options.h"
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

// The descriptor of one of the process's own streams that the path names, or
// nothing for any other path: "-" and /dev/stdout are 1, /dev/stderr is 2,
// /dev/fd/N and /proc/self/fd/N are N. A stream is written as it is (appended
// to where the shell appends, into a pipe where it is a pipe), never replaced.
std::optional<int> streamDescriptor(const std::string& path);

// The message for two outputs that name the same file (also through a
// link, and "-" with /dev/stdout), or nothing.
std::optional<std::string> findSameFile(const std::vector<OutputRequest>& requests);

// The message for an output that names one of the run's inputs (also through
// a link or ".."), or nothing: an output never replaces what the run reads.
std::optional<std::string> findOutputOverInput(const std::vector<OutputRequest>& requests,
                                               const std::vector<InputFile>& inputs);

class OutputFile : public platform::TextSink {
public:
    virtual void commit() = 0;
};

class Outputs {
public:
    // Opens every output; throws AppError naming the first that cannot be
    // created, with nothing replaced. Standard output ('-', /dev/stdout) is
    // written to `standardOutput`, any other stream to its descriptor.
    Outputs(const std::vector<OutputRequest>& requests, std::ostream& standardOutput);
    ~Outputs();
    OutputFile* find(Output output);
    // Replaces the old files, in the order asked.
    void commitAll();

private:
    std::vector<std::pair<Output, std::unique_ptr<OutputFile>>> files_;
};

} // namespace batch
