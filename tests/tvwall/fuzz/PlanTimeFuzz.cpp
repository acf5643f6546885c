// Fuzz target of the plan editor's time reader: the input as a time text (UTF-8). A time read
// is a time of day, and its "HH:MM" form reads back as the same time.
#include "tvwall/TaskPlanRules.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    PlanTime time;
    if (!ParsePlanTime(text, &time))
        return 0;
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59)
        std::abort();
    PlanTime again;
    if (!ParsePlanTime(QString::asprintf("%02d:%02d", time.hour, time.minute), &again) || again.hour != time.hour ||
        again.minute != time.minute)
        std::abort();
    return 0;
}
