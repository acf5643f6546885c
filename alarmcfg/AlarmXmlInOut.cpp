/*
 * Converts alarm tasks, plans, global options and linkage rules between the object's four lists
 * and an XML document with the root element Alarm. To save, SetExportData fills the lists and
 * SaveAlarmXmlFile has BuildAlarmXml turn them into elements before it writes. To load,
 * LoadAlarmXmlFile parses the file and ParseAlarmXml refills the lists, which GetImportData then
 * copies out. The Build functions and Read methods must agree on tag and attribute names. A path
 * whose content failed to load is remembered, so that a later save to it sets the file aside
 * first.
 */
#include "alarmcfg/AlarmXmlInOut.h"

#include "alarmcfg/AlarmText.h"
#include "model/XmlRead.h"
#include "model/XmlWriter.h"
#include "platform/win/File.h"

#include <QFileInfo>

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr char kFlagOff = 2;  // a Telv flag 0 as written, so the value holds no NUL

// Attribute gives a null pointer when the attribute is absent; it goes to CopyField as it is, so a
// missing text never fails a read the way a missing number does.
template <std::size_t N>
void OptionalText(const TiXmlElement* element, const char* name, char (&field)[N])
{
    XmlRead::CopyField(field, element->Attribute(name));
}

template <std::size_t N>
void SetText(TiXmlElement* element, const char* name, const char (&field)[N])
{
    element->SetAttribute(name, AlarmText(field).constData());
}

