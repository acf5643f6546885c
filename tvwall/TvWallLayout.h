#pragma once
// The layout of one TV-wall screen as the configuration page edits it: per window (1..36) the
// ordered cameras with their stop times, and the rules that edit, compare, send and take in
// such a layout. Plain functions, used by the page and tested without it.

#include "platform/logicapi/LogicRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class CTNLVMSOperate;
class XMLChannel;
class XMLMonitorScheme;

// One camera of a window.
struct tagTvWallChannel {
    std::uint32_t id = 0;             // the channel's id; an "IPC" device's id as a number
    std::int32_t subStream = 0;       // 0 main stream
    std::uint32_t timeSpan = 20;      // stop time in seconds
    std::uint32_t presetPos = 0xFFFFFFFFu;   // none
    char deviceId[32] = {};
    std::int32_t no = 0;              // channel number on the device; 0 for an "IPC" device
    std::int32_t devType = 0;         // vendor code of the device

    bool operator==(const tagTvWallChannel& other) const;
};

// window number -> row key (0..n-1, in display order) -> camera.
using WindowRows = std::map<int, tagTvWallChannel>;
using WindowLayout = std::map<int, WindowRows>;

// The six divisions of a screen.
bool IsScreenMode(int count);

// Operations of EditWindowChannels.
enum class LayoutEdit { Append = 0, SwapWithPrevious = 1, SwapWithNext = 2, Remove = 3 };
// Appends (the row key is ignored), exchanges row k with k-1 or k+1, or removes row k and keys
// the rest again 0..n-2; other operations, and 1..3 on a missing window, change nothing.
void EditWindowChannels(WindowLayout& layout, int window, int rowKey, int operation, const tagTvWallChannel& entry);
// Whether an unsent layout differs from what the server was told or reported: the window
// counts differ, or a window of the current layout is non-empty where the sent one lacks it,
// or both hold it with other cameras. Windows only the sent layout holds are not compared.
bool LayoutsDiffer(const WindowLayout& current, int windowCount, const WindowLayout& sent, int sentWindowCount);

// A camera from a scheme or message channel, and back.
tagTvWallChannel EntryFromChannel(const XMLChannel& channel);
void CopyEntryInto(const tagTvWallChannel& entry, XMLChannel& channel);

// The message that sets a screen's layout (SendType 1): windows 1..count of the layout, the
// channel flagged in ChannelIndex (no flag outside 0..62), chlTitle from `title`.
QByteArray BuildLayoutText(const WindowLayout& layout, int windowCount, int channelIndex,
                           const std::function<QByteArray(const tagTvWallChannel&)>& title);
// Request 901 to a VMS server with the text in a buffer of the module's allocator.
LogicCommand BuildVmsRequest(int server, const QByteArray& text);
// The channel a received layout addresses: the first position 0..62 holding the byte 1; -1.
int ReceivedLayoutChannel(const CTNLVMSOperate& message);

// A layout a VMS server reports (906) for the chosen screen (server, channel): taken only when
// the sender is that server, the message flags that channel and its window count is one of the
// six; windows 1..count become the current and the sent layout (replacing what an earlier
// answer brought). Whether it was taken.
bool TakeReceivedLayout(const CTNLVMSOperate& message, int sender, int server, int channel, WindowLayout& current,
                        WindowLayout& sent, int* windowCount);

// Names typed for models: leading blanks dropped; refused for a double quote, empty, 64 bytes
// or more in the ANSI code page, or a name the scheme holds already (byte for byte).
enum class ModelNameCheck { Ok, Quote, Empty, TooLong, Exists };
ModelNameCheck CheckModelName(const QString& typed, const std::function<bool(const char*)>& exists,
                              QByteArray* ansiName);
// prefix + n for the first n = 1, 2, ... that names no model.
QString ProposeModelName(const QString& prefix, const std::function<bool(const char*)>& exists);
