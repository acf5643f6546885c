/*
 * Turns one raw log text, made of "key=value" lines, into a translated log record and stores it.
 * FormatLogEntry gathers the organization store, a lookup context and the window lookups;
 * FormatLogText splits the text and feeds its lines to a TextFormatter; the finished record goes
 * to StoreLogRecord. Tables map operation names, result codes and coded parameters to translation
 * keys. The context carries the owner and alarm type found on one line to later lines of the same
 * text, so both must precede the channel number that depends on them. It is cleared once a text is
 * done or dropped.
 */
#include "users/LogFormatter.h"

#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/StrTokR.h"
#include "live/ManageDlg.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "playback/PlaybackDlg.h"
#include "playback/SliceAnalyseDlg.h"
#include "users/LogDlg.h"
#include "users/LogQueue.h"

#include <iterator>

namespace {

// The full-width colon that joins a pair's name and value in the event text.
const QChar kPairColon(0xFF1A);

// Matched by exact name; the two numbers become the record's category and subtype, and the last
// column is a key translated only when a record is formatted. An operation that is not listed is
// still stored, just without a translated operation text.
const LogOperation kOperations[] = {
    {"CMS_Login", 1, 11, LANG_KEY("Start up CMS")},
    {"CMS_Logout", 1, 11, LANG_KEY("Close CMS")},
    {"CMS_Discon", 1, 11, LANG_KEY("Stop CMS")},
    {"CMS_Recon", 1, 11, LANG_KEY("Recon CMS")},
    {"Rtsp_Con", 1, 11, LANG_KEY("Con Rtsp")},
    {"Rtsp_Discon", 1, 11, LANG_KEY("Stop Rtsp")},
    {"Dms_Con", 1, 11, LANG_KEY("Con DMS")},
    {"Dms_Discon", 1, 11, LANG_KEY("Stop DMS")},
    {"VmsStat_Change", 1, 11, LANG_KEY("VMS state change")},
    {"DevOrg_Change", 1, 11, LANG_KEY("Device org change")},
    {"DevStat_Change", 1, 11, LANG_KEY("Device state change")},
    {"HostStat_Change", 1, 11, LANG_KEY("Host state change")},
    {"User_Deleted", 1, 11, LANG_KEY("Delete user")},
    {"User_Locked", 1, 11, LANG_KEY("Lock user")},
    {"EPic_DownMapXml", 1, 13, LANG_KEY("Download map xml file")},
    {"EPic_DownPic", 1, 13, LANG_KEY("Download map pic file")},
    {"EPic_MapXmlChange", 1, 13, LANG_KEY("Change map xml file")},
    {"VMS_DownXml", 1, 13, LANG_KEY("Download tvwall xml file")},
    {"VMS_DownPic", 1, 13, LANG_KEY("Download tvwall pic file")},
    {"VMS_XmlChange", 1, 13, LANG_KEY("Change tvwall xml file")},
    {"VMS_Packet", 1, 13, LANG_KEY("Packet tvwall")},
    {"AppUpdate_Notify", 1, 18, LANG_KEY("Update file")},
    {"AppUpdate_Update", 1, 18, LANG_KEY("Finish update")},
    {"AppUpdate_Progress", 1, 18, LANG_KEY("Progress update")},
    {"RealPlay_Start", 2, 12, LANG_KEY("Open video")},
    {"RealPlay_Pause", 2, 12, LANG_KEY("Pause video")},
    {"RealPlay_Stop", 2, 12, LANG_KEY("Stop video")},
    {"RealPlay_StartTask", 2, 12, LANG_KEY("Open task")},
    {"RealPlay_PauseTask", 2, 12, LANG_KEY("Pause task")},
    {"RealPlay_RenewTask", 2, 12, LANG_KEY("Renew task")},
    {"RealPlay_StopTask", 2, 12, LANG_KEY("Stop task")},
    {"RealPlay_StartPlan", 2, 12, LANG_KEY("Start plan")},
    {"RealPlay_StopPlan", 2, 12, LANG_KEY("Stop plan")},
    {"RealPlay_NewTask", 2, 12, LANG_KEY("New task")},
    {"RealPlay_ModifyTask", 2, 12, LANG_KEY("Modify task")},
    {"RealPlay_DeleteTask", 2, 12, LANG_KEY("Delete task")},
    {"RealPlay_NewPlan", 2, 12, LANG_KEY("New plan")},
    {"RealPlay_ModifyPlan", 2, 12, LANG_KEY("Modify plan")},
    {"RealPlay_DeletePlan", 2, 12, LANG_KEY("Delete plan")},
    {"RealPlay_StreamBreak", 2, 12, LANG_KEY("Break stream")},
    {"RealPlay_StreamContinue", 2, 12, LANG_KEY("Recon stream")},
    {"RealPlay_StreamStop", 2, 12, LANG_KEY("Stop stream")},
    {"Real Capture Pic", 2, 12, LANG_KEY("CapturePic")},
    // Steering a dome and its presets, as the simulated platform logs them.
    {"RealPlay_PtzControl", 2, 12, LANG_KEY("PTZControl")},
    {"RealPlay_Preset", 2, 12, LANG_KEY("PresetPoint")},
    {"RealPlay_StartRecord", 2, 14, LANG_KEY("Start record")},
    {"RealPlay_StopRecord", 2, 14, LANG_KEY("Stop record")},
    {"RealPlay_RecordError", 2, 14, LANG_KEY("Error record")},
    {"PlayBack_QueryRecord", 2, 15, LANG_KEY("Query playback")},
    {"PlayBack_Start", 2, 15, LANG_KEY("Play playback")},
    {"PlayBack_Pause", 2, 15, LANG_KEY("Pause playback")},
    {"PlayBack_Stop", 2, 15, LANG_KEY("Stop playback")},
    {"PlayBack_Record_Start", 2, 15, LANG_KEY("Start playback record")},
    {"PlayBack_Record_Stop", 2, 15, LANG_KEY("Stop playback record")},
    {"PlayBack_DownRecord", 2, 15, LANG_KEY("Download playback")},
    {"PlayBack_StopDown", 2, 15, LANG_KEY("Stop download playback")},
    {"PlayBack_StreamBreak", 2, 15, LANG_KEY("Break playback stream")},
    {"PlayBack_StreamContinue", 2, 15, LANG_KEY("Recon playback stream")},
    {"PlayBack_StreamStop", 2, 15, LANG_KEY("Stop playback stream")},
    {"Pb Capture Pic", 2, 15, LANG_KEY("CapturePic")},
    {"AudioTalk_Open", 2, 16, LANG_KEY("Open talk")},
    {"AudioTalk_Close", 2, 16, LANG_KEY("Hide talk")},
    {"AudioTalk_StreamBreak", 2, 16, LANG_KEY("Break talk stream")},
    {"AudioTalk_StreamContinue", 2, 16, LANG_KEY("Recon talk stream")},
    {"AudioTalk_StreamStop", 2, 16, LANG_KEY("Stop talk stream")},
    {"Alarm_Generate", 3, 17, LANG_KEY("Alarm appear")},
    {"Alarm_Clear", 3, 17, LANG_KEY("Alarm disappear")},
    {"Alarm_Arm", 3, 17, LANG_KEY("Host arm")},
    {"Alarm_NoArm", 3, 17, LANG_KEY("Host disarm")},
    {"Alarm_Link", 3, 17, LANG_KEY("Channel arm")},
    {"Alarm_NoLink", 3, 17, LANG_KEY("Channel disarm")},
    {"Alarm_ByPass", 3, 17, LANG_KEY("Host bypass")},
    {"Alarm_NoByPass", 3, 17, LANG_KEY("Host disbypass")},
    {"Alarm_ClearHost", 3, 17, LANG_KEY("Host clear")},
    {"Alarm_NewConfig", 3, 17, LANG_KEY("New config")},
    {"Alarm_ModifyConfig", 3, 17, LANG_KEY("Modify config")},
    {"Alarm_DeleteConfig", 3, 17, LANG_KEY("Delete config")},
    {"Alarm_StartConfig", 3, 17, LANG_KEY("Start config")},
    {"Alarm_StopConfig", 3, 17, LANG_KEY("Stop config")},
    {"Alarm_NewProject", 3, 17, LANG_KEY("New project")},
    {"Alarm_ModifyProject", 3, 17, LANG_KEY("Modify project")},
    {"Alarm_DeleteProject", 3, 17, LANG_KEY("Delete project")},
    {"Alarm_StartProject", 3, 17, LANG_KEY("Start project")},
    {"Alarm_StopProject", 3, 17, LANG_KEY("Stop project")},
    {"Alarm_ModifyGlobal", 3, 17, LANG_KEY("Modify global")},
    {"Alarm_ModifyRelate", 3, 17, LANG_KEY("Modify relate")},
    {"Alarm_Output_SendNote", 3, 17, LANG_KEY("MsgOut")},
    {"Alarm_Output_TTS", 3, 17, LANG_KEY("TalkOut")},
    {"Alarm_Confirm", 3, 17, LANG_KEY("Alarm confirm")},
};

// The logic module's error codes, from -2130706430 up.
constexpr int kFirstErrorCode = -2130706430;
// Indexed by the distance from kFirstErrorCode, so the order is part of the meaning: an entry
// inserted in the middle shifts the text of every code after it. -2130706430 gives the first entry
// and -2130706410 the last of the 21.
const char* const kErrorTexts[] = {
    LANG_KEY("Fail to new memory"),
    LANG_KEY("Request timeout"),
    LANG_KEY("Param error"),
    LANG_KEY("Connect error"),
    LANG_KEY("Connect Discon"),
    LANG_KEY("Device is not exist"),
    LANG_KEY("Device type is not exist"),
    LANG_KEY("The user is locked"),
    LANG_KEY("The user is deleted"),
    LANG_KEY("The user has no right"),
    LANG_KEY("Window is used"),
    LANG_KEY("File has been userd"),
    LANG_KEY("Discon"),
    LANG_KEY("Playback video has been recorded"),
    LANG_KEY("Palyback video has been used"),
    LANG_KEY("Echo oper"),
    LANG_KEY("Failed to write file"),
    LANG_KEY("VMS discon"),
    LANG_KEY("Error old password"),
    LANG_KEY("Attest fail"),
    LANG_KEY("Invalid oper"),
};

// Codes for this table and kRecordTypes start at 1, so the caller passes number - 1:
// RecordSource=2 gives "Device".
const char* const kRecordSources[] = {LANG_KEY("Device and platform"), LANG_KEY("Device"), LANG_KEY("Platform")};
const char* const kRecordTypes[] = {LANG_KEY("All record source"), LANG_KEY("Alarm Record"),
                                    LANG_KEY("Dynamic Detect record"), LANG_KEY("hand"), LANG_KEY("Card Record"),
                                    LANG_KEY("TimeRecord"), LANG_KEY("VideoLose record"),
                                    LANG_KEY("Video Cover record")};
// Indexed by the code itself, starting at 0. A value that is not a number converts to 0 and so
// also reads as "Unknow".
const char* const kAlarmTypes[] = {LANG_KEY("Unknow"), LANG_KEY("VideoLose"), LANG_KEY("OutAlarm"),
                                   LANG_KEY("Dynamic Detect"), LANG_KEY("Video Cover"), LANG_KEY("Full disk"),
                                   LANG_KEY("Disk bug"), LANG_KEY("Discon"), LANG_KEY("HostAlarm")};
// Indexed by the code itself: 0 is the lost connection, 1 the restored one.
const char* const kStateChanges[] = {LANG_KEY("Device Dicon"), LANG_KEY("Device recon")};

// Keys whose value is shown as it came, with the name of their pair.
struct PlainKey {
    // Compared exactly, including case, with the text before the line's first '='.
    const char* key;
    // Translation key for the name; the value beside it is never translated.
    const char* name;
};
// Searched only after the keys with their own handling in Parameter, so an entry here for one of
// those keys would have no effect.
const PlainKey kPlainKeys[] = {
    {"File", LANG_KEY("FileName")},         {"Ip", LANG_KEY("IPAddress")},
    {"Port", LANG_KEY("Port")},             {"User", LANG_KEY("UserName")},
    {"Num", LANG_KEY("Number")},            {"Url", LANG_KEY("Url")},
    {"Card", LANG_KEY("cardNo")},           {"RecordFile", LANG_KEY("Record file name")},
    {"Text", LANG_KEY("Text info")},        {"Telephone", LANG_KEY("Telephone")},
    {"TaskName", LANG_KEY("TaskName")},     {"PlanName", LANG_KEY("PlanName")},
    {"ConfigName", LANG_KEY("ConfigName")}, {"ProjectName", LANG_KEY("LinkProjectName")},
};

// A text with one of these operations is discarded whole and never reaches the log store.
const char* const kDroppedOperations[] = {"LogicMdl_Uninit", "LogicMdlObj_Uninit", "LogicMdl_Init",
                                          "LogicMdlObj_Init"};

template <std::size_t N>
const char* TableText(const char* const (&table)[N], int index)
{
    // N comes from the array itself, so the bound follows the table when entries are added. The
    // null for an index outside it, such as -1 from a code of 0, makes Coded show the raw value.
    return index >= 0 && index < int(N) ? table[index] : nullptr;
}

QString Node(const char* field, std::size_t width)
{
    // Callers pass sizeof of the member as the width, which is the field's size only while that
    // member stays an array; a change to a pointer would silently pass the pointer's size.
    return FieldText(field, width);
}

// Inserts `what` before index i, or appends when i is past the end.
QString InsertAt(QString text, int i, const QString& what)
{
    return i < text.size() ? text.insert(i, what) : text + what;
}

// The pair one line contributes; a line that sets none contributes nothing.
struct Pair {
    // Stays false for an unknown key or an unmatched window handle, and Append then leaves the
    // event text untouched.
    bool set = false;
    QString name;
    QString value;
};

// Collects one record from its lines. One object serves one text, because m_log accumulates and is
// never reset. Line is called for the lines in order, then Finish once; after Line has returned
// false the collected record is not meant to be used. The store, context and lookups are held by
// reference and must outlive it.
class TextFormatter {
public:
    TextFormatter(COrganizationStore& store, LogEntryContext& context, const LogWindowLookups& windows)
        : m_store(store), m_context(context), m_windows(windows)
    {
    }

