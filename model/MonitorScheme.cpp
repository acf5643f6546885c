/*
 * Holds tasks, projects, send models and configs as four lists in memory, and reads and writes
 * them as one XML tree under a "MonitorScheme" root. Load and LoadText empty the lists, parse the
 * text and pass the root through ReadDocument to ParseRoot, which fills the lists section by
 * section; Save and SaveText go the other way through BuildDocument. The lists own their entries,
 * so a pointer from an Add, Find or walk method is good until that entry is removed or its list is
 * cleared. Tasks and configs share the window slots of XMLWindowSlots, which must be created
 * before channels can be read into them. Walks keep their position in cursors stored beside the
 * lists, so building the XML or adding an entry can move a walk that a caller has under way.
 */
#include "model/MonitorScheme.h"

#include "model/XmlRead.h"
#include "model/XmlWriter.h"

#include <cstring>
#include <new>

namespace {

const char* Attr(const TiXmlElement* e, const char* name) { return e->Attribute(name); }

// Goes through the unsigned long form because TinyXML's own integer setter takes an int, which
// would turn a value such as 4294967295 into -1. A negative id cast to 32 bits by the caller
// likewise arrives here as a large positive number.
void SetUnsigned(TiXmlElement* e, const char* name, std::uint32_t value)
{
    XmlWriter::SetAttribute(e, name, static_cast<unsigned long>(value));
}

// The parent takes ownership of the new element, so the returned pointer must not be deleted; it
// lives as long as the document tree does.
TiXmlElement* AddChild(TiXmlNode* parent, const char* name)
{
    auto* e = new TiXmlElement(name);
    parent->LinkEndChild(e);
    return e;
}

// Compares names byte for byte, so case matters, and gives the first match in list order. The Add
// methods do not refuse a name already in use, so a later entry with the same name stays hidden
// behind the first.
template <typename T>
T* FindByName(const std::vector<std::unique_ptr<T>>& list, const char* name)
{
    if (!name)
        return nullptr;
    for (const auto& item : list)
        if (std::strcmp(item->name, name) == 0)
            return item.get();
    return nullptr;
}

// Ids read from a document are not checked for duplicates; when two entries share one, the earlier
// in the list is found.
template <typename T>
T* FindById(const std::vector<std::unique_ptr<T>>& list, int id)
{
    for (const auto& item : list)
        if (item->id == id)
            return item.get();
    return nullptr;
}

template <typename T>
int RemoveByName(std::vector<std::unique_ptr<T>>& list, const char* name)
{
    if (!name)
        return -1;
    // Erasing destroys the entry and invalidates the iterator, so the loop has to leave at once.
    // One call therefore takes out a single entry, even if others bear the same name.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (std::strcmp((*it)->name, name) == 0) {
            list.erase(it);
            return 0;
        }
    }
    return 0;
}

}  // namespace

// ---- windows -------------------------------------------------------------------------------

XMLWindowSlots::XMLWindowSlots()
    : windows(0)
{
    for (auto& w : window)
        w = nullptr;
}

// The slots are raw owning pointers, so the windows have to be deleted by hand here.
XMLWindowSlots::~XMLWindowSlots()
{
    ClearWindows();
}

// Creates a window in each empty slot below n and keeps those already there with their channels.
// Slots from n upwards are not touched; ResizeWindows is the one that deletes them. A count above
// XML_MAX_WINDOWS is refused before anything changes.
int XMLWindowSlots::SetWindowCount(int n)
{
    if (n > XML_MAX_WINDOWS)
        return -1;
    windows = n;
    // An allocation that fails leaves the slot null instead of throwing, which is why users of the
    // slots test for null.
    for (int i = 0; i < n; ++i)
        if (!window[i])
            window[i] = new (std::nothrow) XMLProtocalWindow(i);
    return 0;
}

