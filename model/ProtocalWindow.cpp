/*
 * Keeps a window's ordered list of reference-counted channels. New channels go through Append,
 * which takes one reference for the list; ClearChannels gives it back, also from the destructor. A
 * channel that cannot be allocated comes back as null and leaves the list as it was. FirstChannel
 * and NextChannel share one cursor, so two walks over the same window disturb each other.
 */
#include "model/ProtocalWindow.h"

#include <cstring>
#include <new>

XMLChannel::XMLChannel()
    : id(0)
    , subStream(0)
    , timeSpan(0)
    , presetPos(0)
    , no(-1)
    , devType(0)
{
    std::memset(deviceId, 0, sizeof(deviceId));
    std::memset(chlTitle, 0, sizeof(chlTitle));
}

XMLProtocalWindow::XMLProtocalWindow(int number)
    : wndNO(number)
{
}

XMLProtocalWindow::~XMLProtocalWindow()
{
    ClearChannels();
}

XMLChannel* XMLProtocalWindow::FirstChannel() { return m_cursor.First(m_channels); }
XMLChannel* XMLProtocalWindow::NextChannel() { return m_cursor.Next(m_channels); }

XMLChannel* XMLProtocalWindow::GetChannelAt(int index) const
{
    return index >= 0 && index < int(m_channels.size()) ? m_channels[std::size_t(index)] : nullptr;
}

void XMLProtocalWindow::ClearChannels()
{
    // The list is emptied before the first Release, so code that runs during a release finds no
    // channel that is about to go.
    std::vector<XMLChannel*> doomed;
    doomed.swap(m_channels);
    for (XMLChannel* c : doomed)
        c->Release();
    m_cursor.ToEnd();
}

bool XMLProtocalWindow::HasChannel(std::uint32_t channelId) const
{
    for (const XMLChannel* c : m_channels)
        if (c->id == channelId)
            return true;
    return false;
}

// Duplicate identifiers are accepted; a caller that wants them distinct asks HasChannel first.
XMLChannel* XMLProtocalWindow::Append(XMLChannel* channel, std::uint32_t channelId, std::int32_t subStream,
                                      std::uint32_t timeSpan, std::uint32_t presetPos, std::int32_t devType)
{
    if (!channel)
        return nullptr;
    channel->id = channelId;
    channel->subStream = subStream;
    channel->timeSpan = timeSpan;
    channel->presetPos = presetPos;
    channel->devType = devType;
    channel->AddRef();
    m_channels.push_back(channel);
    return channel;
}

XMLChannel* XMLProtocalWindow::AddChannel(std::uint32_t channelId, std::int32_t subStream, std::uint32_t timeSpan,
                                          std::uint32_t presetPos, std::int32_t devType)
{
    return Append(new (std::nothrow) XMLChannel, channelId, subStream, timeSpan, presetPos, devType);
}

XMLProtocalChannel* XMLProtocalWindow::AddProtocalChannel(std::uint32_t channelId, std::int32_t subStream,
                                                          std::uint32_t timeSpan, std::uint32_t presetPos,
                                                          std::int32_t devType)
{
    // Append returns the base type, so the derived pointer is kept here.
    auto* channel = new (std::nothrow) XMLProtocalChannel;
    Append(channel, channelId, subStream, timeSpan, presetPos, devType);
    return channel;
}

// Copies just the five values passed on: deviceId, chlTitle and no keep their constructor values,
// and an XMLProtocalChannel is copied as a plain XMLChannel.
XMLChannel* XMLProtocalWindow::AddChannelCopy(const XMLChannel* source)
{
    if (!source)
        return nullptr;
    return AddChannel(source->id, source->subStream, source->timeSpan, source->presetPos, source->devType);
}

// The caller owns the result, which has channels of its own instead of sharing references.
XMLProtocalWindow* XMLProtocalWindow::Clone() const
{
    auto* copy = new (std::nothrow) XMLProtocalWindow(wndNO);
    if (!copy)
        return nullptr;
    for (const XMLChannel* c : m_channels)
        copy->AddChannelCopy(c);
    return copy;
}