    // False when the text is dropped.
    bool Line(const QString& key, const QString& value)
    {
        if (key == QLatin1String("Time")) {
            m_log.time = ReformatLogTime(value);
            return true;
        }
        if (key == QLatin1String("Op"))
            return Operation(value);
        if (key == QLatin1String("Ret")) {
            // A value that is not a number converts to 0 and therefore gets the text for code 0.
            m_log.result = TranslateText(QString::fromLatin1(LogResultKey(value.trimmed().toInt())));
            return true;
        }
        // Any other key goes through Parameter. A line without '=' arrives with an empty key,
        // matches nothing there and adds nothing to the event.
        Append(Parameter(key, value));
        return true;
    }

    FormattedLog Finish()
    {
        // A text without a Ret line gets the same result text as one with Ret=0.
        if (m_log.result.isEmpty())
            m_log.result = TranslateText(QStringLiteral("Par"));
        return m_log;
    }

private:
    bool Operation(const QString& value)
    {
        // Checked before the table lookup, since false ends the parsing of the whole text.
        for (const char* dropped : kDroppedOperations)
            if (value == QLatin1String(dropped))
                return false;
        // An unknown name leaves category, subtype and operation at their defaults, yet the record
        // is kept.
        if (const LogOperation* op = FindLogOperation(value)) {
            m_log.category = op->category;
            m_log.subType = op->subType;
            m_log.operation = TranslateText(QString::fromLatin1(op->text));
        }
        return true;
    }