// Works on the difference between the old and the new count: going from 9 to 4 deletes slots 4 to
// 8, going from 4 to 9 creates them. An equal count creates nothing, so after a constructor that
// merely recorded the count, SetWindowCount is needed to make the windows.
int XMLWindowSlots::ResizeWindows(int n)
{
    if (n > XML_MAX_WINDOWS)
        return -1;
    if (n < windows) {
        // Both ends are clamped because neither number is sure to fit the array: n may be
        // negative, and the stored count may exceed XML_MAX_WINDOWS when it was set by a
        // constructor.
        for (int i = n < 0 ? 0 : n; i < windows && i < XML_MAX_WINDOWS; ++i) {
            delete window[i];
            window[i] = nullptr;
        }
    } else {
        for (int i = windows < 0 ? 0 : windows; i < n; ++i)
            if (!window[i])
                window[i] = new (std::nothrow) XMLProtocalWindow(i);
    }
    windows = n;
    return 0;
}

// Leaves the windows count as it was. SetWindowCount with that count fills the slots again, while
// ResizeWindows would see no difference and create nothing.
void XMLWindowSlots::ClearWindows()
{
    for (auto& w : window) {
        delete w;
        w = nullptr;
    }
}

// Checks against the capacity of the array, not the current count, so the result can be null for a
// slot inside the count and non-null for one beyond it.
XMLProtocalWindow* XMLWindowSlots::GetWindow(int slot) const
{
    return slot >= 0 && slot < XML_MAX_WINDOWS ? window[slot] : nullptr;
}

// Records the count without creating windows; the slots stay null until SetWindowCount is called.
// The count is not checked here either.
XMLTask::XMLTask(const char* taskName, int taskId, int count)
    : id(taskId)
{
    XmlRead::CopyField(name, taskName);
    windows = count;
}

XMLConfig::XMLConfig(const char* configName, int count, int configId, int configType, int firstWindow,
                     int division)
    : type(configType)
    , wndNO(firstWindow)
    , num(division)
    , id(configId)
{
    XmlRead::CopyField(name, configName);
    windows = count;
}

// ---- projects and send models --------------------------------------------------------------

XMLProject::XMLProject(const char* projectName, int projectId)
    : id(projectId)
{
    XmlRead::CopyField(name, projectName);
}

// The same task may be entered more than once, and taskId is not looked up in the task list. The
// returned row stays at its address when the vector grows, since the vector holds pointers to the
// rows.
XMLITask* XMLProject::AddITask(int taskId, std::uint32_t beginTime, std::uint32_t endTime)
{
    m_rows.push_back(std::make_unique<XMLITask>(XMLITask{taskId, beginTime, endTime}));
    return m_rows.back().get();
}

// Removes the first row with this task id and leaves any further ones in place.
int XMLProject::RemoveITask(int taskId)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if ((*it)->id == taskId) {
            m_rows.erase(it);
            return 0;
        }
    }
    return -1;
}

// The cursor is moved to the end as well, so that a walk already begun does not carry on from a
// position in the old list.
void XMLProject::ClearITasks()
{
    m_rows.clear();
    m_cursor.ToEnd();
}

XMLITask* XMLProject::FirstITask() { return m_cursor.First(m_rows); }
XMLITask* XMLProject::NextITask() { return m_cursor.Next(m_rows); }

XMLSend::XMLSend(const char* sendName, int sendId, int sendType, int sendOper, int sendTime, int sendTvid)
    : type(sendType)
    , oper(sendOper)
    , time(sendTime)
    , tvid(sendTvid)
    , id(sendId)
{
    XmlRead::CopyField(name, sendName);
}

// rowId and num are both plain integers, so swapping them compiles without complaint; the order
// here differs from the order in which they are stored.
XMLSendServer* XMLSend::AddServer(const char* serverid, int rowId, int num)
{
    auto row = std::make_unique<XMLSendServer>();
    XmlRead::CopyField(row->serverid, serverid);
    row->num = num;
    row->id = rowId;
    m_servers.push_back(std::move(row));
    return m_servers.back().get();
}

void XMLSend::ClearServers()
{
    m_servers.clear();
    m_cursor.ToEnd();
}

XMLSendServer* XMLSend::FirstServer() { return m_cursor.First(m_servers); }
XMLSendServer* XMLSend::NextServer() { return m_cursor.Next(m_servers); }

// ---- document ------------------------------------------------------------------------------

