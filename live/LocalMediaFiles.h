#pragma once
// Where the workspace's local files go and what they are called: snapshots (".bmp"), local
// recordings (".dav") and talk recordings (".dat") of a grid window's channel, each in the day
// folder "<base>/<user>/<%Y%m%d>" and named
//     department(id)_device(device id)_channel(number)_%H%M%S<ext>
// (for a network camera the channel group is the device's title and "(0)"). The names from
// the server are made safe for a path, and a name already taken in that second gets a counter.

#include "platform/win/Clock.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <set>

class CFLChannel;
class CFLDevice;
class COrganizationStore;

// The organisation names a file of a channel is named after, as 8-bit node texts.
struct MediaNameParts {
    QString department;
    int departmentId = 0;
    QString deviceTitle;
    QString deviceId;
    QString channelName;
    int channelNumber = 0;
    bool ipc = false;       // type "IPC": the device is its own channel
};

// The parts of a device's channel: false when the device, its department or (for a device
// that is not an "IPC") the channel is not in the store.
bool LookUpMediaNameParts(COrganizationStore& store, const char* deviceId, int channel, MediaNameParts* parts);

// The file name; counter 0 or 1 gives none, 2 and on "_<counter>" after the time.
QString LocalMediaFileName(const MediaNameParts& parts, const CTime& time, const QString& extension, int counter = 0);

// A configured folder as an absolute path: relative folders are taken from the program's
// folder (the current directory is never used nor changed).
QString AbsoluteMediaFolder(const QString& folder);

// Makes sure the folder, its sub-folder of the user and in that the day's folder exist,
// creating each one missing, in that order; the first that can be neither found nor made
// stops it. Gives the day folder.
bool EnsureDayFolder(const QString& base, const QString& user, const CTime& time, QString* dayFolder);

// The day folder's path of a new file: the first name without or with a counter that is
// neither on disk nor handed out before (names handed out are remembered in `issued`).
QString NewMediaFilePath(const QString& dayFolder, const MediaNameParts& parts, const CTime& time,
                         const QString& extension, std::set<QString>& issued);

// Whether a path fits a request's 256-byte text field in the ANSI code page.
bool FitsPathField(const QString& path);

// Why a local file could not be started (language keys); None when it can.
enum class MediaPathError { None, Folder, TooLong };
const char* MediaPathErrorText(MediaPathError error);