    void Append(const Pair& pair)
    {
        if (!pair.set)
            return;
        // Pairs are joined by single spaces in line order. Before translation, "Port=80" followed
        // by "Num=3" gives the pair Port with 80, a space, then the pair Number with 3. Spaces
        // inside values are not escaped, so the event is for reading, not for parsing back.
        const QString text = pair.name + kPairColon + pair.value;
        m_log.event = m_log.event.isEmpty() ? text : m_log.event + QLatin1Char(' ') + text;
    }

    QString Nothing()
    {
        // One failed lookup marks the whole record unresolved, and later successful lines do not
        // undo it. FormatLogEntry returns this flag, although the record is stored all the same.
        m_log.resolved = false;
        return TranslateText(QStringLiteral("Nothing"));
    }

    static Pair Named(const char* name, const QString& value) { return Pair {true, TranslateText(QString::fromLatin1(name)), value}; }
    // A coded value: its text, or the code itself when the table has none.
    static Pair Coded(const char* name, const char* text, const QString& raw)
    {
        return Named(name, text ? TranslateText(QString::fromLatin1(text)) : raw);
    }

    Pair Parameter(const QString& key, const QString& value)
    {
        // Converted up front for the coded keys; text that is not a number becomes 0. The keys
        // that show plain text use the untrimmed value instead.
        const int number = value.trimmed().toInt();
        if (key == QLatin1String("DevId"))
            return Named(LANG_KEY("Device"), DeviceName(value));
        if (key == QLatin1String("SevId"))
            return Pair {true, QStringLiteral("VMS"), ServerName(value)};
        if (key == QLatin1String("Chl"))
            return Named(LANG_KEY("Channel"), ChannelName(number));
        if (key == QLatin1String("FileLen"))
            return Named(LANG_KEY("filelength"), value + TranslateText(QStringLiteral("Bite")));
        if (key == QLatin1String("Wnd"))
            return WindowPair(value);
        if (key == QLatin1String("TimeRange"))
            return Named(LANG_KEY("time"), TimeRange(value));
        if (key == QLatin1String("RecordSource"))
            return Coded(LANG_KEY("Record Source"), TableText(kRecordSources, number - 1), value);
        if (key == QLatin1String("RecordType"))
            return Coded(LANG_KEY("RecordType"), TableText(kRecordTypes, number - 1), value);
        if (key == QLatin1String("AlarmType"))
            return AlarmType(number, value);
        if (key == QLatin1String("StatChange"))
            return Coded(LANG_KEY("Change info"), TableText(kStateChanges, number), value);
        // A key found neither above nor here returns an unset pair, so unknown parameters
        // disappear from the event without marking the record unresolved.
        for (const PlainKey& plain : kPlainKeys)
            if (key == QLatin1String(plain.key))
                return Named(plain.name, value);
        return Pair();
    }