XMLMonitorScheme::XMLMonitorScheme()
    : m_nTaskIdCreator(0)
    , m_nProjectIdCreator(0)
    , m_nSendIdCreator(0)
    , m_nConfigIdCreator(0)
{
    std::memset(m_szLastError, 0, sizeof(m_szLastError));
}

XMLMonitorScheme::~XMLMonitorScheme() = default;

// Returns the code it was given, so a caller can record the message and leave in one statement.
// Successful calls do not clear the text, so judge success by the return code and not by an empty
// message.
int XMLMonitorScheme::Fail(int code, const char* message)
{
    XmlRead::SetError(m_szLastError, sizeof(m_szLastError), message);
    return code;
}

// A null name counts as not existing, because the lookup behind these tests answers null for it.
bool XMLMonitorScheme::ProjectExists(const char* name) const { return FindProject(name) != nullptr; }
bool XMLMonitorScheme::TaskExists(const char* name) const { return FindTask(name) != nullptr; }
bool XMLMonitorScheme::SendExists(const char* name) const { return FindSend(name) != nullptr; }
bool XMLMonitorScheme::ConfigExists(const char* name) const { return FindConfig(name) != nullptr; }
XMLProject* XMLMonitorScheme::FindProject(const char* name) const { return FindByName(m_projects, name); }
XMLTask* XMLMonitorScheme::FindTask(const char* name) const { return FindByName(m_tasks, name); }
XMLSend* XMLMonitorScheme::FindSend(const char* name) const { return FindByName(m_sends, name); }
XMLConfig* XMLMonitorScheme::FindConfig(const char* name) const { return FindByName(m_configs, name); }
XMLProject* XMLMonitorScheme::FindProjectById(int id) const { return FindById(m_projects, id); }
XMLTask* XMLMonitorScheme::FindTaskById(int id) const { return FindById(m_tasks, id); }
XMLSend* XMLMonitorScheme::FindSendById(int id) const { return FindById(m_sends, id); }
XMLConfig* XMLMonitorScheme::FindConfigById(int id) const { return FindById(m_configs, id); }

// Marks the ids in use and returns the lowest free one: with 1, 2 and 4 taken it gives 3. Ids
// outside 1 to XML_MAX_ENTRY_ID, which a document may contain, are ignored and block nothing. Zero
// can serve as the failure value because numbering starts at 1.
template <typename T>
int XMLMonitorScheme::FirstFreeId(std::vector<std::unique_ptr<T>>& list, XMLListCursor& cursor)
{
    // One element more than the highest id, so that an id is its own index; element 0 stays
    // unused.
    bool used[XML_MAX_ENTRY_ID + 1] = {};
    // The search walks the list with its own cursor, as the callers expect.
    for (T* item = cursor.First(list); item; item = cursor.Next(list))
        if (item->id >= 1 && item->id <= XML_MAX_ENTRY_ID)
            used[item->id] = true;
    for (int id = 1; id <= XML_MAX_ENTRY_ID; ++id)
        if (!used[id])
            return id;
    // Every identifier is taken: refuse rather than hand out a duplicate.
    Fail(XML_INVALID_PARAM, "Invalid Param, No Free Identifier In 1..100");
    return 0;
}

// Null means either a null name or no free id; the second case alone sets the error text. The
// search for an id runs the list's own cursor, so do not add a project in the middle of a
// FirstProject and NextProject walk.
XMLProject* XMLMonitorScheme::AddProject(const char* name)
{
    if (!name)
        return nullptr;
    const int id = FirstFreeId(m_projects, m_projectCursor);
    if (!id)
        return nullptr;
    m_projects.push_back(std::make_unique<XMLProject>(name, id));
    return m_projects.back().get();
}

// Stores the number of windows but creates none; call SetWindowCount on the result before using
// its slots.
XMLTask* XMLMonitorScheme::AddTask(const char* name, int windows)
{
    if (!name)
        return nullptr;
    const int id = FirstFreeId(m_tasks, m_taskCursor);
    if (!id)
        return nullptr;
    m_tasks.push_back(std::make_unique<XMLTask>(name, id, windows));
    return m_tasks.back().get();
}

