/*
 * Installs or removes the desktop entry that starts the program with the session.
 * RunStartupService works out the entry's path, then either deletes the file or quotes the
 * executable's path with QuoteExecArgument and writes the whole text. ConfigHome is the root of
 * the default paths.
 */
#include "platform/system/StartupService.h"

#include "platform/win/File.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// "$XDG_CONFIG_HOME", or "~/.config".
QString ConfigHome()
{
    const QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    return base.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : base;
}

}  // namespace

QString DefaultAutostartFolder()
{
    return ConfigHome() + QStringLiteral("/autostart");
}

QString StartupServiceConfigPath()
{
    return ConfigHome() + QStringLiteral("/OrvaZevirEvarada/ssconfig.ini");
}

QString AutostartEntryPath(const QString& folder)
{
    return (folder.isEmpty() ? DefaultAutostartFolder() : folder) + QStringLiteral("/OrvaZevirEvarada.desktop");
}

QString QuoteExecArgument(const QString& program)
{
    // The order matters: doubling the backslashes comes last so that it also covers those the loop
    // adds. The name a$b% becomes a\$b%, then a\$b%%, then a\\$b%%; a single backslash ends up as
    // four.
    QString quoted;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // '%' starts a field code in Exec values.
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // Each backslash is escaped once more by the string rules of the file format.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

bool RunStartupService(const QString& argument, const QString& program, const QString& folder)
{
    const QString entry = AutostartEntryPath(folder);
    if (argument == QStringLiteral("-u")) {
        // An entry that is already gone counts as removed.
        return !QFile::exists(entry) || QFile::remove(entry);
    }
    if (argument != QStringLiteral("-i"))
        return false;
    QString exe = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    // A line break would end the Exec value and let the rest of the path be read as further keys.
    if (exe.contains(u'\n') || exe.contains(u'\r'))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=OrvaZevirEvarada\nExec=") +
                         QuoteExecArgument(exe) + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    const QString dir = folder.isEmpty() ? DefaultAutostartFolder() : folder;
    return QDir().mkpath(dir) && AtomicWriteFile(entry, text.toUtf8(), 0644);
}
