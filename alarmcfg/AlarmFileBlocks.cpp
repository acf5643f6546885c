/*
 * Converts the block structs to byte images and back, one field at a time. Each PackBlock starts
 * from a zeroed array as large as its struct and chains Packer calls; the matching UnpackBlock
 * chains Unpacker calls in the same order. Packer and Unpacker hold just a pointer and a running
 * position, with no field names or markers in the data. A field added, moved or resized in one
 * direction must therefore be changed the same way in the other, and the widths must add up to the
 * struct size.
 */
#include "alarmcfg/AlarmFileBlocks.h"

#include <cstring>

namespace {

// Writes or reads the fields of a block in order; the field order is the on-disk order.
class Packer {
public:
    // The position is not checked against the buffer's end, so the buffer must hold all the fields
    // chained onto it.
    explicit Packer(std::uint8_t* out) : m_out(out) {}
    Packer& I32(std::int32_t v) { return U(std::uint64_t(std::uint32_t(v)), 4); }
    Packer& I64(std::int64_t v) { return U(std::uint64_t(v), 8); }
    template <std::size_t N>
    Packer& Text(const char (&field)[N])
    {
        // All N bytes go out, including those behind the terminator, so leftovers in the field
        // would reach the file.
        std::memcpy(m_out + m_pos, field, N);
        m_pos += N;
        return *this;
    }
    template <std::size_t N>
    Packer& I32s(const std::int32_t (&values)[N])
    {
        for (std::int32_t v : values)
            I32(v);
        return *this;
    }
    Packer& Zeros(std::size_t n)
    {
        std::memset(m_out + m_pos, 0, n);
        m_pos += n;
        return *this;
    }

private:
    Packer& U(std::uint64_t v, int bytes)
    {
        // Shifting makes the lowest byte come first whatever the host's byte order: 0x01020304 is
        // written as 04 03 02 01.
        for (int i = 0; i < bytes; ++i)
            m_out[m_pos++] = std::uint8_t(v >> (8 * i));
        return *this;
    }
    std::uint8_t* m_out;
    std::size_t m_pos = 0;
};

class Unpacker {
public:
    explicit Unpacker(const std::uint8_t* in) : m_in(in) {}
    Unpacker& I32(std::int32_t& v)
    {
        v = std::int32_t(std::uint32_t(U(4)));
        return *this;
    }
    Unpacker& I64(std::int64_t& v)
    {
        v = std::int64_t(U(8));
        return *this;
    }
    template <std::size_t N>
    Unpacker& Text(char (&field)[N])
    {
        // No terminator is added: a field filled to its last byte comes back without one, so its
        // reader has to be bounded by N.
        std::memcpy(field, m_in + m_pos, N);
        m_pos += N;
        return *this;
    }
    template <std::size_t N>
    Unpacker& I32s(std::int32_t (&values)[N])
    {
        for (std::int32_t& v : values)
            I32(v);
        return *this;
    }
    // Moves past bytes without storing them; the struct's field keeps the value it had.
    Unpacker& Skip(std::size_t n)
    {
        m_pos += n;
        return *this;
    }

private:
    std::uint64_t U(int bytes)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint64_t(m_in[m_pos++]) << (8 * i);
        return v;
    }
    const std::uint8_t* m_in;
    std::size_t m_pos = 0;
};

}  // namespace

BlockBytes<AlarmFileHeader> PackBlock(const AlarmFileHeader& b)
{
    BlockBytes<AlarmFileHeader> out{};
    Packer(out.data()).Text(b.tag).I32s(b.id).I32s(b.offset).I32(b.count);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmFileHeader& b)
{
    Unpacker(in).Text(b.tag).I32s(b.id).I32s(b.offset).I32(b.count);
}

BlockBytes<AlarmTaskBlock> PackBlock(const AlarmTaskBlock& b)
{
    // The widths are 4 + 32 + 4 + 4 + 4 + 8 + 8 = 64, which fills the array exactly.
    BlockBytes<AlarmTaskBlock> out{};
    Packer(out.data()).I32(b.id).Text(b.name).I32(b.channelCount).I32(b.used).I32(b.reserved).I64(b.start).I64(b.end);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmTaskBlock& b)
{
    Unpacker(in).I32(b.id).Text(b.name).I32(b.channelCount).I32(b.used).I32(b.reserved).I64(b.start).I64(b.end);
}

