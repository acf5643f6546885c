/*
 * Turns the XML description of the simulated platform into a PlatformDescription and writes a
 * changed password hash back into that XML. Loading reads the file, parses its text and lets a
 * Reader walk the element tree; the caller's object is replaced once everything has been accepted.
 * Saving works on the raw text instead of the tree, so that the rest of the file keeps its layout
 * and comments.
 */
#include "platform/logic/PlatformDescription.h"

#include "model/XmlRead.h"
#include "platform/logicapi/UpdatePackage.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace {

// A missing attribute and an empty one both come back empty; a caller that must tell them apart
// has to ask the element itself.
QByteArray Attr(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? QByteArray(v) : QByteArray();
}

// Text that is not a whole number counts as missing: "12a" gives the fallback, " 12 " gives 12.
int IntAttr(const TiXmlElement* e, const char* name, int fallback)
{
    const char* v = e->Attribute(name);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = QByteArray(v).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// A present attribute is false just for "0"; an empty value or "false" counts as true.
bool BoolAttr(const TiXmlElement* e, const char* name, bool fallback)
{
    const char* v = e->Attribute(name);
    return v ? QByteArray(v).trimmed() != "0" : fallback;
}

// Walks the tree once and fills the description it was given. A method that can refuse input
// returns false with the message in `error`, and its callers pass that straight up. The
// description is then left half filled, so the target has to be one that can be thrown away.
class Reader {
public:
    explicit Reader(PlatformDescription& out) : m_out(out) {}

    bool Read(const TiXmlElement* root)
    {
        m_out.name = Attr(root, "name");
        m_out.port = IntAttr(root, "port", 9000);
        if (const TiXmlElement* users = root->FirstChildElement("Users"))
            for (auto* u = users->FirstChildElement("User"); u; u = u->NextSiblingElement("User"))
                if (!ReadUser(u))
                    return false;
        // The new element is filled in place through a reference. That holds because the reading
        // below it appends to the department's own lists and not to this one, which could move the
        // element.
        for (auto* d = root->FirstChildElement("Department"); d; d = d->NextSiblingElement("Department")) {
            m_out.departments.emplace_back();
            if (!ReadDepartment(d, m_out.departments.back()))
                return false;
        }
        for (auto* w = root->FirstChildElement("TvWall"); w; w = w->NextSiblingElement("TvWall"))
            ReadTvWall(w);
        if (const TiXmlElement* maps = root->FirstChildElement("Maps"))
            ReadMaps(maps);
        // Unlike the other sections, recordings and alarms are handed on even when their element
        // is absent, with a null pointer in that case. They come after the departments, so the
        // alarm reader receives a description that already holds the devices.
        if (!ReadSimRecordings(root->FirstChildElement("Recordings"), m_out.recordings, error))
            return false;
        if (!ReadSimAlarmSchedules(root->FirstChildElement("Alarms"), m_out, error))
            return false;
        if (const TiXmlElement* update = root->FirstChildElement("Update"))
            return ReadUpdate(update);
        return true;
    }

    QString error;

private:
    // Returns false in each case, so that a caller can record the message and leave in one
    // statement.
    bool Fail(const QString& message)
    {
        error = message;
        return false;
    }

    // `what` is the kind of thing named in the message. An insertion that changes nothing means
    // the id was there before.
    bool Unique(std::set<QByteArray>& seen, const QByteArray& id, const char* what)
    {
        if (id.isEmpty())
            return Fail(QStringLiteral("%1 without an id").arg(QLatin1String(what)));
        if (!seen.insert(id).second)
            return Fail(QStringLiteral("Duplicate %1 id \"%2\"").arg(QLatin1String(what), QString::fromUtf8(id)));
        return true;
    }

    // One user without a name, with a repeated name or without a usable hash makes the whole
    // description fail.
    bool ReadUser(const TiXmlElement* e)
    {
        SimUser u;
        u.name = Attr(e, "name");
        if (!Unique(m_users, u.name, "user"))
            return false;
        u.level = IntAttr(e, "level", 1);
        u.enabled = BoolAttr(e, "enabled", true);
        u.password.salt = QByteArray::fromHex(Attr(e, "salt"));
        u.password.hash = QByteArray::fromHex(Attr(e, "hash"));
        u.password.iterations = IntAttr(e, "iterations", 0);
        // The hash must be exactly 32 bytes, the length VerifyPassword insists on, so that an
        // entry it would turn down for its size is reported at load time.
        if (u.password.salt.isEmpty() || u.password.hash.size() != 32 || u.password.iterations <= 0)
            return Fail(QStringLiteral("User \"%1\" has no valid password hash").arg(QString::fromUtf8(u.name)));
        u.live = BoolAttr(e, "live", true);
        u.playback = BoolAttr(e, "playback", true);
        u.ptz = BoolAttr(e, "ptz", true);
        u.alarm = BoolAttr(e, "alarm", true);
        u.talk = BoolAttr(e, "talk", true);
        u.send = BoolAttr(e, "send", true);
        // A comma list such as "3, 5,,8" gives 3, 5 and 8; blanks are trimmed and empty parts
        // skipped. No attribute leaves the list empty.
        for (const QByteArray& part : Attr(e, "departments").split(','))
            if (!part.trimmed().isEmpty())
                u.departments.push_back(part.trimmed().toInt());
        m_out.users.push_back(std::move(u));
        return true;
    }

    // An entry without a number gets its position in the list: three unnumbered ones become 0, 1
    // and 2. Numbers are not checked for duplicates.
    static std::vector<SimNumbered> ReadNumbered(const TiXmlElement* parent, const char* tag)
    {
        std::vector<SimNumbered> list;
        for (auto* e = parent->FirstChildElement(tag); e; e = e->NextSiblingElement(tag))
            list.push_back(SimNumbered{IntAttr(e, "number", int(list.size())), Attr(e, "name"), Attr(e, "id")});
        return list;
    }

    bool ReadDevice(const TiXmlElement* e, SimDevice& d)
    {
        d.id = Attr(e, "id");
        if (!Unique(m_ids, d.id, "device"))
            return false;
        d.type = Attr(e, "type");
        d.vendor = Attr(e, "vendor");
        d.title = Attr(e, "title");
        d.model = Attr(e, "model");
        d.ip = Attr(e, "ip");
        d.description = Attr(e, "description");
        d.online = BoolAttr(e, "online", true);
        d.fps = IntAttr(e, "fps", 25);
        for (auto* c = e->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
            SimChannel ch;
            // Defaults to the channel's index in the device, counted from 0; the channel is
            // appended further down, so the size is still that index.
            ch.number = IntAttr(c, "number", int(d.channels.size()));
            ch.id = IntAttr(c, "id", 0);
            ch.name = Attr(c, "name");
            ch.kind = Attr(c, "kind");
            // Needs `kind` to be read already: kind "2" makes a channel PTZ by default, and an
            // explicit attribute overrides it either way.
            ch.ptz = BoolAttr(c, "ptz", ch.kind == "2");
            ch.fps = IntAttr(c, "fps", 25);
            ch.width = IntAttr(c, "width", 704);
            ch.height = IntAttr(c, "height", 576);
            // Comes after the number and the PTZ flag are set, because ReadPresets tests the flag
            // and puts the number in its message.
            if (!ReadPresets(c, d, ch))
                return false;
            d.channels.push_back(std::move(ch));
        }
        d.alarmIns = ReadNumbered(e, "AlarmIn");
        d.alarmOuts = ReadNumbered(e, "AlarmOut");
        return true;
    }

    // A PTZ channel's `Preset` children; a number outside 1..128 or given twice is refused.
    bool ReadPresets(const TiXmlElement* channel, const SimDevice& d, SimChannel& ch)
    {
        for (auto* p = channel->FirstChildElement("Preset"); p; p = p->NextSiblingElement("Preset")) {
            SimPresetSpec preset;
            preset.number = IntAttr(p, "number", 0);
            const bool taken = std::any_of(ch.presets.begin(), ch.presets.end(),
                                           [&](const SimPresetSpec& s) { return s.number == preset.number; });
            // A missing or unreadable number arrives here as 0 and is refused by the range test. A
            // channel without PTZ may not have presets at all.
            if (!ch.ptz || preset.number < 1 || preset.number > 128 || taken)
                return Fail(QStringLiteral("Device \"%1\" channel %2: preset \"%3\" is not a free number 1..128 of "
                                           "a PTZ channel")
                                .arg(QString::fromUtf8(d.id))
                                .arg(ch.number)
                                .arg(QString::fromUtf8(Attr(p, "number"))));
            preset.name = Attr(p, "name");
            // Out-of-range positions are corrected, not refused: pan wraps around, so -90 becomes
            // 270 and 725 becomes 5, while tilt and zoom stop at their limits.
            preset.pan = ((IntAttr(p, "pan", 0) % 360) + 360) % 360;
            preset.tilt = std::clamp(IntAttr(p, "tilt", 0), -90, 90);
            preset.zoom = std::clamp(IntAttr(p, "zoom", 10), 10, 300);
            ch.presets.push_back(std::move(preset));
        }
        return true;
    }

    // Reads one department and, through recursion, those inside it. The depth is bounded by the
    // nesting limit the parser applied beforehand. Children may come in any order, and unknown
    // tags are skipped.
    bool ReadDepartment(const TiXmlElement* e, SimDepartment& dep)
    {
        dep.id = IntAttr(e, "id", 0);
        dep.code = Attr(e, "code");
        dep.title = Attr(e, "title");
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            const QByteArray tag(c->Value());
            if (tag == "Department") {
                dep.departments.emplace_back();
                if (!ReadDepartment(c, dep.departments.back()))
                    return false;
            } else if (tag == "Device") {
                dep.devices.emplace_back();
                if (!ReadDevice(c, dep.devices.back()))
                    return false;
            } else if (tag == "Server") {
                SimServer s{IntAttr(c, "id", 0), Attr(c, "kind"), Attr(c, "title"), Attr(c, "ip"),
                            BoolAttr(c, "online", true)};
                // The number is turned into text to share one id set with devices, alarm hosts and
                // Telv servers, so server 7 clashes with a device "7". A missing id becomes "0",
                // which means a second server without one is reported as a duplicate.
                if (!Unique(m_ids, QByteArray::number(s.id), "server"))
                    return false;
                dep.servers.push_back(std::move(s));
            } else if (tag == "AlarmHost") {
                SimAlarmHost h{Attr(c, "id"), Attr(c, "title"), Attr(c, "ip"), BoolAttr(c, "online", true),
                               ReadNumbered(c, "Zone"), ReadNumbered(c, "Output")};
                // The zones and outputs were read before this test, which does no harm: on a
                // duplicate the whole description is dropped.
                if (!Unique(m_ids, h.id, "alarm host"))
                    return false;
                dep.alarmHosts.push_back(std::move(h));
            } else if (tag == "Telv") {
                SimTelv t{Attr(c, "id"), Attr(c, "name"), Attr(c, "ip"), BoolAttr(c, "online", true),
                          ReadNumbered(c, "Channel")};
                if (!Unique(m_ids, t.id, "Telv server"))
                    return false;
                dep.telvs.push_back(std::move(t));
            }
        }
        return true;
    }

    // Reads the offered update. The folder may be left out, but a given folder and each file name
    // must pass the plain-name test, and each file must carry a full digest.
    bool ReadUpdate(const TiXmlElement* e)
    {
        SimUpdate& u = m_out.update;
        u.version = Attr(e, "version");
        u.folder = Attr(e, "folder");
        if (!u.folder.isEmpty() && !IsPlainUpdateFileName(u.folder))
            return Fail(QStringLiteral("The update folder must be a plain folder name"));
        for (auto* f = e->FirstChildElement("File"); f; f = f->NextSiblingElement("File")) {
            // Lower case is needed for the comparison below, as toHex writes lower-case digits.
            SimUpdateFile file{Attr(f, "name"), Attr(f, "sha256").toLower()};
            if (!IsPlainUpdateFileName(file.name))
                return Fail(QStringLiteral("Update file \"%1\" is not a plain file name").arg(QString::fromUtf8(file.name)));
            // fromHex skips characters that are not hex digits, so the length alone proves little.
            // Converting back and comparing catches them: 63 digits and a "g" have the right
            // length but do not come back as the same text.
            if (file.sha256.size() != 64 || QByteArray::fromHex(file.sha256).toHex() != file.sha256)
                return Fail(QStringLiteral("Update file \"%1\" has no SHA-256 digest").arg(QString::fromUtf8(file.name)));
            u.files.push_back(std::move(file));
        }
        // A version without files is not treated as an update.
        m_out.hasUpdate = !u.files.empty();
        return true;
    }

    // Cannot fail: missing numbers become 0 and missing texts stay empty, and ids are not checked
    // for duplicates.
    void ReadTvWall(const TiXmlElement* e)
    {
        SimTvWall w;
        w.id = IntAttr(e, "id", 0);
        w.server = IntAttr(e, "server", 0);
        w.title = Attr(e, "title");
        w.pic = Attr(e, "pic");
        w.picWidth = IntAttr(e, "pic_width", 0);
        w.picHeight = IntAttr(e, "pic_height", 0);
        w.order = IntAttr(e, "order", 0);
        for (auto* c = e->FirstChildElement("VmsChannel"); c; c = c->NextSiblingElement("VmsChannel"))
            w.channels.push_back(SimVmsChannel{Attr(c, "sid"), Attr(c, "name"), Attr(c, "type"), Attr(c, "pos"),
                                               IntAttr(c, "num", 0), IntAttr(c, "width", 0),
                                               IntAttr(c, "height", 0), IntAttr(c, "order", 0)});
        m_out.tvWalls.push_back(std::move(w));
    }

    // ---- maps
    void ReadMaps(const TiXmlElement* e)
    {
        m_out.maps.imgRoot = Attr(e, "imgRoot");
        m_out.maps.url1 = Attr(e, "url1");
        m_out.maps.url2 = Attr(e, "url2");
        m_out.maps.pictures = Attr(e, "pictures");
        ReadMapList(e, m_out.maps.maps, 0);
    }

    // Maps may contain maps, and each level is one recursion. Depths 0 to 15 are read, so a map on
    // the seventeenth level is left out without an error.
    static void ReadMapList(const TiXmlElement* parent, std::vector<SimMap>& list, int depth)
    {
        if (depth >= 16)
            return;
        for (auto* m = parent->FirstChildElement("Map"); m; m = m->NextSiblingElement("Map")) {
            // Asks for the attribute itself because the default "0,0" applies when linkPos is
            // absent, whereas an empty one stays empty.
            SimMap map{IntAttr(m, "id", 0), Attr(m, "name"), Attr(m, "title"), Attr(m, "image"),
                       m->Attribute("linkPos") ? Attr(m, "linkPos") : QByteArray("0,0"), {}, {}, {}};
            for (auto* c = m->FirstChildElement("Camera"); c; c = c->NextSiblingElement("Camera"))
                map.cameras.push_back(SimMapCamera{IntAttr(c, "id", 0), IntAttr(c, "type", -1),
                                                   IntAttr(c, "direction", 0), Attr(c, "pos")});
            for (auto* a = m->FirstChildElement("AlarmDev"); a; a = a->NextSiblingElement("AlarmDev"))
                map.alarmDevs.push_back(SimMapAlarmDev{Attr(a, "id"), Attr(a, "owner"), IntAttr(a, "number", 0),
                                                       Attr(a, "pos"), Attr(a, "icon")});
            // The inner maps have to be in place before `map` is moved into the list on the next
            // line.
            ReadMapList(m, map.maps, depth + 1);
            list.push_back(std::move(map));
        }
    }

    // Held by reference, so the description must outlive the reader.
    PlatformDescription& m_out;
    // User names have a set of their own and may equal a device id.
    std::set<QByteArray> m_users;
    // One set for the whole tree: an id used in one department cannot appear again in another, nor
    // for another kind of equipment.
    std::set<QByteArray> m_ids;
};

}  // namespace

