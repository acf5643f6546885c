/*
 * Edits, compares, sends and takes in the camera lists of a TV-wall screen, working on maps that
 * the caller owns. A received message goes through TakeReceivedLayout, which turns its channels
 * into entries and appends them to two equal maps: the edited one and the reference that
 * LayoutsDiffer compares it with. In the other direction BuildLayoutText writes the edited map
 * into message text, and BuildVmsRequest wraps such text in a command. Row keys must run from 0
 * without gaps, because appending derives the next key from the row count.
 */
#include "tvwall/TvWallLayout.h"

#include "model/ProtocalWindow.h"
#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool tagTvWallChannel::operator==(const tagTvWallChannel& o) const
{
    // strncmp stops at the terminator, so leftover bytes behind a shorter device id do not make
    // two cameras differ.
    return id == o.id && subStream == o.subStream && timeSpan == o.timeSpan && presetPos == o.presetPos &&
           std::strncmp(deviceId, o.deviceId, sizeof deviceId) == 0 && no == o.no && devType == o.devType;
}

bool IsScreenMode(int count)
{
    return count == 1 || count == 4 || count == 9 || count == 16 || count == 25 || count == 36;
}

void EditWindowChannels(WindowLayout& layout, int window, int rowKey, int operation, const tagTvWallChannel& entry)
{
    // Handled before the lookup because an append may create the window. With rows 0, 1 and 2
    // present the size is 3, which becomes the new key.
    if (operation == int(LayoutEdit::Append)) {
        WindowRows& rows = layout[window];
        rows[int(rows.size())] = entry;
        return;
    }
    auto w = layout.find(window);
    if (w == layout.end())
        return;
    WindowRows& rows = w->second;
    // The cameras trade places while the keys stay. The two counts keep operator[] from inserting
    // a blank row when the first row moves up or the last one down.
    auto swap = [&](int a, int b) {
        if (rows.count(a) && rows.count(b))
            std::swap(rows[a], rows[b]);
    };
    switch (LayoutEdit(operation)) {
    case LayoutEdit::SwapWithPrevious: swap(rowKey, rowKey - 1); break;
    case LayoutEdit::SwapWithNext: swap(rowKey, rowKey + 1); break;
    case LayoutEdit::Remove: {
        if (!rows.erase(rowKey))
            return;
        // Removing row 1 of 0, 1, 2 leaves keys 0 and 2; without new keys the next append would
        // take key 2 and overwrite a camera.
        std::vector<tagTvWallChannel> rest;
        for (const auto& [key, e] : rows)
            rest.push_back(e);
        rows.clear();
        for (std::size_t i = 0; i < rest.size(); ++i)
            rows[int(i)] = rest[i];
        break;
    }
    default: break;
    }
}

bool LayoutsDiffer(const WindowLayout& current, int windowCount, const WindowLayout& sent, int sentWindowCount)
{
    if (windowCount != sentWindowCount)
        return true;
    for (const auto& [window, rows] : current) {
        auto s = sent.find(window);
        if (s == sent.end()) {
            // Removing a window's last row leaves an empty map behind, which counts the same as a
            // missing window.
            if (!rows.empty())
                return true;
            continue;
        }
        if (rows.size() != s->second.size())
            return true;
        // The sizes are equal here, so both iterators reach their ends together.
        auto a = rows.begin();
        auto b = s->second.begin();
        for (; a != rows.end(); ++a, ++b)
            if (!(a->second == b->second))
                return true;
    }
    return false;
}

tagTvWallChannel EntryFromChannel(const XMLChannel& c)
{
    tagTvWallChannel e;
    e.id = c.id;
    e.subStream = c.subStream;
    e.timeSpan = c.timeSpan;
    e.presetPos = c.presetPos;
    // Copies by the destination's size, as CopyEntryInto does the other way, so both arrays need
    // the same length.
    std::memcpy(e.deviceId, c.deviceId, sizeof e.deviceId);
    e.deviceId[sizeof e.deviceId - 1] = 0;
    e.no = c.no;
    e.devType = c.VendorCode();
    return e;
}

// Fills just the device id and number; BuildLayoutText hands the other values to
// AddProtocalChannel beforehand.
void CopyEntryInto(const tagTvWallChannel& e, XMLChannel& c)
{
    std::memcpy(c.deviceId, e.deviceId, sizeof c.deviceId);
    c.deviceId[sizeof c.deviceId - 1] = 0;
    c.no = e.no;
}

