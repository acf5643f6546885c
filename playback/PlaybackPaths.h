#pragma once
// Where the remote playback page writes: captured pictures and local recordings of the played
// stream lie in a day folder ("%Y%m%d") below the user's folder in the picture or recording
// folder of the local settings, named after the department, device and channel and the time.

#include <QString>

#include <cstdint>

enum class PlaybackPathResult { Ok, NoFolder, NoName, TooLong };

struct PlaybackPath {
    PlaybackPathResult result = PlaybackPathResult::NoName;
    QString path;
};

// The day folder of `moment` below base/user, created when missing (a relative base lies in the
// program folder); empty when it cannot be made. The user's name is escaped as a file name.
QString MakePlaybackDayFolder(const QString& base, const QString& user, std::int64_t moment);
// The full path of a file of the device's channel at `moment` (local time) in base/user/day,
// refused when its ANSI form takes maxAnsiBytes or more.
PlaybackPath BuildPlaybackFilePath(const QString& base, const QString& user, const char* deviceId, int channel,
                                   std::int64_t moment, const QString& extension, int maxAnsiBytes);
// A local recording's path from the settings' recording folder and the logged-in user at the
// current moment: 1 with the path, -1 when none can be built.
int BuildRecordFilePath(const char* deviceId, QString& path, int channel);
// The logged-in user's name (empty without a login).
QString PlaybackUserName();
// The local settings the pages read: the application's, or the first start's defaults.
struct LocalSettings;
const LocalSettings& PlaybackSettings();
