#include "users/ResultNotice.h"

#include "core/InitLanguage.h"
#include "platform/win/Interaction.h"

#include <iterator>
#include <mutex>

const ResultCodeEntry kResultCodeTable[] = {
    {421, "User ID is not exist"},
    {422, "The user cann't find ID"},
    {423, "User is not exist"},
    {424, "Password error"},
    {425, "User ID error"},
    {426, "The user is locked"},
    {427, "The user has logined"},
    {428, "Session is not exist"},
    {431, "Camera ID error"},
    {432, "Not find device"},
    {531, "User is not exist"},
    {535, "Another user is usering this camera"},
    {536, "Having been limited to playback"},
    {525, "No MTS to be userd"},
    {537, "No DMS to be userd"},
    {545, "No SS to be userd"},
    {546, "Query timeout"},
    {547, "Query playback video error"},
    {std::int32_t(0x81000003), "Request timeout"},
    {std::int32_t(0x81000004), "Param error"},
    {std::int32_t(0x81000005), "Connect error"},
    {std::int32_t(0x81000006), "Connect Discon"},
    {std::int32_t(0x81000007), "Device is not exist"},
    {std::int32_t(0x81000009), "The user is locked"},
    {std::int32_t(0x8100000A), "The user is deleted"},
    {std::int32_t(0x8100000B), "No right"},
    {std::int32_t(0x8100000C), ""},
    {std::int32_t(0x8100000D), "File has been userd"},
    {std::int32_t(0x8100000E), "Discon"},
    {std::int32_t(0x8100000F), "Having been record"},
    {std::int32_t(0x81000010), "Palyback video has been used"},
    {std::int32_t(0x81000011), "Conflict"},
    {std::int32_t(0x81000012), "Failed to write file"},
    {std::int32_t(0x81000019), "Failed to login in device"},
    {std::int32_t(0x8100001A), "Refuse to connect device"},
    {std::int32_t(0x8100001B), "Refuse to ask media"},
    {std::int32_t(0x8100001C), "Failed to play media"},
    {548, "The MTS which relate this device cann't be userd"},
    {549, "The device is talking"},
    {550, "The device dont talk"},
    {551, "System cann't use monitor"},
    {552, "System cann't use playback"},
    {553, "System cann't use alarm"},
    {554, "System cann't use map"},
    {555, "System cann't use SS"},
    {556, "User number have been more than bound"},
    {557, "Have been more than system playback bound"},
    {542, "Have been more than system reach bound"},
    {1000, "SS error"},
    {1001, "SS already login"},
    {1002, "SS session id is invalid"},
    {1003, "SS not login"},
    {1004, "SS connect invalid"},
    {1005, "SS device type invalid"},
    {1006, "SS camera id invalid"},
    {1007, "SS camera session exist"},
    {1008, "SS camera session not exist"},
    {1009, "SS find the same token"},
    {1010, "SS unknown record type"},
    {1011, "SS file name is invalid"},
    {1012, "SS time is invalid"},
    {1013, "SS can not find session"},
    {1014, "SS rtsp url is invalid"},
    {1015, "SS plan exist"},
    {1101, "SS device not login"},
    {1102, "SS sdk operate failed"},
    {1103, "SS session user out"},
    {1104, "SS rtsp connect failed"},
    {1105, "SS rtsp listen failed"},
    {1106, "SS rtsp setup failed"},
    {1107, "SS rtsp play failed"},
    {1108, "SS add rtsp session failed"},
    {1109, "SS disk space not enough"},
    {1110, "SS open file failed"},
    {1111, "SS not find rtsp client"},
    {1112, "SS rtsp disconnect"},
    {1113, "SS record query timeout"},
};

const ResultCodeEntry kLiveResultTable[1] = {{431, "Camera ID error"}};
const ResultCodeEntry kPlaybackResultTable[2] = {
    {427, "The Playback video is playing or used"},
    {std::int32_t(0x81000010), "The Playback video is playing or used"},
};
const ResultCodeEntry kDownloadResultTable[1] = {{427, "The Playback video is used"}};

const char* const kStatusTexts[] = {
    "",
    "Unkonw error",
    "Device discon or no right",
    "Device no right",
    "No video sign",
    "Please select video window",
    "Please select which channel to query",
    "Fail to query video",
    "No playback video",
    "Cann't find playback video which in the time",
    "Cann't find playback video",
    "The video window has been used",
    "Play window error",
    "Playback video play error",
    "Play next playback video",
    "Pause playback video error",
    "The playback video is playing or not prepare",
    "Finish playing",
    "Download file error",
    "Stop file error",
    "Please select which channel to download",
    "Platback video is downlaoding, cann't query",
    "Not find playback video",
    "Please select device",
    "Please select one alarm area",
    "Querying playback video don't finish,please wait",
    "Finish querying playback video",
    "Stop the playback video while query again",
    "The num of slice is more than 20",
    "The time of interval is more than total time",
    "Success to analyse playback slice!",
    "Failed to anaylyse playback slice!",
    "Play to next slice!",
    "Failed to find the time of slice!",
};