// Keeps the low 32 bits and writes them without a sign: -1 becomes 4294967295, which Time turns
// back into -1. Values within the signed 32-bit range survive the round trip.
void SetTime(TiXmlElement* element, const char* name, std::int64_t value)
{
    XmlWriter::SetAttribute(element, name, static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
}

// Names are UTF-16 in memory but go out as ANSI code-page bytes, like the 8-bit fields. ReadTask
// and ReadPlan decode with the same code page, so the two sides have to change together.
void SetName(TiXmlElement* element, const char16_t (&name)[32])
{
    element->SetAttribute("name", EncodeAlarmText(AlarmName(name), CP_ACP).constData());
}

// Also used by BuildPlan for its rows, so a Task element has the same form under Alarm and under
// Plan.
std::unique_ptr<TiXmlElement> BuildTask(const AlarmTask& task)
{
    auto element = std::make_unique<TiXmlElement>("Task");
    element->SetAttribute("id", task.id);
    SetName(element.get(), task.name);
    element->SetAttribute("change", task.change);
    element->SetAttribute("used", task.used);
    element->SetAttribute("show", task.show);
    SetTime(element.get(), "start", task.start);
    SetTime(element.get(), "end", task.end);
    for (const tagAlarmParam& channel : task.channels) {
        auto c = std::make_unique<TiXmlElement>("Channel");
        c->SetAttribute("id", channel.id);
        SetText(c.get(), "devid", channel.devid);
        c->SetAttribute("chlindex", channel.chlindex);
        c->SetAttribute("chlid", channel.chlid);
        SetText(c.get(), "devname", channel.devname);
        SetText(c.get(), "chlname", channel.chlname);
        c->SetAttribute("devtype", channel.devtype);
        // The bit masks are written as signed numbers, so a mask with bit 31 set appears negative;
        // UInt casts it back to the same bits.
        c->SetAttribute("alarmtype", int(channel.alarmtype));
        c->SetAttribute("valid", int(channel.valid));
        // The string starts as 25 "off" characters and only nonzero flags overwrite them. Flags 1,
        // 0, 1 followed by zeros become the characters 1, 2, 1, 2 and so on. A real 0 would end
        // c_str() early and lose the flags after it.
        std::string flags(TELV_ALARM_TYPE_COUNT, kFlagOff);
        for (int i = 0; i < TELV_ALARM_TYPE_COUNT; ++i) {
            if (channel.telvalarm[i] != 0)
                flags[std::size_t(i)] = char(channel.telvalarm[i]);
        }
        c->SetAttribute("telvalarm", flags.c_str());
        // LinkEndChild takes ownership of the node, so the unique_ptr must release it or it would
        // be deleted twice.
        element->LinkEndChild(c.release());
    }
    return element;
}

// Each row is written as a full Task element, with the row's own start and end.
std::unique_ptr<TiXmlElement> BuildPlan(const AlarmPlan& plan)
{
    auto element = std::make_unique<TiXmlElement>("Plan");
    element->SetAttribute("id", plan.id);
    SetName(element.get(), plan.name);
    element->SetAttribute("change", plan.change);
    element->SetAttribute("used", plan.used);
    for (const AlarmTask& row : plan.rows)
        element->LinkEndChild(BuildTask(row).release());
    return element;
}

// The flag word is written as "nparam2", the mode or seconds as "nparam1".
std::unique_ptr<TiXmlElement> BuildTiming(const char* tag, const AlarmOptionTiming& timing)
{
    auto element = std::make_unique<TiXmlElement>(tag);
    element->SetAttribute("nparam1", timing.modeOrSeconds);
    element->SetAttribute("nparam2", timing.flags);
    return element;
}

std::unique_ptr<TiXmlElement> BuildGlobal(const AlarmGlobal& global)
{
    auto element = std::make_unique<TiXmlElement>("Global");
    element->SetAttribute("alarmtype", global.alarmtype);
    element->SetAttribute("switch", global.nswitch);
    element->SetAttribute("nparam1", global.nparam1);
    element->SetAttribute("nparam2", global.nparam2);
    SetText(element.get(), "szParam2", global.szParam2);
    // A TV record carries only its AlarmTv children; the sound, video and assistant settings are
    // written for the other records alone. The tvs of those other records are not written.
    if (global.alarmtype == ALARM_GLOBAL_TV_RECORD) {
        for (const AlarmGlobalTv& tv : global.tvs) {
            auto t = std::make_unique<TiXmlElement>("AlarmTv");
            t->SetAttribute("devid", tv.devid);
            t->SetAttribute("chlindex", tv.chlindex);
            t->SetAttribute("wndnum", tv.wndnum);
            element->LinkEndChild(t.release());
        }
        return element;
    }
    // The tag "Autio" is part of the file format and is spelled the same way in ReadGlobal;
    // changing it would make the sound settings of existing stores go unread.
    auto sound = BuildTiming("Autio", global.sound);
    SetText(sound.get(), "szParam10", global.sound.szParam10);
    element->LinkEndChild(sound.release());
    auto video = BuildTiming("Video", global.video);
    video->SetAttribute("nparam10", global.video.nparam10);
    element->LinkEndChild(video.release());
    auto assistant = BuildTiming("Assistant", global.assistant);
    assistant->SetAttribute("nparam10", global.assistant.nparam10);
    element->LinkEndChild(assistant.release());
    return element;
}

// Writes one rule with its linked actions as child elements, grouped by kind. ReadRelate looks up
// each kind by tag, so the order of the groups does not matter, but the order within a group is
// the order of the list after loading.
std::unique_ptr<TiXmlElement> BuildRelate(const AlarmRelate& rule)
{
    auto element = std::make_unique<TiXmlElement>("Relate");
    element->SetAttribute("id", rule.id);
    SetText(element.get(), "devid", rule.devid);
    element->SetAttribute("chlindex", rule.chlindex);
    element->SetAttribute("chlid", rule.chlid);
    SetText(element.get(), "devname", rule.devname);
    SetText(element.get(), "chlname", rule.chlname);
    element->SetAttribute("devtype", rule.devtype);
    element->SetAttribute("alarmtype", rule.alarmtype);
    element->SetAttribute("nparam2", rule.nparam2);
    for (const AlarmRelateChannel& camera : rule.cameras) {
        auto c = std::make_unique<TiXmlElement>("Channel");
        c->SetAttribute("id", camera.id);
        SetText(c.get(), "devid", camera.devid);
        c->SetAttribute("chlindex", camera.chlindex);
        c->SetAttribute("chlid", camera.chlid);
        SetText(c.get(), "devname", camera.devname);
        SetText(c.get(), "chlname", camera.chlname);
        SetText(c.get(), "depname", camera.depname);
        SetText(c.get(), "point", camera.point);
        c->SetAttribute("devtype", camera.devtype);
        c->SetAttribute("nparam2", camera.nparam2);
        element->LinkEndChild(c.release());
    }
    // These entries are a bare id, so the element has no other attribute.
    for (std::int32_t cds : rule.cds) {
        auto c = std::make_unique<TiXmlElement>("Cds");
        c->SetAttribute("id", cds);
        element->LinkEndChild(c.release());
    }
    for (const AlarmRelateTts& tts : rule.tts) {
        auto t = std::make_unique<TiXmlElement>("Tts");
        SetText(t.get(), "ip", tts.ip);
        t->SetAttribute("port", tts.port);
        t->SetAttribute("language", tts.language);
        element->LinkEndChild(t.release());
    }
    for (const AlarmRelateSend& send : rule.sends) {
        auto s = std::make_unique<TiXmlElement>("Send");
        SetText(s.get(), "ip", send.ip);
        s->SetAttribute("port", send.port);
        SetText(s.get(), "telephone", send.telephone);
        element->LinkEndChild(s.release());
    }
    for (const AlarmRelateTv& tv : rule.tvs) {
        auto t = std::make_unique<TiXmlElement>("AlarmTv");
        t->SetAttribute("devid", tv.devid);
        t->SetAttribute("chlindex", tv.chlindex);
        element->LinkEndChild(t.release());
    }
    return element;
}

// A missing file has size 0 in QFileInfo, so it counts as having no content, just like an empty
// one.
bool FileHasContent(const char* path) { return QFileInfo(AnsiToWide(path)).size() > 0; }

// Deepest nesting a store may have; its own documents use four levels.
constexpr int kMaxStoreDepth = XML_MAX_DEPTH;

// Reading and parsing can both fail. This function sets no message of its own when the parse
// fails, so the caller has to put a default into it beforehand.
bool LoadStoreDocument(TiXmlDocument& document, const char* path, const char** message)
{
    QByteArray bytes;
    if (XmlRead::ReadDocumentFile(AnsiToWide(path), bytes, message) != XML_OK)
        return false;
    return ParseAlarmXmlText(document, bytes);
}

}  // namespace

