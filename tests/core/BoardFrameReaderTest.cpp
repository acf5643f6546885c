/*
 * Feeds one byte stream, cut into reads of five different sizes, to the board frame reader and
 * checks that the same two complete frames come out each time.
 */
#include "core/BoardControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::vector<BYTE>> Frames(const std::vector<BYTE>& bytes, std::size_t chunk)
{
    std::vector<std::vector<BYTE>> frames;
    CBoardFrameReader reader;
    ReadBoardFrames(reader, bytes.data(), bytes.size(), chunk,
                    [&frames](BYTE* frame, int length) { frames.emplace_back(frame, frame + length); });
    return frames;
}

}  // namespace

TEST(BoardFrameReader, SameFramesWhateverTheReadsReturn)
{
    const std::vector<BYTE> first = {0xA8, 0x10, 0x20, 0x02, 1, 2, 3};
    // The fourth byte is the payload length minus one: 0x02 above has 3 bytes after it, 0xFF here
    // has 256, which makes this frame 260 bytes long.
    std::vector<BYTE> longest = {0xA8, 0x30, 0x40, 0xFF};
    longest.resize(4 + 256, 0x77);
    std::vector<BYTE> stream = {0x00, 0x13, 'j', 'u', 'n', 'k'};
    stream.insert(stream.end(), first.begin(), first.end());
    stream.push_back(0xFF);  // junk between frames
    stream.insert(stream.end(), longest.begin(), longest.end());
    stream.insert(stream.end(), {0xA8, 0x01});  // cut: never completes
    for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(1000)}) {
        const auto frames = Frames(stream, chunk);
        ASSERT_EQ(frames.size(), 2u) << "chunk " << chunk;
        EXPECT_EQ(frames[0], first);
        EXPECT_EQ(frames[1], longest);
    }
}
