#include "platform/text_codec.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

// The codecs mdof-batch reads and writes files with agree with the toolkit's,
// which the window used before, on the texts files hold.
TEST(TextCodec, AgreesWithTheToolkitOnWellFormedText)
{
    const std::string texts[] = {"", "plain ASCII 1.5e-3\r\n", "楼层 阻尼比 0,05", "Zürich ± 5 °C",
                                 "emoji \xF0\x9F\x98\x80 beyond the basic plane", std::string("nul\0inside", 10)};
    for (const std::string& text : texts) {
        EXPECT_EQ(platform::sanitizeUtf8(text), text);
        const QString reference = QString::fromStdString(text);
        for (const bool bigEndian : {false, true}) {
            QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
            const QByteArray utf16 = encoder(reference);
            EXPECT_EQ(platform::utf8ToUtf16(text, bigEndian), utf16.toStdString()) << text;
            EXPECT_EQ(platform::utf16ToUtf8(utf16.toStdString(), bigEndian), text) << text;
        }
    }
}

TEST(TextCodec, MalformedBytesBecomeReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"a\xFF" "b", "a" + replacement + "b"},                  // never a UTF-8 byte
        {"\xC3", replacement},                                   // cut short at the end
        {"\xC0\xAF", replacement + replacement},                 // overlong '/'
        {"\xED\xA0\x80", replacement + replacement + replacement}, // a surrogate
        {"caf\xE9", "caf" + replacement},                        // Latin-1 é
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::sanitizeUtf8(c.bytes), c.expected);
    EXPECT_EQ(platform::utf16ToUtf8(std::string("\x00\xD8" "A", 3), false), replacement + replacement);
}
