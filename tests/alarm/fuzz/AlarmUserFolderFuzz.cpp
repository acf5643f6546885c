// Fuzz target of the user folders under "Alarm" as the alarm search lists them: any bytes
// read (as UTF-8) once as a folder name found on disk and once as a user name. A folder stands
// for a user only when that user escapes back to it, and a user's folder that was not
// shortened gives that user back.
#include "alarm/SearchAlarmDlg.h"
#include "platform/win/Paths.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString shown = AlarmUserOfFolder(text);
    if (shown != text && SanitizeFileNamePart(shown) != text)
        std::abort();

    if (text.isEmpty())
        return 0;
    const QString folder = SanitizeFileNamePart(text);
    if (folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\')) || folder == QLatin1String(".") ||
        folder == QLatin1String(".."))
        std::abort();
    if (!folder.contains(QLatin1String("%~")) && AlarmUserOfFolder(folder) != text)
        std::abort();
    return 0;
}