XMLSend* XMLMonitorScheme::AddSend(const char* name, int type, int oper, int time, int tvid)
{
    if (!name)
        return nullptr;
    const int id = FirstFreeId(m_sends, m_sendCursor);
    if (!id)
        return nullptr;
    m_sends.push_back(std::make_unique<XMLSend>(name, id, type, oper, time, tvid));
    return m_sends.back().get();
}

XMLConfig* XMLMonitorScheme::AddConfig(const char* name, int windows, int id, int type, int wndNO, int num)
{
    if (!name)
        return nullptr;
    // Zero asks for the lowest free id. Another value is taken as it stands, with no check for
    // range or duplicates, which lets ParseConfigs keep the ids of the document.
    if (id == 0) {
        id = FirstFreeId(m_configs, m_configCursor);
        if (!id)
            return nullptr;
    }
    m_configs.push_back(std::make_unique<XMLConfig>(name, windows, id, type, wndNO, num));
    return m_configs.back().get();
}

int XMLMonitorScheme::RemoveProject(const char* name) { return RemoveByName(m_projects, name); }
int XMLMonitorScheme::RemoveSend(const char* name) { return RemoveByName(m_sends, name); }
int XMLMonitorScheme::RemoveConfig(const char* name) { return RemoveByName(m_configs, name); }

int XMLMonitorScheme::RemoveTask(const char* name)
{
    if (!name)
        return 0;
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (std::strcmp((*it)->name, name) == 0) {
            // Ownership is moved out of the list before the erase, because the id is still needed
            // to take the task's row out of the projects. Reading it through the erased entry
            // would touch freed memory.
            std::unique_ptr<XMLTask> task = std::move(*it);
            m_tasks.erase(it);
            for (const auto& project : m_projects)
                project->RemoveITask(task->id);
            return 0;
        }
    }
    return -1;
}

// Besides emptying the list this resets the cursor and the stored idCreator value. A document
// without this section therefore loads with the value 0 and not with one left from the document
// before.
void XMLMonitorScheme::ClearProjects()
{
    m_projects.clear();
    m_projectCursor.ToEnd();
    m_nProjectIdCreator = 0;
}

void XMLMonitorScheme::ClearTasks()
{
    m_tasks.clear();
    m_taskCursor.ToEnd();
    m_nTaskIdCreator = 0;
}

void XMLMonitorScheme::ClearSends()
{
    m_sends.clear();
    m_sendCursor.ToEnd();
    m_nSendIdCreator = 0;
}

void XMLMonitorScheme::ClearConfigs()
{
    m_configs.clear();
    m_configCursor.ToEnd();
    m_nConfigIdCreator = 0;
}

// Each list has one cursor, so two walks over the same list cannot be nested; the inner one would
// move the outer. Walks over different lists are independent.
XMLProject* XMLMonitorScheme::FirstProject() { return m_projectCursor.First(m_projects); }
XMLProject* XMLMonitorScheme::NextProject() { return m_projectCursor.Next(m_projects); }
XMLTask* XMLMonitorScheme::FirstTask() { return m_taskCursor.First(m_tasks); }
XMLTask* XMLMonitorScheme::NextTask() { return m_taskCursor.Next(m_tasks); }
XMLSend* XMLMonitorScheme::FirstSend() { return m_sendCursor.First(m_sends); }
XMLSend* XMLMonitorScheme::NextSend() { return m_sendCursor.Next(m_sends); }
XMLConfig* XMLMonitorScheme::FirstConfig() { return m_configCursor.First(m_configs); }
XMLConfig* XMLMonitorScheme::NextConfig() { return m_configCursor.Next(m_configs); }

// ---- save ----------------------------------------------------------------------------------

