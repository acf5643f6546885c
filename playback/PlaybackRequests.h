#pragma once
// The requests of the remote playback page (record query 501, playback 502..505, local
// recording of the played stream 507/508) and its operation-log records (1030, 1031, 1037,
// 1038, 1039, 1040), built zero-filled by field; and the readers of the replies 501..506.

#include "platform/logicapi/PlaybackRecords.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// ---- requests
struct RecordQuery {
    int sequence = 0;
    int dayIndex = -1;   // of the range's start
    int page = RecordQueryPage::RemotePlayback;
    int source = RecordSource::All;
    int type = RecordType::All;
    int channel = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    const char* deviceId = nullptr;
};
// Null when the day index does not fit its 14 bits (before 2000-01-02 or after 2044-11-10)
// or a time does not fit 32 bits: such a query cannot be sent.
std::optional<LogicCommand> BuildRecordQuery(const RecordQuery& query);

LogicCommand BuildStartPlayback(int sequence, int itemId, HWND play, int channel, std::int64_t t,
                                const char* deviceId, const RemoteRecordItem& record);
LogicCommand BuildPausePlayback(int itemId, HWND play);
LogicCommand BuildStopPlayback(int itemId, HWND play);
LogicCommand BuildSeekPlayback(int itemId, HWND play, DWORD t);
// Null when the path's ANSI form does not fit the 256-byte field.
std::optional<LogicCommand> BuildStartPlaybackRecord(HWND play, int minutesPerFile, const QString& path);
LogicCommand BuildStopPlaybackRecord(HWND play);

// ---- operation logs
using PlaybackTranslator = std::function<QString(const QString&)>;
// "%04d-%02d-%02d-%02d-%02d-%02d" in local time.
QString FormatLogTime(std::int64_t t);
QString RecordQueryLogText(int result, const QString& device, const QString& channel, int queryType,
                           std::int64_t start, std::int64_t end, int count, const PlaybackTranslator& tr);
// 1037 after the last or a failed reply: result, the reply's type, the window's record count.
LogicCommand BuildRecordQueryLog(const LogicNotify& reply, int count, const QString& text);
// 1030 / 1031: copy is a NewMemory buffer holding the record (the module takes it over).
QString PlaybackLogText(bool start, int result, const QString& device, const QString& channel,
                        const QString& fileName, const PlaybackTranslator& tr);
LogicCommand BuildPlaybackLog(bool start, int result, int channel, DWORD copy, const char* deviceId,
                              const QString& fileName, const QString& text);
// 1039 / 1040.
QString PlaybackRecordLogText(bool start, const QString& path, const PlaybackTranslator& tr);
LogicCommand BuildPlaybackRecordLog(bool start, int channel, std::int64_t picked, const char* deviceId,
                                    const QString& text);
// 1038.
QString CaptureLogText(bool ok, const QString& path, const PlaybackTranslator& tr);
LogicCommand BuildCaptureLog(bool ok, int channel, std::int64_t picked, const char* deviceId, const QString& text);

// ---- replies
struct RecordQueryReply {
    int sequence = 0;
    int page = 0;
    int dayIndex = 0;
    int result = 0;
    int channel = 0;
    DWORD items = 0;     // allocator token of the item array
    DWORD start = 0;
    DWORD end = 0;
    int type = 0;
    int count = 0;       // 0 or less: the last reply of its query
};
RecordQueryReply ReadRecordQueryReply(const LogicNotify& n);

struct PlaybackReply {
    int sequence = 0;    // 502
    int itemId = 0;
    int result = 0;
    HWND play = 0;
    int subCode = 0;     // 506: 0 position, 1 end of file
    DWORD time = 0;      // 506 position
};
PlaybackReply ReadStartReply(const LogicNotify& n);     // 502
PlaybackReply ReadPauseReply(const LogicNotify& n);     // 503
PlaybackReply ReadStopReply(const LogicNotify& n);      // 504
PlaybackReply ReadProgressReply(const LogicNotify& n);  // 506
