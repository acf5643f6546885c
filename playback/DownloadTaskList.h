#pragma once
// The download page's records of one channel and day, which are also its download queue: each
// row carries its state, only one row downloads at a time, and the queued rows go in order of
// record start. Also the decisions around the queue: the texts of the states, the pending size,
// the save path of a row and how a query reply's batch is merged into the rows.

#include "playback/PlaybackRecords.h"
#include "platform/logicapi/PlaybackRecords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class COrganizationStore;

namespace DownloadTaskState {
constexpr int None = 1;         // found, not queued; also after a stop
constexpr int Queued = 2;
constexpr int Downloading = 3;
constexpr int Finished = 4;
}  // namespace DownloadTaskState

namespace DownloadQueueStatus {
constexpr int Idle = 1;
constexpr int Downloading = 2;
constexpr int AllFinished = 3;
constexpr int Queued = 4;
}  // namespace DownloadQueueStatus

struct DownloadTaskRow {
    std::int32_t channel = 0;
    char deviceId[32] = {};
    std::int32_t rowId = 0;     // the list item's data and the key of every row operation
    std::int32_t kind = -1;     // time-bar kind; -1 never marks the bar nor is found by time
    std::int32_t state = DownloadTaskState::None;
    QString savePath;           // the save template, set when the row is queued
    RemoteRecordItem record {};
};

// Every operation takes a list index; only list 0 exists, any other does nothing and gives -1.
class DownloadTaskList {
public:
    int GetQueueStatus(int list = 0) const;
    void SetRowState(int rowId, int state, const QString* savePath, int list = 0);
    int GetRowState(int rowId, int list = 0) const;
    int GetRow(int rowId, DownloadTaskRow* out, int list = 0) const;
    // The caller clears the map first.
    int BuildMinuteMap(MinuteMap& map, int list = 0) const;
    int FindRecordAtTime(DownloadTaskRow* out, std::int64_t t, int list = 0) const;
    int GetFirstRecordStart(std::int64_t* out, int list = 0) const;
    // Rows in state 2 or 3.
    bool HasPendingRows() const;

    std::int32_t channel = 0;
    char deviceId[32] = {};
    std::int32_t dayIndex = -1;
    std::vector<DownloadTaskRow> rows;

private:
    DownloadTaskRow* Find(int rowId);
    const DownloadTaskRow* Find(int rowId) const;
};

// Alarm 5, motion 4, normal 3, card 2; every other record type -1.
int DownloadKindOf(int recordType);
// The Status column's language key of a state; empty for state 1 and unknown states.
const char* DownloadStateKey(int state);
// The type column's language key of a record type: "Alarm" for an external alarm record,
// otherwise the record list's text ("normal" for an unknown type).
const char* RecordTypeText(int recordType);

// The KB, MB or GB figure of the queued and downloading rows' file lengths ("%0.3f"), empty
// when there is nothing to show (0, negative, or 1 TB and more).
QString PendingSizeFigure(std::int64_t kilobytes);
std::int64_t PendingKilobytes(const DownloadTaskList& list);

// Merges a query reply's items into the rows: items ending before queryStart are dropped, and
// every row is rebuilt in order of start with a new id, the reply's device and channel and
// state 1; a row equal to the first kept row with the same start is dropped.
void MergeDownloadRecords(DownloadTaskList& list, const RemoteRecordItem* items, int count, int channel,
                          const char* deviceId, std::int64_t queryStart, const std::function<int()>& nextId);

// The save path of a row from its template: a day folder beside the template's file, made
// when missing, and the template's own name, or (a name holding "default") the department,
// device, channel and the record's start and end. The folder is made from its absolute path.
enum class DownloadPathResult { Ok, NoPath, TooLong };
struct DownloadPath {
    DownloadPathResult result = DownloadPathResult::NoPath;
    QString path;
};
DownloadPath BuildDownloadPathFrom(const DownloadTaskRow& row, COrganizationStore* store, int maxAnsiBytes);
