#pragma once
// Where a long text goes as it is made: a file, standard output, a string.
// Writers hand it whole lines in pieces, so nothing needs the whole text at once.
#include <string>
#include <string_view>

namespace platform {

class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(std::string_view text) = 0;
};

// Collects the whole text in one string.
class StringSink final : public TextSink {
public:
    std::string text;
    void write(std::string_view piece) override { text.append(piece); }
};

} // namespace platform
