/*
 * Turns TV-wall XML records into fixed-size list entries and decides how grid windows fill a wall
 * task. Nothing is kept between calls: a start window to be remembered travels through the
 * caller's pointer. PlanSendWindows pairs task windows with grid windows and marks those fed by a
 * running task, the kind of window AddRunningTaskChannels fills with channels after checking
 * rights.
 */
#include "live/TvWallRules.h"

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/ProtocalWindow.h"
#include "model/TvWallDoc.h"
#include "model/VendorCode.h"
#include "platform/win/Text.h"

#include <QFile>

#include <climits>
#include <cstring>

std::pair<int, int> ParseScreenPos(const QString& pos)
{
    // Only the first colon splits, and text that is no number becomes 0: "120:45" gives (120, 45),
    // "45" gives (0, 45), "a:7" gives (0, 7).
    const int cut = pos.indexOf(QLatin1Char(':'));
    const QString x = cut < 0 ? QString() : pos.left(cut);
    const QString y = cut < 0 ? pos : pos.mid(cut + 1);
    return {x.trimmed().toInt(), y.trimmed().toInt()};
}

int ReadVmsConfig(XMLTvWallDoc& doc, const char* text, std::size_t length, const QString& vmsXmlPath)
{
    if (!text || length == 0)
        return doc.LoadFile(WideToAnsi(vmsXmlPath).constData());
    const QByteArray bytes(text, qsizetype(length));
    QFile file(vmsXmlPath);
    // If the file can't be opened, the text is still loaded from memory, and the return value
    // reports that load alone.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return doc.LoadBytes(bytes);
}

TvWallEntry TvWallEntryOf(const XMLTvWall& w)
{
    TvWallEntry wall;
    CopyTextToField(wall.pic, sizeof wall.pic, QByteArray(w.pic), CP_ACP);
    CopyTextToField(wall.title, sizeof wall.title, QByteArray(w.title), CP_ACP);
    wall.picWidth = w.pic_width;
    wall.picHeight = w.pic_height;
    return wall;
}

TvWallChannelEntry TvWallScreenOf(const XMLVmsChannel& c)
{
    TvWallChannelEntry screen;
    CopyTextToField(screen.sid, sizeof screen.sid, QByteArray(c.sid), CP_ACP);
    // The document counts from 1, so num 1 becomes 0. INT_MIN is passed through because
    // subtracting from it would overflow.
    screen.channelIndex = c.num > INT_MIN ? c.num - 1 : INT_MIN;
    screen.width = c.width;
    screen.height = c.height;
    const auto [x, y] = ParseScreenPos(AnsiToWide(c.pos));
    screen.x = x;
    screen.y = y;
    return screen;
}

SendWindowsPlan PlanSendWindows(int layout, int sendKind, bool fromSelected, const std::array<bool, 36>& hasVideo,
                                int selected, int firstShown, int division, bool singleView, int* rememberedWindow)
{
    // The empty braces make an array of 36 false values, so no window counts as driven.
    return PlanSendWindows(layout, sendKind, fromSelected, hasVideo, {}, selected, firstShown, division, singleView,
                           rememberedWindow);
}

