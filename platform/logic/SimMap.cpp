// The maps of the simulated platform: the map document built from the description (301), the
// map pictures written where the client asks (302), the announcement of the map service
// (103) and the notice that the maps changed (303).
#include "platform/logic/SimLogicMdl.h"

#include "model/XmlWriter.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QFile>

#include <tinyxml.h>

#include <cstring>
#include <functional>

namespace {

// Texts of the description are UTF-8; the document carries them as the client's 8-bit text.
std::string Text(const QByteArray& utf8) { return WideToAnsi(QString::fromUtf8(utf8)).toStdString(); }

// Searches depth first: a map is tested before its sub-maps, and its whole subtree before the next
// sibling, so of two maps with one id the first in that order wins. The pointer leads into the
// given vector and holds only while that vector is unchanged.
const SimMap* FindSimMap(const std::vector<SimMap>& maps, int id)
{
    for (const SimMap& m : maps) {
        if (m.id == id)
            return &m;
        if (const SimMap* sub = FindSimMap(m.maps, id))
            return sub;
    }
    return nullptr;
}

}  // namespace

// Returns an empty array when the description has no maps. Otherwise the cameras are indexed by id
// first, then the map tree is walked once. Map entries that name an unknown camera or owner are
// left out without an error.
QByteArray CSimLogicMdl::BuildMapDocument() const
{
    const SimMaps& maps = m_desc.maps;
    if (maps.maps.empty())
        return QByteArray();
    // A camera's id names a channel of a recorder, or an "IPC" device itself.
    struct CameraSource {
        const SimDevice* device = nullptr;
        const SimChannel* channel = nullptr;
    };
    std::map<int, CameraSource> cameras;
    // An "IPC" device goes in under its own numeric id with no channel, then the channels of each
    // device under theirs. A later entry replaces an earlier one with the same id, so ids have to
    // be unique across devices and channels.
    for (const auto& [id, entry] : m_devices) {
        if (entry.device->IsIpc())
            cameras[id.toInt()] = CameraSource{entry.device, nullptr};
        for (const SimChannel& c : entry.device->channels)
            cameras[c.id] = CameraSource{entry.device, &c};
    }
    // An unlisted number gives an empty name; the alarm entry is still written, with an empty
    // title.
    const auto numberedName = [](const std::vector<SimNumbered>& list, int number) {
        for (const SimNumbered& n : list)
            if (n.number == number)
                return n.name;
        return QByteArray();
    };

    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("Maps");
    root->SetAttribute("imgRoot", Text(maps.imgRoot));
    root->SetAttribute("url1", Text(maps.url1));
    root->SetAttribute("url2", Text(maps.url2));
    doc.LinkEndChild(root);

    // Held in a std::function because the lambda calls itself for sub-maps. LinkEndChild hands
    // each element to its parent, so doc frees the whole tree and nothing here is deleted by hand.
    std::function<void(TiXmlElement*, const SimMap&)> addMap = [&](TiXmlElement* parent, const SimMap& map) {
        auto* e = new TiXmlElement("Map");
        e->SetAttribute("id", map.id);
        e->SetAttribute("name", Text(map.name));
        e->SetAttribute("title", Text(map.title));
        e->SetAttribute("image", Text(map.image));
        e->SetAttribute("linkPos", Text(map.linkPos));
        parent->LinkEndChild(e);
        for (const SimMapCamera& cam : map.cameras) {
            const auto source = cameras.find(cam.id);
            if (source == cameras.end())
                continue;
            const SimDevice& device = *source->second.device;
            const SimChannel* channel = source->second.channel;
            auto* c = new TiXmlElement("Camera");
            c->SetAttribute("id", cam.id);
            // A type of 0 or more in the description wins. Otherwise the channel's kind decides:
            // type -1 on a channel of kind "2" gives 2, and any other kind, or a device without a
            // channel, gives 1.
            c->SetAttribute("type", cam.type >= 0 ? cam.type : (channel && channel->kind == "2" ? 2 : 1));
            c->SetAttribute("direction", cam.direction);
            c->SetAttribute("deviceid", Text(device.id));
            c->SetAttribute("pos", Text(cam.pos));
            // The document counts channels from 1: "num" is the channel number plus one.
            c->SetAttribute("num", channel ? channel->number + 1 : 1);
            c->SetAttribute("title", Text(channel ? channel->name : device.title));
            c->SetAttribute("deviceclass", Text(device.type));
            e->LinkEndChild(c);
        }
        for (const SimMapAlarmDev& dev : map.alarmDevs) {
            int type = 0;
            QByteArray title;
            // The owner is looked up among devices, then alarm hosts, then telvs, and the first
            // hit fixes the type. An entry with number 3 owned by an alarm host becomes type 2,
            // num 4, with the name of zone 3 as its title.
            if (const auto d = m_devices.find(dev.owner); d != m_devices.end()) {
                type = 1;
                title = numberedName(d->second.device->alarmIns, dev.number);
            } else if (const auto h = m_hosts.find(dev.owner); h != m_hosts.end()) {
                type = 2;
                title = numberedName(h->second->zones, dev.number);
            } else if (const auto t = m_telvs.find(dev.owner); t != m_telvs.end()) {
                type = 3;
                title = numberedName(t->second->channels, dev.number);
            } else {
                continue;
            }
            auto* a = new TiXmlElement("AlarmDev");
            a->SetAttribute("id", Text(dev.id));
            a->SetAttribute("type", type);
            a->SetAttribute("num", dev.number + 1);
            a->SetAttribute("pos", Text(dev.pos));
            a->SetAttribute("deviceid", Text(dev.owner));
            a->SetAttribute("title", Text(title));
            if (!dev.icon.isEmpty())
                a->SetAttribute("attribute", Text(dev.icon));
            e->LinkEndChild(a);
        }
        // Sub-maps are nested inside their parent's element, after its cameras and alarm devices.
        for (const SimMap& sub : map.maps)
            addMap(e, sub);
    };
    for (const SimMap& map : maps.maps)
        addMap(root, map);
    return QByteArray::fromStdString(XmlWriter::PrintToString(&doc));
}

