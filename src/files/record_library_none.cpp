// The record library where the build has no SQLite (the Windows cross build).
#include "files/record_library.h"

namespace files {

struct RecordLibrary::Database {};

RecordLibrary::RecordLibrary(const std::string& path, const std::vector<double>&)
{
    throw LibraryError("\"" + path +
                       "\": this build has no SQLite; the record library needs mdof-batch for Linux");
}

RecordLibrary::~RecordLibrary() = default;

const std::vector<double>& RecordLibrary::periods() const { return periods_; }
std::optional<std::string> RecordLibrary::hashOf(const std::string&) const { return std::nullopt; }
void RecordLibrary::put(const std::vector<LibraryRecord>&) {}
std::vector<LibraryRecord> RecordLibrary::records() const { return {}; }
std::vector<std::string> RecordLibrary::paths() const { return {}; }
int RecordLibrary::remove(const std::string&) { return 0; }
int RecordLibrary::merge(const std::string&) { return 0; }

} // namespace files
