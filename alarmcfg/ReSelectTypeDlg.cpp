/*
 * Shows a small captionless popup with six check boxes and keeps one picker state behind them.
 * PrepareTypes comes first: it stores the source and replaces the state, which the Mark methods
 * then change and ShowState copies to the boxes. OK reads the boxes back into m_state before it
 * sends the message, so the receiver can take the ticks from there. The state can also be prepared
 * and marked while no window exists, since ShowState and ReadBoxes then return at once.
 */
#include "alarmcfg/ReSelectTypeDlg.h"

#include "core/InitLanguage.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"

namespace {

DlgTemplate ReSelectTemplate()
{
    DlgTemplate t;
    t.id = IDD_RESELECT_TYPE_DLG;
    t.rect = CRect(0, 0, kReSelectWidth, kReSelectHeight);
    t.style = WS_POPUP | WS_BORDER;
    const DWORD box = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    const struct {
        int id;
        const char* caption;
    } boxes[kRelatePickerBoxes] = {{IDC_RESELECT_DETECT, "Detect"},         {IDC_RESELECT_COVER, "Cover"},
                                   {IDC_RESELECT_LOSE, "Lose"},             {IDC_RESELECT_DISCONNECT, "Disconnect"},
                                   {IDC_RESELECT_HOST, "Host"},             {IDC_RESELECT_EXTERNAL, "External"}};
    // Two rows of three boxes over the buttons.
    for (int i = 0; i < kRelatePickerBoxes; ++i) {
        // Boxes 0 to 2 form the upper row and 3 to 5 the lower one: box 4 gets x = 10 + 1 * 96 =
        // 106 and y = 6 + 1 * 22 = 28.
        const int x = 10 + (i % 3) * 96;
        const int y = 6 + (i / 3) * 22;
        t.items.push_back({QStringLiteral("Button"), boxes[i].id, CRect(x, y, x + 92, y + 20), box,
                           QString::fromLatin1(boxes[i].caption)});
    }
    t.items.push_back({QStringLiteral("Button"), IDC_RESELECT_OK, CRect(70, 52, 144, 74), WS_VISIBLE | WS_TABSTOP,
                       QStringLiteral("OK")});
    t.items.push_back({QStringLiteral("Button"), IDC_RESELECT_CANCEL, CRect(156, 52, 230, 74), WS_VISIBLE | WS_TABSTOP,
                       QStringLiteral("Cancel")});
    return t;
}

}  // namespace

CReSelectTypeDlg::CReSelectTypeDlg() : CAlarmCfgDialog(ReSelectTemplate()) {}

CReSelectTypeDlg::~CReSelectTypeDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CReSelectTypeDlg::CreatePicker(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(ReSelectTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CReSelectTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    return TRUE;
}

BOOL CReSelectTypeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_RESELECT_OK: OnOkPick(); return TRUE;
    case IDC_RESELECT_CANCEL: ShowWindow(SW_HIDE); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CReSelectTypeDlg::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    // The picker has no caption: a click anywhere drags it.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(point.x), WORD(point.y)));
}

void CReSelectTypeDlg::PrepareTypes(const char* devid, int channel, int devtype, const RelateExistingTypes& existing)
{
    // A null id is stored as an empty text. The picker needs its own copy because OnOkPick later
    // sends the address of this member.
    CopyTextToField(m_szDevId, sizeof m_szDevId, QByteArray(devid ? devid : ""));
    m_nChannel = channel;
    m_nDevType = devtype;
    m_state = PrepareRelatePicker(devtype, existing);
    ShowState();
}

int CReSelectTypeDlg::MarkAlarmType(int devtype, int centreType)
{
    const int box = MarkPickerAlarmType(m_state, devtype, centreType);
    ShowState();
    return box;
}

void CReSelectTypeDlg::MarkSingleType(int box)
{
    if (box < 0 || box >= kRelatePickerBoxes)
        return;
    m_state.checked[std::size_t(box)] = 1;
    m_state.free[std::size_t(box)] = 1;
    ShowState();
}

void CReSelectTypeDlg::ShowState()
{
    if (!GetSafeHwnd())
        return;
    ShowControl(IDC_RESELECT_DISCONNECT, m_state.disconnectShown);
    for (int i = 0; i < kRelatePickerBoxes; ++i) {
        CheckDlgButton(kReSelectBoxIds[i], m_state.checked[std::size_t(i)] ? BST_CHECKED : BST_UNCHECKED);
        EnableControl(kReSelectBoxIds[i], m_state.free[std::size_t(i)] != 0);
    }
}

void CReSelectTypeDlg::ReadBoxes()
{
    if (!GetSafeHwnd())
        return;
    // Locked boxes are read as well, so a ticked and locked type stays ticked in the state, and
    // `free` is what tells it from a new pick.
    for (int i = 0; i < kRelatePickerBoxes; ++i)
        m_state.checked[std::size_t(i)] = IsDlgButtonChecked(kReSelectBoxIds[i]) ? 1 : 0;
}

void CReSelectTypeDlg::OnOkPick()
{
    ReadBoxes();
    // SendMessage returns after the editor has handled the pick, so the pointer to m_szDevId stays
    // valid for the whole call. A channel of -1 travels as 65535 in the low word, and the receiver
    // has to turn it back into a signed value.
    if (CWnd* editor = GetParent())
        editor->SendMessage(WM_RELATE_TYPES_CHOSEN, MAKEWPARAM(WORD(m_nChannel), WORD(m_nDevType)),
                            LPARAM(m_szDevId));
    ShowWindow(SW_HIDE);
}
