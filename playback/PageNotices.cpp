/*
 * Fills notices for a page and passes them to the result router, and lets a page put its own sink
 * in front of the one already installed.
 */
#include "playback/PageNotices.h"

#include "users/ResultNotice.h"

void ReportPageStatus(int page, int statusIndex)
{
    ResultNotice notice;
    notice.page = page;
    notice.kind = NoticeStatus2;
    notice.value = statusIndex;
    ReportLogicResult(notice);
}

void ReportPageReply(int page, const LogicNotify& reply)
{
    ResultNotice notice;
    notice.page = page;
    notice.kind = NoticeReply;
    // Only the address is stored, so the reply must outlive the ReportLogicResult call.
    notice.reply = &reply;
    ReportLogicResult(notice);
}

std::function<void()> RouteNoticesToPage(int page, std::function<void(int, const QString&)> show)
{
    // SetResultNoticeSink hands back the sink it replaces, so an empty one goes in first to obtain
    // the previous sink for the lambda to capture.
    const ResultNoticeSink previous = SetResultNoticeSink({});
    SetResultNoticeSink([page, show = std::move(show), previous](const ResolvedNotice& notice) {
        if (notice.page == page)
            show(notice.severity, notice.text);
        else if (previous)
            previous(notice);
    });
    return [previous] { SetResultNoticeSink(previous); };
}
