/*
 * Lets the user tick which tasks and plans of an imported document to take over. BuildItemButtons
 * reads the document from the tool bar, makes one check box per entry, and sizes and shows the
 * window, so it has to run for each new import. On OK the ticks are turned into two sorted id
 * lists and passed back to the bar, which does the import. The document stays with the bar; the
 * picker keeps just the boxes and their ids.
 */
#include "tvwall/SelectTaskDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "platform/win/Text.h"
#include "tvwall/TaskPlanRules.h"

#include <algorithm>

namespace {

DlgTemplate PickerTemplate()
{
    DlgTemplate t;
    t.id = IDD_SELECT_TASK;
    t.caption = QStringLiteral("SelectTask");
    t.rect = CRect(0, 0, kPickerWidth, 146);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.fontFace = QStringLiteral("Microsoft Sans Serif");
    t.items = {
        {QStringLiteral("Button"), IDC_SELECT_OK, CRect(261, 100, 336, 123), WS_VISIBLE | WS_TABSTOP, QStringLiteral("OK")},
        {QStringLiteral("Static"), IDC_SELECT_MISSION, CRect(10, 10, 130, 24), 0, QStringLiteral("Mission")},
        {QStringLiteral("Static"), IDC_SELECT_PROJECT, CRect(10, 40, 130, 54), 0, QStringLiteral("MonitorProject")},
    };
    return t;
}

QString NameOf(const char* ansi)
{
    // The name is read up to its terminator or 64 bytes, whichever comes first, so a field filled
    // to the end is not read past.
    return AnsiToWide(QByteArray(ansi, int(qstrnlen(ansi, 64))));
}

}  // namespace

CSelectTaskDlg::CSelectTaskDlg(CBottomToolDlg* bar) : CDialog(PickerTemplate()), m_pBar(bar) {}

CSelectTaskDlg::~CSelectTaskDlg()
{
    // The boxes are children of this window, so their objects are released before the window
    // itself is destroyed.
    ClearItemButtons();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSelectTaskDlg::CreatePicker()
{
    // A second call keeps the existing window, so callers may ask for the picker before each use.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(PickerTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CSelectTaskDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are swallowed, so an import cannot be started or dropped by a stray key.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSelectTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    return TRUE;
}

XMLMonitorScheme* CSelectTaskDlg::Source() const
{
    return m_pBar ? &m_pBar->ImportSource() : nullptr;
}

void CSelectTaskDlg::ClearItemButtons()
{
    m_taskBoxes.clear();
    m_planBoxes.clear();
}

void CSelectTaskDlg::BuildItemButtons()
{
    ClearItemButtons();
    XMLMonitorScheme* doc = Source();
    if (!doc || !GetSafeHwnd())
        return;
    // Both lists are collected before any box is made, because the layout needs the two counts to
    // place either group.
    std::vector<std::pair<int, QString>> tasks;
    std::vector<std::pair<int, QString>> plans;
    for (XMLTask* t = doc->FirstTask(); t; t = doc->NextTask())
        tasks.emplace_back(t->id, NameOf(t->name));
    for (XMLProject* p = doc->FirstProject(); p; p = doc->NextProject())
        plans.emplace_back(p->id, NameOf(p->name));
    CWnd* mission = GetDlgItem(IDC_SELECT_MISSION);
    CWnd* project = GetDlgItem(IDC_SELECT_PROJECT);
    CWnd* ok = GetDlgItem(IDC_SELECT_OK);
    CRect headingRect;
    mission->GetWindowRect(&headingRect);
    CRect okRect;
    ok->GetWindowRect(&okRect);
    const PickerLayout layout =
        ComputePickerLayout(int(tasks.size()), int(plans.size()), headingRect.Size(), okRect.Size());
    const auto place = [](CWnd* w, const CRect& rc) {
        // An empty rectangle from the layout means the heading is not wanted, so it is hidden
        // instead of being moved to zero size.
        if (rc.IsRectEmpty()) {
            w->ShowWindow(SW_HIDE);
            return;
        }
        w->MoveWindow(&rc, TRUE);
        w->ShowWindow(SW_SHOW);
    };
    place(mission, layout.missionHeading);
    place(project, layout.projectHeading);
    const auto make = [this](const std::vector<std::pair<int, QString>>& items, const std::vector<CRect>& rects,
                             UINT firstId, std::vector<ItemBox>& out) {
        std::vector<int> ids;
        for (const auto& item : items)
            ids.push_back(item.first);
        // Enabling is decided from the whole id list at once, and enabled[k] belongs to items[k].
        const std::vector<bool> enabled = PickerBoxesEnabled(ids);
        for (std::size_t k = 0; k < items.size(); ++k) {
            auto box = std::make_unique<CButton>();
            // A box that cannot be created is left out, but the others keep their place and
            // control id because both follow k and not the size of out.
            if (!box->Create(items[k].second, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, rects[k], this,
                             firstId + UINT(k)))
                continue;
            box->SetFont(GetFont());
            box->EnableWindow(enabled[k] ? TRUE : FALSE);
            out.push_back({items[k].first, std::move(box)});
        }
    };
    make(tasks, layout.taskBoxes, kPickerFirstTaskId, m_taskBoxes);
    make(plans, layout.planBoxes, kPickerFirstPlanId, m_planBoxes);
    ok->MoveWindow(&layout.ok, TRUE);
    ok->ShowWindow(SW_SHOW);
    // The picker's window: its client area of the layout, centred over the workspace.
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    // MoveWindow takes the outer size, so the frame and caption are added to the client size. With
    // a window 306 wide around a client area of 300, a layout of 350 gives 356.
    const int w = layout.client.cx + window.Width() - client.Width();
    const int h = layout.client.cy + window.Height() - client.Height();
    // Without a workspace window this rectangle equals the picker itself, so the centring below
    // yields 0, 0.
    CRect over(0, 0, w, h);
    CAppContext* context = PeekAppContext();
    if (CWnd* workspace = context ? static_cast<CWnd*>(context->m_windows.pManageDlg) : nullptr;
        workspace && workspace->GetSafeHwnd())
        workspace->GetWindowRect(&over);
    const int x = over.left + (over.Width() - w) / 2;
    const int y = over.top + (over.Height() - h) / 2;
    MoveWindow(x, y, w, h, TRUE);
    ShowWindow(SW_SHOW);
}

void CSelectTaskDlg::GetCheckedItems(std::vector<int>& ids, BOOL tasks) const
{
    ids.clear();
    // A disabled box never counts, even if it is ticked.
    for (const ItemBox& item : tasks ? m_taskBoxes : m_planBoxes)
        if (item.box->GetSafeHwnd() && item.box->IsWindowEnabled() && item.box->GetCheck() == BST_CHECKED)
            ids.push_back(item.id);
    // Ids are returned ascending and once each: ticks on 7, 3 and 7 give 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

BOOL CSelectTaskDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SELECT_OK) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSelectTaskDlg::OnOK()
{
    // Hiding leaves the boxes alive, so their ticks can still be read below.
    ShowWindow(SW_HIDE);
    if (!m_pBar)
        return;
    std::vector<int> tasks;
    std::vector<int> plans;
    GetCheckedItems(tasks, TRUE);
    GetCheckedItems(plans, FALSE);
    m_pBar->ImportSelectedTasks(tasks, plans);
}
