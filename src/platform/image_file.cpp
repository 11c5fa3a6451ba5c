/*
 * Encodes the image as PNG in memory first, so that saveFileAtomically gets all the bytes in one
 * piece.
 */
#include "platform/image_file.h"

#include "platform/save_file.h"

#include <QBuffer>
#include <QByteArray>

namespace platform {

void saveImageAtomically(const std::string& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    saveFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace platform
