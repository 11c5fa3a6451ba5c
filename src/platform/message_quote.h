#pragma once
// A text from a file or an input box, as an error message quotes it.
#include <string>
#include <string_view>

namespace platform {

// The text in single quotes, cut after `maxCharacters` characters (marked
// "...") and with control characters escaped (\t, \r, \n, \xNN), so that a
// huge line or a binary file cannot flood or cut the message.
std::string quoteForMessage(std::string_view text, std::size_t maxCharacters = 80);

} // namespace platform
