#include "platform/text_lines.h"

#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/save_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <string_view>

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The system code page of a Unix desktop is UTF-8.
std::string decodeBody(std::string_view bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return utf16ToUtf8(bytes, false);
    case TextEncoding::Utf16BE:
        return utf16ToUtf8(bytes, true);
    case TextEncoding::Utf8:
    case TextEncoding::SystemCodePage:
        break;
    }
    return sanitizeUtf8(bytes);
}

} // namespace

std::string TextLines::decodeText(std::string bytes, TextEncoding* detected)
{
    TextEncoding encoding = TextEncoding::SystemCodePage;
    std::size_t markLength = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8;
        markLength = 3;
    } else if (bytes.starts_with("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        markLength = 2;
    } else if (bytes.starts_with("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        markLength = 2;
    }
    if (detected)
        *detected = encoding;
    bytes.erase(0, markLength);

    // ASCII reads the same in UTF-8 and every code page the program meets, so
    // it stays as it is: a record of 100,000 lines would otherwise make a
    // round trip through UTF-16.
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE &&
        std::all_of(bytes.cbegin(), bytes.cend(), isAscii))
        return bytes;
    return decodeBody(bytes, encoding);
}

bool LineSplitter::next(std::string_view& line)
{
    if (position_ >= text_.size())
        return false;
    if (!lineFeedKnown_ || lineFeed_ < position_) {
        const std::size_t found = text_.find('\n', position_);
        lineFeed_ = found == std::string_view::npos ? text_.size() : found;
        lineFeedKnown_ = true;
    }
    const std::size_t carriageReturn = text_.substr(position_, lineFeed_ - position_).find('\r');
    if (carriageReturn != std::string_view::npos) {
        const std::size_t end = position_ + carriageReturn;
        line = text_.substr(position_, end - position_);
        position_ = end + 1 == lineFeed_ ? end + 2 : end + 1; // CR LF is one break
    } else {
        line = text_.substr(position_, lineFeed_ - position_);
        position_ = lineFeed_ + 1;
    }
    return true;
}

std::vector<std::string> TextLines::decode(const std::string& raw, TextEncoding* detected)
{
    // CR and LF are never part of a multi-byte UTF-8 character, so the split
    // works on the converted text.
    const std::string text = decodeText(raw, detected);
    std::vector<std::string> lines;
    // One allocation for the list: growing it would move every line again.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    LineSplitter splitter(text);
    for (std::string_view line; splitter.next(line);)
        lines.emplace_back(line);
    return lines;
}

std::string TextLines::readBytes(const std::string& path)
{
    const int descriptor = openForReading(path);
    if (descriptor < 0)
        throw AppError("Cannot open file \"" + path + "\". " + std::generic_category().message(errno));
    struct stat info;
    std::string bytes;
    // Straight into the string that is returned: a second buffer of a long
    // record costs as much as parsing it.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), kMaxInputBytes));
    std::size_t used = 0;
    int error = 0;
    char probe[1];
    while (true) {
        // The string never grows past the limit (its capacity doubles as it grows,
        // so a limit of 256 MiB keeps it at 256 MiB); a read at the limit probes
        // for one more byte.
        if (bytes.size() - used < 65536 && bytes.size() < kMaxInputBytes)
            bytes.resize(std::min(used + std::max<std::size_t>(65536, bytes.capacity() - used), kMaxInputBytes));
        const bool atLimit = used == bytes.size();
        const ssize_t count = atLimit ? ::read(descriptor, probe, sizeof probe)
                                      : ::read(descriptor, bytes.data() + used, bytes.size() - used);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            break;
        }
        if (count == 0)
            break;
        // An input that never ends (/dev/zero, an endless FIFO) stops here, with memory bounded.
        if (atLimit) {
            ::close(descriptor);
            throw AppError("Cannot read file \"" + path + "\": it holds more than " +
                           std::to_string(kMaxInputBytes >> 20) +
                           " MiB, the most an input of the program may hold (is it a stream that never ends?).");
        }
        used += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    if (error != 0)
        throw AppError("Cannot read file \"" + path + "\". " + std::generic_category().message(error));
    bytes.resize(used);
    return bytes;
}

std::string TextLines::encode(const std::vector<std::string>& lines, TextEncoding encoding)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF" + sanitizeUtf8(text);
    case TextEncoding::Utf16LE:
        return "\xFF\xFE" + utf8ToUtf16(text, false);
    case TextEncoding::Utf16BE:
        return "\xFE\xFF" + utf8ToUtf16(text, true);
    case TextEncoding::SystemCodePage:
        break;
    }
    return sanitizeUtf8(text);
}

void TextLines::loadFromFile(const std::string& path)
{
    lines = decode(readBytes(path), &encoding_);
}

void TextLines::saveToFile(const std::string& path) const
{
    saveFileAtomically(path, encode(lines, encoding_));
}

} // namespace platform