QByteArray BuildLayoutText(const WindowLayout& layout, int windowCount, int channelIndex,
                           const std::function<QByteArray(const tagTvWallChannel&)>& title)
{
    CTNLVMSOperate message;
    message.SendType = 1;
    message.MarkChannel(channelIndex);
    message.SetWindowCount(std::min(windowCount, TNL_MAX_WINDOWS));
    // Layout windows count from 1 and message.windows from 0, so window 4 fills index 3.
    for (int w = 1; w <= windowCount && w <= TNL_MAX_WINDOWS; ++w) {
        auto rows = layout.find(w);
        XMLProtocalWindow* target = message.windows[w - 1];
        if (rows == layout.end() || !target)
            continue;
        for (const auto& [key, e] : rows->second) {
            XMLProtocalChannel* c = target->AddProtocalChannel(e.id, e.subStream, e.timeSpan, e.presetPos, e.devType);
            if (!c)
                continue;
            CopyEntryInto(e, *c);
            if (title)
                CopyTextToField(c->chlTitle, sizeof c->chlTitle, title(e), CP_ACP);
        }
    }
    if (!message.Build())
        return QByteArray();
    return QByteArray(message.GetBuffer());
}

LogicCommand BuildVmsRequest(int server, const QByteArray& text)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::VmsTunnel);
    cmd.param1 = server;
    // The extra byte takes the terminator along, so an empty text still gives a one-byte buffer.
    cmd.payload = NewMemoryCopy(text.constData(), std::size_t(text.size()) + 1);
    return cmd;
}

int ReceivedLayoutChannel(const CTNLVMSOperate& message)
{
    for (int i = 0; i < int(sizeof message.ChannelIndex) - 1; ++i)
        if (message.IsChannelMarked(i))
            return i;
    return -1;
}

bool TakeReceivedLayout(const CTNLVMSOperate& message, int sender, int server, int channel, WindowLayout& current,
                        WindowLayout& sent, int* windowCount)
{
    // These refusals come before the clearing, so a message that is not taken leaves both layouts
    // as they were.
    if (!IsScreenMode(message.WindowNum) || sender != server || ReceivedLayoutChannel(message) != channel)
        return false;
    current.clear();
    sent.clear();
    for (int w = 0; w < message.WindowNum && w < TNL_MAX_WINDOWS; ++w) {
        XMLProtocalWindow* window = message.windows[w];
        if (!window)
            continue;
        for (int i = 0; i < window->GetChannelCount(); ++i) {
            if (const XMLChannel* c = window->GetChannelAt(i)) {
                const tagTvWallChannel entry = EntryFromChannel(*c);
                EditWindowChannels(current, w + 1, -1, int(LayoutEdit::Append), entry);
                EditWindowChannels(sent, w + 1, -1, int(LayoutEdit::Append), entry);
            }
        }
    }
    if (windowCount)
        *windowCount = message.WindowNum;
    return true;
}

ModelNameCheck CheckModelName(const QString& typed, const std::function<bool(const char*)>& exists,
                              QByteArray* ansiName)
{
    QString name = typed;
    int lead = 0;
    while (lead < name.size() && name.at(lead).isSpace())
        ++lead;
    name = name.mid(lead);
    if (name.contains(QLatin1Char('"')))
        return ModelNameCheck::Quote;
    const QByteArray ansi = WideToAnsi(name).left(1024);
    if (ansi.isEmpty())
        return ModelNameCheck::Empty;
    // Counts bytes, not characters: 63 pass, while 32 two-byte characters make 64 and are refused.
    if (ansi.size() >= 64)
        return ModelNameCheck::TooLong;
    if (exists && exists(ansi.constData()))
        return ModelNameCheck::Exists;
    if (ansiName)
        *ansiName = ansi;
    return ModelNameCheck::Ok;
}

QString ProposeModelName(const QString& prefix, const std::function<bool(const char*)>& exists)
{
    // The loop has no upper bound, so `exists` must turn false at some point. If it knows the
    // prefix with 1 and 2, the result ends in 3.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!exists || !exists(WideToAnsi(name).constData()))
            return name;
    }
}
