// Fuzz target of the alarm search's day-file match: any bytes give a user, two servers, a file
// name and a day (lines of UTF-8). The file the log writes for a user and server is the one
// the search of that user's folder and server reads on that day, on no other day, and under
// no other server's prefix.
#include "alarm/AlarmLogRecord.h"
#include "alarm/AlarmRecordSearch.h"
#include "platform/win/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString Part(const QList<QByteArray>& parts, int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    const QString user = Part(parts, 0);
    const QString server = Part(parts, 1);
    const QString otherServer = Part(parts, 2);
    const QString fileName = Part(parts, 3);
    const QString day = Part(parts, 4);

    // Any name, prefix and day: a match starts with the prefix and holds the day.
    if (IsAlarmLogFileOfDay(fileName, user, day) && (!fileName.startsWith(user) || !fileName.contains(day)))
        std::abort();

    const QString folder = SanitizeFileNamePart(user);

    // 2011-05-03 10:00:05, local time.
    const std::int64_t appear = 1304388005;
    const QString date = FormatAlarmLogDate(appear);
    const QString written = AlarmLogFilePath(server, user, appear);
    if (written.isEmpty())
        return 0;   // a path too long for its field is never written
    const QString name = QFileInfo(written).fileName();
    if (QFileInfo(written).path() != QDir::cleanPath(AlarmLogFolderOfName(folder)))
        std::abort();
    if (!IsAlarmLogFileOfDay(name, AlarmLogFilePrefixOfFolder(server, folder), date))
        std::abort();
    if (IsAlarmLogFileOfDay(name, AlarmLogFilePrefixOfFolder(server, folder), FormatAlarmLogDate(appear + 86400)))
        std::abort();
    const bool sameServer = SanitizeFileNamePart(otherServer, QStringLiteral("_")) == SanitizeFileNamePart(server, QStringLiteral("_"));
    if (IsAlarmLogFileOfDay(name, AlarmLogFilePrefixOfFolder(otherServer, folder), date) != sameServer)
        std::abort();
    return 0;
}
