// Fuzz target: a task and plan document (with send models and configurations) made from the
// input, every field set and texts of any bytes, is printed, read back and printed again in
// memory; it must read back whole and print the same text.
#include "tests/model/SchemeGenerator.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::RecordGenerator g(data, size);
    XMLMonitorScheme written;
    modeltest::FillScheme(g, written);
    const std::string text = written.SaveText();
    XMLMonitorScheme read;
    if (read.LoadText(text.c_str()) != 0 || read.SaveText() != text)
        std::abort();
    return 0;
}
