// Fuzz target: alarm records made from the input (every field, texts of any bytes) are printed
// as a store, read back and printed again, in memory; the store must read back whole and print
// the same text, so every record read back is the one written.
#include "tests/alarmcfg/AlarmRecordGenerator.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::RecordGenerator g(data, size);
    CAlarmXmlInOut written;
    alarmtest::MakeStore(g, written);
    if (!alarmtest::ReadsBackAsPrinted(alarmtest::PrintAlarmStore(written)))
        std::abort();
    return 0;
}
