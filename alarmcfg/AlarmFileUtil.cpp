/*
 * Prepares folders and recognises sound files for the alarm settings. CreateDirectoryPath() cleans
 * its own copy of the path first and from then on looks only for '/', making the directories from
 * the root downwards, since mkdir() adds one level at a time.
 */
#include "alarmcfg/AlarmFileUtil.h"

#include "platform/win/Paths.h"

#include <QDir>
#include <QFileInfo>

bool CreateDirectoryPath(const QString& path)
{
    QString work = path;
    CollapseDoubleBackslashes(work);
    work = NormalizePath(work);
    if (work.size() > 1 && work.endsWith(QLatin1Char('/')))
        work.chop(1);
    // Absolute: "/..." here, or a drive part "X:/" after the first character.
    int rootEnd = -1;
    if (work.startsWith(QLatin1Char('/')))
        rootEnd = 0;
    else if (work.indexOf(QLatin1String(":/")) >= 1)
        rootEnd = int(work.indexOf(QLatin1String(":/"))) + 1;
    if (rootEnd < 0)
        return false;
    QDir dir;
    // The search starts behind the root, so the root itself is never made: for "C:/a/b" rootEnd is
    // 2, the loop makes "C:/a", and the last part "b" is left to the step below.
    for (int sep = int(work.indexOf(QLatin1Char('/'), rootEnd + 1)); sep > 0;
         sep = int(work.indexOf(QLatin1Char('/'), sep + 1))) {
        const QString prefix = work.left(sep);
        if (!QFileInfo::exists(prefix) && !dir.mkdir(prefix))
            return false;
    }
    const int last = int(work.lastIndexOf(QLatin1Char('/')));
    const QString lastPart = work.mid(last + 1);
    if (!lastPart.isEmpty() && !lastPart.contains(QLatin1Char('.')) && !QFileInfo::exists(work)
        && !dir.mkdir(work))
        return false;
    return true;
}

bool IsAlarmSoundFile(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = path.mid(dot + 1).toUpper();
    return ext == QLatin1String("WAV") || ext == QLatin1String("MP3");
}

int CollapseDoubleBackslashes(QString& path)
{
    QString out;
    out.reserve(path.size());
    int replaced = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        out.append(path[i]);
        if (path[i] == QLatin1Char('\\') && i + 1 < path.size() && path[i + 1] == QLatin1Char('\\')) {
            // Skips the partner of the pair just copied, so three backslashes become two with a
            // count of 1, and four become two with a count of 2.
            ++i;
            ++replaced;
        }
    }
    path = out;
    return replaced;
}
