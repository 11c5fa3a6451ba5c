#include "app/batch_output.h"

#include "platform/errors.h"

#include <cerrno>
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
        errno = 0;
        stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        check();
    }
    void commit() override
    {
        errno = 0;
        stream_.flush();
        check();
    }

private:
    void check()
    {
        if (!stream_)
            throw platform::AppError("Cannot write to standard output." +
                                     (errno != 0 ? " " + std::generic_category().message(errno) : std::string()));
    }
    std::ostream& stream_;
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

std::optional<std::string> findSameFile(const std::vector<OutputRequest>& requests)
{
    for (std::size_t i = 0; i < requests.size(); ++i)
        for (std::size_t j = i + 1; j < requests.size(); ++j) {
            const OutputRequest& a = requests[i];
            const OutputRequest& b = requests[j];
            const bool bothStandard = a.path == "-" && b.path == "-";
            if (bothStandard || (a.path != "-" && b.path != "-" && platform::sameFile(a.path, b.path)))
                return std::string(optionName(a.output)) + " and " + optionName(b.output) + " name the same file \"" +
                       b.path + "\"; each output needs a file of its own";
        }
    return std::nullopt;
}

Outputs::Outputs(const std::vector<OutputRequest>& requests, std::ostream& standardOutput)
{
    for (const OutputRequest& request : requests) {
        std::unique_ptr<OutputFile> file;
        if (request.path == "-")
            file = std::make_unique<StandardOutput>(standardOutput);
        else
            file = std::make_unique<NamedFile>(request.path);
        files_.emplace_back(request.output, std::move(file));
    }
}

Outputs::~Outputs() = default;

OutputFile* Outputs::find(Output output)
{
    for (auto& [name, file] : files_)
        if (name == output)
            return file.get();
    return nullptr;
}

void Outputs::commitAll()
{
    for (auto& entry : files_)
        entry.second->commit();
}

} // namespace batch