    QString DeviceName(const QString& value)
    {
        // The store is searched with an ANSI identifier, while the wide original is what gets
        // recorded as the source id.
        const QByteArray id = WideToAnsi(value);
        // The order decides when an identifier exists in several collections: device first, then
        // alarm host, then Telv server. The hit is kept in the context for a later Chl line. The
        // kinds 2, 6 and 8 have to agree with LogSourceKind, because the log window queries by
        // them.
        if (CFLDevice* device = m_store.FindDeviceById(id.constData())) {
            m_context.device = device;
            m_context.ipc = device->IsIpc();
            return Source(value, 2, Node(device->m_szTitle, sizeof device->m_szTitle));
        }
        if (CFLAlarmHost* host = m_store.FindAlarmHostById(id.constData())) {
            m_context.alarmHost = host;
            return Source(value, 6, Node(host->m_szTitle, sizeof host->m_szTitle));
        }
        if (CFLTelv* telv = m_store.FindTelvById(id.constData())) {
            m_context.telv = telv;
            return Source(value, 8, Node(telv->m_szName, sizeof telv->m_szName));
        }
        return Nothing();
    }

    QString ServerName(const QString& value)
    {
        // Despite the key SevId, the value is looked up as the server's name, and that same name
        // is stored as the source id with kind 5. The server is not put in the context, so it
        // cannot resolve a channel number.
        CFLServer* server = m_store.FindServerByName(WideToAnsi(value).constData());
        if (!server)
            return Nothing();
        const QString title = Node(server->m_szTitle, sizeof server->m_szTitle);
        // A server without a title is shown by its name.
        return Source(value, 5, title.isEmpty() ? Node(server->m_szName, sizeof server->m_szName) : title);
    }