BlockBytes<AlarmChannelBlock> PackBlock(const AlarmChannelBlock& b)
{
    // Here the three texts come first and the id follows chlindex and devtype, at byte 104; the
    // relate and camera blocks start with their id instead.
    BlockBytes<AlarmChannelBlock> out{};
    Packer(out.data()).Text(b.devname).Text(b.chlname).Text(b.devid).I32(b.chlindex).I32(b.devtype).I32(b.id)
        .I32(b.alarmtype).I32(b.valid);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmChannelBlock& b)
{
    Unpacker(in).Text(b.devname).Text(b.chlname).Text(b.devid).I32(b.chlindex).I32(b.devtype).I32(b.id)
        .I32(b.alarmtype).I32(b.valid);
}

BlockBytes<AlarmPlanBlock> PackBlock(const AlarmPlanBlock& b)
{
    BlockBytes<AlarmPlanBlock> out{};
    Packer(out.data()).I32(b.id).Text(b.name).I32(b.rowCount).I32(b.used);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmPlanBlock& b)
{
    Unpacker(in).I32(b.id).Text(b.name).I32(b.rowCount).I32(b.used);
}

BlockBytes<AlarmRelateBlock> PackBlock(const AlarmRelateBlock& b)
{
    BlockBytes<AlarmRelateBlock> out{};
    Packer(out.data()).I32(b.id).Text(b.devid).I32(b.chlindex).I32(b.chlid).Text(b.devname).Text(b.chlname)
        .I32(b.devtype).I32(b.alarmtype).I32(b.nparam2).I32(b.cameraCount);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmRelateBlock& b)
{
    Unpacker(in).I32(b.id).Text(b.devid).I32(b.chlindex).I32(b.chlid).Text(b.devname).Text(b.chlname)
        .I32(b.devtype).I32(b.alarmtype).I32(b.nparam2).I32(b.cameraCount);
}

BlockBytes<AlarmCameraBlock> PackBlock(const AlarmCameraBlock& b)
{
    // The order matches the relate block up to chlname; then point comes in before devtype, and
    // there is no alarmtype or count.
    BlockBytes<AlarmCameraBlock> out{};
    Packer(out.data()).I32(b.id).Text(b.devid).I32(b.chlindex).I32(b.chlid).Text(b.devname).Text(b.chlname)
        .Text(b.point).I32(b.devtype).I32(b.nparam2);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmCameraBlock& b)
{
    Unpacker(in).I32(b.id).Text(b.devid).I32(b.chlindex).I32(b.chlid).Text(b.devname).Text(b.chlname)
        .Text(b.point).I32(b.devtype).I32(b.nparam2);
}

BlockBytes<AlarmGlobalFileHeader> PackBlock(const AlarmGlobalFileHeader& b)
{
    BlockBytes<AlarmGlobalFileHeader> out{};
    Packer(out.data()).Text(b.tag).I32s(b.alarmtype).I32s(b.offset);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmGlobalFileHeader& b)
{
    Unpacker(in).Text(b.tag).I32s(b.alarmtype).I32s(b.offset);
}

BlockBytes<AlarmGlobalBlock> PackBlock(const AlarmGlobalBlock& b)
{
    // The fields before the list area take 336 bytes: four integers, the 256-byte sound file,
    // eight integers and the 32-byte text. The 16 zero bytes bring the block to 352.
    BlockBytes<AlarmGlobalBlock> out{};
    Packer(out.data()).I32(b.alarmtype).I32(b.nswitch).I32(b.soundFlags).I32(b.soundModeOrSeconds)
        .Text(b.soundFile).I32(b.videoFlags).I32(b.videoModeOrSeconds).I32(b.videoParam10)
        .I32(b.assistantFlags).I32(b.assistantModeOrSeconds).I32(b.assistantParam10)
        .I32(b.nparam1).I32(b.nparam2).Text(b.szParam2).Zeros(sizeof b.listArea);
    return out;
}

void UnpackBlock(const std::uint8_t* in, AlarmGlobalBlock& b)
{
    Unpacker(in).I32(b.alarmtype).I32(b.nswitch).I32(b.soundFlags).I32(b.soundModeOrSeconds)
        .Text(b.soundFile).I32(b.videoFlags).I32(b.videoModeOrSeconds).I32(b.videoParam10)
        .I32(b.assistantFlags).I32(b.assistantModeOrSeconds).I32(b.assistantParam10)
        .I32(b.nparam1).I32(b.nparam2).Text(b.szParam2).Skip(sizeof b.listArea);
}
