/*
 * Walks the text byte by byte, counting characters as it copies or escapes them, and stops at the
 * limit; an escaped control character counts as one.
 */
#include "platform/message_quote.h"

namespace platform {

std::string quoteForMessage(std::string_view text, std::size_t maxCharacters)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string quoted = "'";
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A UTF-8 continuation byte belongs to the character before it, so a
        // cut never splits a character.
        const bool continuation = (byte & 0xC0) == 0x80;
        // The count is compared before it grows: with a limit of 3, "abcd" stops at the d and
        // gives 'abc...'.
        if (!continuation && characters++ == maxCharacters)
            break;
        switch (byte) {
        case '\t':
            quoted += "\\t";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\n':
            quoted += "\\n";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                quoted += "\\x";
                quoted += hexDigits[byte >> 4];
                quoted += hexDigits[byte & 0x0F];
            } else {
                quoted += static_cast<char>(byte);
            }
        }
    }
    // Bytes are left over after a cut alone, so a text of exactly the limit gets no dots.
    if (i < text.size())
        quoted += "...";
    quoted += '\'';
    return quoted;
}

} // namespace platform
