/*
 * Stores what the workspace's video windows are showing as a new named task. SetDefaultName
 * proposes an unused name, and OnSave checks the entry, adds a task with one window per view and
 * fills each from the running task or from its live streams. It then stores the document, sends
 * the change command and has the bar rebuild its menus. CreateNamer must come first, as it
 * supplies the workspace through which the bar and its document are reached.
 */
#include "tvwall/SaveToTaskDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/SchemeStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "platform/win/Sync.h"
#include "platform/win/Text.h"
#include "tvwall/TaskPlanRules.h"

namespace {

DlgTemplate NamerTemplate()
{
    DlgTemplate t;
    t.id = IDD_SAVE_TO_TASK;
    t.caption = QStringLiteral("SaveToTask");
    t.rect = CRect(0, 0, 300, 84);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.items = {
        {QStringLiteral("Static"), -1, CRect(12, 16, 60, 32), WS_VISIBLE, QStringLiteral("Name")},
        {QStringLiteral("Edit"), IDC_SAVE_TO_TASK_NAME, CRect(64, 12, 288, 34),
         WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, QString()},
        {QStringLiteral("Button"), IDC_SAVE_TO_TASK_SAVE, CRect(120, 48, 196, 72), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_SAVE_TO_TASK_CANCEL, CRect(212, 48, 288, 72), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Cancel")},
    };
    return t;
}

}  // namespace

void AddStreamChannels(XMLProtocalWindow& window, const std::vector<tagWindowChannelInfo>& streams,
                       COrganizationStore& store)
{
    // Held for the whole loop, because the device, channel and node pointers used below belong to
    // the store.
    CSingleLock lock(&store.Lock(), TRUE);
    for (const tagWindowChannelInfo& s : streams) {
        const QByteArray deviceId = FieldBytes(s.szDeviceId, sizeof s.szDeviceId);
        CFLDevice* device = store.FindDeviceById(deviceId.constData());
        if (!device)
            continue;
        std::uint32_t id = 0;
        int kind = 3;
        if (device->IsIpc()) {
            // A device that is itself the camera is entered under its own id with kind 2, others
            // under a channel id with kind 3. toUInt gives 0 for text that is not a number.
            id = std::uint32_t(FieldText(device->m_szId, sizeof device->m_szId).toUInt());
            kind = 2;
        } else {
            CFLChannel* channel = store.FindDeviceChannel(device, s.nChannel);
            if (!channel)
                continue;
            CFLXmlNode* parent = nullptr;
            CFLXmlNode* node = nullptr;
            const QByteArray text = QByteArray::number(channel->m_nId);
            // The channel must also be found as a node of the store's tree; a negative result or a
            // null node skips the stream.
            if (store.FindNodeWithParent(text.constData(), &parent, &node, 3) < 0 || !node)
                continue;
            id = std::uint32_t(static_cast<CFLChannel*>(node)->m_nId);
        }
        // When two streams lead to the same id, the first one stays and its settings win.
        if (window.HasChannel(id))
            continue;
        // Only the low byte of nValue counts: 1 gives subStream 0, while 0 and 0x100 both give 1.
        const int subStream = static_cast<std::uint8_t>(s.nValue) != 0 ? 0 : 1;
        window.AddChannel(id, subStream, kTaskStopTimeDefault, 0xFFFFFFFFu, kind);
    }
}

// Adds to what the target already holds and passes over ids it has, so a repeated copy creates no
// duplicates. The source is only read.
void CopyTaskWindowChannels(XMLProtocalWindow& window, const XMLProtocalWindow& running)
{
    for (int c = 0; c < running.GetChannelCount(); ++c) {
        const XMLChannel* channel = running.GetChannelAt(c);
        if (!window.HasChannel(channel->id))
            window.AddChannelCopy(channel);
    }
}

CSaveToTaskDlg::CSaveToTaskDlg() : CDialog(NamerTemplate()) {}

CSaveToTaskDlg::~CSaveToTaskDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSaveToTaskDlg::CreateNamer(CManageDlg* workspace)
{
    // Stored even when the window already exists, so a later call can switch the workspace, though
    // the window keeps the parent it was created with.
    m_pWorkspace = workspace;
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(NamerTemplate(), workspace))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CSaveToTaskDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSaveToTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    return TRUE;
}