namespace {

// Takes the slots by non-const reference because FirstChannel and NextChannel use a walk position
// kept in the window. A caller's own channel walk is therefore lost when the document is saved.
void WriteWindows(TiXmlElement* parent, XMLWindowSlots& slots, bool withTitles)
{
    // The count alone is no sufficient bound: a loaded task keeps a count above XML_MAX_WINDOWS
    // although the array ends there.
    for (int i = 0; i < slots.windows && i < XML_MAX_WINDOWS; ++i) {
        XMLProtocalWindow* w = slots.window[i];
        if (!w)
            continue;
        TiXmlElement* we = AddChild(parent, "Window");
        // Numbers in the document start at 1, so a window numbered 0 is written as 1; ParseWindows
        // subtracts the 1 again.
        we->SetAttribute("wndNO", w->wndNO + 1);
        for (XMLChannel* c = w->FirstChannel(); c; c = w->NextChannel()) {
            TiXmlElement* ce = AddChild(we, "Channel");
            SetUnsigned(ce, "id", c->id);
            ce->SetAttribute("subStream", c->subStream);
            SetUnsigned(ce, "timeSpan", c->timeSpan);
            SetUnsigned(ce, "presetPos", c->presetPos);
            // The next three attributes are left out when they hold an empty text, -1 or 0.
            // ParseWindows leaves an absent attribute at whatever AddChannel set, so the round
            // trip depends on new channels starting with these same values.
            if (c->deviceId[0])
                ce->SetAttribute("deviceId", c->deviceId);
            if (c->no != -1)
                ce->SetAttribute("no", c->no);
            if (c->devType != 0)
                ce->SetAttribute("devType", c->devType);
            if (withTitles && c->chlTitle[0])
                ce->SetAttribute("chlTitle", c->chlTitle);
        }
    }
}

}  // namespace

// Builds the whole tree before the target is touched. When the last Load of this same path failed
// on a file with content, that file must first be set aside, so that data which could not be read
// is not overwritten; if that fails, nothing is written.
int XMLMonitorScheme::Save(const char* path)
{
    if (!path)
        return Fail(XML_INVALID_PARAM, XML_MSG_INVALID_PARAM);
    TiXmlDocument doc;
    BuildDocument(doc);
    // The paths are compared as text, so another spelling of the same file does not match. The
    // test for empty keeps an empty path from matching when no load has failed.
    if (!m_failedPath.empty() && m_failedPath == path && !XmlRead::SetFileAside(path))
        return Fail(XML_SAVE_FAILED, XML_MSG_SAVE_FAILED);
    if (!XmlWriter::SaveFile(doc, path))
        return Fail(XML_SAVE_FAILED, XML_MSG_SAVE_FAILED);
    // After a successful save the file holds the current document, so later saves to it need not
    // set it aside. A failed save keeps the mark.
    if (m_failedPath == path)
        m_failedPath.clear();
    return XML_OK;
}

std::string XMLMonitorScheme::SaveText()
{
    TiXmlDocument doc;
    BuildDocument(doc);
    return XmlWriter::PrintToString(&doc);
}

