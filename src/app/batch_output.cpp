#include "app/batch_output.h"

#include "platform/errors.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace batch {

namespace {

// Standard output: written as it comes; a write that fails (a full disk
// behind '>', a closed pipe) is an error, never a success.
class StandardOutput final : public OutputFile {
public:
    void write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(1, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                throw platform::AppError("Cannot write to standard output. " +
                                         std::generic_category().message(written < 0 ? errno : EIO));
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    void commit() override {}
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
                return a.option + " and " + b.option + " name the same file \"" + b.path +
                       "\"; each output needs a file of its own";
        }
    return std::nullopt;
}

Outputs::Outputs(const std::vector<OutputRequest>& requests)
{
    for (const OutputRequest& request : requests) {
        std::unique_ptr<OutputFile> file;
        if (request.path == "-")
            file = std::make_unique<StandardOutput>();
        else
            file = std::make_unique<NamedFile>(request.path);
        files_.emplace_back(request.option, std::move(file));
    }
}

Outputs::~Outputs() = default;

OutputFile* Outputs::find(const std::string& option)
{
    for (auto& [name, file] : files_)
        if (name == option)
            return file.get();
    return nullptr;
}

void Outputs::commitAll()
{
    for (auto& entry : files_)
        entry.second->commit();
}

} // namespace batch
