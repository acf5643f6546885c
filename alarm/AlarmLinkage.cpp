// The alarm centre's half of an alarm's linkage on the interface thread: the linkage run of
// 1545/1552, the linkage videos of the selected alarm, their stream results, and the alarm
// video windows sent to a matrix. The rules are CentreLinkage's; this file gives them the
// window, the engine, the organisation store and the scheduler.

#include "alarm/AlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "model/VendorCode.h"
#include "platform/win/Text.h"
#include "users/ResultNotice.h"

#include <cstring>

namespace {

// Answers the lookups and carries out the actions asked for through ILinkageHost, using the
// dialog, the alarm engine and the organisation store. The CAlarmDlg methods further down wrap
// m_Linkage: some first bring the dialog's state into the model, and after the call they bring the
// list, buttons and video windows into line with what changed. Both sides share m_state and the
// shown flag m_bLinkageShown, so a flag or selection must be set before the refresh that reads it.
// The last part turns the alarm video windows into a task of a monitor scheme, resolving each
// window's stream to a device and channel in the store.
class CentreLinkageHost : public ILinkageHost {
public:
    explicit CentreLinkageHost(CAlarmDlg& dlg) : m_dlg(dlg) {}

    bool FindGlobalOption(int key, AlarmGlobal* out) override
    {
        CAlarmEngine* engine = Engine();
        if (!engine)
            return false;
        AlarmGlobalVector globals;
        engine->GetAlarmGlobals(globals);
        // The first entry with the wanted alarmtype wins. Moving it out is harmless because
        // globals is a local vector that ends with this call; without a match, out stays
        // untouched.
        for (AlarmGlobal& g : globals)
            if (g.alarmtype == key) {
                *out = std::move(g);
                return true;
            }
        return false;
    }
    bool FindAlarmRule(const char* deviceId, int channel, int category, int deviceClass, AlarmRelate* out) override
    {
        CAlarmEngine* engine = Engine();
        // Only a return of exactly 1 counts as a found rule; a missing engine gives the same
        // answer as no rule.
        return engine && engine->FindAlarmRelate(deviceId, channel, category, deviceClass, *out) == 1;
    }
    bool SourceDescription(int deviceClass, const char* deviceId, QString* text) override
    {
        CAppContext* context = PeekAppContext();
        COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
        if (!store || !deviceId)
            return false;
        // The lock is held until the text is converted, because description points into a node of
        // the store and could dangle once another thread changes it.
        CSingleLock lock(&store->Lock(), TRUE);
        const char* description = nullptr;
        if (deviceClass == kAlarmClassTelv) {
            if (CFLTelv* telv = store->FindTelvById(deviceId))
                description = telv->m_szDescription;
        } else if (deviceClass == kAlarmClassHost) {
            if (CFLAlarmHost* host = store->FindAlarmHostById(deviceId))
                description = host->m_szDescription;
        } else if (CFLDevice* device = store->FindDeviceById(deviceId)) {
            // Classes other than telv and alarm host are looked up as plain devices, so an unknown
            // class still gets a description if its id matches one.
            description = device->m_szDescription;
        }
        if (!description)
            return false;
        *text = AnsiToWide(FieldBytes(description, 256));
        return true;
    }
    QString CategoryText(int category, int deviceClass) override
    {
        QString text;
        AlarmCategoryText(text, category, deviceClass);
        return text;
    }
    QString TelvTypeText(int code) override
    {
        QString text;
        return TelvAlarmTypeName(text, code);
    }
    void SetDetailText(const QString& text) override
    {
        if (m_dlg.m_DetailEdit.GetSafeHwnd())
            m_dlg.m_DetailEdit.SetWindowText(text);
    }
    // The leading :: in the body selects the free function of the same name. Without it the call
    // would resolve to this member and recurse without end.
    void SendAlarmMessages(std::vector<int>& cdsIds, const char* deviceId, int channel, int deviceClass, int type,
                           std::int64_t time) override
    {
        ::SendAlarmMessages(cdsIds, deviceId, channel, deviceClass, type, time);
    }
    void RunVmsLinkage(std::vector<VmsLinkageRecord>& records, int type, const char* deviceId, int channel,
                       int deviceClass, const char* timeText) override
    {
        ::RunVmsLinkage(records, type, &m_dlg, deviceId, channel, deviceClass, timeText);
    }
    void ShowPanels() override { m_dlg.ShowPanels(); }
    void QueueSwitch(const SwitchRecord& record) override { QueueSwitchRecord(PeekAppContext(), record); }
    HWND VideoWindow(int index) override
    {
        // Valid indexes are 0 to 35, the same 36 windows CloseLinkageVideo clears. A null handle
        // tells the caller there is no such window, or that the control has not been created.
        if (index < 0 || index >= 36 || !m_dlg.m_VideoWnd.GetSafeHwnd())
            return HWND(0);
        return HWND(std::intptr_t(m_dlg.m_VideoWnd.GetWindowHwnd(index)));
    }
    void StopTalk() override
    {
        CAppContext* context = PeekAppContext();
        if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
            workspace->RecheckVoiceTalk(TRUE, HWND(0));
        // Runs even when no workspace exists, so the dialog's own talk state is refreshed either
        // way, and after the workspace has been rechecked.
        m_dlg.SyncCentreTalk();
    }
    bool TalkOnCamera(const char* deviceId, int channel) override
    {
        CAppContext* context = PeekAppContext();
        CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
        if (!workspace || !deviceId)
            return false;
        // Asks for the camera's own channel first, then for channel -1 of the same device; a state
        // above 1 on either one counts as talk.
        return workspace->GetVoiceTalkState(deviceId, channel) > 1 || workspace->GetVoiceTalkState(deviceId, -1) > 1;
    }

private:
    static CAlarmEngine* Engine()
    {
        // The context is fetched anew for each call and may be null, so callers must test the
        // engine before using it.
        CAppContext* context = PeekAppContext();
        return context ? context->AlarmEngine() : nullptr;
    }

