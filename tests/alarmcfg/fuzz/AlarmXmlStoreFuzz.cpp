// Fuzz target: the alarm settings XML store reader. Whatever it read (all of a store, or the
// records before a missing attribute) prints as a store that reads back whole and prints the
// same text again.
#include "tests/alarmcfg/AlarmRecordGenerator.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TiXmlDocument document;
    if (!ParseAlarmXmlText(document, bytes))
        return 0;
    CAlarmXmlInOut xml;
    xml.ParseAlarmXml(document.FirstChildElement("Alarm"));
    if (!alarmtest::ReadsBackAsPrinted(alarmtest::PrintAlarmStore(xml)))
        std::abort();
    return 0;
}
