/*
 * A pop-up keypad whose key table both creates the skin buttons and maps a clicked id to the code
 * sent as a logic command. ShowKeypad clears other popups, pauses the tool bar's task, places the
 * window and then sets the keys by whether the selected grid window has video. Grid, selection and
 * neighbouring windows come through m_pWorkspace, and without it no key is sent. Closing only
 * hides the window and posts a notice to the bottom tool bar, so the same keypad can be shown
 * again.
 */
#include "live/RemoteDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "live/PtzWorkspace.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "skin/SkinLayout.h"

namespace {

DlgTemplate RemoteTemplate()
{
    DlgTemplate t;
    t.id = IDD_REMOTE;
    t.caption = QStringLiteral("Remote");
    t.rect = CRect(0, 0, kKeypadWidth, kKeypadHeight);
    t.style = WS_POPUP | WS_SYSMENU;
    return t;
}

}  // namespace

const std::vector<RemoteKeyDef>& RemoteKeyTable()
{
    // The row order fixes which element of m_keys a key uses. Ids other than Exit must stay within
    // 1066 to 1094, the range OnCommand forwards. Codes are not unique: EnterNumber, Enter and
    // Menu all send 15, and Esc, Stop and Out all send 14.
    static const std::vector<RemoteKeyDef> table = {
        {"One", 1066, LANG_KEY("1"), true, 1},          {"Two", 1067, LANG_KEY("2"), true, 2},
        {"Three", 1068, LANG_KEY("3"), true, 3},        {"Four", 1069, LANG_KEY("4"), true, 4},
        {"Five", 1070, LANG_KEY("5"), true, 5},         {"Six", 1071, LANG_KEY("6"), true, 6},
        {"Seven", 1072, LANG_KEY("7"), true, 7},        {"Eight", 1073, LANG_KEY("8"), true, 8},
        {"Nine", 1074, LANG_KEY("9"), true, 9},         {"Zero", 1075, LANG_KEY("0"), true, 32},
        {"EnterNumber", 1076, "Enter", false, 15},      {"Exit", IDC_REMOTE_EXIT, "", false, 0},
        {"Up", 1077, "", false, 10},                    {"Down", 1078, "", false, 11},
        {"Left", 1079, "", false, 12},                  {"Right", 1080, "", false, 13},
        {"Esc", 1081, "Esc", false, 14},                {"Enter", 1082, "Enter", false, 15},
        {"JumpIn", 1083, LANG_KEY("JumpIn"), true, 20}, {"Slow", 1084, LANG_KEY("Slow"), true, 22},
        {"Play", 1085, LANG_KEY("Play"), true, 18},     {"Stop", 1086, LANG_KEY("Stop"), true, 14},
        {"Quick", 1087, LANG_KEY("Quick"), true, 23},   {"JumpOut", 1088, LANG_KEY("JumpOut"), true, 21},
        {"Menu", 1089, LANG_KEY("Menu"), true, 15},     {"Muli", 1090, LANG_KEY("Muli"), true, 17},
        {"Aid", 1091, LANG_KEY("Aid"), true, 19},       {"Record", 1092, LANG_KEY("Record"), true, 16},
        {"Info", 1093, LANG_KEY("Info"), true, 24},     {"Out", 1094, LANG_KEY("Out"), true, 14},
    };
    return table;
}

int RemoteKeyCode(UINT id)
{
    for (const RemoteKeyDef& key : RemoteKeyTable())
        if (key.id == id)
            return key.code;
    // 0 is also the code of the Exit row, so callers treat Exit and an unknown id alike.
    return 0;
}

CPoint KeypadPosition(BOOL fullScreen, const CRect& workspace, const CRect& monitor)
{
    if (fullScreen)
        return CPoint(monitor.right - 345, monitor.Height() - 300);
    // Offsets count back from the bottom right corner: a workspace from 0,0 to 1920,1080 puts the
    // keypad at 1575,780.
    return CPoint(workspace.right - 345, workspace.bottom - 300);
}