// The same nesting limit applies to text parsed through here and to a store loaded from a file,
// since LoadStoreDocument also comes this way.
bool ParseAlarmXmlText(TiXmlDocument& document, const QByteArray& bytes)
{
    return XmlRead::ParseDocumentBytes(document, bytes, kMaxStoreDepth);
}

// Zeroed so that the error text is an empty string until something fails.
CAlarmXmlInOut::CAlarmXmlInOut() { std::memset(m_szError, 0, sizeof m_szError); }

void CAlarmXmlInOut::SetError(const char* text) { XmlRead::SetError(m_szError, sizeof m_szError, text); }

// Loads the store and returns an XML_ code, with the reason in the error text. If the file cannot
// be read or parsed, or has no Alarm root, ParseAlarmXml is not reached and the lists keep their
// earlier contents. A failure inside ParseAlarmXml leaves them partly filled.
int CAlarmXmlInOut::LoadAlarmXmlFile(const char* path)
{
    if (!path || !*path) {
        SetError(XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    int result = XML_OK;
    TiXmlDocument document;
    // Used when the failing step supplies no reason of its own.
    const char* why = XML_MSG_LOAD_FAILED;
    if (!LoadStoreDocument(document, path, &why)) {
        SetError(why);
        result = XML_LOAD_FAILED;
    } else if (const TiXmlElement* alarm = document.FirstChildElement("Alarm")) {
        result = ParseAlarmXml(alarm);
    } else {
        SetError(XML_MSG_NO_ROOT);
        result = XML_NO_ROOT;
    }
    // Remembers a file that has content but could not be loaded, so that SaveAlarmXmlFile does not
    // simply overwrite it. A good load forgets the remembered path; a failed load of an empty or
    // missing file leaves it as it was.
    if (result == XML_OK)
        m_refusedPath.clear();
    else if (FileHasContent(path))
        m_refusedPath = path;
    return result;
}

// Refills the four lists from the root element. They are cleared first, so a null root gives empty
// lists and XML_OK. The first record that lacks a required attribute stops the read, and the
// records before it stay in the lists; callers must go by the return value.
int CAlarmXmlInOut::ParseAlarmXml(const TiXmlElement* alarm)
{
    m_tasks.clear();
    m_plans.clear();
    m_globals.clear();
    m_relations.clear();
    if (!alarm)
        return XML_OK;
    // Only direct children of the root are visited, so the Task rows inside a Plan are not taken
    // for tasks.
    for (const TiXmlElement* e = alarm->FirstChildElement("Task"); e; e = e->NextSiblingElement("Task")) {
        AlarmTask task;
        if (!ReadTask(e, task))
            return XML_NO_ATTRIBUTE;
        // Keyed by id, so of two tasks with the same id the later one stays. std::move is only a
        // cast here; the id is read before the assignment moves the task.
        m_tasks[task.id] = std::move(task);
    }
    for (const TiXmlElement* e = alarm->FirstChildElement("Plan"); e; e = e->NextSiblingElement("Plan")) {
        AlarmPlan plan;
        if (!ReadPlan(e, plan))
            return XML_NO_ATTRIBUTE;
        m_plans[plan.id] = std::move(plan);
    }
    for (const TiXmlElement* e = alarm->FirstChildElement("Global"); e; e = e->NextSiblingElement("Global")) {
        AlarmGlobal global;
        if (!ReadGlobal(e, global))
            return XML_NO_ATTRIBUTE;
        // Globals and rules go into plain lists, so duplicates are kept and the file order is
        // preserved.
        m_globals.push_back(std::move(global));
    }
    for (const TiXmlElement* e = alarm->FirstChildElement("Relate"); e; e = e->NextSiblingElement("Relate")) {
        AlarmRelate rule;
        if (!ReadRelate(e, rule))
            return XML_NO_ATTRIBUTE;
        m_relations.push_back(std::move(rule));
    }
    return XML_OK;
}

// Reads a required number. When the attribute is absent, the error text names it, the value is
// left untouched and false is returned, which the Read methods pass up until ParseAlarmXml stops.
// Only absence is an error here: text that is present goes through ToInt32 whatever it holds.
bool CAlarmXmlInOut::Int(const TiXmlElement* element, const char* name, std::int32_t& value)
{
    const char* text = element->Attribute(name);
    if (!text) {
        XmlRead::SetMissingAttribute(m_szError, sizeof m_szError, name);
        return false;
    }
    value = XmlRead::ToInt32(text);
    return true;
}

// Goes through the signed reader because the masks are written signed: -2147483648 comes back as
// 0x80000000.
bool CAlarmXmlInOut::UInt(const TiXmlElement* element, const char* name, std::uint32_t& value)
{
    std::int32_t signedValue = 0;
    if (!Int(element, name, signedValue))
        return false;
    value = std::uint32_t(signedValue);
    return true;
}

// Counterpart of SetTime. The attribute is required, as with Int.
bool CAlarmXmlInOut::Time(const TiXmlElement* element, const char* name, std::int64_t& value)
{
    const char* text = element->Attribute(name);
    if (!text) {
        XmlRead::SetMissingAttribute(m_szError, sizeof m_szError, name);
        return false;
    }
    // Written as the low 32 bits unsigned; read back sign-extended.
    value = std::int64_t(std::int32_t(XmlRead::ToUInt32(text)));
    return true;
}

// Ids, indexes, types and masks are required, texts are optional. On false the channel may be half
// filled, and ReadTask drops it.
bool CAlarmXmlInOut::ReadChannel(const TiXmlElement* e, tagAlarmParam& channel)
{
    if (!Int(e, "id", channel.id))
        return false;
    OptionalText(e, "devid", channel.devid);
    if (!Int(e, "chlindex", channel.chlindex) || !Int(e, "chlid", channel.chlid))
        return false;
    OptionalText(e, "devname", channel.devname);
    OptionalText(e, "chlname", channel.chlname);
    if (!Int(e, "devtype", channel.devtype) || !UInt(e, "alarmtype", channel.alarmtype)
        || !UInt(e, "valid", channel.valid))
        return false;
    // Without the attribute all flags stay 0, and a shorter text leaves the remaining ones 0. A
    // longer text is cut at 25, which keeps the last three bytes of the array zero.
    if (const char* flags = e->Attribute("telvalarm")) {
        const std::size_t n = std::min<std::size_t>(std::strlen(flags), TELV_ALARM_TYPE_COUNT);
        for (std::size_t i = 0; i < n; ++i)
            channel.telvalarm[i] = flags[i] == kFlagOff ? 0 : BYTE(flags[i]);
    }
    return true;
}

// The name is required here, unlike the texts of a channel. One bad channel fails the whole task,
// and through it the whole load.
bool CAlarmXmlInOut::ReadTask(const TiXmlElement* e, AlarmTask& task)
{
    if (!Int(e, "id", task.id))
        return false;
    const char* name = e->Attribute("name");
    if (!name) {
        XmlRead::SetMissingAttribute(m_szError, sizeof m_szError, "name");
        return false;
    }
    task.SetName(DecodeAlarmText(QByteArray(name), CP_ACP));
    if (!Int(e, "change", task.change) || !Int(e, "used", task.used) || !Int(e, "show", task.show)
        || !Time(e, "start", task.start) || !Time(e, "end", task.end))
        return false;
    for (const TiXmlElement* c = e->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
        tagAlarmParam channel;
        if (!ReadChannel(c, channel))
            return false;
        task.channels.push_back(channel);
    }
    return true;
}

bool CAlarmXmlInOut::ReadPlan(const TiXmlElement* e, AlarmPlan& plan)
{
    if (!Int(e, "id", plan.id))
        return false;
    const char* name = e->Attribute("name");
    if (!name) {
        XmlRead::SetMissingAttribute(m_szError, sizeof m_szError, "name");
        return false;
    }
    plan.SetName(DecodeAlarmText(QByteArray(name), CP_ACP));
    if (!Int(e, "change", plan.change) || !Int(e, "used", plan.used))
        return false;
    // Rows are read by ReadTask, so each needs every attribute a task needs, including change,
    // used and show. They are kept in file order and not keyed by id, so one task may appear in
    // several rows.
    for (const TiXmlElement* t = e->FirstChildElement("Task"); t; t = t->NextSiblingElement("Task")) {
        AlarmTask row;
        if (!ReadTask(t, row))
            return false;
        plan.rows.push_back(std::move(row));
    }
    return true;
}

// The record type is not consulted: whichever child elements are present are read. Absent sound,
// video or assistant elements leave the defaults of the record.
bool CAlarmXmlInOut::ReadGlobal(const TiXmlElement* e, AlarmGlobal& global)
{
    if (!Int(e, "alarmtype", global.alarmtype) || !Int(e, "switch", global.nswitch)
        || !Int(e, "nparam1", global.nparam1) || !Int(e, "nparam2", global.nparam2))
        return false;
    OptionalText(e, "szParam2", global.szParam2);
    // There is one sound setting per record, so if the element is repeated, the numbers of the
    // last one stay.
    for (const TiXmlElement* s = e->FirstChildElement("Autio"); s; s = s->NextSiblingElement("Autio")) {
        if (!Int(s, "nparam1", global.sound.modeOrSeconds) || !Int(s, "nparam2", global.sound.flags))
            return false;
        OptionalText(s, "szParam10", global.sound.szParam10);
    }
    // Video and Assistant have the same attributes, so one loop serves both and the tag picks the
    // member to fill. Here too a repeated element overwrites the earlier numbers.
    for (const char* tag : {"Video", "Assistant"}) {
        AlarmVideoOption& option = std::strcmp(tag, "Video") == 0 ? global.video : global.assistant;
        for (const TiXmlElement* v = e->FirstChildElement(tag); v; v = v->NextSiblingElement(tag)) {
            if (!Int(v, "nparam1", option.modeOrSeconds) || !Int(v, "nparam2", option.flags)
                || !Int(v, "nparam10", option.nparam10))
                return false;
        }
    }
    // These accumulate, one entry per element, unlike the settings above.
    for (const TiXmlElement* t = e->FirstChildElement("AlarmTv"); t; t = t->NextSiblingElement("AlarmTv")) {
        AlarmGlobalTv tv;
        if (!Int(t, "devid", tv.devid) || !Int(t, "chlindex", tv.chlindex) || !Int(t, "wndnum", tv.wndnum))
            return false;
        global.tvs.push_back(std::move(tv));
    }
    return true;
}

// Reads a rule and then its five kinds of children, each in its own pass by tag. Any number may be
// absent from the children as whole elements, but an element that is there must have its required
// numbers.
bool CAlarmXmlInOut::ReadRelate(const TiXmlElement* e, AlarmRelate& rule)
{
    if (!Int(e, "id", rule.id))
        return false;
    OptionalText(e, "devid", rule.devid);
    if (!Int(e, "chlindex", rule.chlindex) || !Int(e, "chlid", rule.chlid))
        return false;
    OptionalText(e, "devname", rule.devname);
    OptionalText(e, "chlname", rule.chlname);
    if (!Int(e, "devtype", rule.devtype) || !Int(e, "alarmtype", rule.alarmtype) || !Int(e, "nparam2", rule.nparam2))
        return false;
    for (const TiXmlElement* c = e->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
        AlarmRelateChannel camera;
        if (!Int(c, "id", camera.id))
            return false;
        OptionalText(c, "devid", camera.devid);
        if (!Int(c, "chlindex", camera.chlindex) || !Int(c, "chlid", camera.chlid))
            return false;
        OptionalText(c, "devname", camera.devname);
        OptionalText(c, "chlname", camera.chlname);
        OptionalText(c, "depname", camera.depname);
        OptionalText(c, "point", camera.point);
        if (!Int(c, "devtype", camera.devtype) || !Int(c, "nparam2", camera.nparam2))
            return false;
        rule.cameras.push_back(camera);
    }
    for (const TiXmlElement* c = e->FirstChildElement("Cds"); c; c = c->NextSiblingElement("Cds")) {
        std::int32_t id = 0;
        if (!Int(c, "id", id))
            return false;
        rule.cds.push_back(id);
    }
    // The address is optional and only the numbers can fail the read; the same holds for the Send
    // elements below.
    for (const TiXmlElement* t = e->FirstChildElement("Tts"); t; t = t->NextSiblingElement("Tts")) {
        AlarmRelateTts tts;
        OptionalText(t, "ip", tts.ip);
        if (!Int(t, "port", tts.port) || !Int(t, "language", tts.language))
            return false;
        rule.tts.push_back(tts);
    }
    for (const TiXmlElement* s = e->FirstChildElement("Send"); s; s = s->NextSiblingElement("Send")) {
        AlarmRelateSend send;
        OptionalText(s, "ip", send.ip);
        if (!Int(s, "port", send.port))
            return false;
        OptionalText(s, "telephone", send.telephone);
        rule.sends.push_back(send);
    }
    for (const TiXmlElement* t = e->FirstChildElement("AlarmTv"); t; t = t->NextSiblingElement("AlarmTv")) {
        AlarmRelateTv tv;
        if (!Int(t, "devid", tv.devid) || !Int(t, "chlindex", tv.chlindex))
            return false;
        rule.tvs.push_back(tv);
    }
    return true;
}

// Writes the four lists to the path. If the last refused load was of this path, the file there is
// first set aside, and when that fails nothing is written and ALARM_XML_SAVE_REFUSED is returned.
// Paths are compared as text, so loading and saving must spell the path alike.
int CAlarmXmlInOut::SaveAlarmXmlFile(const char* path)
{
    if (!path || !*path) {
        SetError(XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    if (!m_refusedPath.empty() && m_refusedPath == path) {
        if (!XmlRead::SetFileAside(path)) {
            SetError(ALARM_XML_MSG_SAVE_REFUSED);
            return ALARM_XML_SAVE_REFUSED;
        }
        // Cleared before the write, since the refused file is already out of the way; a retry
        // after a failed write does not set anything aside again.
        m_refusedPath.clear();
    }
    TiXmlDocument document;
    BuildAlarmXml(document);
    if (!XmlWriter::SaveFile(document, path)) {
        SetError(XML_MSG_SAVE_FAILED);
        return XML_SAVE_FAILED;
    }
    return XML_OK;
}

// Appends to the document, so it should be empty on entry. Tasks and plans come out in ascending
// id order because they are held in maps; globals and rules keep their list order. The document
// owns the linked nodes.
int CAlarmXmlInOut::BuildAlarmXml(TiXmlDocument& document) const
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto alarm = std::make_unique<TiXmlElement>("Alarm");
    for (const auto& [id, task] : m_tasks)
        alarm->LinkEndChild(BuildTask(task).release());
    for (const auto& [id, plan] : m_plans)
        alarm->LinkEndChild(BuildPlan(plan).release());
    for (const AlarmGlobal& global : m_globals)
        alarm->LinkEndChild(BuildGlobal(global).release());
    for (const AlarmRelate& rule : m_relations)
        alarm->LinkEndChild(BuildRelate(rule).release());
    document.LinkEndChild(alarm.release());
    return XML_OK;
}

// Replaces all four lists with copies, so later changes by the caller do not reach the export.
// Must come before SaveAlarmXmlFile, or the previous contents are written.
void CAlarmXmlInOut::SetExportData(const AlarmTaskMap& tasks, const AlarmPlanMap& plans,
                                   const AlarmGlobalVector& globals, const AlarmRelateVector& relations)
{
    m_tasks = tasks;
    m_plans = plans;
    m_globals = globals;
    m_relations = relations;
}

// Overwrites the caller's containers, without merging and without looking at how the last load
// ended. Check the load result first, because a failed one may have left old or partial lists.
void CAlarmXmlInOut::GetImportData(AlarmTaskMap& tasks, AlarmPlanMap& plans, AlarmGlobalVector& globals,
                                   AlarmRelateVector& relations) const
{
    tasks = m_tasks;
    plans = m_plans;
    globals = m_globals;
    relations = m_relations;
}
