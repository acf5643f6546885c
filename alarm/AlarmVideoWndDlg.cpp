/*
 * Runs a pop-up pane that lists alarms and shows the cameras linked to one of them. A list row's
 * number is used as the index into m_vecAlarms. Clicks, arrow keys and the Up and Down buttons all
 * lead to ShowRow, which closes the open videos, ends a running talk and opens the new row's
 * cameras. The opened cameras are recorded in m_vecShownVideos, which closing, sending to the live
 * grid and finding the selected device all work from. Cameras are switched by queued records, and
 * the child windows exist only once CreatePane has run.
 */
#include "alarm/AlarmVideoWndDlg.h"

#include "alarm/AlarmCommand.h"
#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/VideoRequestScheduler.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

#include <cstdint>
#include <cstring>

namespace {

// WS_POPUP alone gives no caption or frame, which is why OnLButtonDown has to provide the
// dragging. WS_VISIBLE is absent too, so the template does not ask for the pane to be shown.
DlgTemplate PaneTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_VIDEO_WND;
    t.rect = CRect(0, 0, 765, 690);
    t.style = WS_POPUP;
    return t;
}

}  // namespace

// Categories and alarm types number the same events differently: category 2 becomes type 4 and
// category 4 becomes type 2, while 1 and 3 keep their number. OnConfirm needs the type, not the
// category, for both the engine command and the alarm centre.
int AlarmPaneTypeOfCategory(int category)
{
    switch (category) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    case 5: return 7;
    default: return 0;
    }
}

// The device class matters for category 4 alone, where class 2 picks the alarm host wording.
// ShowRow tests for the empty result, so an unknown category leaves the second text line blank
// instead of being translated.
QString AlarmPaneCategoryKey(int category, int deviceClass)
{
    switch (category) {
    case 1: return QStringLiteral("Video Lose");
    case 2: return QStringLiteral("VideoCover");
    case 3: return QStringLiteral("Moving Detect");
    case 4: return deviceClass == 2 ? QStringLiteral("HostAlarm") : QStringLiteral("OuterAlarm");
    case 5: return QStringLiteral("Discon");
    default: return QString();
    }
}

void CAlarmVideo::CreateControls()
{
    using namespace skinlayout;
    // The ids given here come back in WM_COMMAND, so each must have its case in
    // CAlarmVideoWndDlg::OnCommand.
    CreateSkinButtons({{"Talk", m_btnTalk, IDC_ALARM_PANE_TALK, ""},
                       {"Send", m_btnSend, IDC_ALARM_PANE_SEND, ""},
                       {"Vms", m_btnVms, IDC_ALARM_PANE_VMS, ""},
                       {"Up", m_btnUp, IDC_ALARM_PANE_UP, ""},
                       {"Down", m_btnDown, IDC_ALARM_PANE_DOWN, ""},
                       {"Confirm", m_btnConfirm, IDC_ALARM_PANE_CONFIRM, ""}},
                      kMainButtons, RGB(255, 255, 255), &SkinTranslate);
}

CAlarmVideoWndDlg::~CAlarmVideoWndDlg()
{
    // The shared pointer is cleared only while it still names this pane, so destroying an older
    // pane cannot wipe the registration of a newer one.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pAlarmVideoWndDlg == this)
        context->m_windows.pAlarmVideoWndDlg = nullptr;
}

BOOL CAlarmVideoWndDlg::CreatePane(CWnd* parent)
{
    // A second call on a live pane succeeds without creating anything, so the children and the
    // registration are not made twice.
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(PaneTemplate(), parent);
}

int CAlarmVideoWndDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes Windows abandon the creation, and the pane is registered only after the
    // base class has succeeded.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pAlarmVideoWndDlg = this;
    return 0;
}

