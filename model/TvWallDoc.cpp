/*
 * Holds TV walls and their channels in memory and fills them from XML given as a file, a text or
 * bytes. The three loaders differ only in how they parse; each clears the old walls and then lets
 * ReadRoot do the reading through AddTvWall and AddVmsChannel. Failures come back as a code, with
 * a message kept in the document. Each list has one cursor, so only one First and Next walk over
 * it can run at a time.
 */
#include "model/TvWallDoc.h"

#include "model/XmlRead.h"

#include <QByteArray>

#include <cstring>

// The wall owns the channel. The list stores pointers to separate objects, so the returned pointer
// stays valid when later additions make the vector grow.
XMLVmsChannel* XMLTvWall::AddVmsChannel(const char* channelSid, int number, const char* channelName,
                                        const char* kind, const char* position, int w, int h, int channelOrder)
{
    auto c = std::make_unique<XMLVmsChannel>();
    XmlRead::CopyField(c->sid, channelSid);
    c->num = number;
    XmlRead::CopyField(c->name, channelName);
    XmlRead::CopyField(c->type, kind);
    XmlRead::CopyField(c->pos, position);
    c->width = w;
    c->height = h;
    c->order = channelOrder;
    m_channels.push_back(std::move(c));
    return m_channels.back().get();
}

XMLVmsChannel* XMLTvWall::FirstVmsChannel() { return m_cursor.First(m_channels); }
XMLVmsChannel* XMLTvWall::NextVmsChannel() { return m_cursor.Next(m_channels); }

XMLTvWallDoc::XMLTvWallDoc()
{
    std::memset(serverurl, 0, sizeof(serverurl));
    std::memset(serverur2, 0, sizeof(serverur2));
    std::memset(m_szError, 0, sizeof(m_szError));
}

XMLTvWallDoc::~XMLTvWallDoc() = default;

// The cursor goes to the end with the walls, so a NextTvWall after this gives null until
// FirstTvWall is called. The server addresses and the error text stay.
void XMLTvWallDoc::Clear()
{
    m_walls.clear();
    m_cursor.ToEnd();
}

XMLTvWall* XMLTvWallDoc::AddTvWall(int wallId, const char* wallTitle, const char* picture, int width, int height,
                                   int wallOrder)
{
    auto wall = std::make_unique<XMLTvWall>();
    XmlRead::CopyField(wall->title, wallTitle);
    XmlRead::CopyField(wall->pic, picture);
    wall->pic_width = width;
    wall->pic_height = height;
    wall->id = wallId;
    wall->order = wallOrder;
    m_walls.push_back(std::move(wall));
    return m_walls.back().get();
}

XMLTvWall* XMLTvWallDoc::FirstTvWall() { return m_cursor.First(m_walls); }
XMLTvWall* XMLTvWallDoc::NextTvWall() { return m_cursor.Next(m_walls); }

// Returns the code it is given, so a caller can record the message and leave in one statement.
int XMLTvWallDoc::Fail(int code, const char* message)
{
    XmlRead::SetError(m_szError, sizeof(m_szError), message);
    return code;
}

// A null path is refused before Clear and leaves the present walls alone; a file that cannot be
// loaded leaves the list empty.
int XMLTvWallDoc::LoadFile(const char* path)
{
    if (!path)
        return Fail(XML_INVALID_PARAM, XML_MSG_INVALID_PARAM);
    Clear();
    TiXmlDocument doc;
    const char* why = XML_MSG_LOAD_FAILED;
    if (!XmlRead::LoadDocument(doc, path, &why))
        return Fail(XML_LOAD_FAILED, why);
    return ReadRoot(doc);
}

int XMLTvWallDoc::LoadText(const char* text)
{
    if (!text)
        return Fail(XML_INVALID_PARAM, XML_MSG_INVALID_PARAM);
    Clear();
    TiXmlDocument doc;
    if (!XmlRead::ParseDocument(doc, text))
        return Fail(XML_LOAD_FAILED, XML_MSG_PARSE_FAILED);
    return ReadRoot(doc);
}

// A reference cannot be null, so this loader needs no parameter check and clears at once.
int XMLTvWallDoc::LoadBytes(const QByteArray& bytes)
{
    Clear();
    TiXmlDocument doc;
    if (!XmlRead::ParseDocumentBytes(doc, bytes))
        return Fail(XML_LOAD_FAILED, XML_MSG_PARSE_FAILED);
    return ReadRoot(doc);
}

int XMLTvWallDoc::ReadRoot(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.FirstChildElement("Root");
    if (!root)
        return Fail(XML_NO_ROOT, XML_MSG_NO_ROOT);
    auto missing = [this](const char* name) {
        XmlRead::SetMissingAttribute(m_szError, sizeof(m_szError), name);
        return XML_NO_ATTRIBUTE;
    };
    // Both addresses are looked up before either is copied, so a root lacking one leaves the
    // former pair intact.
    const char* first = root->Attribute("serverurl");
    if (!first)
        return missing("serverurl");
    const char* second = root->Attribute("serverur2");
    if (!second)
        return missing("serverur2");
    XmlRead::CopyField(serverurl, first);
    XmlRead::CopyField(serverur2, second);

    for (const TiXmlElement* we = root->FirstChildElement("TvWall"); we; we = we->NextSiblingElement("TvWall")) {
        // The order of names fixes the meaning of each index into v: v[0] is the id and v[5] the
        // order. Change the list and the call below together.
        const char* names[] = {"id", "title", "pic", "pic_width", "pic_height", "order"};
        const char* v[6];
        for (int i = 0; i < 6; ++i)
            if (!(v[i] = we->Attribute(names[i])))
                return missing(names[i]);
        // The wall joins the list before its channels are read. If its third channel lacks an
        // attribute, the result is XML_NO_ATTRIBUTE, yet this wall with two channels and all
        // earlier walls remain.
        XMLTvWall* wall = AddTvWall(XmlRead::ToInt32(v[0]), v[1], v[2], XmlRead::ToInt32(v[3]),
                                    XmlRead::ToInt32(v[4]), XmlRead::ToInt32(v[5]));
        for (const TiXmlElement* ce = we->FirstChildElement("VmsChannel"); ce;
             ce = ce->NextSiblingElement("VmsChannel")) {
            const char* cn[] = {"sid", "num", "name", "type", "pos", "width", "height", "order"};
            const char* cv[8];
            // Testing all eight first means a channel is added whole or not at all.
            for (int i = 0; i < 8; ++i)
                if (!(cv[i] = ce->Attribute(cn[i])))
                    return missing(cn[i]);
            wall->AddVmsChannel(cv[0], XmlRead::ToInt32(cv[1]), cv[2], cv[3], cv[4], XmlRead::ToInt32(cv[5]),
                                XmlRead::ToInt32(cv[6]), XmlRead::ToInt32(cv[7]));
        }
    }
    return XML_OK;
}