    QString Source(const QString& id, int kind, const QString& name)
    {
        // A record holds one source: when a text has both a DevId and a SevId that resolve, the
        // later line wins, though both pairs stay in the event.
        m_log.sourceId = id;
        m_log.sourceKind = kind;
        return name;
    }

    QString ChannelName(int number)
    {
        // The owner comes from an earlier DevId line; without one the result is "Nothing". A
        // device takes precedence over a host, and a host over a Telv server, and a failed search
        // in the chosen owner does not fall through to the next.
        if (CFLDevice* device = m_context.device) {
            // For an IPC the channel number is ignored and the device title stands for its
            // channel.
            if (m_context.ipc)
                return Node(device->m_szTitle, sizeof device->m_szTitle);
            // With alarm type 2 the number names an alarm input of the device rather than a video
            // channel. The AlarmType line must therefore come before Chl; in the other order the
            // number would be looked up among the channels.
            if (m_context.alarmType == 2) {
                if (CFLAlarm* input = m_store.FindDeviceAlarm(device, number))
                    return Node(input->m_szName, sizeof input->m_szName);
            } else if (CFLChannel* channel = m_store.FindDeviceChannel(device, number)) {
                return Node(channel->m_szName, sizeof channel->m_szName);
            }
        } else if (CFLAlarmHost* host = m_context.alarmHost) {
            if (CFLHostChannel* zone = m_store.FindHostChannel(host, number))
                return Node(zone->m_szName, sizeof zone->m_szName);
        } else if (CFLTelv* telv = m_context.telv) {
            if (CFLTelvChannel* channel = m_store.FindTelvChannel(telv, number))
                return Node(channel->m_szName, sizeof channel->m_szName);
        }
        return Nothing();
    }