    // Held by reference and not owned: the dialog must outlive the host made for it.
    CAlarmDlg& m_dlg;
};

}  // namespace

std::unique_ptr<ILinkageHost> MakeCentreLinkageHost(CAlarmDlg& dlg)
{
    return std::make_unique<CentreLinkageHost>(dlg);
}

// ---- the linkage run ----

void CAlarmDlg::RunAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nAlarmType, int nKind,
                                int bNoCameras, int bPreview)
{
    // Read before the run, since the run may change it; SyncLinkageRow needs the old value to tell
    // whether a new alarm took over.
    const int current = m_state.m_CurrentLinkage;
    m_Linkage.RunAlarmLinkage(pszText2, pszDeviceId, nChannel, nAlarmType, nKind, bNoCameras, bPreview);
    SyncLinkageRow(current);
    UpdateTabButtons();
}

void CAlarmDlg::RunTelvAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nTelvType,
                                    int bPreview)
{
    const int current = m_state.m_CurrentLinkage;
    m_Linkage.RunTelvAlarmLinkage(pszText2, pszDeviceId, nChannel, nTelvType, bPreview);
    SyncLinkageRow(current);
    UpdateTabButtons();
}

void CAlarmDlg::SyncLinkageRow(int previous)
{
    // The list is brought up to date first, so that the row looked up below is already there to
    // take the focus. With 3 before and 7 after a run, the row of serial 7 is focused; with 7 both
    // times, or a negative serial, the focus stays where it is.
    SyncList();
    // A run that made its alarm the current linkage alarm gives its row the focus and
    // scrolls it wholly into view.
    const int current = m_state.m_CurrentLinkage;
    if (current >= 0 && current != previous)
        FocusAlarmRow(m_state.m_Rows.ItemOfSerial(current));
}

