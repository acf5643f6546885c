/*
 * Turns result codes and status indexes into translated texts and shows them in one of two ways.
 * The message box functions show a text at once, while the page functions first build a
 * ResolvedNotice and then hand it to a registered sink. A page notice passes through a resolver
 * that picks the text by page, kind and reply code, and Deliver then calls the sink if there is
 * something to show. The resolvers only read constant tables, so the sink is the only mutable
 * state and has its own mutex.
 */
#include "users/ResultNotice.h"

#include "core/InitLanguage.h"
#include "platform/win/Interaction.h"

#include <iterator>
#include <mutex>

// The codes from 0x81000003 on do not fit a positive int32, so the cast makes them negative
// numbers; a lookup must therefore pass the code as a signed 32-bit value. Rows are not sorted,
// which is fine for the linear search but rules out a binary one. The empty text of 0x8100000C
// counts as found, so that code gives an empty text and not the fallback.
const ResultCodeEntry kResultCodeTable[] = {
    {421, LANG_KEY("User ID is not exist")},
    {422, LANG_KEY("The user cann't find ID")},
    {423, LANG_KEY("User is not exist")},
    {424, LANG_KEY("Password error")},
    {425, LANG_KEY("User ID error")},
    {426, LANG_KEY("The user is locked")},
    {427, LANG_KEY("The user has logined")},
    {428, LANG_KEY("Session is not exist")},
    {431, LANG_KEY("Camera ID error")},
    {432, LANG_KEY("Not find device")},
    {531, LANG_KEY("User is not exist")},
    {535, LANG_KEY("Another user is usering this camera")},
    {536, LANG_KEY("Having been limited to playback")},
    {525, LANG_KEY("No MTS to be userd")},
    {537, LANG_KEY("No DMS to be userd")},
    {545, LANG_KEY("No SS to be userd")},
    {546, LANG_KEY("Query timeout")},
    {547, LANG_KEY("Query playback video error")},
    {std::int32_t(0x81000003), LANG_KEY("Request timeout")},
    {std::int32_t(0x81000004), LANG_KEY("Param error")},
    {std::int32_t(0x81000005), LANG_KEY("Connect error")},
    {std::int32_t(0x81000006), LANG_KEY("Connect Discon")},
    {std::int32_t(0x81000007), LANG_KEY("Device is not exist")},
    {std::int32_t(0x81000009), LANG_KEY("The user is locked")},
    {std::int32_t(0x8100000A), LANG_KEY("The user is deleted")},
    {std::int32_t(0x8100000B), LANG_KEY("No right")},
    {std::int32_t(0x8100000C), ""},
    {std::int32_t(0x8100000D), LANG_KEY("File has been userd")},
    {std::int32_t(0x8100000E), LANG_KEY("Discon")},
    {std::int32_t(0x8100000F), LANG_KEY("Having been record")},
    {std::int32_t(0x81000010), LANG_KEY("Palyback video has been used")},
    {std::int32_t(0x81000011), LANG_KEY("Conflict")},
    {std::int32_t(0x81000012), LANG_KEY("Failed to write file")},
    {std::int32_t(0x81000019), LANG_KEY("Failed to login in device")},
    {std::int32_t(0x8100001A), LANG_KEY("Refuse to connect device")},
    {std::int32_t(0x8100001B), LANG_KEY("Refuse to ask media")},
    {std::int32_t(0x8100001C), LANG_KEY("Failed to play media")},
    {548, LANG_KEY("The MTS which relate this device cann't be userd")},
    {549, LANG_KEY("The device is talking")},
    {550, LANG_KEY("The device dont talk")},
    {551, LANG_KEY("System cann't use monitor")},
    {552, LANG_KEY("System cann't use playback")},
    {553, LANG_KEY("System cann't use alarm")},
    {554, LANG_KEY("System cann't use map")},
    {555, LANG_KEY("System cann't use SS")},
    {556, LANG_KEY("User number have been more than bound")},
    {557, LANG_KEY("Have been more than system playback bound")},
    {542, LANG_KEY("Have been more than system reach bound")},
    {1000, LANG_KEY("SS error")},
    {1001, LANG_KEY("SS already login")},
    {1002, LANG_KEY("SS session id is invalid")},
    {1003, LANG_KEY("SS not login")},
    {1004, LANG_KEY("SS connect invalid")},
    {1005, LANG_KEY("SS device type invalid")},
    {1006, LANG_KEY("SS camera id invalid")},
    {1007, LANG_KEY("SS camera session exist")},
    {1008, LANG_KEY("SS camera session not exist")},
    {1009, LANG_KEY("SS find the same token")},
    {1010, LANG_KEY("SS unknown record type")},
    {1011, LANG_KEY("SS file name is invalid")},
    {1012, LANG_KEY("SS time is invalid")},
    {1013, LANG_KEY("SS can not find session")},
    {1014, LANG_KEY("SS rtsp url is invalid")},
    {1015, LANG_KEY("SS plan exist")},
    {1101, LANG_KEY("SS device not login")},
    {1102, LANG_KEY("SS sdk operate failed")},
    {1103, LANG_KEY("SS session user out")},
    {1104, LANG_KEY("SS rtsp connect failed")},
    {1105, LANG_KEY("SS rtsp listen failed")},
    {1106, LANG_KEY("SS rtsp setup failed")},
    {1107, LANG_KEY("SS rtsp play failed")},
    {1108, LANG_KEY("SS add rtsp session failed")},
    {1109, LANG_KEY("SS disk space not enough")},
    {1110, LANG_KEY("SS open file failed")},
    {1111, LANG_KEY("SS not find rtsp client")},
    {1112, LANG_KEY("SS rtsp disconnect")},
    {1113, LANG_KEY("SS record query timeout")},
};

