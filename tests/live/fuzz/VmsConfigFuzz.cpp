// Fuzz target of the TV-wall document of notification 903: the input as the text that came,
// kept as "vms.xml" and read from that file as the next 903 without a text reads it; both give
// the same walls and screens, which become the workspace's TV-wall list entries.
#include "live/TvWallRules.h"
#include "model/TvWallDoc.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Dump(XMLTvWallDoc& doc)
{
    std::string out = std::string(doc.serverurl) + '|' + doc.serverur2 + '\n';
    for (XMLTvWall* w = doc.FirstTvWall(); w; w = doc.NextTvWall()) {
        out += std::to_string(w->id) + '|' + w->title + '|' + w->pic + '|' + std::to_string(w->pic_width) + '|' +
               std::to_string(w->pic_height) + '|' + std::to_string(w->order) + '\n';
        for (XMLVmsChannel* c = w->FirstVmsChannel(); c; c = w->NextVmsChannel())
            out += std::string(c->sid) + '|' + std::to_string(c->num) + '|' + c->name + '|' + c->type + '|' + c->pos +
                   '|' + std::to_string(c->width) + '|' + std::to_string(c->height) + '|' + std::to_string(c->order) +
                   '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vms.xml"));
    XMLTvWallDoc received;
    const int result = ReadVmsConfig(received, reinterpret_cast<const char*>(data), size, path);
    XMLTvWallDoc kept;
    if (size > 0 && (ReadVmsConfig(kept, nullptr, 0, path) != result || Dump(kept) != Dump(received)))
        std::abort();
    for (XMLTvWall* w = received.FirstTvWall(); w; w = received.NextTvWall()) {
        const TvWallEntry wall = TvWallEntryOf(*w);
        if (strnlen(wall.pic, sizeof wall.pic) == sizeof wall.pic || strnlen(wall.title, sizeof wall.title) == sizeof wall.title)
            std::abort();
        for (XMLVmsChannel* c = w->FirstVmsChannel(); c; c = w->NextVmsChannel()) {
            const TvWallChannelEntry screen = TvWallScreenOf(*c);
            if (strnlen(screen.sid, sizeof screen.sid) == sizeof screen.sid)
                std::abort();
        }
    }
    return 0;
}
