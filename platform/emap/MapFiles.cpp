#include "platform/emap/MapFiles.h"

#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QFileInfo>
#include <QImageReader>

QString MapPicturePath(const QString& folder, const QByteArray& fileName)
{
    return JoinPath(folder, SanitizeFileNamePart(AnsiToWide(fileName)));
}

QString HostIconPath(const QString& iconFolder, const QString& name)
{
    return JoinPath(iconFolder, QStringLiteral("Host_") + SanitizeFileNamePart(name) + QStringLiteral(".ico"));
}

namespace {

bool WithinMapPictureSides(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxMapPictureSide &&
           size.height() <= kMaxMapPictureSide;
}

}  // namespace

MapPictureResult LoadMapPicture(const QString& path, QImage& out)
{
    out = QImage();
    const QFileInfo info(path);
    if (!info.isFile())
        return MapPictureResult::Missing;
    if (info.size() > kMaxMapPictureBytes)
        return MapPictureResult::TooLarge;
    QImageReader reader(path);
    // From the header; nothing is decoded yet. A header that gives no size, or a negative one
    // (a top-down bitmap), says nothing of what decoding allocates: refused.
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return MapPictureResult::Unreadable;
    if (!WithinMapPictureSides(size))
        return MapPictureResult::TooLarge;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return MapPictureResult::Unreadable;
    // The decoder may still have made a picture other than the header said.
    if (!WithinMapPictureSides(image.size()))
        return MapPictureResult::TooLarge;
    out = image.convertToFormat(QImage::Format_RGB32);
    return MapPictureResult::Loaded;
}
