#include "platform/file_access.h"

#include <cerrno>

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

// Windows's calls, the wide-character ones with paths in UTF-16; file_access.cpp has the POSIX ones.
namespace platform {

std::filesystem::path pathFromText(const std::string& text)
{
    // std::filesystem reads a char string in the C library's code page; a
    // char8_t one is UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string genericPathText(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

int openForReading(const std::string& path)
{
    return ::_wopen(pathFromText(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int folderWritable(const std::string& folder)
{
    // Windows keeps the permission in the folder's access list, which only an
    // attempt answers; the read-only attribute of a folder means nothing.
    const DWORD attributes = ::GetFileAttributesW(pathFromText(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ENOENT;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

bool isOpenStream(int descriptor)
{
    return ::_get_osfhandle(descriptor) != -1;
}

bool isTerminal(int descriptor)
{
    return ::_isatty(descriptor) != 0;
}

std::vector<std::string> programArguments(int argc, char* argv[])
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
        if (bytes > 1)
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), bytes, nullptr, nullptr);
        arguments.push_back(std::move(text));
    }
    ::LocalFree(wide);
    return arguments;
}

void useBinaryStandardStreams()
{
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    // The progress line clears itself with a terminal's escape sequence, which
    // a console (Windows 10 on) understands once asked to.
    const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && ::GetConsoleMode(console, &mode))
        ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

} // namespace platform
