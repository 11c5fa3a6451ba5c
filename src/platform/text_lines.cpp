#include "platform/text_lines.h"

#include "platform/errors.h"
#include "platform/save_file.h"

#include <algorithm>
#include <string_view>

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

QString decodeBody(const QByteArray& bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Utf16LE: {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes);
    }
    case TextEncoding::Utf16BE: {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes);
    }
    case TextEncoding::SystemCodePage:
        break;
    }
    QStringDecoder decoder(QStringConverter::System);
    return decoder(bytes);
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
    return decodeBody(QByteArray::fromStdString(bytes), encoding).toStdString();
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
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError("Cannot open file \"" + path + "\". " + file.errorString().toStdString());
    // Straight into the string that is returned: a second buffer of a long
    // record costs as much as parsing it.
    std::string bytes(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)), '\0');
    const qint64 count = file.read(bytes.data(), static_cast<qint64>(bytes.size()));
    if (count >= 0) {
        bytes.resize(static_cast<std::size_t>(count));
        bytes += file.readAll().toStdString(); // what a growing file or a device adds
    }
    if (count < 0 || file.error() != QFileDevice::NoError)
        throw AppError("Cannot read file \"" + path + "\". " + file.errorString().toStdString());
    return bytes;
}

std::string TextLines::encode(const std::vector<std::string>& lines, TextEncoding encoding)
{
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line);
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes;
    switch (encoding) {
    case TextEncoding::Utf8:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        bytes = QByteArray("\xFF\xFE") + QByteArray(encoder(text));
        break;
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        bytes = QByteArray("\xFE\xFF") + QByteArray(encoder(text));
        break;
    }
    case TextEncoding::SystemCodePage: {
        QStringEncoder encoder(QStringConverter::System);
        bytes = encoder(text);
        break;
    }
    }
    return bytes.toStdString();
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
