#pragma once
// The requests of the download queue (509 start, 510 stop) and of the slice analysis (505
// position a player, 513 analyse a slice, 514 release slice windows, 516/517 mirror a slice window into a zoom window
// and end it), built zero-filled by field.

#include "platform/logicapi/PlaybackRecords.h"

#include <QString>

#include <cstdint>
#include <optional>

// copy: a NewMemory buffer holding the record, which the module hands back with its reply.
// Null when the path's ANSI form does not fit its 256-byte field.
std::optional<LogicCommand> BuildStartDownload(int rowId, int list, int channel, DWORD copy, const char* deviceId,
                                               const QString& path);
LogicCommand BuildStopDownload(int rowId, int list, int channel, const char* deviceId, const RemoteRecordItem& record);

LogicCommand BuildAnalyseSlice(int sequence, int itemId, HWND slice, int channel, std::int64_t begin,
                               const char* deviceId, const RemoteRecordItem& record);
// 505 of the slice page: the item id with the page's 3 in the high 16 bits.
LogicCommand BuildSliceSeek(int itemId, HWND play, DWORD t);
// slice 0: every slice window.
LogicCommand BuildReleaseSlices(HWND slice);
LogicCommand BuildZoomSlice(bool start, HWND slice, HWND zoom);

// The rows of 509..511 replies: +4 row id, +6 list, +8 result or progress code, +12 amount.
inline int DownloadRowOf(const LogicRecord& r) { return int(DWORD(r.source) & 0xFFFF); }
inline int DownloadListOf(const LogicRecord& r) { return int(DWORD(r.source) >> 16); }