    // The last owner that holds the window names it; owners that do not exist are skipped.
    Pair WindowPair(const QString& value) const
    {
        bool ok = false;
        // The handle is written in hexadecimal. Text that does not parse, or exceeds 32 bits,
        // yields no pair instead of a search for window 0.
        const HWND window = HWND(value.trimmed().toUInt(&ok, 16));
        if (!ok)
            return Pair();
        Pair pair;
        const auto grid = [&](const std::function<int(HWND)>& lookup, const char* name) {
            if (!lookup)
                return;
            const int index = lookup(window);
            // Lookups give a zero-based index, or a negative one for a window they do not hold;
            // index 0 is shown as 1. Each hit replaces the previous pair, so the order of the
            // calls below sets the priority.
            if (index >= 0)
                pair = Named(name, QString::number(index + 1));
        };
        grid(m_windows.mainGrid, LANG_KEY("Main window number"));
        grid(m_windows.playbackGrid, LANG_KEY("Playback window number"));
        grid(m_windows.mapGrid, LANG_KEY("Map window number"));
        grid(m_windows.relateGrid, LANG_KEY("Relate window number"));
        if (m_windows.slicePage) {
            const int k = m_windows.slicePage(window);
            // FindSliceIndex already counts from 1, so unlike the grids nothing is added: 3 is
            // shown as 3, while anything above 8 is the play window. Zero or less keeps the pair
            // found so far.
            if (k >= 1 && k <= 8)
                pair = Named(LANG_KEY("Slice window"), QString::number(k));
            else if (k > 8)
                pair = Named(LANG_KEY("Slice window"), TranslateText(QStringLiteral("Play window")));
        }
        grid(m_windows.fullMapWindow, LANG_KEY("Full map window number"));
        return pair;
    }

