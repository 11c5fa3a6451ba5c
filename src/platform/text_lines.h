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
    // when it has one, through saveFileAtomically: a failed save leaves an
    // existing file as it was. Throws AppError naming the file and the reason.
    void saveToFile(const std::string& path) const;

    // Decoding and line splitting of a file's bytes, without the file.
    static std::vector<std::string> decode(const std::string& bytes, TextEncoding* detected = nullptr);
    // The text as UTF-8, byte-order mark removed, line breaks kept: for a
    // reader that walks the lines of a long file with a LineSplitter instead
    // of copying each one.
    static std::string decodeText(std::string bytes, TextEncoding* detected = nullptr);
    // A file's bytes. Throws AppError naming the file and the system's reason.
    // The most an input file may hold; a larger one, or a stream that never
    // ends, is refused once this much has been read.
    static constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;
    static std::string readBytes(const std::string& path);
    static std::string encode(const std::vector<std::string>& lines, TextEncoding encoding);

private:
    TextEncoding encoding_ = TextEncoding::SystemCodePage;
};

// The lines of a text one after another, as views into it. Breaks are CR LF,
// CR or LF; a break after the last line adds no line.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : text_(text) {}
    bool next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t position_ = 0;
    // Where the next LF is, once searched: a file of CR breaks alone must not
    // be searched to its end for every line.
    std::size_t lineFeed_ = 0;
    bool lineFeedKnown_ = false;
};

} // namespace platform
