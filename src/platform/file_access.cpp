/*
 * Passes each request straight to one POSIX call and keeps no state; a path goes through as its
 * bytes, unconverted.
 */
#include "platform/file_access.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// The POSIX calls; file_access_windows.cpp has Windows's.
namespace platform {

std::filesystem::path pathFromText(const std::string& text)
{
    return std::filesystem::path(text);
}

std::string pathText(const std::filesystem::path& path)
{
    return path.string();
}

std::string genericPathText(const std::filesystem::path& path)
{
    return path.generic_string();
}

int openForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int folderWritable(const std::string& folder)
{
    // Creating a file in a folder takes both write and search permission, hence the two bits.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

bool isOpenStream(int descriptor)
{
    // Reading the descriptor's flags changes nothing and fails on a closed one.
    return ::fcntl(descriptor, F_GETFD) != -1;
}

bool isTerminal(int descriptor)
{
    return ::isatty(descriptor) == 1;
}

std::vector<std::string> programArguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void useBinaryStandardStreams() {}

} // namespace platform
