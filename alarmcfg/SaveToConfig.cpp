/*
 * Saves the alarm sources that are armed at this moment as a named alarm task. The caller sets
 * m_task and m_sources, then ShowConfigName puts the task's name in the edit box. OnSaveConfig
 * checks the name, runs CollectArmedSources under the engine and store locks, appends the entries
 * to m_task and hands the extended task map to the engine. The collecting function gets its arming
 * query and id source as callables, so it depends on neither the dialog nor the engine. A
 * successful save and a cancel both hide the window instead of destroying it.
 */
#include "alarmcfg/SaveToConfig.h"

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmRules.h"
#include "alarmcfg/AlarmTypes.h"
#include "alarmcfg/ConfigAlarmRules.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"
#include "platform/win/Sync.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

DlgTemplate SaveToConfigTemplate()
{
    DlgTemplate t;
    t.id = IDD_SAVE_TO_CONFIG;
    t.caption = QStringLiteral("SaveToConfig");
    t.rect = CRect(0, 0, 300, 96);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.items = {
        {QStringLiteral("Static"), IDC_SAVECFG_NAME_LABEL, CRect(12, 20, 70, 36), WS_VISIBLE, QStringLiteral("Name")},
        {QStringLiteral("Edit"), IDC_SAVECFG_NAME, CRect(74, 16, 288, 38), WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
         QString()},
        {QStringLiteral("Button"), IDC_SAVECFG_SAVE, CRect(128, 58, 202, 82), WS_VISIBLE | WS_TABSTOP, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_SAVECFG_CANCEL, CRect(214, 58, 288, 82), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Cancel")},
    };
    return t;
}

QString Text32(const char* field) { return AnsiToWide(FieldBytes(field, 32)); }

}  // namespace

// Length is tested before uniqueness, so a name that fails both is reported as TooLong. A name of
// 31 characters passes, one of 32 does not; the comparison with existing names is case-sensitive.
SaveConfigError CheckConfigName(const AlarmTaskMap& tasks, const QString& name)
{
    if (name.size() >= 32)
        return SaveConfigError::TooLong;
    const bool taken =
        std::any_of(tasks.begin(), tasks.end(), [&](const auto& e) { return e.second.Name() == name; });
    return taken ? SaveConfigError::Exists : SaveConfigError::None;
}