// ---- the skin

void CRemoteBmp::CreateControls()
{
    const QString file = LayoutFile();
    const std::vector<RemoteKeyDef>& table = RemoteKeyTable();
    // The table has exactly 30 rows; one more would get no button until this bound and the key
    // array allow for it.
    for (std::size_t i = 0; i < table.size() && i < 30; ++i) {
        const RemoteKeyDef& def = table[i];
        CreateSkinButton(QLatin1String(def.key), skinlayout::kMainButtons, file, m_keys[i], def.id);
        // Keys with an empty caption, such as the arrows, get neither text nor text colour.
        if (*def.caption) {
            const QString caption = QLatin1String(def.caption);
            m_keys[i].SetButtonText(def.translated ? TranslateText(caption) : caption);
            m_keys[i].m_crCaption = RGB(255, 255, 255);
        }
    }
}

CxSkinButton* CRemoteBmp::Key(UINT id)
{
    // The window test comes first because a button that was not created has no control id to
    // compare.
    for (CxSkinButton& key : m_keys)
        if (key.GetSafeHwnd() && UINT(key.GetDlgCtrlID()) == id)
            return &key;
    return nullptr;
}

void CRemoteBmp::EnableKeys()
{
    for (CxSkinButton& key : m_keys)
        if (key.GetSafeHwnd() && UINT(key.GetDlgCtrlID()) != IDC_REMOTE_EXIT)
            key.EnableWindow(TRUE);
}

void CRemoteBmp::DisableKeys()
{
    // Exit is left out so that the keypad can still be closed by mouse when the selected window
    // has no video.
    for (CxSkinButton& key : m_keys)
        if (key.GetSafeHwnd() && UINT(key.GetDlgCtrlID()) != IDC_REMOTE_EXIT)
            key.EnableWindow(FALSE);
}

// ---- the keypad

CRemoteDlg::CRemoteDlg() : CDialog(RemoteTemplate())
{
}

CRemoteDlg::~CRemoteDlg()
{
    // The registration is cleared only if it still points here, so that a keypad registered later
    // keeps its entry.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pRemoteDlg == this)
        context->m_windows.pRemoteDlg = nullptr;
    // Destroyed here, while the overrides of this class are still in force; in the base destructor
    // they would no longer be called.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRemoteDlg::CreateKeypad(CWnd* parent)
{
    return CreateIndirect(RemoteTemplate(), parent);
}

BOOL CRemoteDlg::OnInitDialog()
{
    TranslateDialog(this);
    GetAppContext()->m_windows.pRemoteDlg = this;
    CDialog::OnInitDialog();
    m_skin.Load(this, QStringLiteral("\\remote_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    // When no region can be built, the window keeps its rectangular shape.
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, 0xFF00FF, &m_region))
        SetWindowRgn(&m_region, TRUE);
    return TRUE;
}

void CRemoteDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CRemoteDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Reporting the background as erased leaves all drawing to OnPaint, which avoids a flash of
    // the default background.
    return TRUE;
}

