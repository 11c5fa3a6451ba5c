#include "platform/atomic_save.h"

#include "platform/errors.h"
#include "platform/save_file.h"

#include <algorithm>
#include <system_error>

namespace platform {

namespace atomic_save {

void cannotCreate(const std::string& path, int error)
{
    throw AppError("Cannot create file \"" + path + "\". " + std::generic_category().message(error));
}

std::string hiddenName(const std::string& name, std::uint64_t random)
{
    constexpr std::size_t kMostNameBytes = 255, kAdded = 1 + 1 + 9 + 4; // ".", ".", digits, ".tmp"
    std::string kept = name.substr(0, std::min(name.size(), kMostNameBytes - kAdded));
    // Never half a UTF-8 character.
    while (!kept.empty() && kept.size() < name.size() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
        kept.pop_back();
    return "." + kept + "." + std::to_string(random % 1000000000) + ".tmp";
}

} // namespace atomic_save

void AtomicFile::write(std::string_view bytes)
{
    if (descriptor_ < 0 || committed_)
        atomic_save::cannotCreate(path_, EBADF);
    if (const int error = writeAll(descriptor_, bytes); error != 0)
        atomic_save::cannotCreate(path_, error);
}

void saveFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace platform
