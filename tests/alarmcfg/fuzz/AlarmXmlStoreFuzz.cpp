// Fuzz target: the alarm settings XML store reader.
#include "alarmcfg/AlarmXmlInOut.h"

#include <tinyxml.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TiXmlDocument document;
    if (!ParseAlarmXmlText(document, bytes))
        return 0;
    CAlarmXmlInOut xml;
    if (xml.ParseAlarmXml(document.FirstChildElement("Alarm")) == 0) {
        // What was read prints again.
        TiXmlDocument again;
        xml.BuildAlarmXml(again);
    }
    return 0;
}