// Expects an empty document, since the XML declaration has to come first. It is not const because
// the walks over rows, servers and channels move their cursors.
void XMLMonitorScheme::BuildDocument(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = AddChild(&doc, "MonitorScheme");
    // An empty list writes no section at all, and its idCreator value is then not saved either;
    // the readers accept the absence. The same holds for the three sections below.
    if (!m_tasks.empty()) {
        TiXmlElement* section = AddChild(root, "Tasks");
        // This value is carried over from the loaded document. New ids come from FirstFreeId and
        // do not advance it.
        SetUnsigned(section, "idCreator", std::uint32_t(m_nTaskIdCreator));
        for (const auto& task : m_tasks) {
            TiXmlElement* te = AddChild(section, "Task");
            SetUnsigned(te, "id", std::uint32_t(task->id));
            te->SetAttribute("name", task->name);
            te->SetAttribute("windows", task->windows);
            WriteWindows(te, *task, true);
        }
    }
    if (!m_projects.empty()) {
        TiXmlElement* section = AddChild(root, "Projects");
        SetUnsigned(section, "idCreator", std::uint32_t(m_nProjectIdCreator));
        for (const auto& project : m_projects) {
            TiXmlElement* pe = AddChild(section, "Project");
            SetUnsigned(pe, "id", std::uint32_t(project->id));
            pe->SetAttribute("name", project->name);
            for (XMLITask* row = project->FirstITask(); row; row = project->NextITask()) {
                TiXmlElement* re = AddChild(pe, "ITask");
                SetUnsigned(re, "id", std::uint32_t(row->id));
                SetUnsigned(re, "beginTime", row->beginTime);
                SetUnsigned(re, "endTime", row->endTime);
            }
        }
    }
    if (!m_sends.empty()) {
        TiXmlElement* section = AddChild(root, "Servers");
        SetUnsigned(section, "idCreator", std::uint32_t(m_nSendIdCreator));
        for (const auto& send : m_sends) {
            TiXmlElement* se = AddChild(section, "Send");
            SetUnsigned(se, "id", std::uint32_t(send->id));
            se->SetAttribute("name", send->name);
            se->SetAttribute("type", send->type);
            se->SetAttribute("oper", send->oper);
            se->SetAttribute("time", send->time);
            se->SetAttribute("tvid", send->tvid);
            for (XMLSendServer* row = send->FirstServer(); row; row = send->NextServer()) {
                TiXmlElement* re = AddChild(se, "Server");
                SetUnsigned(re, "id", std::uint32_t(row->id));
                re->SetAttribute("serverid", row->serverid);
                re->SetAttribute("num", row->num);
            }
        }
    }
    if (!m_configs.empty()) {
        TiXmlElement* section = AddChild(root, "Configs");
        SetUnsigned(section, "idCreator", std::uint32_t(m_nConfigIdCreator));
        for (const auto& config : m_configs) {
            TiXmlElement* ce = AddChild(section, "Config");
            SetUnsigned(ce, "id", std::uint32_t(config->id));
            ce->SetAttribute("name", config->name);
            ce->SetAttribute("windows", config->windows);
            ce->SetAttribute("type", config->type);
            ce->SetAttribute("wndNO", config->wndNO);
            ce->SetAttribute("num", config->num);
            // Configs are written without channel titles, and ParseConfigs passes the same false,
            // so a title set on a config's channel does not survive saving and loading.
            WriteWindows(ce, *config, false);
        }
    }
}

// ---- load ----------------------------------------------------------------------------------

int XMLMonitorScheme::Load(const char* path)
{
    if (!path)
        return Fail(XML_INVALID_PARAM, XML_MSG_INVALID_PARAM);
    ClearProjects();
    ClearTasks();
    ClearSends();
    ClearConfigs();
    m_failedPath.clear();

    TiXmlDocument doc;
    const char* why = XML_MSG_LOAD_FAILED;
    const int result = XmlRead::LoadDocument(doc, path, &why) ? ReadDocument(doc) : Fail(XML_LOAD_FAILED, why);
    // Remembers the path so that Save can keep the unreadable file. A file without content has
    // nothing worth keeping and is not marked. The test relies on error codes being negative.
    if (result < 0 && XmlRead::FileHasContent(path))
        m_failedPath = path;
    return result;
}

// Does not change m_failedPath, so a file that an earlier Load could not read is still set aside
// when Save is given its path.
int XMLMonitorScheme::LoadText(const char* text)
{
    if (!text)
        return Fail(XML_INVALID_PARAM, XML_MSG_INVALID_PARAM);
    ClearProjects();
    ClearTasks();
    ClearSends();
    ClearConfigs();
    TiXmlDocument doc;
    if (!XmlRead::ParseDocument(doc, text))
        return Fail(XML_LOAD_FAILED, XML_MSG_PARSE_FAILED);
    return ReadDocument(doc);
}

int XMLMonitorScheme::ReadDocument(const TiXmlDocument& document)
{
    if (const TiXmlElement* root = document.FirstChildElement("MonitorScheme"))
        return ParseRoot(root);
    return Fail(XML_NO_ROOT, XML_MSG_NO_ROOT);
}

// Declares var in the surrounding scope and returns from the surrounding method when the attribute
// is absent, so it fits only in methods of this class that return an int code, and needs a braced
// block. An attribute present but empty passes. The pointer refers to text inside the document and
// must not outlive it.
#define REQUIRE_ATTR(var, element, name)                                                       \
    const char* var = Attr(element, name);                                                     \
    if (!var) {                                                                                \
        XmlRead::SetMissingAttribute(m_szLastError, sizeof(m_szLastError), name);              \
        return XML_NO_ATTRIBUTE;                                                               \
    }