// Finds a source's owner, fills in names, index and valid bits, then asks which of those types are
// armed. For example, a camera channel with only types 1 and 3 armed gets alarmtype
// ALARM_BIT_VIDEO_LOSS | ALARM_BIT_MOTION, while valid also holds ALARM_BIT_VIDEO_COVER.
std::vector<tagAlarmParam> CollectArmedSources(const std::vector<ConfigSource>& sources, COrganizationStore& store,
                                               const AlarmTask& task, const ArmedQuery& armed,
                                               const std::function<int()>& allocId, SaveConfigError* error)
{
    if (error)
        *error = SaveConfigError::None;
    // An empty query function counts as nothing armed; calling it would throw.
    auto isArmed = [&](const tagAlarmParam& p, int channel, int type, int category) {
        return armed && armed(p.devid, channel, type, category);
    };
    struct Video {
        std::uint32_t bit;
        int type;
    };
    // Pairs each bit used in valid and alarmtype with the type number that the query takes for it.
    static constexpr Video kVideo[] = {{ALARM_BIT_VIDEO_LOSS, 1}, {ALARM_BIT_VIDEO_COVER, 4}, {ALARM_BIT_MOTION, 3},
                                       {ALARM_BIT_EXTERNAL, 2}};
    std::vector<tagAlarmParam> out;
    for (const ConfigSource& s : sources) {
        tagAlarmParam p;
        CopyTextToField(p.devid, sizeof p.devid, s.id);
        const char* id = s.id.constData();
        CFLTelv* telv = nullptr;
        CFLAlarmHost* host = nullptr;
        CFLDevice* device = nullptr;
        if (s.kind == 6 || s.kind == 7)
            telv = store.FindTelvById(id);
        else if (s.kind == 0 || s.kind == 5)
            host = store.FindAlarmHostById(id);
        else
            device = store.FindDeviceById(id);
        if (!telv && !host && !device) {
            // The list no longer matches the organisation: nothing is saved.
            if (error)
                *error = SaveConfigError::OwnerMissing;
            return {};
        }
        if (s.kind == 2 || s.kind == 3 || s.kind == 4) {
            const QString devname = Text32(device->m_szTitle);
            CopyTextToField(p.devname, sizeof p.devname, devname);
            if (s.kind == 2) {
                CopyTextToField(p.chlname, sizeof p.chlname, devname);
                p.devtype = 2;
                // The external bit is offered only if the device has alarm inputs; without it type
                // 2 is not queried here.
                p.valid = ALARM_BIT_VIDEO_LOSS | ALARM_BIT_VIDEO_COVER | ALARM_BIT_MOTION |
                          (device->GetAlarmCount() > 0 ? ALARM_BIT_EXTERNAL : 0);
            } else if (s.kind == 3) {
                // A channel or input that is gone skips just this source, whereas a missing owner
                // ends the whole collection.
                CFLChannel* channel = store.FindDeviceChannel(device, s.number);
                if (!channel)
                    continue;
                CopyTextToField(p.chlname, sizeof p.chlname, Text32(channel->m_szName));
                p.chlindex = channel->m_nNumber;
                p.devtype = 3;
                p.valid = ALARM_BIT_VIDEO_LOSS | ALARM_BIT_VIDEO_COVER | ALARM_BIT_MOTION;
            } else {
                CFLAlarm* input = store.FindDeviceAlarm(device, s.number);
                if (!input)
                    continue;
                CopyTextToField(p.chlname, sizeof p.chlname, Text32(input->m_szName));
                p.chlindex = input->m_nNumber;
                p.devtype = 4;
                p.valid = ALARM_BIT_EXTERNAL;
            }
            // Only types in valid are queried, so an alarm input asks for type 2 alone. A whole
            // device leaves chlindex at its default, and that value goes to the query.
            for (const Video& v : kVideo)
                if ((p.valid & v.bit) && isArmed(p, p.chlindex, v.type, kAlarmClassDevice))
                    p.alarmtype |= v.bit;
        } else if (s.kind == 0) {
            CopyTextToField(p.devname, sizeof p.devname, Text32(host->m_szTitle));
            CopyTextToField(p.chlname, sizeof p.chlname, Text32(host->m_szTitle));
            // The entry stores the host's m_nValue as its index, but the query below asks with
            // channel -1.
            p.chlindex = host->m_nValue;
            p.devtype = 5;
            p.valid = ALARM_BIT_EXTERNAL;
            if (isArmed(p, -1, 2, kAlarmClassHost))
                p.alarmtype = ALARM_BIT_EXTERNAL;
        } else if (s.kind == 7) {
            CFLTelvChannel* channel = store.FindTelvChannel(telv, s.number);
            if (!channel)
                continue;
            CopyTextToField(p.devname, sizeof p.devname, Text32(telv->m_szName));
            CopyTextToField(p.chlname, sizeof p.chlname, Text32(channel->m_szName));
            p.chlindex = s.number;
            p.devtype = 7;
            p.valid = ALARM_BIT_EXTERNAL;
            // telvalarm keeps one flag per type, while alarmtype gets a single bit for them
            // together. If the types at i = 0 and i = 2 are armed, telvalarm[0] and telvalarm[2]
            // become 1 and alarmtype becomes ALARM_BIT_EXTERNAL.
            bool any = false;
            for (int i = 0; i < TELV_ALARM_TYPE_COUNT; ++i) {
                if (isArmed(p, s.number, TelvAlarmCode(i), kAlarmClassTelv)) {
                    p.telvalarm[i] = 1;
                    any = true;
                }
            }
            if (any)
                p.alarmtype = ALARM_BIT_EXTERNAL;
        } else {
            continue;
        }
        if (p.alarmtype == 0)
            continue;
        // Two entries are the same when type, index and device id agree. The second test catches a
        // source listed twice in this run, because the task does not hold the new entries yet.
        const bool listed = HasAlarmParam(task, p.devid, p.chlindex, p.devtype) ||
                            std::any_of(out.begin(), out.end(), [&](const tagAlarmParam& q) {
                                return q.devtype == p.devtype && q.chlindex == p.chlindex &&
                                       std::strncmp(q.devid, p.devid, sizeof q.devid) == 0;
                            });
        if (listed)
            continue;
        // Ids are drawn last, so skipped sources use none up. A failed draw discards the whole
        // list, and ids drawn before it are not given back here.
        p.id = allocId ? allocId() : -1;
        if (p.id < 0) {
            if (error)
                *error = SaveConfigError::NoIds;
            return {};
        }
        out.push_back(p);
    }
    return out;
}

