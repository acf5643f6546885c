#pragma once
// The e-map page's decisions, callable without a window: the alarm bookkeeping of the map
// items, the alarm codes of the engine's notifications, what opening a camera's video comes
// to, the pause between two sends, the map data limits, the picture request's address text,
// the camera icons of the map tree and the search history.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <utility>
#include <vector>

// ---- the channel a camera window or a menu command is about
struct MapChannelRecord {
    char deviceId[128];
    int channel;
    int windowValue;  // the stream parameter of the open and close requests; 0 here
    int open;
};
void ClearMapChannelRecord(MapChannelRecord& record);
void SetMapChannelRecord(MapChannelRecord& record, const QByteArray& deviceId, int channel, int windowValue);
QByteArray MapChannelDevice(const MapChannelRecord& record);
// The maps' key of a channel: the device identifier and the channel number + 1 in two digits.
QByteArray MapChannelKey(const QByteArray& deviceId, int channel);

// ---- alarms
// The map's alarm code of the alarm engine's dense alarm type; -1 for a type without one.
int MapAlarmCodeOfType(int type);
// The bit of an alarm code in a camera's alarm kinds (code -1 is bit 31).
unsigned MapAlarmBit(int code);

// Where an alarm on the map comes from. An item blinks while any of its references is held,
// each source holding its own, so the end of a device alarm (801) does not stop a blink the
// alarm engine started (1536), and the other way round.
enum MapAlarmSource : int { MapAlarmPlatform = 0, MapAlarmEngine = 1 };

class CMapAlarmBook {
public:
    enum Item : int { Camera = 0, AlarmDev = 1 };

    // An alarm began: true when the item does not blink yet and its display is to be started
    // (then Started with the handle the control gave); false when it already blinks (the
    // reference is added). Nothing is kept until a positive handle is stored.
    bool Begin(Item item, int key, int source, int code);
    void Started(Item item, int key, int source, int code, long handle);
    // An alarm ended: the handle to stop when that was the item's last reference, else 0.
    long End(Item item, int key, int source, int code);
    // The control cleared the item's display: the camera's entry under the key, else the
    // alarm device's, is forgotten.
    void Cleared(int key);
    // The same when the control names the item's class: only that item's entry goes.
    void Cleared(Item item, int key) { m_entries.erase({item, key}); }
    void Clear() { m_entries.clear(); }

    long Handle(Item item, int key) const;
    bool Blinks(Item item, int key) const { return Handle(item, key) > 0; }
    // The alarm codes of an item's references, from every source.
    unsigned Kinds(Item item, int key) const;

private:
    struct Entry {
        long handle = 0;
        std::set<std::pair<int, int>> refs;  // source, code
    };
    std::map<std::pair<int, int>, Entry> m_entries;  // item, key
};

// ---- opening a camera's video
struct CameraOpenFacts {
    bool deviceFound = false;     // the event's device is in the store
    bool ipc = false;             // of type "IPC"
    bool channelFound = false;    // another device: the store channel of the camera's id
    bool channelHasDevice = false;
    bool nodeIsChannel = true;    // what the id names is a channel, not another node
    int deviceState = 0;          // 1 online
    bool liveRight = false;       // the device's live-view right
    bool channelRight = false;    // its live-view right for the channel's number
};
enum class CameraOpen { Open, Silent, ErrorFailed, ErrorNoRight, ErrorNoChannel };
// What opening comes to: the open, nothing, or the error text of ShowVideoError (1 to 3).
CameraOpen DecideCameraOpen(const CameraOpenFacts& facts);
// The code of ShowVideoError for an outcome; 0 for an open or silence.
int CameraOpenErrorCode(CameraOpen outcome);

// ---- sending to the grid: a send within 200 ms of the last one does nothing
constexpr DWORD kMapSendPauseMs = 200;
bool TakeSendTurn(DWORD now, DWORD& lastSend);

// ---- map data
// The most bytes a map description (notification 301) may carry.
constexpr int kMaxMapXmlBytes = 16 * 1024 * 1024;
// Whether a 301 record's count may be written: 0 to the limit and within its buffer.
bool MapXmlCountAcceptable(int count, std::size_t bufferSize);
// The identifier field of request 302: the source and the file name, "|", the second address
// and the file name again; empty when it does not fit the field's 255 bytes.
QByteArray PictureRequestAddress(const QByteArray& source, const QByteArray& secondAddress,
                                 const QByteArray& fileName);

// ---- tree icons
// The image of a camera item: the state (0 offline, 1 online, other) and whether a live
// stream runs, by the kind of camera (an "IPC" device, type 2, type 3, any other).
int MapCameraImage(bool ipc, int cameraType, int deviceState, bool streaming);
constexpr int kMapImageMap = 46;
constexpr int kMapImageAlarmInput = 50;
constexpr int kMapImageHostDefault = 51;
constexpr int kMapImageFirstHost = 61;

// ---- search
// Puts a new text first, keeping at most 10 (the oldest dropped); a known text stays where it is.
void AddMapSearchHistory(std::vector<QString>& history, const QString& text);

// ---- placing the pop-up video over a camera's icon (screen coordinates)
CPoint PopupOverIcon(CPoint icon, const CRect& mapScreen, const CRect& popup);