// Looks the sections up by name in a fixed order, so their order in the document does not matter.
// A missing section is no error, and if a name occurs twice the first is read. A fault stops the
// reading: one in Tasks leaves the other three lists empty.
int XMLMonitorScheme::ParseRoot(const TiXmlElement* root)
{
    int result = XML_OK;
    if (const TiXmlElement* s = root->FirstChildElement("Tasks"))
        if ((result = ParseTasks(s)) < 0)
            return result;
    if (const TiXmlElement* s = root->FirstChildElement("Projects"))
        if ((result = ParseProjects(s)) < 0)
            return result;
    if (const TiXmlElement* s = root->FirstChildElement("Servers"))
        if ((result = ParseSends(s)) < 0)
            return result;
    if (const TiXmlElement* s = root->FirstChildElement("Configs"))
        if ((result = ParseConfigs(s)) < 0)
            return result;
    return XML_OK;
}

// Fills windows that already exist and creates none, so SetWindowCount has to run first.
int XMLMonitorScheme::ParseWindows(const TiXmlElement* parent, XMLWindowSlots& slots, bool withTitles)
{
    for (const TiXmlElement* we = parent->FirstChildElement("Window"); we; we = we->NextSiblingElement("Window")) {
        REQUIRE_ATTR(wndText, we, "wndNO");
        // Widened to 64 bits before the subtraction, because taking 1 from the smallest 32-bit
        // number would overflow. The text "1" gives slot 0; "0" gives -1 and is rejected by the
        // next line.
        const std::int64_t slot = std::int64_t(XmlRead::ToInt32(wndText)) - 1;
        XMLProtocalWindow* w = slot >= 0 && slot < XML_MAX_WINDOWS ? slots.window[slot] : nullptr;
        // A window without a slot is passed over together with its channels, whose attributes are
        // then not checked. Reading goes on and no error is reported.
        if (!w)
            continue;
        for (const TiXmlElement* ce = we->FirstChildElement("Channel"); ce; ce = ce->NextSiblingElement("Channel")) {
            REQUIRE_ATTR(id, ce, "id");
            REQUIRE_ATTR(subStream, ce, "subStream");
            REQUIRE_ATTR(timeSpan, ce, "timeSpan");
            REQUIRE_ATTR(presetPos, ce, "presetPos");
            XMLChannel* c = w->AddChannel(std::uint32_t(XmlRead::ToInt32(id)), XmlRead::ToInt32(subStream),
                                          std::uint32_t(XmlRead::ToInt32(timeSpan)),
                                          std::uint32_t(XmlRead::ToInt32(presetPos)), 0);
            if (!c)
                continue;
            if (const char* v = Attr(ce, "deviceId"))
                XmlRead::CopyField(c->deviceId, v);
            if (const char* v = Attr(ce, "no"))
                c->no = XmlRead::ToInt32(v);
            if (const char* v = Attr(ce, "devType"))
                c->devType = XmlRead::ToInt32(v);
            if (withTitles)
                if (const char* v = Attr(ce, "chlTitle"))
                    XmlRead::CopyField(c->chlTitle, v);
        }
    }
    return XML_OK;
}

int XMLMonitorScheme::ParseTasks(const TiXmlElement* section)
{
    REQUIRE_ATTR(creator, section, "idCreator");
    m_nTaskIdCreator = XmlRead::ToInt32(creator);
    for (const TiXmlElement* te = section->FirstChildElement("Task"); te; te = te->NextSiblingElement("Task")) {
        REQUIRE_ATTR(id, te, "id");
        REQUIRE_ATTR(windows, te, "windows");
        REQUIRE_ATTR(name, te, "name");
        const int count = XmlRead::ToInt32(windows);
        // Built directly and not through AddTask, so that the task keeps the id in the document;
        // project rows refer to tasks by that id.
        m_tasks.push_back(std::make_unique<XMLTask>(name, XmlRead::ToInt32(id), count));
        XMLTask* task = m_tasks.back().get();
        // A count above XML_MAX_WINDOWS is refused here and the slots stay null. The task still
        // loads with the count its constructor stored, and ParseWindows passes over its windows.
        task->SetWindowCount(count);
        const int result = ParseWindows(te, *task, true);
        if (result < 0)
            return result;
    }
    return XML_OK;
}

