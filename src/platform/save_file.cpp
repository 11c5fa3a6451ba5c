#include "platform/save_file.h"

#include "platform/errors.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotCreate(const std::string& path, int error)
{
    throw AppError("Cannot create file \"" + path + "\". " + std::generic_category().message(error));
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link), whether or not that file exists yet. Returns 0 or the errno.
int resolveLinks(const std::string& path, std::string& target)
{
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current.string();
            return 0;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(current, error);
        if (error)
            return error.value();
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return ELOOP;
}

// Every byte or the errno of the write that failed; a short write is retried
// so that only a real failure (a full disk, a closed pipe) ends it.
int writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A device or a FIFO is its own output: it is opened and written, never
// created or renamed over.
void writeDirectly(const std::string& path, const std::string& target, std::string_view bytes)
{
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        cannotCreate(path, errno);
    int error = writeAll(descriptor, bytes);
    if (::close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        cannotCreate(path, error);
}

// Opens a new file next to the target, readable and writable as the
// process's umask allows, the way a plain create would make the target.
int createTemporary(const std::string& target, std::string& temporary)
{
    const fs::path where(target);
    const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (folder / ("." + where.filename().string() + "." + std::to_string(random() % 1000000000) +
                               ".tmp"))
                        .string();
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void saveFileAtomically(const std::string& path, std::string_view bytes)
{
    std::string target;
    if (const int error = resolveLinks(path, target); error != 0)
        cannotCreate(path, error);
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        writeDirectly(path, target, bytes);
        return;
    }

    std::string temporary;
    const int descriptor = createTemporary(target, temporary);
    if (descriptor < 0)
        cannotCreate(path, errno);
    int error = 0;
    // The new file takes the old one's permissions; only then its bytes, and
    // only bytes that reached the disk replace the old file.
    if (exists && ::fchmod(descriptor, existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = writeAll(descriptor, bytes);
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        cannotCreate(path, error);
    }
}

bool sameFile(const std::string& first, const std::string& second)
{
    struct stat a, b;
    const bool firstExists = ::stat(first.c_str(), &a) == 0;
    const bool secondExists = ::stat(second.c_str(), &b) == 0;
    if (firstExists && secondExists)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (firstExists != secondExists)
        return false;
    // Neither exists yet: the same name in the same folder, however reached.
    auto location = [](const std::string& path) {
        std::string target;
        if (resolveLinks(path, target) != 0)
            target = path;
        std::error_code error;
        const fs::path absolute = fs::absolute(target, error);
        if (error)
            return fs::path(target).lexically_normal();
        const fs::path canonical = fs::weakly_canonical(absolute, error);
        return error ? absolute.lexically_normal() : canonical;
    };
    return location(first) == location(second);
}

} // namespace platform