const ResultCodeEntry kLiveResultTable[1] = {{431, LANG_KEY("Camera ID error")}};
// Page tables are searched before the general one, so they can reword a code for one page: 427
// reads "The user has logined" in general, but here it says that the video is playing or used.
// Codes without a row here still get their general text.
const ResultCodeEntry kPlaybackResultTable[2] = {
    {427, LANG_KEY("The Playback video is playing or used")},
    {std::int32_t(0x81000010), LANG_KEY("The Playback video is playing or used")},
};
const ResultCodeEntry kDownloadResultTable[1] = {{427, LANG_KEY("The Playback video is used")}};

// The position is the meaning: pages pass these indexes as a notice's value, and this code uses 1,
// 4, 7, 13, 18 and 19 as fallbacks. Inserting or removing a row in the middle shifts every later
// text; new ones belong at the end, together with a new kStatusTextCount.
const char* const kStatusTexts[] = {
    "",
    LANG_KEY("Unkonw error"),
    LANG_KEY("Device discon or no right"),
    LANG_KEY("Device no right"),
    LANG_KEY("No video sign"),
    LANG_KEY("Please select video window"),
    LANG_KEY("Please select which channel to query"),
    LANG_KEY("Fail to query video"),
    LANG_KEY("No playback video"),
    LANG_KEY("Cann't find playback video which in the time"),
    LANG_KEY("Cann't find playback video"),
    LANG_KEY("The video window has been used"),
    LANG_KEY("Play window error"),
    LANG_KEY("Playback video play error"),
    LANG_KEY("Play next playback video"),
    LANG_KEY("Pause playback video error"),
    LANG_KEY("The playback video is playing or not prepare"),
    LANG_KEY("Finish playing"),
    LANG_KEY("Download file error"),
    LANG_KEY("Stop file error"),
    LANG_KEY("Please select which channel to download"),
    LANG_KEY("Platback video is downlaoding, cann't query"),
    LANG_KEY("Not find playback video"),
    LANG_KEY("Please select device"),
    LANG_KEY("Please select one alarm area"),
    LANG_KEY("Querying playback video don't finish,please wait"),
    LANG_KEY("Finish querying playback video"),
    LANG_KEY("Stop the playback video while query again"),
    LANG_KEY("The num of slice is more than 20"),
    LANG_KEY("The time of interval is more than total time"),
    LANG_KEY("Success to analyse playback slice!"),
    LANG_KEY("Failed to anaylyse playback slice!"),
    LANG_KEY("Play to next slice!"),
    LANG_KEY("Failed to find the time of slice!"),
};