CSaveToConfig::CSaveToConfig(CWnd* parent) : CAlarmCfgDialog(SaveToConfigTemplate(), parent) {}

CSaveToConfig::~CSaveToConfig()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSaveToConfig::CreateNameDialog(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(SaveToConfigTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CSaveToConfig::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_SAVECFG_NAME, m_nameEdit); }

BOOL CSaveToConfig::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    return TRUE;
}

BOOL CSaveToConfig::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SAVECFG_SAVE: OnSaveConfig(); return TRUE;
    case IDC_SAVECFG_CANCEL: OnCancelSave(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSaveToConfig::ShowConfigName()
{
    m_nameEdit.SetWindowText(m_task.Name());
    // With the whole text selected, typing replaces the proposed name.
    m_nameEdit.SetSel(0, -1);
}

// m_task stays unchanged until the name check and the collection have passed, so after a failure
// the dialog stays open and the user can try again or cancel.
BOOL CSaveToConfig::OnSaveConfig()
{
    CAppContext* context = PeekAppContext();
    CAlarmEngine* engine = Engine();
    AlarmTaskMap tasks;
    if (engine)
        engine->GetAlarmTasks(tasks);
    const QString name = m_nameEdit.GetWindowText();
    const SaveConfigError check = CheckConfigName(tasks, name);
    if (check != SaveConfigError::None) {
        Warn(check == SaveConfigError::TooLong ? LANG_KEY("Config name is too long!") : LANG_KEY("Config name cann't same!"));
        m_nameEdit.SetFocus();
        return FALSE;
    }
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    std::vector<tagAlarmParam> entries;
    SaveConfigError error = SaveConfigError::None;
    if (store) {
        // A missing logic module, a failing query and a zero state all count as not armed.
        ArmedQuery armed = [logic](const char* id, int channel, int type, int category) {
            BYTE state = 0;
            return logic && logic->QueryAlarmState(id, channel, type, &state, category) == 0 && state != 0;
        };
        // The engine's mutex is taken before the store's lock; code that needs both has to keep
        // this order or risk a deadlock. Both are held while CollectArmedSources follows pointers
        // into the store, and released at the end of this block, before a warning can open.
        std::unique_lock<std::recursive_mutex> data;
        if (engine)
            data = std::unique_lock<std::recursive_mutex>(engine->m_csData);
        CSingleLock lock(&store->Lock(), TRUE);
        entries = CollectArmedSources(m_sources, *store, m_task, armed, [] { return AllocAlarmChannelId(); }, &error);
    }
    if (error == SaveConfigError::NoIds) {
        Warn(LANG_KEY("Config Total can not more than 10000!"));
        return FALSE;
    }
    if (error == SaveConfigError::OwnerMissing)
        return FALSE;  // no message; Cancel frees the ids drawn so far
    m_task.channels.insert(m_task.channels.end(), entries.begin(), entries.end());
    m_task.SetName(name);
    m_task.change = ALARM_CHANGE_STORED;
    // Adds the task, or replaces the one with the same id, in the local map. The engine receives
    // that map before the save and rebuild commands are posted.
    tasks[m_task.id] = m_task;
    if (engine) {
        engine->SetAlarmTasks(tasks);
        PostAlarmCommand(engine, AlarmCmd::SaveSettings, kSaveByTaskEditor, 0);
        PostAlarmCommand(engine, AlarmCmd::RebuildChannelIds, 0, 0);
    }
    if (context) {
        const LogicCommand rec =
            BuildSchemeChangeCommand(LogicReq::NewConfig, name, [](const QString& k) { return TranslateText(k); });
        context->SendLogicCommand(&rec);
    }
    ShowWindow(SW_HIDE);
    return TRUE;
}

// A failed save may have drawn ids, so cancelling posts a rebuild of the channel ids. OnClose
// comes here too, so closing the window has the same effect.
void CSaveToConfig::OnCancelSave()
{
    PostAlarmCommand(Engine(), AlarmCmd::RebuildChannelIds, 0, 0);
    ShowWindow(SW_HIDE);
}