// Adds nothing when the map document is empty, so a platform without maps stays silent.
void CSimLogicMdl::AppendMapAnnouncement(Outbox& out) const
{
    if (m_mapDocument.isEmpty())
        return;
    Outgoing o = Notice(LogicNtf::OrganizationChanged);
    o.rec.param1 = 1;
    o.rec.param2 = 2;
    out.push_back(o);
}

// Any code other than MapData1 is treated as a picture request. Both branches put exactly one
// notice in the outbox, and failures are reported in it too.
void CSimLogicMdl::HandleMapRequest(const LogicCommand& cmd, Outbox& out)
{
    if (cmd.code == LogicReq::MapData1) {
        Outgoing o = Notice(LogicNtf::MapData1);
        // The notice gets its own copy of the document. If no copy could be made, the result is
        // ParamError with size 0, and ownsPayload stays false because there is nothing to release.
        o.rec.payload = NewMemoryCopy(m_mapDocument.constData(), std::size_t(m_mapDocument.size()));
        o.rec.param1 = o.rec.payload ? LogicResult::Ok : LogicResult::ParamError;
        o.rec.param2 = o.rec.payload ? int(m_mapDocument.size()) : 0;
        o.ownsPayload = o.rec.payload != 0;
        out.push_back(o);
        return;
    }
    // 302: the picture of the map named by the sub-type, written to the path of the second text.
    const int mapId = cmd.source;
    int result = LogicResult::Ok;
    bool fail = false;
    {
        // The lock covers only the two flags, so the file work below does not hold up other users
        // of the state.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        fail = m_failMapPictures || !m_connected;
    }
    const SimMap* map = FindSimMap(m_desc.maps.maps, mapId);
    const QString target = AnsiToWide(FieldBytes(cmd.text2, LOGIC_TEXT_FIELD));
    if (fail || !map || map->image.isEmpty() || target.isEmpty()) {
        result = LogicResult::ParamError;
    } else {
        // The picture is looked for under the description's directory, in its pictures folder. A
        // source that cannot be opened counts as ParamError, while a target that cannot be written
        // gives WriteFileFailed.
        const QString folder = JoinPath(m_desc.directory, QString::fromUtf8(m_desc.maps.pictures));
        QFile source(JoinPath(folder, QString::fromUtf8(map->image)));
        if (!source.open(QIODevice::ReadOnly))
            result = LogicResult::ParamError;
        else if (!AtomicWriteFile(target, source.readAll()))
            result = LogicResult::WriteFileFailed;
    }
    Outgoing o = Notice(LogicNtf::MapData2);
    // The map id and the target path go back unchanged, on failure too, so the client can match
    // the answer to its request.
    o.rec.source = mapId;
    o.rec.param1 = result;
    std::memcpy(o.rec.text2, cmd.text2, LOGIC_TEXT_FIELD);
    out.push_back(o);
}

// The document is tested when the job runs, not when it is queued.
void CSimLogicMdl::AnnounceMaps()
{
    Job job;
    job.fn = [this](Outbox& out) { AppendMapAnnouncement(out); };
    Enqueue(std::move(job));
}

// Unlike the announcement, this notice goes out whether or not there is a map document.
void CSimLogicMdl::NotifyMapsChanged()
{
    Job job;
    job.fn = [](Outbox& out) { out.push_back(Notice(LogicNtf::MapData3)); };
    Enqueue(std::move(job));
}

// Uses the same mutex as the reader in HandleMapRequest. A picture request that has already read
// the flag is not affected.
void CSimLogicMdl::FailMapPictures(bool fail)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_failMapPictures = fail;
}
