/*
 * Sends each requested output to standard output, another open descriptor or a named file, behind
 * one write and commit interface. streamDescriptor decides which kind a path is, and both the
 * clash checks and the Outputs constructor rely on it, so they agree on what counts as a stream.
 * The constructor runs neither findSameFile nor findOutputOverInput; a caller has to ask them
 * beforehand. After writing through find, commitAll finishes the outputs.
 */
#include "batch/output.h"

#include "platform/errors.h"
#include "platform/file_access.h"
#include "studies/request.h"

#include <cerrno>
#include <string>
#include <ostream>
#include <system_error>

namespace batch {

namespace {

// Standard output: written as it comes; a write that fails (a full disk
// behind '>', a closed pipe) is an error, never a success.
class StandardOutput final : public OutputFile {
public:
    explicit StandardOutput(std::ostream& stream) : stream_(stream) {}
    void write(std::string_view bytes) override
    {
        // Cleared first because a stream failure need not set errno, and a stale value would put
        // an unrelated reason in the message.
        errno = 0;
        stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        check();
    }
    void commit() override
    {
        errno = 0;
        // Buffered bytes may fail only when flushed, so the state is checked again here.
        stream_.flush();
        check();
    }

private:
    void check()
    {
        // The stream's error state persists, so after one failure later writes are refused too,
        // perhaps without a reason if errno stays 0.
        if (!stream_)
            throw platform::AppError("Cannot write to standard output." +
                                     (errno != 0 ? " " + std::generic_category().message(errno) : std::string()));
    }
    std::ostream& stream_;
};

// Another of the process's streams (standard error, a descriptor the shell
// opened): written as it comes, like standard output.
class DescriptorOutput final : public OutputFile {
public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor)
    {
        // Tested on construction, so a closed descriptor is reported before any output is written
        // to it.
        if (!platform::isOpenStream(descriptor))
            throw platform::AppError("Cannot write to \"/dev/fd/" + std::to_string(descriptor) +
                                     "\": the process has no such open stream.");
    }
    void write(std::string_view bytes) override
    {
        if (const int error = platform::writeAll(descriptor_, bytes); error != 0)
            throw platform::AppError("Cannot write to the stream /dev/fd/" + std::to_string(descriptor_) + ". " +
                                     std::generic_category().message(error));
    }
    // Nothing is buffered in this class: write has already handed the bytes to the descriptor.
    void commit() override {}

private:
    int descriptor_;
};

class NamedFile final : public OutputFile {
public:
    explicit NamedFile(const std::string& path) : file_(path) {}
    void write(std::string_view bytes) override { file_.write(bytes); }
    void commit() override { file_.commit(); }

private:
    platform::AtomicFile file_;
};

} // namespace

std::optional<int> streamDescriptor(const std::string& path)
{
    if (path == "-" || path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::string start = prefix;
        // For "/dev/fd/12" the part after the prefix is "12", giving 12. At least one digit is
        // needed and at most eight are taken, so stoi cannot overflow; "/dev/fd/3x" counts as an
        // ordinary path.
        if (path.size() > start.size() && path.compare(0, start.size(), start) == 0 &&
            path.find_first_not_of("0123456789", start.size()) == std::string::npos && path.size() - start.size() < 9)
            return std::stoi(path.substr(start.size()));
    }
    return std::nullopt;
}

std::optional<std::string> findSameFile(const std::vector<OutputRequest>& requests)
{
    // Each pair is compared once, and the first clash found is the one reported.
    for (std::size_t i = 0; i < requests.size(); ++i)
        for (std::size_t j = i + 1; j < requests.size(); ++j) {
            const OutputRequest& a = requests[i];
            const OutputRequest& b = requests[j];
            const std::optional<int> streamA = streamDescriptor(a.path), streamB = streamDescriptor(b.path);
            const bool sameStream = streamA && streamB && *streamA == *streamB;
            // Streams clash by number, so "-" and "/dev/fd/1" are the same. The file comparison
            // runs only when neither path is a stream.
            if (sameStream || (!streamA && !streamB && platform::sameFile(a.path, b.path)))
                return std::string(optionName(a.output)) + " and " + optionName(b.output) + " name the same file \"" +
                       b.path + "\"; each output needs a file of its own";
        }
    return std::nullopt;
}

std::optional<std::string> findOutputOverInput(const std::vector<OutputRequest>& requests,
                                               const std::vector<InputFile>& inputs)
{
    for (const OutputRequest& request : requests)
        if (!streamDescriptor(request.path))
            if (auto clash = studies::outputOverInput(optionName(request.output), request.path, inputs))
                return clash;
    return std::nullopt;
}

Outputs::Outputs(const std::vector<OutputRequest>& requests, std::ostream& standardOutput)
{
    for (const OutputRequest& request : requests) {
        std::unique_ptr<OutputFile> file;
        const std::optional<int> stream = streamDescriptor(request.path);
        // Descriptor 1 goes through the caller's stream, which must outlive this object, so its
        // bytes keep their order with other text written there.
        if (stream && *stream == 1)
            file = std::make_unique<StandardOutput>(standardOutput);
        else if (stream)
            file = std::make_unique<DescriptorOutput>(*stream);
        else
            file = std::make_unique<NamedFile>(request.path);
        files_.emplace_back(request.output, std::move(file));
    }
}

// Does not call commitAll; the caller must do so once everything is written.
Outputs::~Outputs() = default;

// The file stays owned by Outputs; null means this output was not requested.
OutputFile* Outputs::find(Output output)
{
    for (auto& [name, file] : files_)
        if (name == output)
            return file.get();
    return nullptr;
}

void Outputs::commitAll()
{
    // Commits in request order. A failure throws at once, leaving earlier outputs committed and
    // later ones not.
    for (auto& entry : files_)
        entry.second->commit();
}

} // namespace batch
