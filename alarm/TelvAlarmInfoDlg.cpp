/*
 * Shows alarms as rows in a pop-up that is created hidden and kept for reuse. CreateInfo must come
 * first, because AddRow does nothing until the list control exists. Reset then notes which alarms
 * are shown and empties the list, and AddRow appends one alarm at a time. m_rows owns the record
 * behind each row while the list holds only its address, so both are emptied together in
 * ReleaseRows.
 */
#include "alarm/TelvAlarmInfoDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"
#include "skin/SkinMessages.h"

namespace {

DlgTemplate TelvInfoTemplate()
{
    DlgTemplate t;
    t.id = IDD_TELV_ALARM_INFO;
    t.caption = QStringLiteral("TelvAlarmInfo");
    t.rect = CRect(0, 0, 282, 196);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("SysListView32"), IDC_TELV_ALARM_LIST, CRect(0, 0, 275, 175),
         WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, QString()},
    };
    return t;
}

constexpr COLORREF kHeaderText = RGB(173, 171, 166);

}  // namespace

CTelvAlarmInfoDlg::CTelvAlarmInfoDlg() : CDialog(TelvInfoTemplate()) {}

CTelvAlarmInfoDlg::~CTelvAlarmInfoDlg()
{
    // Destroyed here, while m_List and m_rows still exist for messages sent during destruction.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTelvAlarmInfoDlg::CreateInfo(CWnd* parent)
{
    // A second call keeps the existing window and does not register it again.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(TelvInfoTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(GetSafeHwnd());
    return TRUE;
}

void CTelvAlarmInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TELV_ALARM_LIST, m_List);
}

BOOL CTelvAlarmInfoDlg::OnInitDialog()
{
    // The base call runs the data exchange that binds m_List, so it has to precede every use of
    // the list.
    CDialog::OnInitDialog();
    SetWindowText(TranslateText(QStringLiteral("TelvAlarmInfo")));
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.m_crText = kHeaderText;
    m_List.m_header.m_crText = kHeaderText;
    // The widths add up to 255, which leaves 20 of the list's 275.
    m_List.InsertColumn(0, TranslateText(QStringLiteral("NO.")), LVCFMT_CENTER, 40);
    m_List.InsertColumn(1, TranslateText(QStringLiteral("time")), LVCFMT_CENTER, 140);
    m_List.InsertColumn(2, TranslateText(QStringLiteral("Oper")), LVCFMT_CENTER, 75);
    m_List.ListStyle = 3;
    return TRUE;
}

void CTelvAlarmInfoDlg::ReleaseRows()
{
    m_rows.clear();
    // Reset may run before the window is created; then there are only the records to drop.
    if (m_List.GetSafeHwnd()) {
        m_List.ClearCellData();
        m_List.DeleteAllItems();
    }
}

void CTelvAlarmInfoDlg::Reset(const QString& deviceId, int channel, int type)
{
    // Cut to 31 characters, the most a row's 32-byte devid holds beside its closing zero.
    m_deviceId = deviceId.left(31);
    m_channel = channel;
    m_type = type;
    ReleaseRows();
}

void CTelvAlarmInfoDlg::AddRow(const QString& timeText, const QString& deviceId, int channel, int seq)
{
    if (!m_List.GetSafeHwnd())
        return;
    auto record = std::make_unique<TelvAlarmRowRecord>();
    CopyTextToField(record->devid, sizeof record->devid, deviceId);
    record->channel = channel;
    record->seq = seq;
    const int row = m_List.GetItemCount();
    m_List.InsertItem(row, QString::number(row + 1));
    m_List.SetItemText(row, 1, timeText);
    m_List.FitCellText(row, 1);
    m_List.SetCellButton(row, 2, QString(), TranslateText(QStringLiteral("CheckShow")));
    // The item data is a plain pointer. The record is a heap object of its own, so growth of
    // m_rows moves the owners but not the address stored here.
    m_List.SetItemData(row, DWORD_PTR(record.get()));
    m_rows.push_back(std::move(record));
}

void CTelvAlarmInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the list is bound. The list keeps its corner and gets a
    // fixed size, whatever the new window size is.
    if (m_List.GetSafeHwnd()) {
        CRect place;
        m_List.GetWindowRect(&place);
        ScreenToClient(&place);
        m_List.MoveWindow(place.left, place.top, 275, 175);
        m_List.ShowWindow(SW_SHOW);
    }
}

void CTelvAlarmInfoDlg::OnClose()
{
    // The rows go, and the close box hides the window like the other pop-ups.
    ReleaseRows();
    // The base handler is not called, so the window survives and a later CreateInfo returns at
    // once.
    ShowWindow(SW_HIDE);
}

LRESULT CTelvAlarmInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LISTROW_CLICK) {
        if (CAppContext* context = PeekAppContext())
            context->HideRegisteredPopups();
        // The message ends here, and which row was clicked plays no part.
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
