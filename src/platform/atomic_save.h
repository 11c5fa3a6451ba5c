#pragma once
// What the two systems' atomic saves (save_file.cpp for POSIX,
// save_file_windows.cpp for Windows) share: the refusal and the name of the
// hidden temporary file beside the target.
#include <cstdint>
#include <string>

namespace platform::atomic_save {

// "Cannot create file "PATH". REASON", the reason from the errno.
[[noreturn]] void cannotCreate(const std::string& path, int error);

// The hidden name of a temporary file next to `name`: ".NAME.NNNNNNNNN.tmp",
// with NAME cut short where the whole would pass the usual limit of 255
// bytes for a name, so that a target whose own name is legal never fails for
// its temporary's.
std::string hiddenName(const std::string& name, std::uint64_t random);

} // namespace platform::atomic_save
