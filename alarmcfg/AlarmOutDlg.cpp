/*
 * Builds a list page from an in-memory dialog template and lets the user append editable rows to
 * it. CreatePage makes the window once and hides it; the dialog start-up attaches m_list and adds
 * its columns before OnAdd may use them. Commands arrive in OnCommand, and a row's content lives
 * only in the list control's cells.
 */
#include "alarmcfg/AlarmOutDlg.h"

#include "core/InitLanguage.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"

namespace {

DlgTemplate AlarmOutTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_OUT_DLG;
    t.caption = QStringLiteral("AlarmOut");
    t.rect = CRect(0, 0, 460, 300);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    t.items = {
        {QStringLiteral("SysListView32"), IDC_ALARMOUT_LIST, CRect(5, 5, 455, 226),
         WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Button"), IDC_ALARMOUT_ADD, CRect(120, 250, 190, 274), button, QStringLiteral("Add")},
        {QStringLiteral("Button"), IDC_ALARMOUT_DEL, CRect(200, 250, 270, 274), button, QStringLiteral("Del")},
        {QStringLiteral("Button"), IDC_ALARMOUT_SAVE, CRect(280, 250, 350, 274), button, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_ALARMOUT_QUIT, CRect(360, 250, 430, 274), button, QStringLiteral("Quit")},
    };
    return t;
}

}  // namespace

CAlarmOutDlg::CAlarmOutDlg() : CAlarmCfgDialog(AlarmOutTemplate()) {}

CAlarmOutDlg::~CAlarmOutDlg()
{
    // The window goes here, while m_list is still alive, because members are destroyed after this
    // body.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAlarmOutDlg::CreatePage()
{
    // A repeated call keeps the existing window and its rows and still reports success.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(AlarmOutTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CAlarmOutDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_ALARMOUT_LIST, m_list); }

BOOL CAlarmOutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    const struct {
        const char* key;
        int width;
    } columns[] = {{LANG_KEY("NO."), 40},          {LANG_KEY("LocationIP"), 100}, {LANG_KEY("LocationPort"), 100},
                   {LANG_KEY("AlarmOutType"), 100}, {LANG_KEY("LocationNum"), 100}};
    // The array order fixes the column indexes: the edit cells 1, 2 and 4 in OnAdd fall under
    // LocationIP, LocationPort and LocationNum.
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_list.InsertColumn(i, TranslateText(QLatin1String(columns[i].key)), LVCFMT_CENTER, columns[i].width);
    return TRUE;
}

BOOL CAlarmOutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ALARMOUT_ADD: OnAdd(); return TRUE;
    // Posted, so the window closes after this command has returned, by the same OnClose path as
    // the close box.
    case IDC_ALARMOUT_QUIT: PostMessage(WM_CLOSE, 0, 0); return TRUE;
    case IDC_ALARMOUT_DEL:
    case IDC_ALARMOUT_SAVE: return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CAlarmOutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LISTROW_CLICK)
        return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CAlarmOutDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive while the window is being created, before the list is attached.
    if (!m_list.GetSafeHwnd())
        return;
    CRect window, rc;
    GetWindowRect(&window);
    m_list.GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The list keeps its top left corner and takes its size from the outer window, not the client
    // area: a window of 460 by 300 gives a list of 450 by 200.
    m_list.MoveWindow(rc.left, rc.top, window.Width() - 10, window.Height() - 100);
}

void CAlarmOutDlg::OnAdd()
{
    // The shown number is one more than the index: with three rows present, the new one goes to
    // index 3 and reads 4.
    const int n = m_list.GetItemCount();
    const int row = m_list.InsertItem(n, QString::number(n + 1));
    m_list.SetCellEdit(row, 1, QString(), 0);
    m_list.SetCellEdit(row, 2, QString(), 0);
    const QString kinds[2] = {TranslateText(QStringLiteral("MsgOut")), TranslateText(QStringLiteral("TalkOut"))};
    // Paired with kinds by position: MsgOut is 0 and TalkOut is 1.
    const int values[2] = {0, 1};
    m_list.SetCellCombo(row, kinds, values, 0);
    m_list.SetCellEdit(row, 4, QString(), 0);
}
