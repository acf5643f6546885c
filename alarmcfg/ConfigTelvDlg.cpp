/*
 * Runs a reusable pop-up list of alarm types with a check cell on each row. A ShowFor call turns
 * flag bytes into rows, fills the list and records the mode and the target. The user's ticks then
 * live in the list's own check records until OK reads them back, turns them into bytes and hands
 * them to the parent dialog that fits the mode. A ShowFor call must therefore come before OK.
 * Closing only hides the window, so it can be filled again.
 */
#include "alarmcfg/ConfigTelvDlg.h"

#include "alarmcfg/AlarmTask.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AlarmTypeNames.h"
#include "core/InitLanguage.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"

namespace {

DlgTemplate TelvTemplate()
{
    DlgTemplate t;
    t.id = IDD_CONFIG_TELV_DLG;
    t.caption = QStringLiteral("TelvDev");
    t.rect = CRect(0, 0, kTelvPickerWidth - 6, kTelvPickerHeight - 26);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The list ends at y 151 (6 + 145) and the buttons start at 162, so a taller list needs them
    // moved down.
    t.items = {
        {QStringLiteral("SysListView32"), IDC_TELV_LIST, CRect(6, 6, 6 + kTelvListWidth, 6 + kTelvListHeight),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Button"), IDC_TELV_OK, CRect(60, 162, 130, 186), WS_VISIBLE | WS_TABSTOP, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDC_TELV_CANCEL, CRect(140, 162, 210, 186), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Cancel")},
    };
    return t;
}

}  // namespace

std::vector<TelvPickRow> TelvRowsForTaskChannel(const BYTE* flags)
{
    std::vector<TelvPickRow> rows(TELV_ALARM_TYPE_COUNT);
    for (int i = 0; i < TELV_ALARM_TYPE_COUNT; ++i)
        rows[i].checked = flags && (flags[i] & 1);
    return rows;
}

std::vector<TelvPickRow> TelvRowsForRule(const BYTE* flags)
{
    std::vector<TelvPickRow> rows(TELV_ALARM_TYPE_COUNT + 1);
    // Non-null flags must hold 26 bytes, Disconnect at index 0. A byte of 1 gives a ticked, locked
    // row and 0 an open one; null flags leave every row open and unticked.
    for (int i = 0; i <= TELV_ALARM_TYPE_COUNT; ++i) {
        rows[i].checked = flags && (flags[i] & 1);
        rows[i].enabled = !flags || flags[i] == 0;
    }
    return rows;
}

std::vector<BYTE> TelvPickResult(const std::vector<TelvPickRow>& rows)
{
    std::vector<BYTE> out;
    out.reserve(rows.size());
    // A ticked but locked row yields 0, so a type that already has a rule is not asked for again.
    for (const TelvPickRow& row : rows)
        out.push_back(row.enabled && row.checked ? 1 : 0);
    return out;
}

CConfigTelvDlg::CConfigTelvDlg(CWnd* parent) : CAlarmCfgDialog(TelvTemplate(), parent) {}

CConfigTelvDlg::~CConfigTelvDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CConfigTelvDlg::CreatePicker(CWnd* parent)
{
    // The first parent stays: a later call with another one changes nothing, and OnOkPick delivers
    // to GetParent.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(TelvTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CConfigTelvDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_TELV_LIST, m_list); }

BOOL CConfigTelvDlg::OnInitDialog()
{
    // This runs DoDataExchange, which binds m_list, so it must come before any use of the list.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const COLORREF face = RGB(173, 171, 166);
    m_list.SetBkColor(face);
    m_list.SetTextBkColor(face);
    m_list.m_crRowBack = face;
    m_list.m_header.m_crBack = face;
    // The type names are long: the name column takes the room the check column does not need.
    m_list.InsertColumn(0, TranslateText(QStringLiteral("AlarmType")), LVCFMT_CENTER, 150);
    m_list.InsertColumn(1, TranslateText(QStringLiteral("choice")), LVCFMT_CENTER, 60);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
    return TRUE;
}

void CConfigTelvDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    KeepControlSize(m_list, kTelvListWidth, kTelvListHeight);
}

BOOL CConfigTelvDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_TELV_OK: OnOkPick(); return TRUE;
    case IDC_TELV_CANCEL: OnCancelPick(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CConfigTelvDlg::Fill(const std::vector<TelvPickRow>& rows, bool withDisconnect)
{
    m_list.DeleteAllRows();
    for (int i = 0; i < int(rows.size()); ++i) {
        QString text;
        // Disconnect moves the types down by one: row 1 shows type 0 and row 25 shows type 24.
        if (withDisconnect && i == 0)
            text = TranslateText(QStringLiteral("Disconnect"));
        else
            TelvAlarmTypeNameByIndex(text, withDisconnect ? i - 1 : i);
        const int item = m_list.InsertItem(i, text);
        m_list.AddCheckRow(item, 1, rows[i].checked ? TRUE : FALSE);
        m_list.SetCellCheck(item, 1, rows[i].enabled ? TRUE : FALSE);
    }
}

// Fills the list but does not show the window; m_nRow is kept for ApplyTelvTypes.
void CConfigTelvDlg::ShowForTaskChannel(int row, const BYTE* flags)
{
    Fill(TelvRowsForTaskChannel(flags), false);
    m_nRow = row;
    m_nMode = 1;
}

void CConfigTelvDlg::ShowForRule(const BYTE* flags, const char* telvId, int channel)
{
    Fill(TelvRowsForRule(flags), true);
    CopyTextToField(m_szTelvId, sizeof m_szTelvId, QByteArray(telvId ? telvId : ""));
    m_nChannel = channel;
    m_nMode = 2;
}

std::vector<TelvPickRow> CConfigTelvDlg::Rows() const
{
    // Column 1 is bit 1 of both masks. A row without a check record reads as unticked and
    // disabled, which OK turns into 0.
    std::vector<TelvPickRow> rows(std::size_t(m_list.GetItemCount()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const ListCheckRecord* r = m_list.FindCheck(i);
        rows[i].checked = r && (r->checkedColumns & (1u << 1));
        rows[i].enabled = r && (r->enabledColumns & (1u << 1));
    }
    return rows;
}

void CConfigTelvDlg::OnOkPick()
{
    const std::vector<BYTE> bytes = TelvPickResult(Rows());
    // Mode 1 passes 25 bytes, mode 2 passes 26 with Disconnect first. A parent of another type
    // receives nothing, and the window still hides.
    if (m_nMode == 1) {
        if (auto* editor = dynamic_cast<CConfigAlarmDlg*>(GetParent()))
            editor->ApplyTelvTypes(bytes.data(), int(bytes.size()), m_nRow);
    } else if (m_nMode == 2) {
        if (auto* rules = dynamic_cast<CRelateAlarmDlg*>(GetParent()))
            rules->CreateTelvRules(m_szTelvId, m_nChannel, bytes.data(), int(bytes.size()));
    }
    ShowWindow(SW_HIDE);
}

// The ticks stay in the list until the next fill replaces them.
void CConfigTelvDlg::OnCancelPick() { ShowWindow(SW_HIDE); }
