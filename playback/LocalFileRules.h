#pragma once
// The decisions of the local file page: the four file kinds, the names of local files as the
// search reads them, which files a search lists, the rows it makes, and the player half's
// choices (which player a file's tail record picks, the button states, the volume bar).

#include "platform/win/Clock.h"
#include "platform/win/Geometry.h"

#include <QDate>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

struct LocalSettings;

// ---- file kinds (the type combo's index)

enum LocalFileType : int { kFileVoiceTalk = 0, kFileLocalRecord = 1, kFileSnapshot = 2, kFileDownload = 3 };
constexpr int kLocalFileTypes = 4;

// The combo text and the "type" column text of a kind (language keys).
const char* LocalFileComboText(int type);
const char* LocalFileColumnText(int type);
// Whether the name's extension (from its last ".", compared exactly) is one of the kind's.
bool LocalFileExtensionAccepted(int type, const QString& fileName);
// The kind's base folder of the local settings.
QString LocalFileBaseFolder(int type, const LocalSettings& settings);

// ---- names

// One time of a name, as its digits give it.
struct LocalNameTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What a file's name says: the texts inside the brackets of its department, device and
// channel groups and the times of its time group. The groups are read from the right-hand
// end ("…)_<times>"), so a department, device or channel name may itself hold "_" or "(";
// a name without three such groups is read token by token from the left.
struct LocalFileName {
    bool hasDepartment = false;
    int department = 0;
    bool hasDevice = false;
    QString deviceId;
    bool hasChannel = false;
    int channel = 0;
    bool hasTimes = false;     // a time group stands in the name
    LocalNameTime begin;
    bool hasEnd = false;
    LocalNameTime end;
};
// download: the times hold dates ("%Y%m%d%H%M%S-%Y%m%d%H%M%S"), else only times of day
// ("%H%M%S-%H%M%S").
LocalFileName ParseLocalFileName(const QString& fileName, bool download);

// The begin and end of a file; false when its name's times cannot be a time. Non-download
// files begin on the day of their folder at the name's time (midnight without one) and end
// at their last write; downloads begin and end as their name says (the end is the begin when
// the name has none).
bool LocalFileSpan(const LocalFileName& name, bool download, const QDate& folderDay, const CTime& lastWrite,
                   CTime* begin, CTime* end);

// ---- the search

enum LocalSelectionKind : int { kSelectAll = 0, kSelectDepartment = 1, kSelectDevice = 2, kSelectChannel = 3 };

struct LocalSearchCriteria {
    QString deviceId;
    int channel = 0;
    int fileType = kFileVoiceTalk;
    int selection = kSelectAll;
    CTime start;
    CTime end;
    QString userFolder;        // the per-user folder's name
    std::vector<int> departments;   // department selection: it and every department below it
};

// Whether a name belongs to the selected tree node.
bool MatchesLocalSelection(const LocalSearchCriteria& criteria, const LocalFileName& name);
// A file is listed when its span overlaps the searched range, ends included.
bool OverlapsSearchRange(const CTime& begin, const CTime& end, const CTime& start, const CTime& stop);
// "filelength(KB)": (length + 1) / 1024.
QString FileLengthKbText(std::int64_t length);
// The day folders a range spans, first to last calendar day.
std::vector<QDate> SearchDays(const CTime& start, const CTime& end);

// One row found (the worker's product; the page turns it into a list row).
struct LocalFileRow {
    QString path;        // the file the row plays (a talk's ".dat" when the group has one)
    QString shownName;   // the file-name column: the group's file found last
    CTime begin;
    CTime end;
    std::int64_t length = 0;
};

// The rows of one day folder: its files of the kind that match, in name order; the files of
// one voice-talk stem form one row. Stops early when *stop is set.
std::vector<LocalFileRow> ScanLocalDayFolder(const QString& folder, const QDate& day,
                                             const LocalSearchCriteria& criteria, const std::atomic<bool>* stop);

// Deletes a row's file: a talk recording's ".dat", ".src" or ".des" takes the other files of
// its stem with it once the file itself went (the ending compared exactly). False when the
// file itself could not be deleted.
bool DeleteLocalFileGroup(const QString& path);

// ---- playing

// The player a vendor code plays through.
enum class LocalPlayer { Dh, PlayM4, Qv, None };
LocalPlayer PlayerForVendor(int vendor);

// What the tail record of a file leads to.
struct LocalOpenPlan {
    int vendor = 1;
    bool cannotOpen = false;   // the file could not be read: "Open file failed!"
    bool voiceTalk = false;    // the audio players play its companions
};
LocalOpenPlan PlanLocalOpen(int tailResult, int tailVendor, int defaultVendor);

// The enabled states of the player's nine controls.
struct LocalButtonStates {
    bool play = false;          // Play and RecyclePlay
    bool stop = false;
    bool pause = false;
    bool fast = false;
    bool slow = false;
    bool frameBack = false;
    bool frameForward = false;
    bool snapshot = false;
    bool slider = false;
    bool operator==(const LocalButtonStates&) const = default;
};
enum LocalButtonState : int {
    kButtonsNone = 0, kButtonsIdle = 1, kButtonsPlaying = 2, kButtonsStopped = 3, kButtonsPaused = 4,
    kButtonsVoiceTalk = 5, kButtonsPicture = 6, kButtonsStepping = 7,
};
enum LocalPlayState : int { kPlayNothing = 0, kPlayPlaying = 1, kPlayPaused = 2, kPlayStopped = 3 };
constexpr int kVendorVoiceTalk = 3;
LocalButtonStates ComputeLocalButtonStates(int buttonState, int speedIndex, int playState, int vendor);

// The volume bar: the filled width, the bars drawn (5 pixels wide, one every 6) and the volume
// a click sets.
int VolumeFilledWidth(int volume, int barWidth);
std::vector<CRect> VolumeBars(int volume, const CRect& bar);
int VolumeFromClick(int x, const CRect& bar);
