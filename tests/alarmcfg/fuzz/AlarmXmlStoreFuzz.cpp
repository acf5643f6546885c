// Fuzz target: the alarm settings XML store reader. Whatever it read (all of a store, or the
// records before a missing attribute) prints as a store that reads back whole and prints the
// same text again.
#include "alarmcfg/AlarmXmlInOut.h"
#include "model/XmlWriter.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Print(const CAlarmXmlInOut& store)
{
    TiXmlDocument document;
    store.BuildAlarmXml(document);
    return XmlWriter::PrintToString(&document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TiXmlDocument document;
    if (!ParseAlarmXmlText(document, bytes))
        return 0;
    CAlarmXmlInOut xml;
    xml.ParseAlarmXml(document.FirstChildElement("Alarm"));
    const std::string first = Print(xml);
    TiXmlDocument again;
    CAlarmXmlInOut back;
    if (!ParseAlarmXmlText(again, QByteArray::fromStdString(first))
        || back.ParseAlarmXml(again.FirstChildElement("Alarm")) != 0 || Print(back) != first)
        std::abort();
    return 0;
}
