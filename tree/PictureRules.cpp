/*
 * Works out answers for the e-map page from its arguments; what lasts between calls lies in
 * CMapAlarmBook or in variables the caller passes in. The book keeps a set of references per map
 * item: Begin tells whether a display must be started, Started stores its handle, and End gives
 * the handle back once the last reference is gone.
 */
#include "tree/PictureRules.h"

#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

// A byte-wise clear, valid only while the record holds plain data and no class members such as
// QByteArray.
void ClearMapChannelRecord(MapChannelRecord& record) { std::memset(&record, 0, sizeof record); }

void SetMapChannelRecord(MapChannelRecord& record, const QByteArray& deviceId, int channel, int windowValue)
{
    // This also resets open, so a record set here does not count as open.
    ClearMapChannelRecord(record);
    CopyTextToField(record.deviceId, sizeof record.deviceId, deviceId);
    record.channel = channel;
    record.windowValue = windowValue;
}

QByteArray MapChannelDevice(const MapChannelRecord& record)
{
    return FieldBytes(record.deviceId, sizeof record.deviceId);
}

QByteArray MapChannelKey(const QByteArray& deviceId, int channel)
{
    // Channel 4 of device "AB12" gives "AB1205"; a number above 99 keeps all its digits.
    return deviceId + QByteArray::number(channel + 1).rightJustified(2, '0');
}

// ---- alarms

int MapAlarmCodeOfType(int type)
{
    // Each range is shifted as a block: 7 to 15 become 100 to 108, 16 to 27 become 200 to 211, 28
    // and 29 become 300 and 301, 30 and 31 become 400 and 401. Types 5 and 6 have no code.
    if (type >= 1 && type <= 4)
        return type;
    if (type >= 7 && type <= 15)
        return type + 93;
    if (type >= 16 && type <= 27)
        return type + 184;
    if (type == 28 || type == 29)
        return type + 272;
    if (type == 30 || type == 31)
        return type + 370;
    return -1;
}

// Codes equal modulo 32 share a bit: 200 gives bit 8.
unsigned MapAlarmBit(int code) { return 1u << unsigned(code < 0 ? 31 : code % 32); }

bool CMapAlarmBook::Begin(Item item, int key, int source, int code)
{
    const auto it = m_entries.find({item, key});
    if (it == m_entries.end() || it->second.handle <= 0)
        return true;
    // References form a set, so a repeated begin of the same source and code needs only one End.
    it->second.refs.insert({source, code});
    return false;
}

void CMapAlarmBook::Started(Item item, int key, int source, int code, long handle)
{
    // A failed start stores nothing, so the next Begin asks for a start again.
    if (handle <= 0)
        return;
    Entry& entry = m_entries[{item, key}];
    entry.handle = handle;
    entry.refs = {{source, code}};
}

long CMapAlarmBook::End(Item item, int key, int source, int code)
{
    const auto it = m_entries.find({item, key});
    if (it == m_entries.end())
        return 0;
    it->second.refs.erase({source, code});
    if (!it->second.refs.empty())
        return 0;
    const long handle = it->second.handle;
    m_entries.erase(it);
    return handle > 0 ? handle : 0;
}

void CMapAlarmBook::Cleared(int key)
{
    if (m_entries.erase({Camera, key}) == 0)
        m_entries.erase({AlarmDev, key});
}

long CMapAlarmBook::Handle(Item item, int key) const
{
    const auto it = m_entries.find({item, key});
    return it == m_entries.end() ? 0 : it->second.handle;
}

unsigned CMapAlarmBook::Kinds(Item item, int key) const
{
    const auto it = m_entries.find({item, key});
    unsigned bits = 0;
    if (it != m_entries.end())
        for (const auto& ref : it->second.refs)
            bits |= MapAlarmBit(ref.second);
    return bits;
}

// ---- opening a camera's video

CameraOpen DecideCameraOpen(const CameraOpenFacts& f)
{
    // The order decides which outcome wins. An IPC is judged without the channel facts; for other
    // devices a missing device right is silent, while a missing channel right gives an error.
    if (!f.deviceFound)
        return CameraOpen::ErrorNoChannel;
    if (f.ipc) {
        if (f.deviceState != 1)
            return CameraOpen::ErrorFailed;
        return f.liveRight ? CameraOpen::Open : CameraOpen::Silent;
    }
    if (!f.channelFound)
        return CameraOpen::ErrorNoChannel;
    if (!f.nodeIsChannel || !f.channelHasDevice || f.deviceState != 1)
        return CameraOpen::ErrorFailed;
    if (!f.liveRight)
        return CameraOpen::Silent;
    return f.channelRight ? CameraOpen::Open : CameraOpen::ErrorNoRight;
}

int CameraOpenErrorCode(CameraOpen outcome)
{
    switch (outcome) {
    case CameraOpen::ErrorFailed: return 1;
    case CameraOpen::ErrorNoRight: return 2;
    case CameraOpen::ErrorNoChannel: return 3;
    default: return 0;
    }
}

bool TakeSendTurn(DWORD now, DWORD& lastSend)
{
    // Unsigned difference: the tick count wraps.
    if (DWORD(now - lastSend) < kMapSendPauseMs)
        return false;
    // Only a send that is let through moves the mark, so refused attempts do not prolong the
    // pause.
    lastSend = now;
    return true;
}

// ---- map data

bool MapXmlCountAcceptable(int count, std::size_t bufferSize)
{
    return count >= 0 && count <= kMaxMapXmlBytes && std::size_t(count) <= bufferSize;
}

QByteArray PictureRequestAddress(const QByteArray& source, const QByteArray& secondAddress, const QByteArray& fileName)
{
    const QByteArray text = source + fileName + '|' + secondAddress + fileName;
    // Text that is too long gives an empty result, not a cut one, which would name a different
    // file.
    return text.size() <= qsizetype(LOGIC_TEXT_FIELD - 1) ? text : QByteArray();
}

// ---- tree icons

int MapCameraImage(bool ipc, int cameraType, int deviceState, bool streaming)
{
    // offline, online, online with a live stream
    static const int rows[4][3] = {{60, 58, 59}, {54, 52, 53}, {57, 55, 56}, {49, 47, 48}};
    // An IPC uses row 0 whatever its type. Type 2, online and streaming, gives rows[1][2], which
    // is 53.
    const int row = ipc ? 0 : cameraType == 2 ? 1 : cameraType == 3 ? 2 : 3;
    if (deviceState == 0)
        return rows[row][0];
    if (deviceState != 1)
        return 47;
    return rows[row][streaming ? 2 : 1];
}

void AddMapSearchHistory(std::vector<QString>& history, const QString& text)
{
    if (std::find(history.begin(), history.end(), text) != history.end())
        return;
    history.insert(history.begin(), text);
    if (history.size() > 10)
        history.pop_back();
}

CPoint PopupOverIcon(CPoint icon, const CRect& mapScreen, const CRect& popup)
{
    // Centres the window over the icon with its bottom edge at the icon's y. Icon (300, 400), map
    // corner (200, 50) and a 320 by 240 window give (340, 210).
    return CPoint(icon.x - popup.Width() / 2 + mapScreen.left, icon.y - popup.Height() + mapScreen.top);
}
