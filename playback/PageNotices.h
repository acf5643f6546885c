#pragma once
// How the download and slice pages put notices on their message bars: a status text or a
// reply's result through the result router, and the router's sink for the page while it lives.

#include "platform/logicapi/LogicRecords.h"

#include <QString>

#include <functional>

void ReportPageStatus(int page, int statusIndex);
void ReportPageReply(int page, const LogicNotify& reply);
// Notices of `page` go to `show` (severity, text), the others where they went before; the
// result puts the previous sink back.
std::function<void()> RouteNoticesToPage(int page, std::function<void(int, const QString&)> show);