    static QString TimeRange(const QString& value)
    {
        const int dash = value.indexOf(QLatin1Char('-'));
        const QString first = dash < 0 ? value : value.left(dash);
        // Skips the dash and the one character after it, whatever it is: with the dash at index 15
        // the second stamp starts at index 17. Without a dash the whole value is the first stamp
        // and the second is empty.
        const QString second = dash < 0 ? QString() : value.mid(dash + 2);
        return ReformatLogTime(first) + TranslateText(QStringLiteral("Goto")) + ReformatLogTime(second);
    }

    Pair AlarmType(int code, const QString& value)
    {
        // Remembered for ChannelName, which reads a device's channel number differently for type
        // 2.
        m_context.alarmType = code;
        // Codes from 100 up are named by TelvAlarmTypeName; lower ones use the table, and one
        // outside it, such as 50, is shown as its raw value.
        if (code >= 100) {
            QString name;
            return Named(LANG_KEY("AlarmType"), TelvAlarmTypeName(name, code));
        }
        return Coded(LANG_KEY("AlarmType"), TableText(kAlarmTypes, code), value);
    }

    COrganizationStore& m_store;
    // Belongs to the caller, and its device, host and Telv pointers refer to objects obtained from
    // the store.
    LogEntryContext& m_context;
    const LogWindowLookups& m_windows;
    FormattedLog m_log;
};

// The window index of a handle in one of the workspace's video-window instances, while the
// instance exists.
std::function<int(HWND)> InstanceLookup(CManageDlg* manage, int owner)
{
    // An empty function tells WindowPair to skip this owner altogether.
    if (!manage || !manage->VideoInstance(owner))
        return {};
    return [manage, owner](HWND window) -> int {
        // Fetched again on each call instead of being captured, so an instance that has gone in
        // the meantime gives -1. The manage pointer itself is captured, so the function must not
        // outlive that dialog.
        CVideowindowctrl1* control = manage->VideoInstance(owner);
        return control ? int(control->GetWindowIndex(long(window))) : -1;
    };
}

}  // namespace

// Builds the lookups from the windows that exist at this moment; they hold raw dialog pointers, so
// they are made anew for each record rather than kept. Without a context all of them stay empty
// and no Wnd line contributes a pair.
LogWindowLookups CurrentLogWindowLookups(CAppContext* context)
{
    LogWindowLookups lookups;
    if (!context)
        return lookups;
    const CWindowTable& w = context->m_windows;
    lookups.mainGrid = InstanceLookup(w.pManageDlg, kOwnerGrid);
    lookups.mapGrid = InstanceLookup(w.pManageDlg, kOwnerMap);
    lookups.relateGrid = InstanceLookup(w.pManageDlg, kOwnerRelate);
    lookups.fullMapWindow = InstanceLookup(w.pManageDlg, kOwnerFullMap);
    // The window must exist and have its video control before the lookup is offered; the control
    // is checked once more when the lookup runs.
    if (CPlaybackDlg* playback = w.pPlaybackDlg; playback && playback->GetSafeHwnd() && playback->GetVideoControl())
        lookups.playbackGrid = [playback](HWND window) {
            IVideoWindowControl* control = playback->GetVideoControl();
            return control ? control->GetWindowIndex(window) : -1;
        };
    if (CSliceAnalyseDlg* slice = w.pSliceAnalyseDlg; slice && slice->GetSafeHwnd())
        lookups.slicePage = [slice](HWND window) { return slice->FindSliceIndex(window); };
    return lookups;
}

