// The VMS servers: the window operations of 901 (a layout kept per output channel, a query
// answered with 906; the alarm operations put cameras on screens and take them off again),
// the wall pictures of 904, and the walls changing (905).
#include "platform/logic/SimLogicMdl.h"

#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// SendType of a window operation: set a layout, set it with a stop interval, ask for it.
constexpr int kSetLayout = 1;
constexpr int kSetLayoutWithInterval = 2;
constexpr int kQueryLayout = 3;
// SendType of the alarm operations: start or stop on one screen (Alarm 1-4), clear a category.
constexpr int kAlarmWindows = 0;
constexpr int kClearCategory = 5;
// Clearing with category 0 covers the categories below this one, 0 to 6. From 7 on, a category is
// cleared only by its own number.
constexpr int kFirstTelvCategory = 7;

// The category an AlarmId "server|category|seq|time" carries; -1 without one.
int CategoryOfAlarmId(const QByteArray& alarmId)
{
    // "3|7|12|1000" gives 7. A text without a separator, or with a second part that is not a
    // number such as "3|x", leaves ok false and gives -1.
    const QList<QByteArray> parts = alarmId.split('|');
    bool ok = false;
    const int category = parts.size() >= 2 ? parts[1].toInt(&ok) : -1;
    return ok ? category : -1;
}

// A null window gives an empty list. The walk uses the window's own FirstChannel/NextChannel
// cursor, so two walks over the same window must not be interleaved. The fixed text fields are
// measured with strnlen because they may be filled to the last byte without a terminator.
std::vector<SimVmsCamera> CamerasOf(XMLProtocalWindow* window)
{
    std::vector<SimVmsCamera> cameras;
    for (XMLChannel* c = window ? window->FirstChannel() : nullptr; c; c = window->NextChannel()) {
        SimVmsCamera camera;
        camera.id = c->id;
        camera.deviceId = QByteArray(c->deviceId, qsizetype(strnlen(c->deviceId, sizeof c->deviceId)));
        camera.no = c->no;
        camera.title = QByteArray(c->chlTitle, qsizetype(strnlen(c->chlTitle, sizeof c->chlTitle)));
        cameras.push_back(camera);
    }
    return cameras;
}

// The output channel a message addresses: its first marked position, -1 for none.
int AddressedChannel(const CTNLVMSOperate& message)
{
    // The last byte of ChannelIndex is left out of the scan. The lowest marked position wins: with
    // 2 and 5 marked the result is 2, and the caller handles no other channel of that message.
    for (int i = 0; i < int(sizeof message.ChannelIndex) - 1; ++i)
        if (message.IsChannelMarked(i))
            return i;
    return -1;
}

}  // namespace

void CSimLogicMdl::HandleVmsOperation(const LogicCommand& cmd, Outbox& out)
{
    const char* text = ResolveMemoryAs<const char>(cmd.payload);
    if (!text)
        return;
    const QByteArray body(text, int(strnlen(text, MemorySize(cmd.payload))));
    if (CTNLProtocolBase::PeekCmdType(body.constData()) != TNL_CMD_VMS_OPERATE)
        return;
    const int server = cmd.param1;
    const QByteArray serverId = QByteArray::number(server);
    {
        // The lock covers only the server check. It has to be released before the branches below,
        // since they and ApplyVmsAlarmOperation lock the same non-recursive mutex again and would
        // deadlock.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        auto s = m_servers.find(serverId);
        // An unknown, offline or non-VMS server takes nothing and answers nothing.
        if (s == m_servers.end() || s->second->kind != "VMS" || !m_connected || !s->second->online ||
            m_serversOffline.count(serverId))
            return;
    }
    CTNLVMSOperate message;
    if (!message.Parse(body.constData()))
        return;
    // Alarm operations leave before the channel check, because clearing a category works on all
    // screens of the server and needs no marked channel.
    if (message.SendType == kAlarmWindows || message.SendType == kClearCategory) {
        ApplyVmsAlarmOperation(server, message);
        return;
    }
    const int channel = AddressedChannel(message);
    if (channel < 0)
        return;
    if (message.SendType == kSetLayout || message.SendType == kSetLayoutWithInterval) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The text is kept as received, not the parsed message, and replaces the earlier layout of
        // this server and channel. A query parses it again.
        m_vmsLayouts[{server, channel}] = body;
        return;
    }
    if (message.SendType != kQueryLayout)
        return;

    // The answer: the kept layout, or one empty window, addressed to the same channel.
    QByteArray kept;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (auto k = m_vmsLayouts.find({server, channel}); k != m_vmsLayouts.end())
            kept = k->second;
    }
    CTNLVMSOperate answer;
    // A kept layout brings its own channel marks from the time it was set. Only the fallback
    // window has to be marked here, so that the answer names the channel that was asked for.
    if (kept.isEmpty() || !answer.Parse(kept.constData())) {
        answer.SetWindowCount(1);
        answer.MarkChannel(channel);
    }
    // The kept text still carries the SendType it was set with, 1 or 2, so it is overwritten
    // before Build to make the answer a query reply.
    answer.SendType = kQueryLayout;
    if (!answer.Build())
        return;
    const char* reply = answer.GetBuffer();
    Outgoing o = Notice(LogicNtf::TunnelText);
    o.rec.param2 = server;
    // The record gets its own copy, terminator included, because the local answer message is gone
    // when this method returns.
    o.rec.payload = NewMemoryCopy(reply, std::strlen(reply) + 1);
    o.ownsPayload = true;
    out.push_back(o);
}

