// Windows's side of save_file.h (save_file.cpp is the POSIX one): the same
// promises, through the wide-character calls so that any name works.
#include "platform/save_file.h"

#include "platform/atomic_save.h"
#include "platform/errors.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace platform {

namespace {

namespace fs = std::filesystem;
using atomic_save::cannotCreate;
using atomic_save::hiddenName;

// The errno closest to a Windows error, so that messages read as on Linux.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

// What is at the path: 0 nothing, 1 a regular file, 2 a folder, 3 anything
// else (a device such as NUL, a pipe).
int kindOf(const std::string& path)
{
    struct _stat64 info;
    if (::_wstat64(pathFromText(path).c_str(), &info) != 0)
        return 0;
    if (info.st_mode & _S_IFREG)
        return 1;
    return (info.st_mode & _S_IFDIR) ? 2 : 3;
}

// Opens a new file next to the target. Windows has no file without a name:
// a process that is killed leaves the hidden temporary file behind.
int createTemporary(const std::string& target, std::string& temporary)
{
    const fs::path where = pathFromText(target);
    const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = pathText(folder / pathFromText(hiddenName(pathText(where.filename()), random())));
        const int descriptor = ::_wopen(pathFromText(temporary).c_str(),
                                        _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// The volume and index that identify a file however it is named, or false.
bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity)
{
    const HANDLE file = ::CreateFileW(pathFromText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = ::GetFileInformationByHandle(file, &identity) != 0;
    ::CloseHandle(file);
    return known;
}

} // namespace

int writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const unsigned int piece = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), INT_MAX / 2));
        const int written = ::_write(descriptor, bytes.data(), piece);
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
    // Windows's symbolic links are rare and need privileges to make: the path
    // is the target.
    target_ = path_;
    const int kind = kindOf(target_);
    if (kind == 2)
        cannotCreate(path_, EISDIR);
    if (kind == 3) {
        descriptor_ = ::_wopen(pathFromText(target_).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        if (descriptor_ < 0)
            cannotCreate(path_, errno);
        return;
    }
    descriptor_ = createTemporary(target_, temporary_);
    if (descriptor_ < 0)
        cannotCreate(path_, errno);
}

AtomicFile::~AtomicFile()
{
    if (descriptor_ >= 0)
        ::_close(descriptor_);
    if (!committed_ && !temporary_.empty())
        ::_wunlink(pathFromText(temporary_).c_str());
}

void AtomicFile::commit()
{
    if (descriptor_ < 0 || committed_)
        cannotCreate(path_, EBADF);
    int error = 0;
    const bool replaces = !temporary_.empty();
    // Only bytes that reached the disk replace the old file.
    if (replaces && ::_commit(descriptor_) != 0)
        error = errno;
    if (::_close(descriptor_) != 0 && error == 0)
        error = errno;
    descriptor_ = -1;
    // One step from the old file to the new: readers see the one or the other.
    if (error == 0 && replaces &&
        !::MoveFileExW(pathFromText(temporary_).c_str(), pathFromText(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = errnoOf(::GetLastError());
    if (error != 0)
        cannotCreate(path_, error); // the destructor removes the temporary file
    committed_ = true;
}

void withdrawFile(const std::string& path)
{
    if (kindOf(path) != 1)
        return;
    if (::_wunlink(pathFromText(path).c_str()) != 0 && errno != ENOENT)
        throw AppError("Cannot remove file \"" + path + "\". " + std::generic_category().message(errno));
}

bool sameFile(const std::string& first, const std::string& second)
{
    // A file's index, not its stat (whose inode is always 0 on Windows).
    BY_HANDLE_FILE_INFORMATION a, b;
    const bool firstExists = fileIdentity(first, a);
    const bool secondExists = fileIdentity(second, b);
    if (firstExists && secondExists)
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
               a.nFileIndexLow == b.nFileIndexLow;
    if (firstExists != secondExists)
        return false;
    // Neither exists yet: the same name in the same folder, however reached,
    // in any case of letters (Windows's names ignore it).
    auto location = [](const std::string& path) {
        std::error_code error;
        const fs::path absolute = fs::absolute(pathFromText(path), error);
        if (error)
            return pathFromText(path).lexically_normal().wstring();
        const fs::path canonical = fs::weakly_canonical(absolute, error);
        std::wstring text = (error ? absolute.lexically_normal() : canonical).wstring();
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
        return text;
    };
    return location(first) == location(second);
}

} // namespace platform