namespace {

// Reply codes that can lead to a notice. The record query is accepted by the playback, slice and
// download pages; a reply with a code its page does not list shows nothing.
constexpr UINT kReplyOpenVideo = 201;
constexpr UINT kReplyRecordQuery = 501;
constexpr UINT kReplyStartPlayback = 502;
constexpr UINT kReplyStartDownload = 509;
constexpr UINT kReplyStopDownload = 510;

// Guards g_sink, which is read when a notice is delivered and swapped when a sink is attached.
std::mutex g_sinkMutex;
ResultNoticeSink g_sink;

// A page table first, then the result-code table, else the status text `fallback`.
QString PageText(const ResultCodeEntry* table, int count, std::int32_t code, int fallback)
{
    // Stays untouched by a failed search, so the second lookup starts clean. The fallback is used
    // as an index without a check, so callers must pass 0 to 33 and filter out -1 first.
    QString text;
    if (FindResultText(table, count, code, text) ||
        FindResultText(kResultCodeTable, int(std::size(kResultCodeTable)), code, text))
        return text;
    return QString::fromLatin1(kStatusTexts[fallback]);
}

QString StatusKey(int index)
{
    // An index out of range gives an empty key, so a bad status value from a page leads to an
    // empty notice and no read past the table.
    return index >= 0 && index < kStatusTextCount ? QString::fromLatin1(kStatusTexts[index]) : QString();
}

ResolvedNotice Shown(int page, const QString& key, int severity)
{
    ResolvedNotice r;
    r.show = true;
    r.page = page;
    // An empty key skips the translation and stays empty; show is still true, so the sink does
    // receive a notice with no text.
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
    // Status notices are always informational here, even when their text describes a failure; only
    // replies get the error severity.
    if (IsStatusKind(notice.kind))
        return Shown(notice.page, StatusKey(notice.value), kSeverityInfo);
    // A reply whose param1 is 0 has no error code to look up and shows nothing.
    if (notice.kind != NoticeReply || !notice.reply || notice.reply->param1 == 0)
        return {};
    // The request decides the fallback, and -1 marks a reply this page ignores. For a record query
    // (501), param1 546 is found in the general table as "Query timeout", while an unlisted 9999
    // ends at status text 7, "Fail to query video".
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
    // Same scheme as for playback with the download requests: an unlisted error from 509 gives
    // text 18, "Download file error", and one from 510 gives text 19, "Stop file error".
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

// The live page reacts to a single request, the opening of a video, and falls back to status text
// 4, "No video sign".
ResolvedNotice ResolveLive(const LogicNotify* reply)
{
    if (!reply || reply->code != kReplyOpenVideo || reply->param1 == 0)
        return {};
    ResolvedNotice r = Shown(NoticeLive, PageText(kLiveResultTable, int(std::size(kLiveResultTable)), reply->param1, 4),
                             kSeverityError);
    // value2 carries the window handle as a number. Going through an unsigned 32-bit type keeps a
    // handle with its top bit set from being sign-extended if HWND is wider.
    r.streamKey = HWND(std::uint32_t(reply->value2));
    return r;
}

void Deliver(const ResolvedNotice& resolved)
{
    if (!resolved.show)
        return;
    // The sink is copied under the lock but called after it is released, so a sink may itself call
    // SetResultNoticeSink without a deadlock. In return, a sink replaced at that moment can still
    // receive this one notice.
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
    // On a miss `text` keeps its old value, so callers must look at the return value and not at
    // whether the text is empty.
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
    // Checked here although StatusKey checks too: its empty result would otherwise open an empty
    // box for a bad index. Index 0 is valid and does open a box without text.
    if (index < 0 || index >= kStatusTextCount)
        return;
    const QString key = StatusKey(index);
    AfxMessageBox(key.isEmpty() ? QString() : TranslateText(key), MB_OK);
}

ResolvedNotice ResolveResultNotice(const ResultNotice& notice)
{
    switch (notice.page) {
    case NoticeLive:
        // Status notices have no effect on the live page; only replies are resolved.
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
    // After the swap the parameter holds the previous sink, which is returned so that a caller can
    // put it back later. Passing an empty function detaches the current one.
    std::swap(g_sink, sink);
    return sink;
}

void ReportLogicResult(const ResultNotice& notice)
{
    // The sink runs on the calling thread before this returns, so the reply pointer in the notice
    // has to stay valid only for the length of the call.
    Deliver(ResolveResultNotice(notice));
}

void ShowLiveResultText(const LogicNotify* reply)
{
    Deliver(ResolveLive(reply));
}

void ShowPlaybackResultText(const ResultNotice& notice)
{
    // Works on a copy so that the page can be forced without changing the caller's notice; the
    // resolver copies the page into its result, and the sink sees it there.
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
