#pragma once
// The log record formatter: one log text of the logic module (lines of key "=" value) becomes
// one stored record. The operation key gives category, sub-type and operation text, "Ret" the
// result text, and identifiers of devices, servers, channels and video windows become names
// through the organisation store and the open windows; the other lines make the event text.
// Every text passes through the language table.

#include "platform/win/WinTypes.h"

#include <QString>

#include <functional>

class CAppContext;
class CFLAlarmHost;
class CFLDevice;
class CFLTelv;
class CLogDlg;
class COrganizationStore;

// What earlier lines of one text set for later ones ("DevId" and "AlarmType" before "Chl").
struct LogEntryContext {
    CFLDevice* device = nullptr;
    CFLAlarmHost* alarmHost = nullptr;
    CFLTelv* telv = nullptr;
    int alarmType = 0;
    bool ipc = false;
    void Clear() { *this = LogEntryContext(); }
};

// The video-window owners a "Wnd" line is looked up in, in this order. An empty lookup is an
// owner whose page or control does not exist, and is skipped. The grids answer the window
// index of a handle (-1 when none); the slice page its player number (0 when none).
struct LogWindowLookups {
    std::function<int(HWND)> mainGrid;
    std::function<int(HWND)> playbackGrid;
    std::function<int(HWND)> mapGrid;
    std::function<int(HWND)> relateGrid;
    std::function<int(HWND)> slicePage;
    std::function<int(HWND)> fullMapWindow;
};

// The owners as they are now: the workspace's video-window instances (its grid, the e-map
// page's window, the alarm centre's relate window, the e-map page's full-map window), the
// playback page's control and the slice page's players.
LogWindowLookups CurrentLogWindowLookups(CAppContext* context);

// One text, formatted.
struct FormattedLog {
    bool dropped = false;   // the logic module's own initialisation: nothing is stored
    bool resolved = true;   // every device, server or channel it names was found
    QString time;
    QString event;
    QString operation;
    QString result;
    int category = 0;
    int subType = 0;
    QString sourceId;
    int sourceKind = 1;
};

struct LogOperation {
    const char* key;
    int category;
    int subType;
    const char* text;
};
// The operation table (88 keys); null for a key it does not hold (exact, case-sensitive).
const LogOperation* FindLogOperation(const QString& key);
// The result text key of a "Ret" value: "Par" for 0, the logic module's error texts for its 21
// codes, "Error" for anything else.
const char* LogResultKey(int code);
// "20110315_143005" as "2011-03-15 14:30:05".
QString ReformatLogTime(const QString& stamp);

// Formats the text (8-bit, ANSI code page, zero-terminated; cut in place into lines). The
// context is cleared afterwards, also for a dropped text.
FormattedLog FormatLogText(char* text, COrganizationStore& store, LogEntryContext& context,
                           const LogWindowLookups& windows);

// Formats the text with the log window's context and the open pages, and stores the record.
// True when every name was resolved or the text was dropped; false when the text named
// something the organisation store does not hold (the record is stored all the same).
bool FormatLogEntry(char* buffer, CLogDlg* dlg);