// The children are built here because they need the dialog's own handle as their parent. The video
// control must exist before its owner, division and windows are set. Returning TRUE leaves the
// initial focus to the dialog manager.
BOOL CAlarmVideoWndDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_VideoWnd.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(6, 6, 679, 555), this, IDC_ALARM_PANE_VIDEO);
    m_VideoWnd.Initialize(QString());
    m_VideoWnd.Dispid39(FALSE);
    // The control raises its events to the window whose handle it holds.
    m_VideoWnd.SetOwner(long(GetSafeHwnd()));
    m_nDivision = 4;
    m_VideoWnd.SetDivision(m_nDivision);
    // Indices 0 to 35 are cleared although the division is 4, matching the limit of 36 that
    // OpenRowCameras uses when it fills windows.
    for (int i = 0; i < 36; ++i)
        m_VideoWnd.ClearWindow(i);
    m_Text.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(553, 565, 759, 681), this,
                  IDC_ALARM_PANE_TEXT);
    SetUpList();
    // The skin sizes the pane to its background and shapes it; the children keep their places.
    m_skin.Load(this, QStringLiteral("\\AlarmVideo_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    // If no mask region can be built, the pane keeps its plain rectangular outline.
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    return TRUE;
}

void CAlarmVideoWndDlg::SetUpList()
{
    constexpr COLORREF kDark = RGB(27, 27, 27);
    // LVS_SHOWSELALWAYS keeps the selected alarm visible while another control has the focus,
    // which matters because OnConfirm acts on that selection.
    m_List.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, CRect(8, 563, 542, 684),
                  this, IDC_ALARM_PANE_LIST);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The order fixes the column numbers: AppendAlarmRow writes device, channel and time to 2, 3
    // and 4, and ShowRow reads the device back from 2. Moving a column means changing both.
    const struct {
        const char* key;
        int width;
    } columns[] = {{LANG_KEY("NO."), 40},
                   {LANG_KEY("Org"), 120},
                   {LANG_KEY("Device"), 120},
                   {LANG_KEY("Channel"), 70},
                   {LANG_KEY("Time"), 165}};
    // The bound of 5 must stay equal to the number of entries in the table above.
    for (int c = 0; c < 5; ++c)
        m_List.InsertColumn(c, TranslateText(QLatin1String(columns[c].key)), LVCFMT_CENTER, columns[c].width);
    SetHeaderOwnerDraw(m_List.GetHeaderCtrl());
    m_List.SetBkColor(kDark);
    m_List.SetTextBkColor(kDark);
    m_List.m_crRowBack = kDark;
    m_List.m_crGrid = kDark;
    m_List.m_crText = RGB(255, 255, 255);
    m_List.m_header.m_crBack = kDark;
    m_List.m_header.m_crText = RGB(255, 255, 255);
    m_List.ListStyle = 2;
}

// WM_SIZE can arrive during creation, before the children exist, so each handle is tested. The
// places are fixed and ignore cx and cy. They repeat the creation rectangles as width and height:
// the video's 6 to 679 becomes 673 wide, and 6 to 555 becomes 549 high. Change both spots
// together.
void CAlarmVideoWndDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_VideoWnd.GetSafeHwnd())
        m_VideoWnd.MoveWindow(6, 6, 673, 549, TRUE);
    if (m_List.GetSafeHwnd())
        m_List.MoveWindow(8, 563, 534, 121, TRUE);
    if (m_Text.GetSafeHwnd())
        m_Text.MoveWindow(553, 565, 206, 116, TRUE);
}

void CAlarmVideoWndDlg::OnPaint()
{
    // CPaintDC also validates the update region; without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

HBRUSH CAlarmVideoWndDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The test is on the control id, not on nCtlColor, because a read-only edit box asks for its
    // colours as a static control does. The brush is a member since Windows does not free it, and
    // one made per call would leak.
    if (pDC && pWnd && pWnd->GetDlgCtrlID() == int(IDC_ALARM_PANE_TEXT)) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        return m_brush.GetHandle();
    }
    return brush;
}

void CAlarmVideoWndDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Dragging the body moves the borderless pane.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

