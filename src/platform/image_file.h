#pragma once
// Saving an image as a PNG file, whole or not at all, as every other output.
#include <QImage>

#include <string>

namespace platform {

// Throws AppError "Cannot create file ..." with the old file left as it was.
void saveImageAtomically(const std::string& path, const QImage& image);

} // namespace platform