int XMLMonitorScheme::ParseProjects(const TiXmlElement* section)
{
    REQUIRE_ATTR(creator, section, "idCreator");
    m_nProjectIdCreator = XmlRead::ToInt32(creator);
    for (const TiXmlElement* pe = section->FirstChildElement("Project"); pe; pe = pe->NextSiblingElement("Project")) {
        REQUIRE_ATTR(id, pe, "id");
        REQUIRE_ATTR(name, pe, "name");
        m_projects.push_back(std::make_unique<XMLProject>(name, XmlRead::ToInt32(id)));
        XMLProject* project = m_projects.back().get();
        for (const TiXmlElement* re = pe->FirstChildElement("ITask"); re; re = re->NextSiblingElement("ITask")) {
            REQUIRE_ATTR(taskId, re, "id");
            REQUIRE_ATTR(begin, re, "beginTime");
            REQUIRE_ATTR(end, re, "endTime");
            // Task ids are taken as they are, so a row may name a task that is not in the list.
            project->AddITask(XmlRead::ToInt32(taskId), std::uint32_t(XmlRead::ToInt32(begin)),
                              std::uint32_t(XmlRead::ToInt32(end)));
        }
    }
    return XML_OK;
}

// The entry joins the list before its servers are read. If a server lacks an attribute, the send
// model stays in the list with the servers read up to then.
int XMLMonitorScheme::ParseSends(const TiXmlElement* section)
{
    REQUIRE_ATTR(creator, section, "idCreator");
    m_nSendIdCreator = XmlRead::ToInt32(creator);
    for (const TiXmlElement* se = section->FirstChildElement("Send"); se; se = se->NextSiblingElement("Send")) {
        REQUIRE_ATTR(id, se, "id");
        REQUIRE_ATTR(name, se, "name");
        REQUIRE_ATTR(type, se, "type");
        REQUIRE_ATTR(oper, se, "oper");
        REQUIRE_ATTR(time, se, "time");
        REQUIRE_ATTR(tvid, se, "tvid");
        m_sends.push_back(std::make_unique<XMLSend>(name, XmlRead::ToInt32(id), XmlRead::ToInt32(type),
                                                    XmlRead::ToInt32(oper), XmlRead::ToInt32(time),
                                                    XmlRead::ToInt32(tvid)));
        XMLSend* send = m_sends.back().get();
        for (const TiXmlElement* re = se->FirstChildElement("Server"); re; re = re->NextSiblingElement("Server")) {
            REQUIRE_ATTR(rowId, re, "id");
            REQUIRE_ATTR(serverid, re, "serverid");
            REQUIRE_ATTR(num, re, "num");
            send->AddServer(serverid, XmlRead::ToInt32(rowId), XmlRead::ToInt32(num));
        }
    }
    return XML_OK;
}

int XMLMonitorScheme::ParseConfigs(const TiXmlElement* section)
{
    REQUIRE_ATTR(creator, section, "idCreator");
    m_nConfigIdCreator = XmlRead::ToInt32(creator);
    for (const TiXmlElement* ce = section->FirstChildElement("Config"); ce; ce = ce->NextSiblingElement("Config")) {
        REQUIRE_ATTR(id, ce, "id");
        REQUIRE_ATTR(name, ce, "name");
        REQUIRE_ATTR(type, ce, "type");
        REQUIRE_ATTR(wndNO, ce, "wndNO");
        REQUIRE_ATTR(num, ce, "num");
        REQUIRE_ATTR(windows, ce, "windows");
        const int count = XmlRead::ToInt32(windows);
        XMLConfig* config = AddConfig(name, count, XmlRead::ToInt32(id), XmlRead::ToInt32(type),
                                      XmlRead::ToInt32(wndNO), XmlRead::ToInt32(num));
        // The name cannot be null here, so this happens when the document gives id 0 and no free
        // id is left. FirstFreeId has already set the error text, so only the code is returned.
        if (!config)
            return XML_INVALID_PARAM;
        config->SetWindowCount(count);
        const int result = ParseWindows(ce, *config, false);
        if (result < 0)
            return result;
    }
    return XML_OK;
}
