/*
 * Fills a dialog with sample controls and keeps two of its labels moving, one from a timer and one
 * from a worker thread. Setup runs in OnInitDialog, and afterwards user actions arrive through
 * OnCommand and OnNotify. The worker never touches a control: it posts its step number, and
 * WindowProc shows it on the dialog's side. The mutex, the condition variable and the stop flag
 * exist to end the worker's pause early, and both OnDestroy and the destructor rely on that.
 */
#include "app/demo/DemoDlg.h"

#include "platform/win/ComboBox.h"
#include "platform/win/DC.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Menu.h"
#include "platform/win/TreeCtrl.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QTime>

#include <chrono>

namespace {
constexpr UINT_PTR kClockTimer = 1;
}

void CDemoButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis->hDC;
    const CRect r(dis->rcItem);
    const bool pressed = dis->itemState & ODS_SELECTED;
    dc->FillSolidRect(&r, pressed ? RGB(0x20, 0x50, 0x90) : RGB(0x30, 0x70, 0xC0));
    // The pressed state swaps the light and dark edges, so the button looks sunken, and the
    // caption below moves by one pixel to match.
    dc->Draw3dRect(&r, pressed ? RGB(0x10, 0x20, 0x40) : RGB(0x90, 0xC0, 0xF0),
                   pressed ? RGB(0x90, 0xC0, 0xF0) : RGB(0x10, 0x20, 0x40));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor((dis->itemState & ODS_DISABLED) ? RGB(0xA0, 0xA0, 0xA0) : RGB(0xFF, 0xFF, 0xFF));
    CRect text = r;
    if (pressed)
        text.OffsetRect(1, 1);
    dc->DrawText(GetWindowText(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CDemoDlg::CDemoDlg(CWnd* pParent) : CDialog(IDD_DEMO_DLG, pParent) {}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined here
// even if OnDestroy never ran.
CDemoDlg::~CDemoDlg() { StopWorker(); }

void CDemoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEMO_DRAWN, m_drawn);
}

BOOL CDemoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillControls();
    SetTimer(kClockTimer, 1000);
    // Called directly so that the clock label has its text at once instead of after the first
    // one-second tick.
    OnTimer(kClockTimer);
    if (m_workerSteps > 0)
        StartWorker(m_workerSteps, 500);
    return TRUE;
}

void CDemoDlg::FillControls()
{
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    QImage camera(16, 16, QImage::Format_ARGB32);
    camera.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is handed to the image list.
        QPainter p(&camera);
        p.setBrush(QColor(0x30, 0x90, 0x30));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(1, 4, 10, 8, 2, 2);
        p.drawPolygon(QPolygon({QPoint(11, 6), QPoint(15, 3), QPoint(15, 13), QPoint(11, 10)}));
    }
    m_images.Add(camera);
    QImage folder(16, 16, QImage::Format_ARGB32);
    folder.fill(Qt::transparent);
    {
        QPainter p(&folder);
        p.fillRect(1, 4, 14, 10, QColor(0xE0, 0xB0, 0x40));
    }
    // The order of the two Add calls fixes the indices used below: 0 is the camera, 1 the folder.
    m_images.Add(folder);

    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_DEMO_LIST))) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
        list->SetImageList(&m_images, LVSIL_SMALL);
        list->InsertColumn(0, QStringLiteral("Channel"), LVCFMT_LEFT, 150);
        list->InsertColumn(1, QStringLiteral("State"), LVCFMT_CENTER, 100);
        list->InsertColumn(2, QStringLiteral("Bitrate"), LVCFMT_RIGHT, 110);
        for (int i = 0; i < 6; ++i)
            AddRow();
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (auto* tree = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_DEMO_TREE))) {
        tree->SetImageList(&m_images, TVSIL_NORMAL);
        const HTREEITEM root = tree->InsertItem(QStringLiteral("Server 10.0.0.1"), 1, 1);
        for (int d = 1; d <= 3; ++d) {
            const HTREEITEM dev = tree->InsertItem(QStringLiteral("Device %1").arg(d), 1, 1, root);
            for (int c = 1; c <= 2; ++c)
                tree->InsertItem(QStringLiteral("Camera %1-%2").arg(d).arg(c), 0, 0, dev);
        }
        // Expanded only after the children exist; of the three devices just the first is opened.
        tree->Expand(root, TVE_EXPAND);
        tree->Expand(tree->GetChildItem(root), TVE_EXPAND);
    }
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DEMO_COMBO))) {
        for (const char* s : {"1 window", "4 windows", "9 windows", "16 windows"})
            combo->AddString(QString::fromLatin1(s));
        combo->SetCurSel(1);
    }
}

