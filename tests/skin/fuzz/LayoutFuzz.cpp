// Fuzz target of the skin layout-file reader: any bytes as a layout file, read as the loader
// reads it (sizes, rectangles, colours, names).
#include "platform/win/Profile.h"
#include "skin/SkinLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz_config.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FlushPrivateProfileCache();
    ReadSkinMainWindowSize(path);
    ReadSkinString(skinlayout::kMainSettings, skinlayout::kBackImageUp, path);
    for (const QString& section : GetPrivateProfileSectionNames(path)) {
        for (const QString& entry : GetPrivateProfileSection(section, path)) {
            const QString key = entry.section(QLatin1Char('='), 0, 0);
            const QString name = key.section(QLatin1Char('_'), 0, 0);
            ReadSkinControlRect(name, section, path);
            ReadSkinTextColor(name, section, path);
            ReadSkinTipText(name, section, path);
            const QString value = entry.section(QLatin1Char('='), 1);
            ParseSkinRect(value);
            ParseSkinColor(value);
            ParseSkinSize(value);
        }
    }
    return 0;
}
