#include "platform/save_file.h"

#include "platform/atomic_save.h"
#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;
using atomic_save::cannotCreate;
using atomic_save::hiddenName;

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

// Opens a new file next to the target, readable and writable as the
// process's umask allows, the way a plain create would make the target.
int createTemporary(const std::string& target, std::string& temporary)
{
    const fs::path where(target);
    const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (folder / hiddenName(where.filename().string(), random())).string();
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// Opens a file with no name in the target's folder (Linux's O_TMPFILE): it
// vanishes with the process however that ends, even by SIGKILL, until
// linkUnnamed gives it a name. -1 with errno where the system or the file
// system has no such files.
int createUnnamed(const std::string& target)
{
#ifdef O_TMPFILE
    const fs::path where(target);
    const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)target;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the unnamed file a hidden name next to the target, for the rename
// that puts it in place. Returns 0 or the errno.
int linkUnnamed(int descriptor, const std::string& target, std::string& named)
{
    const fs::path where(target);
    const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = (folder / hiddenName(where.filename().string(), random())).string();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

} // namespace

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

AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    if (const int error = resolveLinks(path_, target_); error != 0)
        cannotCreate(path_, error);
    struct stat existing;
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor_ < 0)
            cannotCreate(path_, errno);
        return;
    }
    // An unnamed file where the system has them, so nothing is left however
    // the process ends; a hidden named one elsewhere.
    descriptor_ = createUnnamed(target_);
    unnamed_ = descriptor_ >= 0;
    if (!unnamed_)
        descriptor_ = createTemporary(target_, temporary_);
    if (descriptor_ < 0)
        cannotCreate(path_, errno);
    // The new file takes the old one's permissions.
    if (exists && ::fchmod(descriptor_, existing.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(descriptor_);
        if (!unnamed_)
            ::unlink(temporary_.c_str());
        descriptor_ = -1;
        cannotCreate(path_, error);
    }
}

AtomicFile::~AtomicFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void AtomicFile::commit()
{
    if (descriptor_ < 0 || committed_)
        cannotCreate(path_, EBADF);
    int error = 0;
    const bool replaces = unnamed_ || !temporary_.empty();
    // Only bytes that reached the disk replace the old file.
    if (replaces && ::fsync(descriptor_) != 0)
        error = errno;
    if (error == 0 && unnamed_)
        error = linkUnnamed(descriptor_, target_, temporary_);
    if (::close(descriptor_) != 0 && error == 0 && errno != EINTR)
        error = errno;
    descriptor_ = -1;
    if (error == 0 && replaces && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        // A named temporary is removed by the destructor; a linked unnamed one here.
        if (unnamed_ && !temporary_.empty()) {
            ::unlink(temporary_.c_str());
            temporary_.clear();
        }
        cannotCreate(path_, error);
    }
    committed_ = true;
}

void withdrawFile(const std::string& path)
{
    std::string target;
    struct stat info;
    if (resolveLinks(path, target) != 0 || ::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if (::unlink(target.c_str()) != 0 && errno != ENOENT)
        throw AppError("Cannot remove file \"" + path + "\". " + std::generic_category().message(errno));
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
