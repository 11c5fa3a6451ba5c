#pragma once
// The text encodings of the files the program reads and writes, converted to
// and from UTF-8 without a toolkit, so that mdof-batch needs none.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 as it is, each byte that does not belong to a well-formed character
// replaced by U+FFFD, as a text editor shows it.
std::string sanitizeUtf8(std::string_view bytes);
// UTF-16 in either byte order to UTF-8; an unpaired surrogate or an odd last
// byte becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);
// UTF-8 (well formed, as sanitizeUtf8 leaves it) to UTF-16 in either byte order.
std::string utf8ToUtf16(std::string_view text, bool bigEndian);

} // namespace platform
