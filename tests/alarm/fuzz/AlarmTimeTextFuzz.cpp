// Fuzz target of the alarm time text reader: the input's first 32 bytes as the time field of a
// record (not necessarily ending in a zero); a time read from it of a four-digit year formats
// again as a time text that reads back.
#include "alarm/CentreLinkage.h"
#include "model/TNLProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // On the heap and exactly 32 bytes, so a read past the field is seen.
    const auto field = std::make_unique<char[]>(32);
    std::memcpy(field.get(), data, std::min<std::size_t>(size, 32));
    std::int64_t time = 0;
    if (ParseAlarmTimeText(field.get(), &time)) {
        char text[32] = {};
        TNLTime::Format(time, text, sizeof text);
        std::int64_t again = 0;
        if (std::strlen(text) == 19 && !ParseAlarmTimeText(text, &again))
            std::abort();
    }
    return 0;
}
