/*
 * Decodes images from bytes read into memory beforehand, a failed read becoming an empty array
 * that yields no image.
 */
#include "PictureFile.h"

#include "WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace harlo {
namespace {

QByteArray bytesOf(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = readWholeFile(file);
    return bytes ? QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())) : QByteArray();
}

} // namespace

QPixmap readPicture(const std::filesystem::path& file)
{
    QPixmap picture;
    const QByteArray bytes = bytesOf(file);
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    return picture;
}

QIcon readIcon(const std::filesystem::path& file)
{
    QByteArray bytes = bytesOf(file);
    // The buffer works on this array without copying it, so the array must outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QIcon icon;
    // The reader starts at the first image, so it reads before it jumps; an image that fails to
    // decode is left out.
    do {
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

} // namespace harlo