// Start receives the shown videos, and the timer runs only if it returns true. OnTimer then calls
// Step until that returns false. The old timer is stopped first, so a repeated Send does not leave
// ticks from the earlier round.
void CAlarmVideoWndDlg::SendVideosToGrid()
{
    for (int& mark : m_nTalk)
        mark = 1;
    KillTimer(kAlarmPaneSendTimer);
    if (m_gridSender.Start(m_vecShownVideos))
        SetTimer(kAlarmPaneSendTimer, CLinkageGridSender::kPollMs);
}

void CAlarmVideoWndDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The short circuit keeps Step from running on the ticks of other timers.
    if (nIDEvent == kAlarmPaneSendTimer && !m_gridSender.Step())
        KillTimer(kAlarmPaneSendTimer);
    CDialog::OnTimer(nIDEvent);
}

BOOL CAlarmVideoWndDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ALARM_PANE_SEND: SendVideosToGrid(); return TRUE;
    case IDC_ALARM_PANE_TALK: OnTalk(); return TRUE;
    case IDC_ALARM_PANE_UP: OnUp(); return TRUE;
    case IDC_ALARM_PANE_DOWN: OnDown(); return TRUE;
    // The button and the context menu item of OnRowRightClick share one path, so both confirm the
    // row selected in the list.
    case IDC_ALARM_PANE_CONFIRM:
    case ID_ALARM_PANE_OK: OnConfirm(); return TRUE;
    case IDC_ALARM_PANE_VMS: return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CAlarmVideoWndDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape and Enter are swallowed so that the dialog's default handling cannot close the pane.
    // Up and Down are taken before the focused child sees them, so the list cannot move its own
    // selection apart from m_nCurrentRow.
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_ESCAPE:
        case VK_RETURN: return TRUE;
        case VK_UP: OnUp(); return TRUE;
        case VK_DOWN: OnDown(); return TRUE;
        default: break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CAlarmVideoWndDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_ALARM_PANE_LIST)) {
        // This is the first selected row, or -1 if nothing is selected, for example after a click
        // on empty space. Both handlers reject a negative row.
        const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
        if (header->code == NM_CLICK) {
            OnRowClick(row);
            return TRUE;
        }
        if (header->code == NM_RCLICK) {
            OnRowRightClick(row);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// The pane is hidden, not destroyed: the base handler is not called, so the alarms and the list
// survive until it is shown again.
void CAlarmVideoWndDlg::OnClose()
{
    if (CAppContext* context = PeekAppContext(); context && context->AlarmEngine())
        context->AlarmEngine()->PostCommand(MakeAlarmCommand(102));
    ShowWindow(SW_HIDE);
}

// ---- the alarm list

void CAlarmVideoWndDlg::AppendAlarmRow(const LinkageEntry& entry)
{
    // Stored before the list is touched, so the alarm is kept even if the control does not exist.
    m_vecAlarms.push_back(entry);
    if (!m_List.GetSafeHwnd())
        return;
    // Row numbers count from 0 and labels from 1: the third alarm goes to row 2 and reads "3".
    const int row = m_List.GetItemCount();
    m_List.InsertItem(row, QString::number(row + 1));
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    // The raw id is the fallback when there is no store or no match. Class 2 is looked up among
    // the alarm hosts, any other class among the devices.
    QString device = FieldText(entry.deviceId, sizeof entry.deviceId);
    if (store && entry.deviceClass == 2) {
        if (const CFLAlarmHost* host = store->FindAlarmHostById(entry.deviceId))
            device = FieldText(host->m_szTitle, sizeof host->m_szTitle);
    } else if (store) {
        if (const CFLDevice* d = store->FindDeviceById(entry.deviceId))
            device = FieldText(d->m_szTitle, sizeof d->m_szTitle);
    }
    m_List.SetItemText(row, 2, device);
    m_List.SetItemText(row, 3, QString::number(entry.channel));
    m_List.SetItemText(row, 4, FieldText(entry.timeText, sizeof entry.timeText));
}

void CAlarmVideoWndDlg::CloseShownVideos()
{
    // The second argument 0 closes what OpenRowCameras opened with 1. Window, device and channel
    // come from the stored entry, so the list may be cleared only after the records are built.
    for (const LinkageVideoEntry& e : m_vecShownVideos)
        QueueSwitchRecord(PeekAppContext(), MakeSwitchRecord(1, 0, 8, e.window, e.linkedId, e.linkedChannel));
    m_vecShownVideos.clear();
}

void CAlarmVideoWndDlg::RecheckTalk()
{
    if (!m_bTalkActive)
        return;
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
        workspace->RecheckVoiceTalk(TRUE, 0);
    // Cleared even without a workspace, so the next row does not try to end the same talk again.
    m_bTalkActive = 0;
}

// Opens without closing anything, so the callers run CloseShownVideos first; otherwise one window
// could end up with two entries.
void CAlarmVideoWndDlg::OpenRowCameras(int row)
{
    if (row < 0 || row >= int(m_vecAlarms.size()) || !m_VideoWnd.GetSafeHwnd())
        return;
    const LinkageEntry& alarm = m_vecAlarms[std::size_t(row)];
    for (std::size_t i = 0; i < alarm.cameras.size() && i < 36; ++i) {
        const AlarmRelateChannel& camera = alarm.cameras[i];
        // Camera i belongs to window i. If that window has no handle, its camera is skipped and
        // the later ones keep their own places.
        const HWND window = HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(long(i))));
        if (!window)
            continue;
        LinkageVideoEntry entry;
        std::memcpy(entry.deviceId, alarm.deviceId, sizeof entry.deviceId);
        entry.channel = alarm.channel;
        entry.category = alarm.category;
        entry.deviceClass = alarm.deviceClass;
        std::memcpy(entry.timeText, alarm.timeText, sizeof entry.timeText);
        std::memcpy(entry.linkedId, camera.devid, sizeof entry.linkedId);
        entry.linkedChannel = camera.chlindex;
        entry.window = window;
        // The preset is stored as text: "5" gives 5, while empty or non-numeric text gives 0.
        const int preset = FieldText(camera.point, sizeof camera.point).toInt();
        QueueSwitchRecord(PeekAppContext(),
                          MakeSwitchRecord(1, 1, 8, window, entry.linkedId, entry.linkedChannel, preset));
        m_vecShownVideos.push_back(entry);
    }
}

