#pragma once
// Result codes of the logic module and the administration library, the pages' status texts,
// and the router that shows a page's notice on that page. Every text is also its translation
// key.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

struct ResultCodeEntry {
    std::int32_t code;
    const char* text;
};

// Searched first to last; the first equal code wins.
extern const ResultCodeEntry kResultCodeTable[77];
extern const ResultCodeEntry kLiveResultTable[1];
extern const ResultCodeEntry kPlaybackResultTable[2];
extern const ResultCodeEntry kDownloadResultTable[1];
constexpr int kStatusTextCount = 34;
extern const char* const kStatusTexts[kStatusTextCount];

// The text of `code` in a table; false when the code is not there. An entry with an empty text
// is found and gives "".
bool FindResultText(const ResultCodeEntry* table, int count, std::int32_t code, QString& text);
// The untranslated text a message box shows for a code: the table's, else "Unkonw error".
QString ResultCodeKey(std::int32_t code);

// Message box with the (translated) text of a result code.
void ShowResultCodeText(int code);
// Message box with status text `index`; indexes outside 0..33 show nothing.
void ShowIndexedStatusText(int index);

enum NoticePage : int { NoticeLive = 0, NoticePlayback = 1, NoticeDownload = 2, NoticeSlice = 3 };
enum NoticeKind : int { NoticeStatus = 0, NoticeStatus2 = 2, NoticeReply = 3 };
constexpr int kSeverityInfo = 0;
constexpr int kSeverityError = 0xFF;

// What a page hands to ReportLogicResult; zero-filled before use.
struct ResultNotice {
    int page = 0;
    int kind = 0;
    int value = 0;                   // status index (kinds 0 and 2)
    const LogicNotify* reply = nullptr;  // the reply (kind 3)
};

// The decision of the router: which page shows which text.
struct ResolvedNotice {
    bool show = false;
    int page = 0;
    QString text;                    // translated
    int severity = kSeverityInfo;
    HWND streamKey = 0;              // live page: the window the stream plays in
};

// Pure routing: the text and place of a notice, or show == false.
ResolvedNotice ResolveResultNotice(const ResultNotice& notice);

// Where a resolved notice goes: the live windows and the pages' message bars attach here
// when they exist; without a sink nothing is shown. Returns the sink it replaces.
using ResultNoticeSink = std::function<void(const ResolvedNotice&)>;
ResultNoticeSink SetResultNoticeSink(ResultNoticeSink sink);

// Routes by page and hands the result to the sink.
void ReportLogicResult(const ResultNotice& notice);
// The page operations of the router.
void ShowLiveResultText(const LogicNotify* reply);
void ShowPlaybackResultText(const ResultNotice& notice);
void ShowDownloadResultText(const ResultNotice& notice);
void ShowSliceResultText(const ResultNotice& notice);
