#pragma once
// The system's calls the layers above need for files, folders and the
// process's streams, one function each, so that no layer above platform/
// calls the system itself. Paths are the program's UTF-8 texts on every
// system; on Windows they become UTF-16 here.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// A path from the program's UTF-8 text, and the text of a path. On Linux a
// path is its bytes; on Windows the text is converted from and to UTF-16, so
// that a name with any character reaches the system as written.
std::filesystem::path pathFromText(const std::string& text);
std::string pathText(const std::filesystem::path& path);
// The same with '/' between the names on every system, for a path kept in a file.
std::string genericPathText(const std::filesystem::path& path);

// Opens an existing file for reading its bytes as they are (binary, not
// inherited by child processes). Returns the descriptor, or -1 with errno.
int openForReading(const std::string& path);

// 0 when the process may create files in the folder, or the errno why not.
int folderWritable(const std::string& folder);

// Whether the descriptor is one of the process's open streams.
bool isOpenStream(int descriptor);
// Whether the descriptor is a terminal (a console on Windows).
bool isTerminal(int descriptor);

// The program's arguments in UTF-8: argv as it is on Linux; on Windows the
// command line as the user typed it (UTF-16), whatever the code page.
std::vector<std::string> programArguments(int argc, char* argv[]);

// Standard output and standard error carry the program's bytes as they are:
// nothing to do on Linux; on Windows no LF becomes CR LF, and a console shows
// UTF-8 and takes the progress line's escape sequence.
void useBinaryStandardStreams();

} // namespace platform