// On failure `out` stays untouched and `error` says why. On success `out` is replaced as a whole,
// including its path and directory, which this function does not fill.
bool ParsePlatformDescription(const QByteArray& xml, PlatformDescription& out, QString& error)
{
    TiXmlDocument doc;
    // The description is UTF-8 whatever the client's code page; the safe parse refuses deep
    // nesting and never lets the parser read past the text.
    if (!XmlRead::ParseText(doc, xml.constData(), std::size_t(xml.size()), XML_MAX_PARSE_DEPTH, TIXML_ENCODING_UTF8)) {
        error = QStringLiteral("Invalid platform description: nested deeper than %1 levels").arg(XML_MAX_PARSE_DEPTH);
        return false;
    }
    // Syntax errors show up here, separately from the nesting limit above, and carry the row and
    // column at which the parser stopped.
    if (doc.Error()) {
        error = QStringLiteral("Invalid platform description: %1 (line %2, column %3)")
                    .arg(QString::fromUtf8(doc.ErrorDesc()))
                    .arg(doc.ErrorRow())
                    .arg(doc.ErrorCol());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || QByteArray(root->Value()) != "Platform") {
        error = QStringLiteral("The platform description has no Platform root");
        return false;
    }
    // Reading into a local object is what keeps a half-read description away from the caller.
    PlatformDescription parsed;
    Reader reader(parsed);
    if (!reader.Read(root)) {
        error = reader.error;
        return false;
    }
    out = std::move(parsed);
    return true;
}

