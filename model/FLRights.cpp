/*
 * Clears, compares and index-checks the fixed tables behind the header's yes/no questions. A new
 * object grants nothing until the setters fill it, because those questions read zero as no right.
 * A bad index reads 0 and a write to it is dropped silently, so callers cannot tell it from a
 * denied right.
 */
#include "model/FLRights.h"

#include <cstring>

CFLRights::CFLRights()
{
    // Cleared member by member: the virtual destructor gives the object a hidden table pointer,
    // which a memset over the whole object would wipe.
    std::memset(m_nValues, 0, sizeof(m_nValues));
    std::memset(m_byNumbers, 0, sizeof(m_byNumbers));
}

CFLRights::~CFLRights() = default;

bool CFLRights::operator==(const CFLRights& other) const
{
    // Compares raw values, so 1 and 2 differ although both grant the right.
    return std::memcmp(m_nValues, other.m_nValues, sizeof(m_nValues)) == 0
        && std::memcmp(m_byNumbers, other.m_byNumbers, sizeof(m_byNumbers)) == 0;
}

bool CFLRights::CanSendChannel(int screen) const
{
    // Needed before the division: screen -32 would give array 4, number 0 and answer from the
    // alarm-input rights.
    if (screen < 0 || screen >= 2 * kNumbers)
        return false;
    // Screen 40 reads array 6, number 8.
    return NumberByte(5 + screen / kNumbers, screen % kNumbers) != 0;
}

int CFLRights::Value(int index) const
{
    return index >= 0 && index < kValues ? m_nValues[index] : 0;
}

void CFLRights::SetValue(int index, int value)
{
    if (index >= 0 && index < kValues)
        m_nValues[index] = value;
}

BYTE CFLRights::NumberByte(int array, int number) const
{
    // Both indexes are checked, since number 32 of array 0 would land on array 1.
    if (array < 0 || array >= kArrays || number < 0 || number >= kNumbers)
        return 0;
    return m_byNumbers[array][number];
}

void CFLRights::SetNumberByte(int array, int number, BYTE value)
{
    if (array >= 0 && array < kArrays && number >= 0 && number < kNumbers)
        m_byNumbers[array][number] = value;
}

CFLHostRights::CFLHostRights()
{
    std::memset(m_nValues, 0, sizeof(m_nValues));
    std::memset(m_byZones, 0, sizeof(m_byZones));
}

CFLHostRights::~CFLHostRights() = default;

bool CFLHostRights::operator==(const CFLHostRights& other) const
{
    return std::memcmp(m_nValues, other.m_nValues, sizeof(m_nValues)) == 0
        && std::memcmp(m_byZones, other.m_byZones, sizeof(m_byZones)) == 0;
}

BYTE CFLHostRights::ZoneByte(int array, int zone) const
{
    if (array < 0 || array >= kArrays || zone < 0 || zone >= kZones)
        return 0;
    return m_byZones[array][zone];
}

void CFLHostRights::SetZoneByte(int array, int zone, BYTE value)
{
    if (array >= 0 && array < kArrays && zone >= 0 && zone < kZones)
        m_byZones[array][zone] = value;
}

CFLTelvRights::CFLTelvRights()
    : m_nValue(0)
{
    std::memset(m_byChannels, 0, sizeof(m_byChannels));
}

CFLTelvRights::~CFLTelvRights() = default;

bool CFLTelvRights::operator==(const CFLTelvRights& other) const
{
    // Channel bytes count even when m_nValue is 0 on both sides.
    return m_nValue == other.m_nValue && std::memcmp(m_byChannels, other.m_byChannels, sizeof(m_byChannels)) == 0;
}

BYTE CFLTelvRights::ChannelByte(int array, int channel) const
{
    if (array < 0 || array >= kArrays || channel < 0 || channel >= kChannels)
        return 0;
    return m_byChannels[array][channel];
}

void CFLTelvRights::SetChannelByte(int array, int channel, BYTE value)
{
    if (array >= 0 && array < kArrays && channel >= 0 && channel < kChannels)
        m_byChannels[array][channel] = value;
}
