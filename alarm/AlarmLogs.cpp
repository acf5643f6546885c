// The alarm centre's alarm log files and Telv alarm records: the window's side of
// AlarmLogRecord and TelvAlarmRecords (names from the organisation store, the operation-log
// requests, the files of the logged-in user).

#include "alarm/AlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmRules.h"
#include "alarm/TelvAlarmInfoDlg.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "users/LoginDlg.h"

#include <cstring>

namespace {

std::int64_t NowSeconds()
{
    return GetClock().WallMs() / 1000;
}

// Null when there is no application context, so callers check it before any lookup.
COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

// Each side passes its own width, because the node's field and the record's field need not be
// equally long.
void CopyField(char* to, std::size_t width, const char* from, std::size_t fromWidth)
{
    CopyTextToField(to, width, FieldBytes(from, fromWidth));
}

// The cast gives null both for a node without a parent and for a parent that is no department; the
// title is empty in either case.
QString DepartmentTitle(COrganizationStore& store, const CFLXmlNode* node)
{
    const auto* department = dynamic_cast<const CFLDepartment*>(store.GetParent(node));
    return department ? AnsiToWide(FieldBytes(department->m_szTitle, sizeof department->m_szTitle)) : QString();
}

// The names of the source of an alarm, by its device class.
void FillSourceNames(AlarmLogRecord& r, int deviceClass)
{
    // Reads devid, channel and type from the record, so these must be set before the call. Names
    // that cannot be found stay empty, and the record is logged all the same.
    COrganizationStore* store = Store();
    if (!store)
        return;
    if (deviceClass == kAlarmClassDevice) {
        CFLDevice* device = store->FindDeviceById(r.devid);
        if (!device)
            return;
        CopyField(r.devname, sizeof r.devname, device->m_szTitle, sizeof device->m_szTitle);
        // An alarm of the whole device (channel -1) and one of an IPC have no channel name of
        // their own, so the device title stands in both fields.
        if (r.channel == -1 || device->IsIpc()) {
            CopyField(r.chlname, sizeof r.chlname, device->m_szTitle, sizeof device->m_szTitle);
        } else if (r.type == 2) {
            // For type 2 the number is that of an alarm input, not of a video channel, so it is
            // looked up among the inputs.
            if (CFLAlarm* input = store->FindDeviceAlarm(device, r.channel))
                CopyField(r.chlname, sizeof r.chlname, input->m_szName, sizeof input->m_szName);
        } else if (CFLChannel* channel = store->FindDeviceChannel(device, r.channel)) {
            CopyField(r.chlname, sizeof r.chlname, channel->m_szName, sizeof channel->m_szName);
        }
        CopyTextToField(r.depname, sizeof r.depname, DepartmentTitle(*store, device));
        return;
    }
    CFLAlarmHost* host = store->FindAlarmHostById(r.devid);
    if (!host)
        return;
    CopyField(r.devname, sizeof r.devname, host->m_szTitle, sizeof host->m_szTitle);
    if (r.channel == -1)
        CopyField(r.chlname, sizeof r.chlname, host->m_szTitle, sizeof host->m_szTitle);
    else if (CFLHostChannel* zone = store->FindHostChannel(host, r.channel))
        CopyField(r.chlname, sizeof r.chlname, zone->m_szName, sizeof zone->m_szName);
}

// Turns one camera of a linkage rule into the link stored with the record, with its names as the
// store has them now.
AlarmLogLink LinkOf(const AlarmRelateChannel& camera)
{
    AlarmLogLink link;
    // The window number decides which of the four last fields of the log line this link fills.
    link.window = camera.id;
    std::memcpy(link.devid, camera.devid, sizeof link.devid);
    // The copy takes the raw bytes, so the last one is set to zero: the lookup below needs a
    // terminated string.
    link.devid[sizeof link.devid - 1] = 0;
    link.chlindex = camera.chlindex;
    COrganizationStore* store = Store();
    CFLDevice* device = store ? store->FindDeviceById(link.devid) : nullptr;
    // The id, channel number and window are already set, so a camera the store lacks still shows
    // in the line, as "(D1)&(3)&&".
    if (!device)
        return link;
    CopyField(link.devname, sizeof link.devname, device->m_szTitle, sizeof device->m_szTitle);
    CopyField(link.manufacturer, sizeof link.manufacturer, device->m_szManufacturer, sizeof device->m_szManufacturer);
    if (device->IsIpc())
        CopyField(link.chlname, sizeof link.chlname, device->m_szTitle, sizeof device->m_szTitle);
    else if (CFLChannel* channel = store->FindDeviceChannel(device, link.chlindex))
        CopyField(link.chlname, sizeof link.chlname, channel->m_szName, sizeof channel->m_szName);
    CopyTextToField(link.depname, sizeof link.depname, DepartmentTitle(*store, device));
    return link;
}

// Picks the kind number that GetChannelNames takes. The alarm type matters only for devices, where
// type 2 asks for an input and gives 4 instead of 3.
int NameKindOf(int type, int deviceClass)
{
    if (deviceClass == kAlarmClassTelv)
        return 7;
    if (deviceClass == kAlarmClassHost)
        return 6;
    return type == 2 ? 4 : 3;
}

}  // namespace

