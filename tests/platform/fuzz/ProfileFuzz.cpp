// Reads arbitrary bytes as a profile file: section names, every key of every section, a write.
#include "platform/win/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fuzz.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FlushPrivateProfileCache();
    const QStringList sections = GetPrivateProfileSectionNames(path);
    for (const QString& section : sections) {
        const QStringList lines = GetPrivateProfileSection(section, path);
        GetPrivateProfileString(section, QStringLiteral("State"), QStringLiteral("x"), path);
        GetPrivateProfileInt(section, QStringLiteral("Rect"), -1, path);
        (void)lines;
    }
    WritePrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), QStringLiteral("1&2&3&4"), path);
    GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), QString(), path);
    return 0;
}
