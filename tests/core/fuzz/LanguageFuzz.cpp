// Fuzz target of the language files: any bytes as "Language/<name>.ini", every key of its
// "String" section and a few others translated.
#include "core/InitLanguage.h"
#include "platform/win/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const bool made = QDir(dir.path()).mkpath(QStringLiteral("Language"));
    if (!made)
        return 0;
    const QString path = dir.filePath(QStringLiteral("Language/Fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FlushPrivateProfileCache();
    CInitLanguage language;
    language.Initialize(dir.path() + QLatin1Char('/'));
    language.SetLanguageName(QStringLiteral("Fuzz"));
    for (const QString& entry : GetPrivateProfileSection(QStringLiteral("String"), path)) {
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        const QString text = language.TranslateText(key);
        if (text.isEmpty() && !key.trimmed().isEmpty())
            __builtin_trap();  // a key always translates to something: its value or itself
    }
    for (const char* key : {"", "System Prompt", "=", "[String]", "Success"})
        language.TranslateText(QString::fromLatin1(key));
    language.LanguageCode();
    return 0;
}