void CAlarmVideoWndDlg::ShowRow(int row)
{
    if (row < 0 || row >= int(m_vecAlarms.size()))
        return;
    // The old videos must be closed before OpenRowCameras reuses the same windows, and a row out
    // of range has already returned with nothing changed.
    CloseShownVideos();
    RecheckTalk();
    m_nCurrentRow = row;
    if (m_List.GetSafeHwnd()) {
        // The mask limits the change to the selection bit. Deselecting the other rows matters
        // because OnConfirm takes the first selected one.
        for (int i = 0; i < m_List.GetItemCount(); ++i)
            m_List.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    const LinkageEntry& alarm = m_vecAlarms[std::size_t(row)];
    const QString device = m_List.GetSafeHwnd() ? m_List.GetItemText(row, 2) : QString();
    const QString key = AlarmPaneCategoryKey(alarm.category, alarm.deviceClass);
    if (m_Text.GetSafeHwnd())
        m_Text.SetWindowText(device + QStringLiteral("\r\n") + (key.isEmpty() ? QString() : TranslateText(key)));
    OpenRowCameras(row);
}

void CAlarmVideoWndDlg::OnRowClick(int row)
{
    // A click on the row already shown does nothing, so its videos are not restarted and a running
    // talk goes on.
    if (row >= 0 && row != m_nCurrentRow)
        ShowRow(row);
}

void CAlarmVideoWndDlg::OnRowRightClick(int row)
{
    if (row < 0 || row >= int(m_vecAlarms.size()))
        return;
    // The cameras are reopened even for the current row. m_nCurrentRow and the text box stay as
    // they were, so Up and Down still step from the row shown before.
    CloseShownVideos();
    OpenRowCameras(row);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_ALARM_PANE_OK, TranslateText(QStringLiteral("AlarmOK")));
    CPoint cursor;
    GetCursorPos(&cursor);
    // The choice comes back to this window as WM_COMMAND with ID_ALARM_PANE_OK, which OnCommand
    // passes to OnConfirm.
    menu.TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
}