void CAlarmDlg::ShowPanels()
{
    // In the large info size nothing below runs, so the buttons and the video panel keep the state
    // they had.
    if (m_nInfoSize == kInfoSizeLarge)
        return;
    // The title's view switch: 1204 hides the shown linkage videos, 1203 brings them back;
    // neither without a linkage.
    const bool linkages = !m_state.m_Linkages.empty();
    const bool shown = m_Linkage.m_bLinkageShown != 0;
    if (CxSkinButton* hide = SkinButtonOf(ID_ALARM_HIDE_LINKAGE_VIDEO))
        hide->ShowWindow(linkages && shown ? SW_SHOW : SW_HIDE);
    if (CxSkinButton* showButton = SkinButtonOf(ID_ALARM_SHOW_LINKAGE_VIDEO))
        showButton->ShowWindow(linkages && !shown ? SW_SHOW : SW_HIDE);
    if (m_VideoWnd.GetSafeHwnd())
        ShowVideoPanel(shown && linkages);
}

void CAlarmDlg::OnShowLinkageVideo(bool show)
{
    // Comparing as booleans makes a repeated request a no-op. The flag is set before ShowPanels,
    // which reads it to choose the button and panel, and the buttons are laid out after their
    // visibility has changed.
    if ((m_Linkage.m_bLinkageShown != 0) == show)
        return;
    m_Linkage.m_bLinkageShown = show ? 1 : 0;
    ShowPanels();
    LayoutInfoButtons();
}

// ---- the linkage videos ----

void CAlarmDlg::ShowSelectedAlarmLinkage(BOOL bShowVideo, BOOL bForce)
{
    // Must come first, so that the linkage works from the rows the user has selected now and not
    // from an older selection in the model.
    m_AlarmList.SyncSelectionToModel();
    m_Linkage.ShowSelectedAlarmLinkage(bShowVideo != 0, bForce != 0);
    SyncList();
}

void CAlarmDlg::ReselectLinkageAlarm()
{
    m_Linkage.ReselectLinkageAlarm();
    SyncLinkageRow();
}

void CAlarmDlg::CloseLinkageVideo()
{
    m_Linkage.CloseLinkageVideo();
    if (m_VideoWnd.GetSafeHwnd())
        for (int i = 0; i < 36; ++i)
            m_VideoWnd.ClearWindow(i);
}

void CAlarmDlg::OnLinkageVideoResult(const LogicNotify* pNotify)
{
    // A null notification or a zero param1 raises no notice, yet the video menu is refreshed in
    // those cases too.
    if (pNotify && pNotify->param1 != 0) {
        ResultNotice notice;
        notice.page = 0;
        notice.kind = 3;
        notice.reply = pNotify;
        ReportLogicResult(notice);
    }
    UpdateVideoMenu();
}

// ---- the video windows to a matrix ----

int FirstVisibleAlarmWindow(CAlarmDlg* dlg)
{
    if (!dlg || !dlg->m_VideoWnd.GetSafeHwnd())
        return -1;
    for (int i = 0; i < 4; ++i) {
        const long handle = dlg->m_VideoWnd.GetWindowHwnd(i);
        CWnd* window = handle ? CWnd::FromHandle(HWND(std::intptr_t(handle))) : nullptr;
        if (!window)
            continue;
        CRect client;
        window->GetClientRect(&client);
        // A window of width 0 or 1 counts as hidden even though its handle exists. Only the first
        // four windows are looked at, and -1 means none of them is visible.
        if (client.Width() > 1)
            return i;
    }
    return -1;
}