SendWindowsPlan PlanSendWindows(int layout, int sendKind, bool fromSelected, const std::array<bool, 36>& hasVideo,
                                const std::array<bool, 36>& taskDriven, int selected, int firstShown, int division,
                                bool singleView, int* rememberedWindow)
{
    SendWindowsPlan plan;
    // The index is used unchecked, so v must already lie in 0..35 when this is called.
    auto driven = [&](int v) { return sendKind != 2 && taskDriven[std::size_t(v)]; };
    if (layout == 1) {
        for (int v = 0; v < 36; ++v) {
            if (!hasVideo[std::size_t(v)])
                continue;
            // The insert comes before the push because the size of picks is still the number of
            // the task window about to be added. Video in windows 2, 5 and 9 gives (0,2), (1,5),
            // (2,9).
            if (driven(v))
                plan.fromRunningTask.insert(int(plan.picks.size()));
            plan.picks.push_back({int(plan.picks.size()), v});
        }
        plan.taskWindows = plan.picks.empty() ? division : int(plan.picks.size());
        return plan;
    }
    const int first = fromSelected ? selected : firstShown;
    int offset = 0;
    int start = first;
    if (layout == 0) {
        offset = selected - first;
        // -1 means nothing is remembered yet. Otherwise the old start window stays in force, while
        // offset still follows the present selection.
        if (rememberedWindow && *rememberedWindow != -1) {
            start = *rememberedWindow;
        } else {
            start = selected;
            if (rememberedWindow)
                *rememberedWindow = selected;
        }
    }
    if (start < 0) {
        plan.result = 0;
        return plan;
    }
    int count = 1;
    if (singleView) {
        offset = 0;
    } else if (layout != 0) {
        count = division;
    } else if (sendKind == 1) {
        // With firstShown 4, selected 6 and nothing remembered, offset is 2 and count 3, so the
        // loop runs once and picks (2,6).
        count = 1 + offset;
    } else {
        offset = 0;
    }
    if (offset < 0)
        offset = 0;
    plan.taskWindows = count;
    // Grid windows past the end are skipped but still counted: start 34 with division 4 picks 34
    // and 35, and taskWindows stays 4.
    for (int t = offset; t < count; ++t) {
        const int v = start + (t - offset);
        if (v < 0 || v >= 36)
            continue;
        if (driven(v))
            plan.fromRunningTask.insert(t);
        if (driven(v) || hasVideo[std::size_t(v)])
            plan.picks.push_back({t, v});
    }
    return plan;
}

std::vector<int> DealWindows(int windows, int targets)
{
    std::vector<int> shares;
    // 10 windows over 4 targets give 3, 3, 2, 2. With no targets the loop never runs, so nothing
    // is divided by zero.
    for (int i = 0; i < targets; ++i)
        shares.push_back(windows / targets + (i < windows % targets ? 1 : 0));
    return shares;
}

void AddRunningTaskChannels(XMLProtocalWindow& window, const XMLProtocalWindow& source, COrganizationStore& store)
{
    for (int i = 0; i < source.GetChannelCount(); ++i) {
        const XMLChannel* channel = source.GetChannelAt(i);
        if (!channel)
            continue;
        CFLXmlNode* parent = nullptr;
        CFLXmlNode* node = nullptr;
        const QByteArray id = QByteArray::number(qint32(channel->id));
        if (store.FindNodeWithParent(id.constData(), &parent, &node, channel->NodeKind()) < 0 || !node)
            continue;
        CFLDevice* device = nullptr;
        int number = 0;
        // The node type is tested before each cast, since static_cast checks nothing. An IPC
        // device keeps number 0.
        if (node->GetType() == 2 && std::strcmp(static_cast<CFLDevice*>(node)->m_szType, "IPC") == 0) {
            device = static_cast<CFLDevice*>(node);
        } else if (node->GetType() == 3 && parent && parent->GetType() == 2) {
            device = static_cast<CFLDevice*>(parent);
            number = static_cast<CFLChannel*>(node)->m_nNumber;
        } else {
            continue;
        }
        // Checked before the copy is made, so a refused channel leaves the window unchanged.
        if (!device->m_rights.CanLiveViewChannel(number))
            continue;
        XMLChannel* copy = window.AddChannelCopy(channel);
        if (!copy)
            continue;
        // The length is bounded by the array, so an id that fills it without a terminator is not
        // read past its end.
        CopyTextToField(copy->deviceId, sizeof copy->deviceId,
                        QByteArray(device->m_szId, int(strnlen(device->m_szId, sizeof device->m_szId))), CP_ACP);
        copy->no = number;
        if (const int vendor = DeviceVendorCode(device->m_szManufacturer); vendor != 0)
            copy->devType = vendor;
    }
}
