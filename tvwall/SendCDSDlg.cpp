/*
 * Shows a check box for each CDS server the logic module knows and starts sending alarms to the
 * ticked ones. BuildServerButtons rebuilds the boxes from the organisation store, makes the dialog
 * taller when they need room, and shows it centred over its parent. Send needs at least one tick,
 * then calls the owner's callback or, failing that, the alarm centre. The server numbers are not
 * passed along, so the receiver has to ask for them with GetCheckedServers.
 */
#include "tvwall/SendCDSDlg.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

DlgTemplate SendCdsTemplate()
{
    DlgTemplate t;
    t.id = IDD_SEND_CDS;
    t.caption = QStringLiteral("SendCDS");
    t.rect = CRect(0, 0, 430, 212);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("Button"), IDC_CDS_SEND, CRect(161, 145, 215, 168), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
         QStringLiteral("Send")},
        {QStringLiteral("Button"), IDC_CDS_CLOSE, CRect(225, 145, 279, 168), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
         QStringLiteral("Close")},
    };
    return t;
}

}  // namespace

CRect CdsButtonRect(int n)
{
    // Even numbers go left and odd ones right. Button 2 starts the second row at left 15, top 45,
    // and ends at bottom 60.
    const int left = 15 + 215 * (n % 2);
    const int top = 15 + 30 * (n / 2);
    return CRect(left, top, left + 200, top + 15);
}

// Bottom edges up to 135 fit the normal height. Button 7 ends at 120 and adds nothing, while
// button 8 ends at 150 and adds 15.
int CdsExtraHeight(int lastBottom) { return std::max(0, lastBottom - 135); }

CSendCDSDlg::CSendCDSDlg(CWnd* parent) : CDialog(SendCdsTemplate(), parent) {}

CSendCDSDlg::~CSendCDSDlg()
{
    // The child buttons are released before their parent window is destroyed.
    m_serverButtons.clear();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSendCDSDlg::CreatePicker(CWnd* parent) { return CreateIndirect(SendCdsTemplate(), parent); }

BOOL CSendCDSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetLanguageInstance()->TranslateDialog(this);
    return TRUE;
}

BOOL CSendCDSDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CSendCDSDlg::BuildServerButtons()
{
    m_serverButtons.clear();
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    int lastBottom = 0;
    int count = 0;
    CFLServer** servers = store ? store->GetServerSlots(&count) : nullptr;
    for (int i = 0; servers && logic && i < count; ++i) {
        CFLServer* server = servers[i];
        int state = 0;
        // A lookup result of 0 means the server was found, and state is then filled in. Servers
        // the module does not know, and those of another kind, get no button.
        if (!server || logic->FindByName(server->m_szName, &state) != 0 || std::strcmp(server->m_szKind, "CDS") != 0)
            continue;
        // The position comes from the buttons made so far, not from i, so skipped servers leave no
        // gaps in the grid.
        const int n = int(m_serverButtons.size());
        const CRect r = CdsButtonRect(n);
        auto button = std::make_unique<CButton>();
        if (!GetSafeHwnd() || !button->Create(AnsiToWide(server->m_szDisplayName), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                              r, this, UINT(IDC_CDS_FIRST_SERVER + n)))
            continue;
        button->SetFont(GetFont(), FALSE);
        // An offline server stays visible but cannot be ticked, and as its new box starts unticked
        // it is not sent to.
        if (state == 0)
            button->EnableWindow(FALSE);
        lastBottom = r.bottom;
        // The key is the server's name read as a number, which is what GetCheckedServers returns.
        m_serverButtons[QByteArray(server->m_szName).toInt()] = std::move(button);
    }
    const int extra = CdsExtraHeight(lastBottom);
    if (!GetSafeHwnd())
        return;
    // Without a parent window a 1024 by 768 area is assumed; at the normal size that puts the
    // dialog at 297, 278.
    CRect over(0, 0, 1024, 768);
    if (CWnd* owner = GetParent(); owner && owner->GetSafeHwnd())
        owner->GetWindowRect(&over);
    const CSize size(430, 212 + extra);
    SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - size.cx) / 2, over.top + (over.Height() - size.cy) / 2,
                 size.cx, size.cy, SWP_SHOWWINDOW);
    // The size is the window's, frame and caption included, as Windows sizes it.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const CSize frame(window.Width() - client.Width(), window.Height() - client.Height());
    if (frame.cx > 0 || frame.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx - frame.cx, size.cy - frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    // Send and Close move down by the same extra height, so they stay below the last row: with 15
    // extra their top goes from 145 to 160.
    if (CWnd* send = GetDlgItem(IDC_CDS_SEND))
        send->SetWindowPos(nullptr, 161, 145 + extra, 54, 23, SWP_NOZORDER | SWP_SHOWWINDOW);
    if (CWnd* close = GetDlgItem(IDC_CDS_CLOSE))
        close->SetWindowPos(nullptr, 225, 145 + extra, 54, 23, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CSendCDSDlg::GetCheckedServers(std::vector<int>& out) const
{
    out.clear();
    // The map is ordered by key, so the numbers come out ascending.
    for (const auto& [number, button] : m_serverButtons)
        if (button && button->GetCheck() == BST_CHECKED)
            out.push_back(number);
}

void CSendCDSDlg::Send()
{
    std::vector<int> checked;
    GetCheckedServers(checked);
    // With nothing ticked the picker stays open, so the user can choose and try again.
    if (checked.empty()) {
        MessageBox(TranslateText(QStringLiteral("Please select more than one CDS!")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    // A callback set by the owner takes precedence, and the alarm centre is then not called.
    if (m_sendAlarmToCds) {
        m_sendAlarmToCds();
    } else {
        // The alarm centre's own picker: its selected alarms go to the checked servers.
        CAppContext* context = PeekAppContext();
        CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
        if (centre && centre->GetSafeHwnd())
            centre->SendAlarmToCds();
    }
    ShowWindow(SW_HIDE);
}

BOOL CSendCDSDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_CDS_SEND) {
        Send();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_CDS_CLOSE) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