// Takes m_stateMutex itself, so the caller must not hold it. Clearing a category goes over all
// screens of the server, while the other operations change the one screen of the first marked
// channel.
void CSimLogicMdl::ApplyVmsAlarmOperation(int server, const CTNLVMSOperate& message)
{
    const QByteArray alarmId(message.AlarmId, qsizetype(strnlen(message.AlarmId, sizeof message.AlarmId)));
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (message.SendType == kClearCategory) {
        const int cleared = message.Alarm;
        for (auto& [key, screen] : m_vmsScreens) {
            if (key.first != server)
                continue;
            for (SimVmsWindow& window : screen.windows) {
                const int category = CategoryOfAlarmId(window.alarmId);
                // With cleared 0 a window of category 6 is emptied and one of category 7 stays;
                // with cleared 7 only category 7 goes. Windows whose alarm id has no readable
                // category stay in both cases. An emptied window keeps its place, so the screen's
                // division does not change.
                if (category >= 0 && (cleared == 0 ? category < kFirstTelvCategory : category == cleared))
                    window = SimVmsWindow();
            }
        }
        return;
    }
    const int channel = AddressedChannel(message);
    if (channel < 0)
        return;
    // Indexing creates the screen on its first use, so an alarm can arrive for a channel that has
    // no entry yet.
    SimVmsScreen& screen = m_vmsScreens[{server, channel}];
    // The count sizes the window list and indexes message.windows, so it is first brought into 0
    // to TNL_MAX_WINDOWS.
    const int count = std::clamp(int(message.WindowNum), 0, TNL_MAX_WINDOWS);
    switch (message.Alarm) {
    case 1:  // the whole screen shows the alarm
        screen.windowNum = count;
        screen.windows.assign(std::size_t(count), SimVmsWindow());
        // Each window takes the alarm id, even one without cameras, so a later stop of this alarm
        // finds them all.
        for (int w = 0; w < count; ++w)
            screen.windows[std::size_t(w)] = {alarmId, CamerasOf(message.windows[w])};
        break;
    case 2:  // the alarm takes the windows it fills; the others keep what they show
        // A new division keeps windows by index: going from 9 to 4 drops windows 4 to 8, going
        // from 4 to 9 adds five empty ones.
        if (screen.windowNum != count) {
            screen.windowNum = count;
            screen.windows.resize(std::size_t(count));
        }
        for (int w = 0; w < count; ++w) {
            std::vector<SimVmsCamera> cameras = CamerasOf(message.windows[w]);
            if (!cameras.empty())
                screen.windows[std::size_t(w)] = {alarmId, std::move(cameras)};
        }
        break;
    case 3:
    case 4:  // the alarm's windows are emptied
        // Windows are matched by the whole alarm id, so windows that another alarm has taken over
        // since then stay as they are.
        for (SimVmsWindow& window : screen.windows)
            if (window.alarmId == alarmId)
                window = SimVmsWindow();
        break;
    default: break;
    }
}

SimVmsScreen CSimLogicMdl::VmsScreen(int server, int screen) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_vmsScreens.find({server, screen});
    return it == m_vmsScreens.end() ? SimVmsScreen() : it->second;
}

std::vector<QByteArray> SimVmsScreen::Shown() const
{
    std::vector<QByteArray> shown;
    // One "deviceId/no" entry per camera, in window order. Empty windows add nothing, and a camera
    // shown in two windows appears twice.
    for (const SimVmsWindow& window : windows)
        for (const SimVmsCamera& camera : window.cameras)
            shown.push_back(camera.deviceId + '/' + QByteArray::number(camera.no));
    return shown;
}

void CSimLogicMdl::HandleTvWallPicture(const LogicCommand& cmd, Outbox& out)
{
    Outgoing o = Notice(LogicNtf::TvWallPicture);
    o.rec.source = cmd.source;
    o.rec.payload = cmd.payload;   // the window that asked
    // This result stands unless a wall with the requested order has a picture, its name passes the
    // check, a target is given and the source file exists.
    int result = LogicResult::DeviceNotExist;
    QByteArray pic;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (const SimTvWall& w : m_tvWalls)
            if (w.order == cmd.source)
                pic = w.pic;
    }
    const QString target = QString::fromUtf8(cmd.text2, int(strnlen(cmd.text2, sizeof cmd.text2)));
    const QString source = QDir(m_desc.directory).filePath(QStringLiteral("walls/") + QString::fromUtf8(pic));
    if (!pic.isEmpty() && IsPlainUpdateFileName(pic) && !target.isEmpty() && QFileInfo(source).isFile()) {
        // QFile::copy does not overwrite an existing file, so an earlier picture at the target has
        // to go first.
        QFile::remove(target);
        result = QFile::copy(source, target) ? LogicResult::Ok : LogicResult::WriteFileFailed;
    }
    o.rec.param1 = result;
    out.push_back(o);
}

QByteArray CSimLogicMdl::VmsLayout(int server, int channel) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto k = m_vmsLayouts.find({server, channel});
    return k == m_vmsLayouts.end() ? QByteArray() : k->second;
}

void CSimLogicMdl::SetTvWalls(std::vector<SimTvWall> walls)
{
    Job job;
    // The walls change when the queued job runs, so TvWalls may still return the old list right
    // after this call. The job stores the list before it adds the notice, so a refetch that
    // follows the notice reads the new walls.
    job.fn = [this, walls = std::move(walls)](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_tvWalls = walls;
        }
        out.push_back(Notice(LogicNtf::TvWallRefetch));
    };
    Enqueue(std::move(job));
}

std::vector<SimTvWall> CSimLogicMdl::TvWalls() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_tvWalls;
}
