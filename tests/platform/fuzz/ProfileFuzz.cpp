// Reads arbitrary bytes as a profile file: section names, every key of every section, then a
// write. The write must be read back and must leave every other section as it was.
#include "platform/win/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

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
    const QString target = QStringLiteral("ex");
    // By folded name: a name and the lines of the first section of that name.
    std::map<QString, std::pair<QString, QStringList>> before;
    for (const QString& section : GetPrivateProfileSectionNames(path)) {
        GetPrivateProfileString(section, QStringLiteral("State"), QStringLiteral("x"), path);
        GetPrivateProfileInt(section, QStringLiteral("Rect"), -1, path);
        before.emplace(section.toCaseFolded(), std::make_pair(section, GetPrivateProfileSection(section, path)));
    }
    const ProfileEncoding encoding = GetProfileFileEncoding(path);
    const QString value = QStringLiteral("1&2&3&4");
    if (!WritePrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), value, path))
        return 0;
    FlushPrivateProfileCache();
    if (GetPrivateProfileString(QStringLiteral("Ex"), QStringLiteral("Rect"), QString(), path) != value)
        std::abort();
    // A legacy file whose only invalid bytes the write replaced reads as UTF-8 from then on:
    // its other texts are compared only while the file reads in its old encoding.
    if (GetProfileFileEncoding(path) != encoding)
        return 0;
    for (const auto& [folded, section] : before)
        if (folded != target && GetPrivateProfileSection(section.first, path) != section.second)
            std::abort();
    return 0;
}
