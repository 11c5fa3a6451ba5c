#include "platform/text_lines.h"

#include "platform/errors.h"
#include "platform/save_file.h"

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

std::vector<std::string> TextLines::decode(const std::string& raw, TextEncoding* detected)
{
    QByteArray bytes = QByteArray::fromStdString(raw);
    TextEncoding encoding = TextEncoding::SystemCodePage;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8;
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        bytes.remove(0, 2);
    }
    if (detected)
        *detected = encoding;

    const QString text = decodeBody(bytes, encoding);
    std::vector<std::string> lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(text.mid(start, i - start).toStdString());
        if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A break after the last line adds no line; text after the last break is a line.
    if (start < length)
        lines.push_back(text.mid(start).toStdString());
    return lines;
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
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError("Cannot open file \"" + path + "\". " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError("Cannot read file \"" + path + "\". " + file.errorString().toStdString());
    lines = decode(bytes.toStdString(), &encoding_);
}

void TextLines::saveToFile(const std::string& path) const
{
    saveFileAtomically(path, encode(lines, encoding_));
}

} // namespace platform