// The search is linear and case-sensitive. The returned pointer refers to the static table and
// stays valid; null means the name is unknown.
const LogOperation* FindLogOperation(const QString& key)
{
    for (const LogOperation& op : kOperations)
        if (key == QLatin1String(op.key))
            return &op;
    return nullptr;
}

const char* LogResultKey(int code)
{
    if (code == 0)
        return LANG_KEY("Par");
    // Widened before subtracting, because a code above 16777217 would overflow an int. Example:
    // -2130706428 gives index 2, "Param error"; a code of 5 gives an index far past the table and
    // falls to "Error".
    const long long index = (long long)code - kFirstErrorCode;
    if (index >= 0 && index < (long long)std::size(kErrorTexts))
        return kErrorTexts[index];
    return LANG_KEY("Error");
}

QString ReformatLogTime(const QString& stamp)
{
    const int cut = stamp.indexOf(QLatin1Char('_'));
    QString date = cut < 0 ? stamp : stamp.left(cut);
    QString time = cut < 0 ? QString() : stamp.mid(cut + 1);
    // The later position goes first, so that the earlier insertion does not shift it: "20240131"
    // becomes "202401-31", then "2024-01-31". In the same way "093015" becomes "0930:15", then
    // "09:30:15".
    date = InsertAt(InsertAt(date, 6, QStringLiteral("-")), 4, QStringLiteral("-"));
    time = InsertAt(InsertAt(time, 4, QStringLiteral(":")), 2, QStringLiteral(":"));
    return date + QLatin1Char(' ') + time;
}

// The text must be writable and should be treated as used up by the splitting; a caller that still
// needs it has to keep a copy.
FormattedLog FormatLogText(char* text, COrganizationStore& store, LogEntryContext& context,
                           const LogWindowLookups& windows)
{
    TextFormatter formatter(store, context, windows);
    char* position = nullptr;
    for (char* line = StrTokR(text, "\n", &position); line; line = StrTokR(nullptr, "\n", &position)) {
        const QString wide = AnsiToWide(line);
        // Only the first '=' separates, so a value may contain more of them: "Url=a?b=c" gives the
        // key Url and the value "a?b=c". Neither side is trimmed here.
        const int eq = wide.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : wide.left(eq);
        const QString value = eq < 0 ? wide : wide.mid(eq + 1);
        if (!formatter.Line(key, value)) {
            // Earlier lines may already have put an owner in the context. Left there, it would
            // name the channels of the next text formatted with the same context.
            context.Clear();
            FormattedLog dropped;
            dropped.dropped = true;
            return dropped;
        }
    }
    context.Clear();
    return formatter.Finish();
}

// True also covers the cases where nothing is stored: no application context, no organization
// store, a null buffer or a dropped text. False means the record was stored, but a device, server
// or channel in it could not be found.
bool FormatLogEntry(char* buffer, CLogDlg* dlg)
{
    CAppContext* app = PeekAppContext();
    if (!app || !app->OrganizationStore() || !buffer)
        return true;
    LogEntryContext scratch;
    // With a dialog its shared context is used, otherwise one that lives only for this call.
    LogEntryContext& context = dlg ? dlg->EntryContext() : scratch;
    // The temporary lookups live until this statement ends, which covers the whole run of the
    // formatter that refers to them.
    const FormattedLog log = FormatLogText(buffer, *app->OrganizationStore(), context, CurrentLogWindowLookups(app));
    if (log.dropped)
        return true;
    StoreLogRecord(log.time, log.event, log.operation, log.result, log.category, log.subType, log.sourceId,
                   log.sourceKind, false);
    return log.resolved;
}