// Mode 0 starts a record, 1 ends it, 2 confirms it. time is the moment of that event; began is
// used only in mode 2, where it must equal the time passed at the start, or the book finds no
// record to confirm.
void CAlarmDlg::WriteAlarmLog(int mode, const char* deviceId, int channel, int type, std::int64_t time,
                              int deviceClass, std::int64_t began)
{
    if (!deviceId)
        return;
    const QString key = MakeAlarmLogKey(deviceId, channel, type);
    // An end only completes the pending record: no operation-log request is sent, so the names are
    // not needed.
    if (mode == 1) {
        m_AlarmLogs.End(key, time);
        return;
    }
    if (mode != 0 && mode != 2)
        return;

    // The translated "Nothing" stands for both names when there is no manage dialog to ask.
    QString deviceName = TranslateText(QStringLiteral("Nothing"));
    QString channelName = deviceName;
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pManageDlg)
        context->m_windows.pManageDlg->GetChannelNames(deviceName, deviceId, channelName, channel,
                                                       NameKindOf(type, deviceClass));
    LogicCommand log{};
    log.code = mode == 0 ? LogicReq::LogAlarmRecord : LogicReq::LogAlarmConfirm;
    log.param1 = channel;
    log.param2 = type;
    // value1 carries the start of the alarm in both requests, so that a confirmation can be
    // matched to it; only a confirmation also sets value2, to its own time.
    log.value1 = mode == 0 ? time : began;
    if (mode == 2)
        log.value2 = time;
    CopyTextToField(log.deviceId, sizeof log.deviceId, FieldBytes(deviceId, 32));
    // The request text is UTF-8 and the copy is told so by the code page, while the lines of the
    // log file go through WideToAnsi.
    CopyTextToField(log.logText, sizeof log.logText,
                    AlarmLogDescription(type, deviceClass, channel, deviceName, channelName, mode == 2).toUtf8(),
                    CP_UTF8);
    // Without the logic module the request is dropped, but the local record below is still started
    // or confirmed.
    if (context && context->LogicMdl())
        context->SendLogicCommand(&log);

    if (mode == 2) {
        m_AlarmLogs.Confirm(key, began, time);
        return;
    }
    AlarmLogRecord record;
    CopyTextToField(record.devid, sizeof record.devid, FieldBytes(deviceId, 32));
    record.channel = channel;
    record.type = type;
    record.appear = time;
    // Names and links are taken when the alarm starts, so later changes to the store or the rules
    // do not alter its log line.
    FillSourceNames(record, deviceClass);
    for (const AlarmRelateChannel& camera : GetAlarmLinkedChannels(deviceId, channel, type, deviceClass))
        record.links.push_back(LinkOf(camera));
    m_AlarmLogs.Start(record);
}

// Gives the cameras that the linkage rule of an alarm names. The list is empty unless the category
// is an ordinary one, its global option is present and a rule for the source is found.
std::vector<AlarmRelateChannel> CAlarmDlg::GetAlarmLinkedChannels(const char* deviceId, int channel, int type,
                                                                  int deviceClass) const
{
    CAppContext* context = PeekAppContext();
    CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr;
    if (!engine || !deviceId)
        return {};
    // A zone alarm is an external alarm of its host.
    const int category = type == 8 ? kCategoryExternal : AlarmTypeToCategory(type);
    if (category < 1 || category > kCategoryLastOrdinary)
        return {};
    // Goes with the category chosen above: a type 8 alarm is looked up under the host class,
    // whatever class the caller passed.
    const int ruleClass = type == 8 ? kAlarmClassHost : deviceClass;
    const int optionKey = AlarmOptionKeyOf(category, ruleClass);
    AlarmGlobalVector globals;
    engine->GetAlarmGlobals(globals);
    bool hasOption = false;
    for (const AlarmGlobal& global : globals)
        hasOption = hasOption || global.alarmtype == optionKey;
    // A rule alone is not enough: without a global entry for this category and class the alarm
    // counts as having no linked cameras.
    if (!hasOption)
        return {};
    AlarmRelate rule;
    // An alarm of the whole source has channel -1, while its rule is looked up under channel 0.
    // Only a result of 1 counts as found.
    if (engine->FindAlarmRelate(deviceId, channel == -1 ? 0 : channel, category, ruleClass, rule) != 1)
        return {};
    return rule.cameras;
}

std::vector<AlarmLogRecord> CAlarmDlg::GetPendingAlarmLogRecords(const char* deviceId, int channel, int type) const
{
    return m_AlarmLogs.Pending(MakeAlarmLogKey(deviceId, channel, type));
}

