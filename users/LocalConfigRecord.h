#pragma once
// The local settings record as the database library stores it: 2788 bytes, little-endian,
// texts 8-bit in the ANSI code page zero-terminated inside their field.

#include "platform/db/DbRecords.h"
#include "platform/db/OrvaSQLite.h"

#include <QString>

#include <cstddef>
#include <cstdint>

struct LocalConfigRecord {
    char StartScreen[36];
    std::int32_t TreeLevel;
    std::int32_t ManagePage;
    std::int32_t PlaybackPage;
    std::int32_t PicPage;
    std::int32_t AlarmCPage;
    std::int32_t AutoTaskNo;
    char AutoTaskName[64];
    std::int32_t StartFullScreen;
    std::int32_t OnlyRead;
    char RecordPath[512];
    char PicPath[512];
    char TalkPath[512];
    char DownloadPath[512];
    std::int32_t RecordTime;
    std::int32_t TalkDownload;
    std::int32_t WindowToolbar;
    std::int32_t DevNameShow;
    std::int32_t MapFullShow;
    std::int32_t LogNum;
    std::int32_t Protocol;
    std::int32_t PlaybackBefore;
    std::int32_t TimeInterval;
    std::int32_t TimeBound;
    std::int32_t LampVideoRecord;
    std::int32_t LampDetect;
    std::int32_t LampCover;
    std::int32_t LampLose;
    std::int32_t LampExternal;
    std::int32_t Language;
    std::int32_t OsdPosition;   // 0 "LeftU", 1 "LeftD", 2 "Mid", 3 "RightU", 4 "RightD"
    std::int32_t OsdTextSize;   // 0 "Big", 1 "Middle", 2 "Small"
    std::int32_t OsdAble;       // 0 "Enable", 1 "Disable"
    char OsdBkColor[256];       // 0x00BBGGRR as "%x"
    char OsdTextColor[256];
    std::int32_t CommPort;
    std::int32_t BaudRate;
    std::int32_t Parity;
    std::int32_t ByteSize;
    std::int32_t StopBits;
};

static_assert(sizeof(LocalConfigRecord) == kLocalConfigRecordSize);
static_assert(offsetof(LocalConfigRecord, TreeLevel) == 36);
static_assert(offsetof(LocalConfigRecord, ManagePage) == 40);
static_assert(offsetof(LocalConfigRecord, AlarmCPage) == 52);
static_assert(offsetof(LocalConfigRecord, AutoTaskNo) == 56);
static_assert(offsetof(LocalConfigRecord, AutoTaskName) == 60);
static_assert(offsetof(LocalConfigRecord, StartFullScreen) == 124);
static_assert(offsetof(LocalConfigRecord, OnlyRead) == 128);
static_assert(offsetof(LocalConfigRecord, RecordPath) == 132);
static_assert(offsetof(LocalConfigRecord, PicPath) == 644);
static_assert(offsetof(LocalConfigRecord, TalkPath) == 1156);
static_assert(offsetof(LocalConfigRecord, DownloadPath) == 1668);
static_assert(offsetof(LocalConfigRecord, RecordTime) == 2180);
static_assert(offsetof(LocalConfigRecord, TalkDownload) == 2184);
static_assert(offsetof(LocalConfigRecord, WindowToolbar) == 2188);
static_assert(offsetof(LocalConfigRecord, DevNameShow) == 2192);
static_assert(offsetof(LocalConfigRecord, MapFullShow) == 2196);
static_assert(offsetof(LocalConfigRecord, LogNum) == 2200);
static_assert(offsetof(LocalConfigRecord, Protocol) == 2204);
static_assert(offsetof(LocalConfigRecord, PlaybackBefore) == 2208);
static_assert(offsetof(LocalConfigRecord, TimeInterval) == 2212);
static_assert(offsetof(LocalConfigRecord, TimeBound) == 2216);
static_assert(offsetof(LocalConfigRecord, LampVideoRecord) == 2220);
static_assert(offsetof(LocalConfigRecord, LampExternal) == 2236);
static_assert(offsetof(LocalConfigRecord, Language) == 2240);
static_assert(offsetof(LocalConfigRecord, OsdPosition) == 2244);
static_assert(offsetof(LocalConfigRecord, OsdTextSize) == 2248);
static_assert(offsetof(LocalConfigRecord, OsdAble) == 2252);
static_assert(offsetof(LocalConfigRecord, OsdBkColor) == 2256);
static_assert(offsetof(LocalConfigRecord, OsdTextColor) == 2512);
static_assert(offsetof(LocalConfigRecord, CommPort) == 2768);
static_assert(offsetof(LocalConfigRecord, BaudRate) == 2772);
static_assert(offsetof(LocalConfigRecord, Parity) == 2776);
static_assert(offsetof(LocalConfigRecord, ByteSize) == 2780);
static_assert(offsetof(LocalConfigRecord, StopBits) == 2784);

// A zero-filled record.
LocalConfigRecord EmptyLocalConfigRecord();
// The record of a first start: the defaults with the four folders under `programDirectory`
// ("Record", "PIC", "Talk", "Download") and language 0 (the settings file decides).
LocalConfigRecord DefaultLocalConfigRecord(const QString& programDirectory);

// Reads the stored record into a zero-filled `record`; false (record zero-filled) when the
// database holds none or cannot be read.
bool ReadLocalConfigRecord(ORVA_SQLITE_HANDLE db, LocalConfigRecord& record);
// Stores the record for the next start; false when the database refused it.
bool StoreLocalConfigRecord(ORVA_SQLITE_HANDLE db, const LocalConfigRecord& record);

// The colour texts of the record: "%x" of 0x00BBGGRR, and its reading (false when the text
// is not hexadecimal, so the caller keeps its previous colour).
QString FormatRecordColor(std::uint32_t color);
bool ParseRecordColor(const char* field, std::size_t width, std::uint32_t& color);