void CAlarmVideoWndDlg::OnUp()
{
    // The test covers both the first row, 0, and the start value -1, when no row has been shown.
    if (m_nCurrentRow > 0)
        ShowRow(m_nCurrentRow - 1);
}

void CAlarmVideoWndDlg::OnDown()
{
    // With no row shown yet, Down shows the first.
    if (m_nCurrentRow + 1 < int(m_vecAlarms.size()))
        ShowRow(m_nCurrentRow + 1);
}

void CAlarmVideoWndDlg::OnConfirm()
{
    // The alarm comes from the list's selection, not from m_nCurrentRow; without a list or a
    // selection only the talk part below runs.
    const int row = m_List.GetSafeHwnd() ? m_List.GetNextItem(-1, LVNI_SELECTED) : -1;
    CAppContext* context = PeekAppContext();
    if (row >= 0 && row < int(m_vecAlarms.size())) {
        const LinkageEntry& alarm = m_vecAlarms[std::size_t(row)];
        const int type = AlarmPaneTypeOfCategory(alarm.category);
        AlarmCommand command = MakeAlarmCommand(100, type, 3);
        std::memcpy(command.deviceId, alarm.deviceId, sizeof command.deviceId);
        std::memcpy(command.text1, alarm.timeText, sizeof command.text1);
        command.channel = alarm.channel;
        command.state = 1;
        command.deviceClass = alarm.deviceClass;
        if (context)
            context->QueueAlarmEngineCommand(&command);
        // The alarm centre gets the same type as the engine command, so both identify the alarm
        // alike.
        if (CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr; centre && centre->GetSafeHwnd())
            centre->ConfirmAlarmByIdentity(alarm.deviceId, alarm.channel, type, alarm.timeText, alarm.deviceClass);
    }
    if (m_bTalkActive) {
        if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
            workspace->RecheckVoiceTalk(TRUE, 0);
    }
    m_bTalkActive = 0;
}

void CAlarmVideoWndDlg::OnTalk()
{
    if (!m_VideoWnd.GetSafeHwnd())
        return;
    const long index = m_VideoWnd.GetSelectedWindow();
    // The limit is the size of m_nTalk, which is indexed below; a negative index means no window
    // is selected.
    if (index < 0 || index >= 4)
        return;
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    if (!workspace)
        return;
    workspace->StartVoiceTalkOnWindow(HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index))));
    m_nTalk[index] = 1;
    // RecheckTalk and OnConfirm rely on this flag to know that there is a talk to end.
    m_bTalkActive = 1;
}

// ---- the video control's events

void CAlarmVideoWndDlg::LocateSelectedWindow()
{
    const long index = m_VideoWnd.GetSelectedWindow();
    const HWND window = index >= 0 ? HWND(std::intptr_t(m_VideoWnd.GetWindowHwnd(index))) : HWND(0);
    CAppContext* context = PeekAppContext();
    CDevStateShowDlg* panel = context ? context->m_windows.pDevStateShowDlg : nullptr;
    if (!window || !panel)
        return;
    // Matched by window handle, and the panel gets the linked camera's device, not the device that
    // raised the alarm. A window without a shown video leaves the panel unchanged.
    for (const LinkageVideoEntry& e : m_vecShownVideos) {
        if (e.window == window) {
            panel->SetDevice(e.linkedId);
            return;
        }
    }
}

void CAlarmVideoWndDlg::Click() { LocateSelectedWindow(); }

void CAlarmVideoWndDlg::ContextMenu(long, long, long) { LocateSelectedWindow(); }

void CAlarmVideoWndDlg::DblClick()
{
    // The flag flips between 0 and 1 and is handed to the control, so a second double click
    // restores the divided view.
    m_bSingleView = !m_bSingleView;
    m_VideoWnd.SetSingleView(m_bSingleView);
}
