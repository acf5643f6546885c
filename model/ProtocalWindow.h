#pragma once
// The window and channel records shared by the monitor scheme and the Tunnel VMS message.

#include "model/AddRefAble.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A channel of a scheme window (reference counted; the window's list holds one reference).
class XMLChannel : public YV_IAddRefAble {
public:
    XMLChannel();

    std::uint32_t id;         // organisation identifier of the channel (or of an "IPC" device)
    std::int32_t subStream;
    std::uint32_t timeSpan;   // seconds shown before the next channel of the window
    std::uint32_t presetPos;
    char deviceId[32];
    std::int32_t no;          // channel number on its device; -1 none
    std::int32_t devType;     // see VendorCode and NodeKind
    // What devType means: the device's vendor code in TV-wall layouts, models and sends; the
    // organisation node kind (2 an "IPC" device, 3 a channel, 0 not set) in tasks.
    std::int32_t VendorCode() const { return devType; }
    std::int32_t NodeKind() const { return devType; }
    char chlTitle[64];
};

// The same record as a 1500 Tunnel message carries it.
class XMLProtocalChannel : public XMLChannel {
public:
    XMLProtocalChannel() = default;
};

// A cursor over a vector: First puts it on the first entry, Next steps on; at the end it
// stays at the end. A new list's cursor is at the end.
class XMLListCursor {
public:
    static constexpr std::size_t kEnd = std::size_t(-1);

    template <typename V>
    auto First(V& items) -> decltype(&*items[0])
    {
        m_pos = items.empty() ? kEnd : 0;
        return m_pos == kEnd ? nullptr : &*items[0];
    }
    template <typename V>
    auto Next(V& items) -> decltype(&*items[0])
    {
        if (m_pos == kEnd || m_pos >= items.size()) {
            m_pos = kEnd;
            return nullptr;
        }
        if (++m_pos >= items.size()) {
            m_pos = kEnd;
            return nullptr;
        }
        return &*items[m_pos];
    }
    void ToEnd() { m_pos = kEnd; }
    bool AtEnd() const { return m_pos == kEnd; }

private:
    std::size_t m_pos = kEnd;
};

class XMLProtocalWindow {
public:
    explicit XMLProtocalWindow(int number);
    ~XMLProtocalWindow();
    XMLProtocalWindow(const XMLProtocalWindow&) = delete;
    XMLProtocalWindow& operator=(const XMLProtocalWindow&) = delete;

    XMLChannel* FirstChannel();
    XMLChannel* NextChannel();
    int GetChannelCount() const { return int(m_channels.size()); }
    XMLChannel* GetChannelAt(int index) const;

    // Releases every channel and empties the list.
    void ClearChannels();
    bool HasChannel(std::uint32_t channelId) const;
    // New channels with one reference taken, appended; the caller fills deviceId, no, chlTitle.
    XMLChannel* AddChannel(std::uint32_t channelId, std::int32_t subStream, std::uint32_t timeSpan,
                           std::uint32_t presetPos, std::int32_t devType);
    XMLProtocalChannel* AddProtocalChannel(std::uint32_t channelId, std::int32_t subStream,
                                           std::uint32_t timeSpan, std::uint32_t presetPos,
                                           std::int32_t devType);
    // Copies id, subStream, timeSpan, presetPos and devType only.
    XMLChannel* AddChannelCopy(const XMLChannel* source);
    // A new window with the same number and an AddChannelCopy of each channel.
    XMLProtocalWindow* Clone() const;

    int wndNO;  // 0-based

private:
    std::vector<XMLChannel*> m_channels;
    XMLListCursor m_cursor;

    XMLChannel* Append(XMLChannel* channel, std::uint32_t channelId, std::int32_t subStream,
                       std::uint32_t timeSpan, std::uint32_t presetPos, std::int32_t devType);
};
