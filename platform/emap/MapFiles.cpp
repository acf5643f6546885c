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

MapPictureResult LoadMapPicture(const QString& path, QImage& out)
{
    out = QImage();
    const QFileInfo info(path);
    if (!info.isFile())
        return MapPictureResult::Missing;
    if (info.size() > kMaxMapPictureBytes)
        return MapPictureResult::TooLarge;
    QImageReader reader(path);
    const QSize size = reader.size();  // from the header; nothing is decoded yet
    if (size.width() > kMaxMapPictureSide || size.height() > kMaxMapPictureSide)
        return MapPictureResult::TooLarge;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return MapPictureResult::Unreadable;
    out = image.convertToFormat(QImage::Format_RGB32);
    return MapPictureResult::Loaded;
}
