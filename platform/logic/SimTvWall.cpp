// TV-wall configuration (903) and the Tunnel texts sent to servers (901, 804, 805).
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"

#include <cstring>

namespace {

// One pass over the source bytes, so an ampersand that an entity brings in is not escaped again:
// a<b becomes a&lt;b, and a text that already holds &lt; becomes &amp;lt;. Bytes of multi-byte
// UTF-8 characters match no case and pass unchanged.
QByteArray Escaped(const QByteArray& text)
{
    QByteArray out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void Attr(QByteArray& xml, const char* name, const QByteArray& value)
{
    xml += ' ';
    xml += name;
    xml += "=\"";
    xml += Escaped(value);
    xml += '"';
}

}  // namespace

// Address and walls are each copied under a short lock of their own, so the text is built without
// holding m_stateMutex. The two copies may come from different moments if the state changes in
// between.
CSimLogicMdl::Outgoing CSimLogicMdl::TvWallNotice() const
{
    QByteArray address;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        address = m_serverAddress;
    }
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root";
    Attr(xml, "serverurl", address);
    Attr(xml, "serverur2", address);
    xml += ">\r\n";
    std::vector<SimTvWall> walls;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        walls = m_tvWalls;
    }
    for (const SimTvWall& w : walls) {
        xml += "    <TvWall";
        Attr(xml, "id", QByteArray::number(w.id));
        Attr(xml, "title", w.title);
        Attr(xml, "pic", w.pic);
        Attr(xml, "pic_width", QByteArray::number(w.picWidth));
        Attr(xml, "pic_height", QByteArray::number(w.picHeight));
        Attr(xml, "order", QByteArray::number(w.order));
        xml += ">\r\n";
        for (const SimVmsChannel& c : w.channels) {
            xml += "        <VmsChannel";
            Attr(xml, "sid", c.sid);
            Attr(xml, "num", QByteArray::number(c.num));
            Attr(xml, "name", c.name);
            Attr(xml, "type", c.type);
            Attr(xml, "pos", c.pos);
            Attr(xml, "width", QByteArray::number(c.width));
            Attr(xml, "height", QByteArray::number(c.height));
            Attr(xml, "order", QByteArray::number(c.order));
            xml += "/>\r\n";
        }
        xml += "    </TvWall>\r\n";
    }
    xml += "</Root>\r\n";

    Outgoing o = Notice(LogicNtf::TvWallConfig);
    o.rec.param1 = 0;
    // The length is taken before the zero byte is appended. For a text of 300 bytes param2 is 300
    // while the payload block holds 301, so a receiver can use either the count or the terminator.
    o.rec.param2 = int(xml.size());
    xml.append('\0');
    o.rec.payload = NewMemoryCopy(xml.constData(), size_t(xml.size()));
    o.ownsPayload = true;
    return o;
}

void CSimLogicMdl::HandleTvWall(const LogicCommand&, Outbox& out) { out.push_back(TvWallNotice()); }

void CSimLogicMdl::HandleTunnel(const LogicCommand& cmd)
{
    const char* text = ResolveMemoryAs<const char>(cmd.payload);
    if (!text)
        return;
    const std::size_t size = MemorySize(cmd.payload);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // The text ends at its first zero byte or at the end of the block, whichever comes first, so a
    // payload without a terminator is not read past its size.
    m_tunnelTexts.push_back(QByteArray(text, int(strnlen(text, size))));
}

std::vector<QByteArray> CSimLogicMdl::TunnelTexts() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_tunnelTexts;
}
