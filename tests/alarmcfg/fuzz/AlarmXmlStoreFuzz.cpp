// Fuzz target: the alarm settings XML store reader.
#include "alarmcfg/AlarmXmlInOut.h"
#include "model/XmlRead.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!XmlNestingWithin(text.c_str(), text.size(), XML_MAX_DEPTH))
        return 0;
    TiXmlDocument document;
    if (!XmlRead::ParseDocument(document, text.c_str()))
        return 0;
    CAlarmXmlInOut xml;
    if (xml.ParseAlarmXml(document.FirstChildElement("Alarm")) == 0) {
        // What was read prints again.
        TiXmlDocument again;
        xml.BuildAlarmXml(again);
    }
    return 0;
}