// Reads the file and parses it; a parse error is passed on as it stands, and file errors get a
// message with the path.
bool LoadPlatformDescription(const QString& path, PlatformDescription& out, QString& error)
{
    QByteArray bytes;
    // Starts with a valid text so that the comparison below has something to read even if the call
    // sets no reason.
    const char* why = XML_MSG_LOAD_FAILED;
    if (XmlRead::ReadDocumentFile(path, bytes, &why) != XML_OK) {
        // The reason is told apart by its text. The shift by 20 turns the byte limit into MB.
        error = std::strcmp(why, XML_MSG_TOO_LARGE) == 0
                    ? QStringLiteral("The platform description %1 is larger than %2 MB").arg(path).arg(XML_MAX_FILE_BYTES >> 20)
                    : QStringLiteral("Cannot read the platform description %1").arg(path);
        return false;
    }
    if (!ParsePlatformDescription(bytes, out, error))
        return false;
    // Must follow the parse, whose assignment to `out` would overwrite both fields.
    out.path = path;
    out.directory = QFileInfo(path).absolutePath();
    return true;
}

namespace {

// One attribute of a start tag: its name and where its value lies in the text.
struct TagAttribute {
    QByteArray name;
    // The range is half open and leaves out the quotes. It is an index into the text that was
    // scanned, so an edit before it makes it stale.
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
};

// The ampersand comes last so that nothing is decoded twice: "&amp;lt;" has to become "&lt;" and
// not "<".
QByteArray UnescapeXml(QByteArray text)
{
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    return text.replace("&amp;", "&");
}

// Reads the attributes of the start tag whose name ends at `pos`; `end` becomes the index of
// its closing '>' (or '/'). False for a tag it cannot read.
bool ReadTagAttributes(const QByteArray& xml, qsizetype pos, std::vector<TagAttribute>& attributes, qsizetype& end)
{
    // The index is tested first, so the skipping loops below stop at the end of the text.
    const auto space = [&](qsizetype i) { return i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i])); };
    for (;;) {
        while (space(pos))
            ++pos;
        if (pos >= xml.size())
            return false;
        // A slash ends the list as well, so in a self-closing tag `end` lies before the slash and
        // text inserted there is still part of the tag.
        if (xml[pos] == '>' || xml[pos] == '/') {
            end = pos;
            return true;
        }
        const qsizetype nameBegin = pos;
        while (pos < xml.size() && xml[pos] != '=' && !space(pos))
            ++pos;
        TagAttribute a;
        a.name = xml.mid(nameBegin, pos - nameBegin);
        while (space(pos))
            ++pos;
        if (pos >= xml.size() || xml[pos] != '=')
            return false;
        ++pos;
        while (space(pos))
            ++pos;
        if (pos >= xml.size() || (xml[pos] != '"' && xml[pos] != '\''))
            return false;
        // The value runs to the next quote of the same kind, so it may contain the other kind or a
        // ">". With the tag's opening bracket at 0, User name="bob" gives valueBegin 12, valueEnd
        // 15 and `end` 16.
        const char quote = xml[pos++];
        a.valueBegin = pos;
        pos = xml.indexOf(quote, pos);
        if (pos < 0)
            return false;
        a.valueEnd = pos++;
        attributes.push_back(std::move(a));
    }
}

}  // namespace