namespace {

constexpr UINT kReplyOpenVideo = 201;
constexpr UINT kReplyRecordQuery = 501;
constexpr UINT kReplyStartPlayback = 502;
constexpr UINT kReplyStartDownload = 509;
constexpr UINT kReplyStopDownload = 510;

std::mutex g_sinkMutex;
ResultNoticeSink g_sink;

// A page table first, then the result-code table, else the status text `fallback`.
QString PageText(const ResultCodeEntry* table, int count, std::int32_t code, int fallback)
{
    QString text;
    if (FindResultText(table, count, code, text) ||
        FindResultText(kResultCodeTable, int(std::size(kResultCodeTable)), code, text))
        return text;
    return QString::fromLatin1(kStatusTexts[fallback]);
}

QString StatusKey(int index)
{
    return index >= 0 && index < kStatusTextCount ? QString::fromLatin1(kStatusTexts[index]) : QString();
}

ResolvedNotice Shown(int page, const QString& key, int severity)
{
    ResolvedNotice r;
    r.show = true;
    r.page = page;
    r.text = key.isEmpty() ? QString() : TranslateText(key);
    r.severity = severity;
    return r;
}

bool IsStatusKind(int kind)
{
    return kind == NoticeStatus || kind == NoticeStatus2;
}

// Playback and slice analysis share their rules.
ResolvedNotice ResolvePlaybackLike(const ResultNotice& notice)
{
    if (IsStatusKind(notice.kind))
        return Shown(notice.page, StatusKey(notice.value), kSeverityInfo);
    if (notice.kind != NoticeReply || !notice.reply || notice.reply->param1 == 0)
        return {};
    const int fallback = notice.reply->code == kReplyRecordQuery     ? 7
                         : notice.reply->code == kReplyStartPlayback ? 13
                                                                     : -1;
    if (fallback < 0)
        return {};
    return Shown(notice.page,
                 PageText(kPlaybackResultTable, int(std::size(kPlaybackResultTable)), notice.reply->param1, fallback),
                 kSeverityError);
}

ResolvedNotice ResolveDownload(const ResultNotice& notice)
{
    if (IsStatusKind(notice.kind))
        return Shown(notice.page, StatusKey(notice.value), kSeverityInfo);
    if (notice.kind != NoticeReply || !notice.reply || notice.reply->param1 == 0)
        return {};
    const UINT code = notice.reply->code;
    const int fallback = code == kReplyRecordQuery     ? 7
                         : code == kReplyStartDownload ? 18
                         : code == kReplyStopDownload  ? 19
                                                       : -1;
    if (fallback < 0)
        return {};
    return Shown(notice.page,
                 PageText(kDownloadResultTable, int(std::size(kDownloadResultTable)), notice.reply->param1, fallback),
                 kSeverityError);
}

ResolvedNotice ResolveLive(const LogicNotify* reply)
{
    if (!reply || reply->code != kReplyOpenVideo || reply->param1 == 0)
        return {};
    ResolvedNotice r = Shown(NoticeLive, PageText(kLiveResultTable, int(std::size(kLiveResultTable)), reply->param1, 4),
                             kSeverityError);
    r.streamKey = HWND(std::uint32_t(reply->value2));
    return r;
}

void Deliver(const ResolvedNotice& resolved)
{
    if (!resolved.show)
        return;
    ResultNoticeSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink)
        sink(resolved);
}

}  // namespace

bool FindResultText(const ResultCodeEntry* table, int count, std::int32_t code, QString& text)
{
    for (int i = 0; i < count; ++i) {
        if (table[i].code == code) {
            text = QString::fromLatin1(table[i].text);
            return true;
        }
    }
    return false;
}

QString ResultCodeKey(std::int32_t code)
{
    QString text;
    if (FindResultText(kResultCodeTable, int(std::size(kResultCodeTable)), code, text))
        return text;
    return QString::fromLatin1(kStatusTexts[1]);
}

void ShowResultCodeText(int code)
{
    const QString key = ResultCodeKey(code);
    AfxMessageBox(key.isEmpty() ? QString() : TranslateText(key), MB_OK);
}

void ShowIndexedStatusText(int index)
{
    if (index < 0 || index >= kStatusTextCount)
        return;
    const QString key = StatusKey(index);
    AfxMessageBox(key.isEmpty() ? QString() : TranslateText(key), MB_OK);
}

ResolvedNotice ResolveResultNotice(const ResultNotice& notice)
{
    switch (notice.page) {
    case NoticeLive:
        return notice.kind == NoticeReply ? ResolveLive(notice.reply) : ResolvedNotice{};
    case NoticePlayback:
    case NoticeSlice:
        return ResolvePlaybackLike(notice);
    case NoticeDownload:
        return ResolveDownload(notice);
    default:
        return {};
    }
}

ResultNoticeSink SetResultNoticeSink(ResultNoticeSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

void ReportLogicResult(const ResultNotice& notice)
{
    Deliver(ResolveResultNotice(notice));
}

void ShowLiveResultText(const LogicNotify* reply)
{
    Deliver(ResolveLive(reply));
}

void ShowPlaybackResultText(const ResultNotice& notice)
{
    ResultNotice n = notice;
    n.page = NoticePlayback;
    Deliver(ResolvePlaybackLike(n));
}

void ShowDownloadResultText(const ResultNotice& notice)
{
    ResultNotice n = notice;
    n.page = NoticeDownload;
    Deliver(ResolveDownload(n));
}

void ShowSliceResultText(const ResultNotice& notice)
{
    ResultNotice n = notice;
    n.page = NoticeSlice;
    Deliver(ResolvePlaybackLike(n));
}
