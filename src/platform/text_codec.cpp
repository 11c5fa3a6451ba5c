/*
 * Converts between UTF-8 and UTF-16 byte strings, one character at a time. decodeOne checks and
 * reads a UTF-8 character, appendUtf8 writes one, and the public functions are loops around them.
 * Malformed input does not stop a conversion: U+FFFD takes its place and the loop goes on behind
 * it. A byte-order mark gets no special treatment and is converted like any other character.
 */
#include "platform/text_codec.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The caller must pass a code point up to U+10FFFF that is no surrogate; nothing is checked here.
// The lead byte holds the length and the top bits, each later byte six more: 0x20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character starting at bytes[i] and its length, or 0 when the bytes
// there do not form a well-formed UTF-8 character (overlong forms, surrogates
// and code points beyond U+10FFFF included).
int decodeOne(std::string_view bytes, std::size_t i, char32_t& code)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is malformed, and the loop below relies on this
    // check to stay inside the bytes.
    if (i + static_cast<std::size_t>(length) > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // minimum is the smallest code that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string sanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = decodeOne(bytes, i, code);
        if (length == 0) {
            appendUtf8(out, kReplacement);
            // Moves on by one byte, not by the length the lead byte announced, so that a good
            // character behind a broken one survives: E2 82 41 gives two U+FFFD and then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    const auto unit = [&](std::size_t k) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[k]);
        const auto second = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t code = unit(i);
        // A high surrogate needs a whole unit after it. When that unit is no low surrogate it is
        // not consumed, and the next round reads it as a character of its own.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half brings ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of 2 together with the loop's own passes over all four bytes.
                appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? kReplacement : code);
    }
    if (i < bytes.size())
        appendUtf8(out, kReplacement);
    return out;
}

std::string utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    out.reserve(text.size() * 2);
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        int length = decodeOne(text, i, code);
        if (length == 0) {
            // decodeOne may have left part of a character in code, so it is overwritten.
            code = kReplacement;
            length = 1;
        }
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            // Taking off 0x10000 leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600,
            // written as D83D and DE00.
            code -= 0x10000;
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

} // namespace platform