// Finds the first user tag with this name and changes its three password attributes in the text.
// Returns false, with the file not written, if it cannot be read, a tag on the way is malformed or
// no user matches; otherwise the result is that of the write.
bool SaveUserPasswordHash(const QString& path, const QByteArray& user, const PasswordHash& hash)
{
    QByteArray xml;
    if (XmlRead::ReadDocumentFile(path, xml) != XML_OK)
        return false;
    // Hex digits and decimal numbers contain nothing that XML would need escaped, so they can go
    // into the text as they are.
    const std::pair<const char*, QByteArray> values[] = {
        {"salt", hash.salt.toHex()}, {"hash", hash.hash.toHex()}, {"iterations", QByteArray::number(hash.iterations)}};
    qsizetype pos = 0;
    while ((pos = xml.indexOf("<", pos)) >= 0) {
        // The search resumes at the comment's end mark, so tags inside the comment are passed
        // over.
        if (xml.mid(pos, 4) == "<!--") {  // a commented-out user is not one
            pos = xml.indexOf("-->", pos);
            if (pos < 0)
                return false;
            continue;
        }
        // The blank after the name keeps the enclosing Users tag from being taken for a user.
        const bool isUser = xml.mid(pos, 5) == "<User" && pos + 5 < xml.size() &&
                            std::isspace(static_cast<unsigned char>(xml[pos + 5]));
        // Steps past the bracket so that the next search moves on; pos + 4 below is then the index
        // just behind "User".
        pos += 1;
        if (!isUser)
            continue;
        std::vector<TagAttribute> attributes;
        qsizetype end = 0;
        if (!ReadTagAttributes(xml, pos + 4, attributes, end))
            return false;
        // Returns a pointer into `attributes`, which therefore must not grow while such pointers
        // are in use.
        const auto named = [&](const char* name) -> const TagAttribute* {
            for (const TagAttribute& a : attributes)
                if (a.name == name)
                    return &a;
            return nullptr;
        };
        const TagAttribute* nameAttribute = named("name");
        // The file holds the name in escaped form and `user` is plain, so it is decoded before
        // comparing.
        if (!nameAttribute ||
            UnescapeXml(xml.mid(nameAttribute->valueBegin, nameAttribute->valueEnd - nameAttribute->valueBegin)) != user)
            continue;
        // Missing attributes go before the tag's end; present ones are replaced from the back
        // so the earlier positions stay valid.
        QByteArray added;
        std::vector<std::pair<const TagAttribute*, QByteArray>> replaced;
        for (const auto& [name, value] : values) {
            if (const TagAttribute* a = named(name))
                replaced.emplace_back(a, value);
            else
                added += QByteArray(" ") + name + "=\"" + value + '"';
        }
        // Inserting first is fine, since `end` lies behind every value and their positions do not
        // move. With nothing missing, the inserted text is empty.
        xml.insert(end, added);
        // With the salt at 40 and the hash at 90, the hash is replaced first; a longer salt would
        // otherwise push it away from 90.
        std::sort(replaced.begin(), replaced.end(),
                  [](const auto& a, const auto& b) { return a.first->valueBegin > b.first->valueBegin; });
        for (const auto& [a, value] : replaced)
            xml.replace(a->valueBegin, a->valueEnd - a->valueBegin, value);
        // Leaves the loop at once: the text has changed, and a later tag of the same name is not
        // looked at.
        return AtomicWriteFile(path, xml);
    }
    return false;
}

QString DefaultPlatformDescriptionPath() { return AppPath(QStringLiteral("platform/platform.xml")); }
