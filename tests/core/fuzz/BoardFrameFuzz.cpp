// Fuzz target of the serial keyboard's frame reader: the first byte sets how many bytes each
// read of the port returns, the rest is what the port gives.
#include "core/BoardControl.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CBoardFrameReader reader;
    ReadBoardFrames(reader, data + 1, size - 1, std::size_t(data[0] % 16) + 1, [](BYTE* frame, int length) {
        // A frame is the start byte, three header bytes and length byte + 1 more, in the buffer.
        if (frame[0] != CBoardFrameReader::kStartByte || length != 4 + int(frame[3]) + 1 ||
            length >= CBoardFrameReader::kBufferSize)
            __builtin_trap();
    });
    return 0;
}