void CSaveToTaskDlg::SetDefaultName()
{
    CBottomToolDlg* bar = m_pWorkspace ? m_pWorkspace->m_pBottomToolDlg.get() : nullptr;
    XMLMonitorScheme* doc = bar ? bar->PlanDocument() : nullptr;
    const QString name = ProposeSchemeName(TranslateText(QStringLiteral("NewTask")), [doc](const QByteArray& n) {
        // Without a document no name counts as taken, so a proposal can still be made.
        return doc && doc->FindTask(n.constData()) != nullptr;
    });
    auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_SAVE_TO_TASK_NAME));
    edit->SetWindowText(name);
    edit->SetFocus();
    edit->SetSel(0, -1);
}

BOOL CSaveToTaskDlg::OnSave()
{
    CBottomToolDlg* bar = m_pWorkspace ? m_pWorkspace->m_pBottomToolDlg.get() : nullptr;
    XMLMonitorScheme* doc = bar ? bar->PlanDocument() : nullptr;
    CAppContext* context = PeekAppContext();
    if (!doc || !context)
        return FALSE;
    const NameCheck check = CheckTaskName(GetDlgItem(IDC_SAVE_TO_TASK_NAME)->GetWindowText(), *doc, QString());
    if (check.refusal != NameRefusal::None) {
        MessageBox(TranslateText(QLatin1String(TaskNameRefusalKey(check.refusal))),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Settled before AddTask, so that having no usable window leaves the document without a
    // half-made task.
    const int first = m_pWorkspace->FirstFreeVideoWindow();
    if (first < 0)
        return FALSE;
    const int n = m_pWorkspace->m_bSingleView ? 1 : m_pWorkspace->m_nDivision;
    const QByteArray ansi = WideToAnsi(check.name);
    XMLTask* task = doc->AddTask(ansi.constData(), n);
    if (!task)
        return FALSE;
    task->SetWindowCount(n);
    CVideowindowctrl1& grid = m_pWorkspace->m_videoWnd;
    XMLTask* running = bar->GetRunningTask();
    for (int i = 0; i < n; ++i) {
        XMLProtocalWindow* window = task->GetWindow(i);
        // View windows are counted from the first free one, task windows from 0: with first = 4,
        // task window 2 takes view window 6. One that is skipped stays without channels but keeps
        // its number, so the others do not move up.
        const long handle = grid.GetWindowHwnd(first + i);
        if (!window || handle == 0)
            continue;
        // A window in state 2 takes its channels from the running task and not from live streams.
        // The index is checked against that task's window count; outside it the task window stays
        // empty, and the streams are not tried instead.
        if (running && grid.GetWindowState(handle) == 2) {
            const long index = grid.Dispid49(handle);
            if (const XMLProtocalWindow* source = index >= 0 && index < running->windows ? running->GetWindow(int(index)) : nullptr)
                CopyTaskWindowChannels(*window, *source);
            continue;
        }
        // Declared inside the loop, so no window inherits the streams of the one before.
        std::vector<tagWindowChannelInfo> streams;
        context->GetWindowChannels(streams, HWND(handle));
        if (COrganizationStore* store = context->OrganizationStore())
            AddStreamChannels(*window, streams, *store);
    }
    // Storing comes before the command and the menu rebuild, so both follow a document that
    // already holds the complete task.
    if (CSchemeStore* schemes = bar->SchemeStore())
        schemes->SavePlanScheme();
    const LogicCommand rec =
        BuildSchemeChangeCommand(LogicReq::NewTask, check.name, [](const QString& k) { return TranslateText(k); });
    context->SendLogicCommand(&rec);
    bar->BuildTaskPlanMenus();
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CSaveToTaskDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SAVE_TO_TASK_SAVE: OnSave(); return TRUE;
    case IDC_SAVE_TO_TASK_CANCEL: ShowWindow(SW_HIDE); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}