namespace {

// The live channel of a window as the task's channel; false when the window shows none or
// the store lacks its device or channel.
bool AddWindowChannel(COrganizationStore& store, HWND window, XMLProtocalWindow* target)
{
    tagWindowChannelInfo stream {};
    // GetActiveWindowChannel reports success with 0, so any other value means there is no stream
    // to add.
    if (!target || window == 0 || store.GetActiveWindowChannel(window, &stream) != 0)
        return false;
    // Covers the device and channel pointers until their fields have been copied into the task.
    CSingleLock lock(&store.Lock(), TRUE);
    CFLDevice* device = store.FindDeviceById(stream.szDeviceId);
    if (!device)
        return false;
    std::uint32_t id = 0;
    // An IPC is identified by its device id read as a decimal number, so "1042" gives 1042; other
    // devices need a channel record, whose m_nId is used.
    if (device->IsIpc()) {
        id = std::uint32_t(std::strtoul(stream.szDeviceId, nullptr, 10));
    } else {
        const CFLChannel* channel = store.FindDeviceChannel(device, stream.nChannel);
        if (!channel)
            return false;
        id = std::uint32_t(channel->m_nId);
    }
    XMLChannel* added = target->AddChannel(id, 0, 10, std::uint32_t(-1), 0);
    if (!added)
        return false;
    CopyTextToField(added->deviceId, sizeof added->deviceId, FieldBytes(stream.szDeviceId, 32));
    added->no = stream.nChannel;
    added->devType = DeviceVendorCode(device->m_szManufacturer);
    return true;
}

}  // namespace

int CAlarmDlg::SendToMatrix(XMLMonitorScheme* pScheme, int nWndChoice, COrganizationStore* pStore, int nMethod)
{
    if (!pScheme || !pStore || !m_VideoWnd.GetSafeHwnd())
        return 0;
    auto handle = [this](long index) { return HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index))); };
    const QByteArray name = WideToAnsi(QStringLiteral("sendtomatrix"));
    // Choice 1 packs the streaming windows among the first four without gaps: streams in windows 0
    // and 2 go to task windows 0 and 1. With no stream at all the task is still added, sized 1 or
    // 4 by the single-video state, and the result is 0.
    if (nWndChoice == 1) {
        std::vector<HWND> shown;
        for (long i = 0; i < 4; ++i) {
            tagWindowChannelInfo stream {};
            const HWND window = handle(i);
            if (window != 0 && pStore->GetActiveWindowChannel(window, &stream) == 0)
                shown.push_back(window);
        }
        const int found = int(shown.size());
        XMLTask* task = pScheme->AddTask(name.constData(), found);
        if (!task)
            return 0;
        task->SetWindowCount(found > 0 ? found : (m_bSingleVideo ? 1 : 4));
        for (int i = 0; i < found && i < task->windows && i < XML_MAX_WINDOWS; ++i)
            AddWindowChannel(*pStore, shown[std::size_t(i)], task->GetWindow(i));
        return found > 0 ? 1 : 0;
    }
    const int first = FirstVisibleAlarmWindow(this);
    int base = first;
    int offset = 0;
    if (nWndChoice == 0) {
        base = int(m_VideoWnd.GetSelectedWindow());
        // How far the selected window lies behind the first visible one; it becomes the position
        // inside the task when nMethod is 1.
        offset = base - first;
    }
    if (base < 0)
        return 0;
    int count = 1;
    // Single video always sends one window to task position 0. Otherwise choice 2 takes four
    // windows from the first visible one, and nMethod 1 keeps the selected window's position:
    // first 0 and selected 2 give offset 2 and count 3, so only task window 2 is filled.
    if (m_bSingleVideo)
        offset = 0;
    else if (nWndChoice == 2)
        count = 4;
    else if (nMethod == 1)
        count = offset + 1;
    else
        offset = 0;
    // A selection in front of the first visible window ends here when nMethod is 1: selected 0 and
    // first 1 give offset -1 and count 0. The test comes before AddTask, so the scheme stays
    // unchanged.
    if (count < 1 || count > XML_MAX_WINDOWS)
        return 0;
    XMLTask* task = pScheme->AddTask(name.constData(), count);
    if (!task)
        return 0;
    task->SetWindowCount(count);
    bool added = false;
    // base - offset is the window matching task position 0, so window and task positions advance
    // together. The call stands left of || so that it still runs after an earlier success;
    // swapped, the loop would stop adding after the first channel.
    for (int i = offset; i < count && i < XML_MAX_WINDOWS; ++i)
        added = AddWindowChannel(*pStore, handle(base - offset + i), task->GetWindow(i)) || added;
    return added ? 1 : 0;
}