void CRemoteDlg::ShowKeypad()
{
    if (!GetSafeHwnd())
        return;
    // An open keypad only takes the focus; popups are not hidden and the task is not paused a
    // second time.
    if (IsWindowVisible()) {
        SetFocus();
        return;
    }
    CAppContext* context = GetAppContext();
    // Done before this window is shown and registered, so it acts on the popups that were already
    // open.
    context->HideRegisteredPopups();
    if (const HWND barWindow = m_pWorkspace ? m_pWorkspace->BottomToolWindow() : 0) {
        // The cast fails if the handle belongs to another window class. The pause by name is then
        // skipped, but the message below is still sent.
        if (auto* bar = dynamic_cast<CBottomToolDlg*>(CWnd::FromHandle(barWindow)))
            bar->PauseTaskByName(bar->m_strRunningTask);
        ::SendMessage(barWindow, WM_BAR_PAUSE_CYCLE, WPARAM(GetSafeHwnd()), 0);
    }
    CRect workspace;
    if (CWnd* w = m_pWorkspace ? m_pWorkspace->WorkspaceWindow() : nullptr; w && w->GetSafeHwnd())
        w->GetWindowRect(&workspace);
    const BOOL fullScreen = m_pWorkspace && m_pWorkspace->IsFullScreen();
    const CPoint at = KeypadPosition(fullScreen, workspace, fullScreen ? m_pWorkspace->FullScreenMonitor() : CRect());
    SetWindowPos(nullptr, at.x, at.y, kKeypadWidth, kKeypadHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Needed on each showing, since the selection or its stream may have changed while the keypad
    // was hidden, and hidden keys may be out of date.
    UpdateKeys();
    context->RegisterPopup(GetSafeHwnd());
}

void CRemoteDlg::UpdateKeys()
{
    CVideowindowctrl1* grid = m_pWorkspace ? m_pWorkspace->VideoGrid() : nullptr;
    const int selected = m_pWorkspace ? m_pWorkspace->SelectedWindow() : -1;
    // With no grid or no selection the keys keep their present state.
    if (!grid || selected < 0)
        return;
    const HWND handle = HWND(grid->GetWindowHwnd(selected));
    if (handle && m_pWorkspace->WindowHasVideo(handle))
        m_skin.EnableKeys();
    else
        m_skin.DisableKeys();
}

void CRemoteDlg::RefreshKeys()
{
    UpdateKeys();
}

void CRemoteDlg::SendRemoteKey(UINT id)
{
    CVideowindowctrl1* grid = m_pWorkspace ? m_pWorkspace->VideoGrid() : nullptr;
    const int selected = m_pWorkspace ? m_pWorkspace->SelectedWindow() : -1;
    CAppContext* context = PeekAppContext();
    const int code = RemoteKeyCode(id);
    // A code of 0 ends here, so an id missing from the table sends nothing. Clicking Zero (1075)
    // passes with code 32.
    if (!grid || selected < 0 || !context || !context->LogicMdl() || code == 0)
        return;
    // Without an active stream the key still goes, for channel 0 of no device.
    tagWindowChannelInfo entry {};
    // Resetting the entry also discards anything a failed lookup may have written into it.
    if (context->OrganizationStore()->GetActiveWindowChannel(HWND(grid->GetWindowHwnd(selected)), &entry) != 0)
        entry = tagWindowChannelInfo {};
    const LogicCommand cmd = BuildPtzCommand(LogicReq::PtzPreset, 1, entry.nChannel, code, 0, entry.szDeviceId,
                                             QStringLiteral("111"));
    context->SendLogicCommand(&cmd);
}

void CRemoteDlg::PostClosed()
{
    // Posted, not sent, so the call returns at once and the bar handles the notice after the
    // current message.
    if (m_pWorkspace && m_pWorkspace->BottomToolWindow())
        ::PostMessage(m_pWorkspace->BottomToolWindow(), WM_REMOTE_CLOSED, WPARAM(GetSafeHwnd()), 0);
}

void CRemoteDlg::OnExit()
{
    PostClosed();
    ShowWindow(SW_HIDE);
}

void CRemoteDlg::OnCancel()
{
    // No notice is posted here: hiding a visible window leads to OnShowWindow with bShow false,
    // which posts it.
    ShowWindow(SW_HIDE);
}

void CRemoteDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow)
        PostClosed();
    CDialog::OnShowWindow(bShow, nStatus);
}

BOOL CRemoteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == IDC_REMOTE_EXIT) {
            OnExit();
            return TRUE;
        }
        // Clicks outside this range, and notifications other than a click, go on to the base
        // class.
        if (id >= 1066 && id <= 1094) {
            SendRemoteKey(id);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRemoteDlg::PreTranslateMessage(MSG* pMsg)
{
    // Both keys are consumed before the dialog's default handling sees them. Escape hides the
    // keypad, and Return does nothing, so it cannot close the dialog as a default OK.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        if (pMsg->wParam == VK_ESCAPE)
            OnCancel();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
