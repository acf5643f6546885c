#pragma once
// The demo's own settings, installed into a program directory for the machine it runs on:
// the demo user's alarm settings under the name the login will build (the user and the
// address the login fills in), their times of day moved into the local time zone, the demo
// domes' preset files for every user of the demo platform, and the demo configuration's keys
// that the program's "OrvaSoft_Config.ini" lacks.

#include <QString>

#include <cstdint>

// The shipped alarm settings hold the times of a day at UTC+8.
constexpr int kDemoSettingsUtcOffset = 8 * 3600;
// The demo settings in the source's data folder, and the user they belong to.
constexpr const char* kDemoAlarmSettingsFile = "Alarm/admin-127.0.0.1.orvaalarm";
constexpr const char* kDemoAlarmUser = "admin";
constexpr const char* kDemoConfigurationFile = "OrvaSoft_Config.ini";
// The demo platform's description, whose domes' presets the preset files list.
constexpr const char* kDemoPlatformFile = "platform/platform.xml";

// The moment that shows, in the local time zone, the date and time of day that `stored`
// shows at UTC+8.
std::int64_t DemoTimeInLocalZone(std::int64_t stored);

enum class DemoInstall { Installed, Kept, Failed };

// Writes the alarm settings of `source` as `user`'s settings at `server` in the program
// directory's "Alarm" folder, every task's and plan row's times moved into the local zone.
// A settings file that is there already is kept, unless it still holds the shipped bytes
// (a copy of `source` never used): a user's own settings are never replaced.
DemoInstall InstallDemoAlarmSettings(const QString& programDir, const QString& source, const QString& user,
                                     const QString& server, QString* error = nullptr);

// Gives the program directory's configuration file every key of `source` it lacks; a missing
// file becomes a copy of `source`. Keys already there keep their values.
DemoInstall InstallDemoConfiguration(const QString& programDir, const QString& source, QString* error = nullptr);

// Writes, for every user of the platform description and every channel there with presets, the
// preset file the PTZ panel reads when the user, logged in at `server`, selects that channel
// ("Ptz" folder: its numbers and names, as the platform holds them). A file that is there
// already is kept: the user's own presets are never replaced.
DemoInstall InstallDemoPresets(const QString& programDir, const QString& description, const QString& server,
                               QString* error = nullptr);
