// Any bytes as a map picture from the server, read as the map control reads its pictures:
// a picture is refused or loaded within the limits, never decoded past them.
#include "platform/emap/MapFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QImage image;
    const MapPictureResult result = LoadMapPicture(path, image);
    if (result == MapPictureResult::Loaded) {
        if (image.isNull() || image.width() > kMaxMapPictureSide || image.height() > kMaxMapPictureSide)
            __builtin_trap();  // a loaded picture is within the limits
    } else if (!image.isNull()) {
        __builtin_trap();  // a refused picture leaves nothing behind
    }
    return 0;
}
