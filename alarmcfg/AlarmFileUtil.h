#pragma once
// Small file utilities of the alarm settings and their callers.

#include <QString>

// Makes every missing directory of an absolute path. The last part is a directory too
// unless it holds a '.' (then it is a file name). False on the first failure, or when the
// path is not absolute.
bool CreateDirectoryPath(const QString& path);
// True when the text after the last '.' is "WAV" or "MP3" in any case.
bool IsAlarmSoundFile(const QString& path);
// Replaces each non-overlapping pair of backslashes by one; the number of replacements.
int CollapseDoubleBackslashes(QString& path);
