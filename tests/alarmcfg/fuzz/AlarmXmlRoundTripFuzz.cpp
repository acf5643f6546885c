// Fuzz target: alarm records made from the input (every field, texts of any bytes) are printed
// as a store, read back and printed again, in memory; the store must read back whole and print
// the same text, so every record read back is the one written.
#include "tests/alarmcfg/AlarmRecordGenerator.h"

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
    testsupport::RecordGenerator g(data, size);
    CAlarmXmlInOut written;
    alarmtest::MakeStore(g, written);
    const std::string text = Print(written);
    TiXmlDocument document;
    CAlarmXmlInOut read;
    if (!ParseAlarmXmlText(document, QByteArray::fromStdString(text))
        || read.ParseAlarmXml(document.FirstChildElement("Alarm")) != 0 || Print(read) != text)
        std::abort();
    return 0;
}
