#pragma once
// A list of text lines read from and written to files, as the model file,
// the results file and the ground-motion record use it: byte-order-mark
// detection, line breaks CR LF, CR or LF, and the encoding of the last read
// file remembered for the next write.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextEncoding { SystemCodePage, Utf8, Utf16LE, Utf16BE };

class TextLines {
public:
    std::vector<std::string> lines; // UTF-8

    // The encoding the next save uses: that of the last file read.
    TextEncoding encoding() const { return encoding_; }

    // Replaces the lines with the file's. Throws AppError naming the file and
    // the system's reason when it cannot be read.
    void loadFromFile(const std::string& path);
    // Writes every line with CR LF, in encoding(), with its byte-order mark
    // when it has one. The target is replaced atomically: a failed save
    // leaves an existing file as it was. Throws AppError naming the file.
    void saveToFile(const std::string& path) const;

    // Decoding and line splitting of a file's bytes, without the file.
    static std::vector<std::string> decode(const std::string& bytes, TextEncoding* detected = nullptr);
    // The same in two steps, for a reader that takes the lines of a long file
    // as views instead of copies: the text as UTF-8, byte-order mark removed,
    // line breaks kept; then its lines as views into it.
    static std::string decodeText(std::string bytes, TextEncoding* detected = nullptr);
    static std::vector<std::string_view> splitLines(std::string_view text);
    // A file's bytes. Throws AppError naming the file and the system's reason.
    static std::string readBytes(const std::string& path);
    static std::string encode(const std::vector<std::string>& lines, TextEncoding encoding);

private:
    TextEncoding encoding_ = TextEncoding::SystemCodePage;
};

} // namespace platform
