#include "platform/text_lines.h"

#include "platform/errors.h"

#include <algorithm>
#include <string_view>

#include <QFile>
#include <QSaveFile>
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

std::vector<std::string_view> TextLines::splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // One allocation for the list: growing it would move every line again.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A break after the last line adds no line; text after the last break is a line.
    if (start < length)
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> TextLines::decode(const std::string& raw, TextEncoding* detected)
{
    // CR and LF are never part of a multi-byte UTF-8 character, so the split
    // works on the converted text.
    const std::string text = decodeText(raw, detected);
    const std::vector<std::string_view> views = splitLines(text);
    return std::vector<std::string>(views.begin(), views.end());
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
    QSaveFile file(QString::fromStdString(path));
    const std::string bytes = encode(lines, encoding_);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError("Cannot create file \"" + path + "\". " + file.errorString().toStdString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw AppError("Cannot create file \"" + path + "\". " + file.errorString().toStdString());
}

} // namespace platform
