// Fuzz target of the alarm plan editor's time reader: the input as a time text (UTF-8). A time
// read is an hour 0..23 and a minute 0..59 written in decimal digits, and its "H:M" form reads
// back as the same time.
#include "alarmcfg/AlarmPlanRules.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto time = ParseHourMinute(text);
    if (!time)
        return 0;
    if (time->hour < 0 || time->hour > 23 || time->minute < 0 || time->minute > 59)
        std::abort();
    for (const QChar c : text.trimmed())
        if (c != QLatin1Char(':') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            std::abort();  // what is read is what the digits say
    const auto again = ParseHourMinute(QString::asprintf("%d:%d", time->hour, time->minute));
    if (!again || again->hour != time->hour || again->minute != time->minute)
        std::abort();
    return 0;
}