void CAlarmDlg::FlushPendingAlarmLogs()
{
    m_AlarmLogs.Flush();
}

void CAlarmDlg::SetAlarmLogNameSource()
{
    // The function runs at each Take that still lacks a name, not here, so it sees the login
    // dialog of that moment. It captures nothing, and false leaves the names open for the next
    // try.
    m_LogNames.SetSource([](QString& user, QString& server) {
        CAppContext* context = PeekAppContext();
        CLoginDlg* login = context ? context->m_windows.pLoginDlg : nullptr;
        if (!login)
            return false;
        user = login->UserName();
        server = login->ServerAddress();
        return true;
    });
}

// ---- Telv alarm records ----

void CAlarmDlg::AppendTelvRecord()
{
    // Fills the records in memory from the user's file; nothing is written here.
    LoadTelvRecords();
}

void CAlarmDlg::LoadTelvRecords()
{
    // Until user and server are known there is no file name, so the call does nothing and can be
    // repeated after the login.
    if (!m_LogNames.Take())
        return;
    QByteArray bytes;
    if (!ReadTelvRecordFile(TelvRecordFilePath(m_LogNames.Server(), m_LogNames.User()), bytes))
        return;
    // The current time goes along with the bytes, because which records are still kept depends on
    // their age.
    m_TelvRecords.Load(bytes, NowSeconds());
}

void CAlarmDlg::RewriteTelvRecords()
{
    // Before the first load the file still holds the week's records: never overwrite it then.
    if (!m_TelvRecords.Loaded() || !m_LogNames.Take())
        return;
    WriteTelvRecordFile(TelvRecordFilePath(m_LogNames.Server(), m_LogNames.User()), m_TelvRecords.Save());
}

// Returns the key of the stored record, which InsertTelvAlarm requires before it lets the alarm
// into the centre; an empty text means that no record could be built. The time text is not used:
// the record takes the clock's time.
QString CAlarmDlg::OnTelvAlarm(DWORD data, const char* pszDeviceId, int nChannel, int nTelvType, const QString&)
{
    const char* payload = static_cast<const char*>(ResolveMemory(data));
    // A token that resolves to nothing is passed as null with size 0, so MemorySize is asked only
    // about a buffer that was found.
    const auto record = BuildTelvAlarmRecord(payload, payload ? MemorySize(data) : 0, pszDeviceId, nChannel,
                                             nTelvType, NowSeconds());
    if (!record)
        return QString();
    const QString key = m_TelvRecords.Add(*record);
    SendTelvAlarmLog(*record);
    if (CAppContext* context = PeekAppContext())
        context->HideRegisteredPopups();
    return key;
}

void CAlarmDlg::SendTelvAlarmLog(const TelvAlarmRecord& record)
{
    CAppContext* context = PeekAppContext();
    if (!context || !context->LogicMdl())
        return;
    QString serverName = TranslateText(QStringLiteral("Nothing"));
    QString channelName = serverName;
    // Kind 7 is the one NameKindOf gives for the Telv class; "Nothing" stays for both names when
    // there is no manage dialog.
    if (context->m_windows.pManageDlg)
        context->m_windows.pManageDlg->GetChannelNames(serverName, record.devid, channelName, record.channel, 7);
    QString typeName;
    TelvAlarmTypeName(typeName, record.type);
    const LogicCommand log = BuildTelvAlarmLog(record, typeName, serverName, channelName,
                                               [](const QString& k) { return TranslateText(k); });
    context->SendLogicCommand(&log);
}

int CAlarmDlg::CountOpenAlarms(const char* deviceId, int channel, int type) const
{
    // A null id becomes an empty one, and the id is read as a field of 32 bytes, as
    // FillTelvAlarmList does, so that the count and the list ask for the same source.
    return m_TelvRecords.CountOpenAlarms(AnsiToWide(FieldBytes(deviceId ? deviceId : "", 32)), channel, type);
}

void CAlarmDlg::FillTelvAlarmList(const char* deviceId, int channel, int type)
{
    // Does not create the dialog: TelvAlarmInfoDlg must have been called before, otherwise no rows
    // are added.
    if (!m_pTelvAlarmInfoDlg)
        return;
    const QString id = AnsiToWide(FieldBytes(deviceId ? deviceId : "", 32));
    for (const TelvAlarmListEntry& row : m_TelvRecords.ListOf(id, channel, type))
        m_pTelvAlarmInfoDlg->AddRow(row.timeText, id, channel, row.seq);
}

// Created at the first call and then reused. The centre owns the dialog, so callers must not
// delete the pointer they get.
CTelvAlarmInfoDlg* CAlarmDlg::TelvAlarmInfoDlg()
{
    if (!m_pTelvAlarmInfoDlg) {
        m_pTelvAlarmInfoDlg = std::make_unique<CTelvAlarmInfoDlg>();
        m_pTelvAlarmInfoDlg->CreateInfo(nullptr);
    }
    return m_pTelvAlarmInfoDlg.get();
}