// Numbers the row from the current item count, so numbering restarts at 1 after a clear. With
// three rows present, n is 3: the new row is "Camera 4", "Recording" (3 % 3 is 0), "896 kb/s" (512
// + 128 * 3), with item data 4.
void CDemoDlg::AddRow()
{
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_DEMO_LIST));
    if (!list)
        return;
    const int n = list->GetItemCount();
    const int i = list->InsertItem(n, QStringLiteral("Camera %1").arg(n + 1), 0);
    list->SetItemText(i, 1, n % 3 == 0 ? QStringLiteral("Recording") : QStringLiteral("Live"));
    list->SetItemText(i, 2, QStringLiteral("%1 kb/s").arg(512 + 128 * n));
    list->SetItemData(i, DWORD_PTR(n + 1));
}

BOOL CDemoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_DEMO_DRAWN:
        if (HIWORD(wParam) == BN_CLICKED) {
            ++m_clicks;
            m_drawn.SetWindowText(QStringLiteral("Clicked %1").arg(m_clicks));
            m_drawn.Invalidate();
            return TRUE;
        }
        // Notifications of the button other than a click go on to the base class.
        break;
    case ID_DEMO_ADD_ROW: AddRow(); return TRUE;
    case ID_DEMO_CLEAR:
        if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_DEMO_LIST)))
            list->DeleteAllItems();
        return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDemoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->idFrom == UINT_PTR(IDC_DEMO_LIST) && hdr->code == NM_RCLICK) {
        CMenu menu;
        if (menu.LoadMenu(IDR_DEMO_MENU)) {
            POINT pt;
            // TrackPopupMenu takes screen coordinates, which is what GetCursorPos gives.
            GetCursorPos(&pt);
            menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
        }
        *pResult = 0;
        return TRUE;
    }
    if (hdr->idFrom == UINT_PTR(IDC_DEMO_TREE) && hdr->code == TVN_GETINFOTIP) {
        auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(lParam);
        if (auto* tree = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_DEMO_TREE)))
            tip->pszText = QStringLiteral("Node: ") + tree->GetItemText(tip->hItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CDemoDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kClockTimer)
        SetDlgItemText(IDC_DEMO_CLOCK, QStringLiteral("Time: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

LRESULT CDemoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEMO_PROGRESS) {
        m_step = int(wParam);
        SetDlgItemText(IDC_DEMO_WORKER, QStringLiteral("Worker: step %1").arg(m_step));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDemoDlg::StartWorker(int steps, int pauseMs)
{
    // Assigning to a joinable std::thread would end the program. Once the old worker is joined, no
    // other thread reads m_stop, so the next line can reset it without the lock.
    StopWorker();
    m_stop = false;
    const HWND target = GetSafeHwnd();
    m_worker = std::thread([this, target, steps, pauseMs] {
        for (int i = 1; i <= steps; ++i) {
            ::PostMessage(target, WM_DEMO_PROGRESS, WPARAM(i), 0);
            std::unique_lock<std::mutex> lock(m_mutex);
            // Returns true as soon as a stop is requested and false when the pause runs out, which
            // leads to the next step. With 3 steps and 500 ms, posts go out at about 0, 500 and
            // 1000 ms, and the thread ends at about 1500 ms.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(pauseMs), [this] { return m_stop; }))
                return;
        }
    });
}

void CDemoDlg::StopWorker()
{
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing the flag and going to sleep. The lock must be released before the join, because
        // the worker needs it to leave its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // False when no worker was started or it was already joined, so repeated calls do nothing
    // more.
    if (m_worker.joinable())
        m_worker.join();
}

void CDemoDlg::OnDestroy()
{
    // Joined before the base class handles the destruction, so no further progress is posted to a
    // window that is going away.
    StopWorker();
    KillTimer(kClockTimer);
    CDialog::OnDestroy();
}
