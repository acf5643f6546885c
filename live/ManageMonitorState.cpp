// The workspace's monitor state: saved at quit into both monitor-state files, loaded once
// after the login that asked for it, and reopened once through the video-request scheduler.
#include "live/ManageDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/VideoRequestScheduler.h"
#include "live/ScreenDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "tree/UserHistoryDlg.h"
#include "users/LoginDlg.h"

#include <cstring>

// Carries the grid's channels, division and running task or plan from one session to the next.
// Saving gathers each window's streams into a single config; loading turns the first config back
// into m_savedMonitor and hands the task or plan to the application object. Restoring works from
// m_savedMonitor alone, so loading must come first, and it empties that state as it queues the
// switch requests. While the history pane is not ready, restoring returns early and leaves the
// state for a later call.
void CManageDlg::SaveMonitorState()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    CAppContext* context = PeekAppContext();
    if (!app || !context)
        return;
    CSchemeStore& schemes = app->m_schemeStore;
    QString task;
    QString plan;
    // The names are read from the tool bar, so saving must happen before BarReleaseTaskWindows
    // clears them.
    RunningTaskAndPlan(task, plan);
    const MonitorConfigChoice choice = ChooseMonitorConfig(schemes.PlanScheme(), task, plan);
    XMLMonitorScheme& document = schemes.MonitorState();
    // Loading takes only the first config, so an old one left in the document would be picked up
    // instead of this one.
    document.ClearConfigs();
    XMLConfig* config = document.AddConfig(WideToAnsi(choice.name).constData(), kGridWindows, choice.id, choice.kind,
                                           FirstFreeVideoWindow(), m_nDivision);
    COrganizationStore* store = context->OrganizationStore();
    // Without a store the config is still written, but with no channels in it.
    if (config && store) {
        config->SetWindowCount(kGridWindows);
        for (int i = 0; i < kGridWindows; ++i) {
            XMLProtocalWindow* window = config->GetWindow(i);
            if (!window)
                break;
            for (const tagWindowChannelInfo& stream : StreamsOf(HWND(m_videoWnd.GetWindowHwnd(i)))) {
                SavedChannel saved;
                // A stream that cannot be turned into a saved channel is skipped, and the window's
                // other streams are still saved.
                if (!MonitorChannelOf(*store, stream, &saved))
                    continue;
                XMLChannel* c = window->AddChannel(saved.id, saved.subStream, saved.timeSpan, saved.presetPos,
                                                   saved.devType);
                if (!c)
                    continue;
                // The length is the destination's size, so saved.deviceId must be at least that
                // large.
                std::memcpy(c->deviceId, saved.deviceId, sizeof c->deviceId);
                c->no = saved.no;
            }
        }
    }
    // The per-user file and the per-server file, which the next user of this server may load.
    schemes.SaveMonitorState(0);
    schemes.SaveMonitorState(1);
}

void CManageDlg::LoadSavedLayout()
{
    CAppContext* context = PeekAppContext();
    const CLoginDlg* login = context ? context->m_windows.pLoginDlg : nullptr;
    // No login window means choice 0, which loads nothing.
    LoadSavedMonitorState(login ? login->MonitorState() : 0);
}

void CManageDlg::LoadSavedMonitorState(int nChoice)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (nChoice == 0 || !app)
        return;
    CSchemeStore& schemes = app->m_schemeStore;
    schemes.LoadMonitorState(nChoice);
    XMLConfig* config = schemes.MonitorState().FirstConfig();
    if (!config)
        return;
    // strnlen keeps the read inside the name field even if it has no terminating zero.
    KeepRestoredTaskOrPlan(config->type, AnsiToWide(QByteArray(config->name, int(strnlen(config->name, sizeof config->name)))),
                           config->id);
    m_savedMonitor = ReadSavedMonitorState(*config);
}

void CManageDlg::RestoreMonitorState()
{
    CAppContext* context = PeekAppContext();
    if (!context)
        return;
    // The history records each reopened channel; without a history pane in this program the
    // channels reopen all the same.
    CUserHistoryDlg* history = context->m_windows.pUserHistoryDlg;
    if (history) {
        // A pane without a window ends the call with no pending mark; one that exists but has not
        // loaded is marked so the restore can follow.
        if (!history->GetSafeHwnd())
            return;
        if (!history->m_bHistoryLoaded) {
            history->m_bRestorePending = TRUE;
            return;
        }
    }
    // Used once: a later restore (the history pane's, after it loads) reopens nothing again.
    SavedMonitorState saved;
    // The swap sits below the early returns, so a postponed restore still finds its windows.
    std::swap(saved, m_savedMonitor);
    COrganizationStore* store = context->OrganizationStore();
    bool queued = false;
    for (const auto& [number, channels] : saved.windows) {
        // Window numbers come from the saved file, so those outside 0 to kGridWindows - 1 are
        // dropped before a handle is asked for.
        if (channels.empty() || number < 0 || number >= kGridWindows)
            continue;
        // Only the first saved channel of a window is reopened, even if several were stored.
        const SavedChannel& first = channels.front();
        const HWND handle = HWND(m_videoWnd.GetWindowHwnd(number));
        SwitchRecord record = MakeSwitchRecord(1, 1, 1, handle, first.deviceId, first.no);
        record.stream = first.subStream;
        QueueSwitchRecord(context, record);
        queued = true;
        if (history && store) {
            // The lock is held through AddChannelEntry because node points into the store.
            CSingleLock lock(&store->Lock(), TRUE);
            CFLDevice* device = store->FindDeviceById(first.deviceId);
            CFLXmlNode* node = device;
            // An IPC is entered in the history as the device itself, other devices by their
            // channel node.
            if (device && !device->IsIpc())
                node = store->FindDeviceChannel(device, first.no);
            history->AddChannelEntry(node);
        }
    }
    // With nothing to reopen, the current division and selection stay as they are.
    if (!queued)
        return;
    // The full grid is set first, then the window is selected, and the saved division is applied
    // last. A negative firstWindow leaves the selection alone.
    SetDivision(kGridWindows);
    if (saved.firstWindow >= 0)
        SelectWindow(saved.firstWindow);
    // The division is restored as if its button in the picker had been clicked, and SendMessage
    // waits until that is handled.
    if (m_screenDlg && m_screenDlg->GetSafeHwnd())
        m_screenDlg->SendMessage(WM_COMMAND, MAKEWPARAM(RestoreDivisionCommand(saved.division), BN_CLICKED), 0);
}

void CManageDlg::RunningTaskAndPlan(QString& task, QString& plan)
{
    // Clearing first means both names are empty when there is no tool bar.
    task.clear();
    plan.clear();
    if (m_pBottomToolDlg) {
        task = m_pBottomToolDlg->m_strRunningTask;
        plan = m_pBottomToolDlg->m_strRunningPlan;
    }
}

void CManageDlg::KeepRestoredTaskOrPlan(int kind, const QString& name, int id)
{
    // The post-login start runs the task or plan that was running at quit.
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    // Kind 1 is stored as a task and kind 2 as a plan; another value changes nothing.
    if (kind == 1) {
        app->m_strSavedTaskName = name;
        app->m_nSavedTaskId = id;
    } else if (kind == 2) {
        app->m_strSavedPlanName = name;
        app->m_nSavedPlanId = id;
    }
}
