// Fuzz target of the platform description reader: any bytes as a description file.
#include "platform/logic/PlatformDescription.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlatformDescription desc;
    QString error;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (ParsePlatformDescription(bytes, desc, error) == error.isEmpty())
        return 0;
    __builtin_trap();  // a refusal always says why, and a success says nothing
}
