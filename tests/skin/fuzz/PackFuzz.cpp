// Fuzz target of the skin bitmap pack reader: any bytes as a pack file.
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bmp.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    SkinBitmapStore store;
    SkinPackReport report;
    LoadSkinPack(path, store, &report);
    if (report.opened && report.stopOffset > size)
        __builtin_trap();
    return 0;
}
