#pragma once
// The start-up service stand-in: "-i" installs an autostart entry that starts the program with
// the desktop session, "-u" removes it (an XDG autostart ".desktop" file).

#include <QString>

// "$XDG_CONFIG_HOME/autostart" (or "~/.config/autostart").
QString DefaultAutostartFolder();
// The entry's file in a folder.
QString AutostartEntryPath(const QString& folder = QString());
// Exec value of the entry for a program path, quoted as the desktop entry format asks.
QString QuoteExecArgument(const QString& program);
// The service's settings file "ssconfig.ini", per user: "$XDG_CONFIG_HOME/OrvaZevirEvarada/ssconfig.ini"
// (or under "~/.config"), never a shared system folder.
QString StartupServiceConfigPath();
// Runs the service with "-i" or "-u"; false for another argument or a failed write.
// `program` empty: the running executable; `folder` empty: the default folder.
bool RunStartupService(const QString& argument, const QString& program = QString(), const QString& folder = QString());
