/*
 * Runs a pop-up that shows one channel's live video and turns buttons, menu, mouse and keys into
 * logic commands. SetChannel records the channel and marks the pop-up open; OnMsg reacts to stream
 * notices; ClosePopupVideo sends the close command and clears the record. Most actions depend on
 * m_bOpen, and UpdateMenuStates derives the look of menu and buttons from it, the PTZ panel and
 * the talk state. m_rcWindow and m_rcVideo hold the normal geometry that ToggleMaximized returns
 * to, so they have to be saved before the window grows.
 */
#include "live/VideoDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "live/PTZControlDlg.h"
#include "live/PtzRules.h"
#include "live/PtzWorkspace.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"
#include "skin/SkinLayout.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT IDR_POPUP_MENU = 139;
const CRect kVideoRect(6, 16, 6 + 349, 16 + 287);

DlgTemplate VideoTemplate()
{
    DlgTemplate t;
    t.id = IDD_VIDEO_POPUP;
    t.rect = CRect(0, 0, kPopupWidth, kPopupHeight);
    t.style = WS_POPUP;
    return t;
}

// The order is the menu order, and UpdateMenuStates addresses the items by these positions: 0 full
// screen, 1 restore, 2 close, 3 PTZ, 4 talk. Both this table and the ids in RegisterPopupMenu must
// change together.
const char* const kMenuTexts[5] = {LANG_KEY("fullscreen"), LANG_KEY("restorescreen"), LANG_KEY("Close"),
                                   LANG_KEY("PTZControl"), LANG_KEY("StartVoiceTalk")};

void RegisterPopupMenu()
{
    // Each CVideoDlg constructor comes through here, so a template that is already registered is
    // left alone.
    if (FindMenuTemplate(IDR_POPUP_MENU))
        return;
    MenuTemplate menu;
    menu.id = IDR_POPUP_MENU;
    MenuTemplateItem popup {MF_POPUP, 0, QStringLiteral("Video"), {}};
    const UINT ids[5] = {ID_POPUP_FULLSCREEN, ID_POPUP_RESTORE, ID_POPUP_CLOSE, ID_POPUP_PTZ, ID_POPUP_TALK};
    for (int i = 0; i < 5; ++i)
        popup.popup.push_back({MF_STRING, ids[i], QLatin1String(kMenuTexts[i]), {}});
    menu.items = {popup};
    RegisterMenuTemplate(menu);
}

}  // namespace

// ---- decisions

CPoint ClampPopupPosition(const std::vector<MonitorDesc>& monitors, CPoint proposed, int width, int height)
{
    const int index = MonitorIndexFromPoint(monitors, proposed, MONITOR_DEFAULTTONEAREST);
    // With no monitor found there is no area to clamp to, and the proposed corner is returned
    // unchanged.
    if (index < 0)
        return proposed;
    const CRect& area = monitors[std::size_t(index)].work;
    // The minimum is taken first and the left edge applied last, so the left edge wins when the
    // pop-up is too wide. In a work area from 0 to 1920 with width 362, a proposed 1800 becomes
    // 1558 and -50 becomes 0.
    const int x = std::max(area.left, std::min(proposed.x, area.right - width));
    const int y = std::max(area.top, std::min(proposed.y, area.bottom - height));
    return CPoint(x, y);
}

PopupNotice ClassifyPopupNotice(const LogicNotify& notify, const QByteArray& deviceId, int channel)
{
    // VideoClosed is taken without comparing device or channel; VideoPaused counts only when both
    // match the pop-up's own.
    if (notify.code == LogicNtf::VideoClosed)
        return PopupNotice::Clear;
    if (notify.code != LogicNtf::VideoPaused || notify.param2 != channel ||
        FieldBytes(notify.deviceId, sizeof notify.deviceId) != deviceId)
        return PopupNotice::Ignore;
    // For a matching VideoPaused, param1 chooses the outcome: 1 clears the picture and shows a
    // message, 3 closes the pop-up, and other values do nothing.
    if (notify.param1 == 1)
        return PopupNotice::StreamLost;
    if (notify.param1 == 3)
        return PopupNotice::Close;
    return PopupNotice::Ignore;
}

const char* PopupErrorText(int index)
{
    static const char* const texts[4] = {LANG_KEY("Failed to open video!"), LANG_KEY("You don't have the right to monitor!"),
                                         LANG_KEY("the channel is not existed!"),
                                         LANG_KEY("the stream stop as we not except")};
    return index >= 0 && index < 4 ? texts[index] : nullptr;
}

// ---- the skin

void CVideoBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    // The button is held by reference, so the loop below creates the class's own members and not
    // copies.
    struct Button {
        const char* key;
        CxSkinButton& button;
        UINT id;
        const char* tip;
    };
    const Button buttons[] = {{"send", m_btnSend, IDC_POPUP_SEND, LANG_KEY("send Main")},
                              {"ptz", m_btnPtz, IDC_POPUP_PTZ, LANG_KEY("PTZControl")},
                              {"talk", m_btnTalk, IDC_POPUP_TALK, LANG_KEY("Start Talk")},
                              {"close", m_btnClose, ID_POPUP_CLOSE, LANG_KEY("stop")}};
    for (const Button& b : buttons) {
        CreateSkinButton(QLatin1String(b.key), kMainButtons, file, b.button, b.id);
        b.button.m_crCaption = RGB(255, 255, 255);
        b.button.SetToolTipText(TranslateText(QLatin1String(b.tip)));
    }
}

void CVideoBmp::EnableButtons(BOOL bEnable)
{
    for (CxSkinButton* b : {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnClose})
        if (b->GetSafeHwnd())
            b->EnableWindow(bEnable);
}

void CVideoBmp::EnableButtonsUnpressed(BOOL bEnable)
{
    // Drops the pressed look first; UpdateMenuStates puts it back afterwards when PTZ steering is
    // on.
    if (m_btnPtz.GetSafeHwnd())
        m_btnPtz.SetPressedLook(FALSE);
    EnableButtons(bEnable);
}

void CVideoBmp::ShowButtons(int nCmdShow)
{
    for (CxSkinButton* b : {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnClose})
        if (b->GetSafeHwnd())
            b->ShowWindow(nCmdShow);
}

// ---- the window

CVideoDlg::CVideoDlg() : CDialog(VideoTemplate())
{
    // The template has to be registered before OnInitDialog loads the menu from it.
    RegisterPopupMenu();
}

CVideoDlg::~CVideoDlg()
{
    // Destroying the window here, while this object is still a CVideoDlg, lets its own OnDestroy
    // run and close an open stream.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CVideoDlg::CreatePopup(CWnd* parent)
{
    return CreateIndirect(VideoTemplate(), parent);
}

int CVideoDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window creation fail, so the skin is loaded only after the base class
    // has succeeded.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_skin.Load(this, QStringLiteral("\\popup_video.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    return 0;
}

BOOL CVideoDlg::OnInitDialog()
{
    TranslateDialog(this);
    CDialog::OnInitDialog();
    m_video.Create(QString(), WS_CHILD | WS_VISIBLE, kVideoRect, this, IDC_POPUP_VIDEO);
    GetWindowRect(&m_rcWindow);
    m_video.GetClientRect(&m_rcVideo);
    m_video.Initialize(QString());
    m_video.SetDivision(1);
    m_video.SetOwner(long(GetSafeHwnd()));
    m_video.ClearWindow(0);
    if (m_menu.LoadMenu(IDR_POPUP_MENU))
        if (CMenu* items = m_menu.GetSubMenu(0))
            for (UINT i = 0; i < 5; ++i)
                items->ModifyMenu(i, MF_BYPOSITION | MF_STRING, items->GetMenuItemID(int(i)),
                                  TranslateText(QLatin1String(kMenuTexts[i])));
    // Gives the window its fixed pixel size while keeping it hidden; the video control is then put
    // back at its place inside.
    SetWindowPos(nullptr, 0, 0, kPopupWidth, kPopupHeight, SWP_NOZORDER | SWP_HIDEWINDOW);
    m_video.MoveWindow(&kVideoRect, TRUE);
    UpdateMenuStates();
    return TRUE;
}

void CVideoDlg::OnDestroy()
{
    // Must come before the base handler, while the video control still has the handle that goes
    // into the close command.
    ClosePopupVideo();
    CDialog::OnDestroy();
}

void CVideoDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CVideoDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Reports the background as erased because OnPaint draws it from the skin; erasing here as
    // well would cause flicker.
    return TRUE;
}

// ---- the channel

int CVideoDlg::SetChannel(int channel, int streamParam, const char* deviceId)
{
    // Only records the channel and resets the view. No logic command goes out, neither to open
    // this channel nor to close an earlier one.
    m_nChannel = channel;
    m_nStreamParam = streamParam;
    std::memset(m_szDeviceId, 0, sizeof m_szDeviceId);
    if (deviceId)
        std::strncpy(m_szDeviceId, deviceId, sizeof m_szDeviceId - 1);
    m_bOpen = TRUE;
    SaveWindowRect();
    if (GetSafeHwnd()) {
        m_video.GetClientRect(&m_rcVideo);
        m_video.SetWindowIdle(0, TRUE);
        m_video.ClearWindow(0);
        UpdateMenuStates();
    }
    return 0;
}

HWND CVideoDlg::GetWindowHwnd()
{
    // The stream is shown in the control's window 0, whose handle identifies the pop-up in
    // commands and queries. It is 0 until the control exists.
    return m_video.GetSafeHwnd() ? HWND(m_video.GetWindowHwnd(0)) : 0;
}

QByteArray CVideoDlg::GetChannelKey() const
{
    const QByteArray id(m_szDeviceId, qsizetype(strnlen(m_szDeviceId, sizeof m_szDeviceId)));
    // Channel 4 of device "CAM" gives "CAM05". The padding never shortens, so channel 99 gives
    // three digits, "CAM100"; the whole key is cut at 127 bytes.
    return (id + QByteArray::number(m_nChannel + 1).rightJustified(2, '0')).left(127);
}

void CVideoDlg::ClearChannelBlock()
{
    std::memset(m_szDeviceId, 0, sizeof m_szDeviceId);
    m_nChannel = 0;
    m_nStreamParam = 0;
    m_bOpen = FALSE;
}

void CVideoDlg::SaveWindowRect()
{
    // OnMove calls this on every move. Without the test on m_bMaximized, enlarging the window
    // would overwrite the rectangle needed to restore it.
    if (GetSafeHwnd() && !m_bMaximized)
        GetWindowRect(&m_rcWindow);
}

void CVideoDlg::ClampToScreen(int* x, int* y)
{
    // Both pointers are read and written, so neither may be null. The present window size is used,
    // not the constants.
    CRect own;
    GetWindowRect(&own);
    const CPoint at = ClampPopupPosition(GetMonitors(), CPoint(*x, *y), own.Width(), own.Height());
    *x = at.x;
    *y = at.y;
}

void CVideoDlg::SendLogic(const LogicCommand& cmd)
{
    // Without an application context or logic module the command is dropped, and the caller is not
    // told.
    if (CAppContext* context = PeekAppContext(); context && context->LogicMdl())
        context->SendLogicCommand(&cmd);
}

void CVideoDlg::ToggleMaximized()
{
    // Does nothing without an open channel, which is why ClosePopupVideo restores the size before
    // it clears the channel block.
    if (!m_bOpen)
        return;
    // The flag changes before any window moves, so that SaveWindowRect already ignores the moves
    // made while enlarging.
    m_bMaximized = !m_bMaximized;
    CWnd* parent = GetParent();
    if (m_bMaximized) {
        // The enlarged pop-up covers its parent's window, not the monitor; without a parent it
        // keeps the normal size at the screen origin.
        CRect over(0, 0, kPopupWidth, kPopupHeight);
        if (parent && parent->GetSafeHwnd())
            parent->GetWindowRect(&over);
        // Last chance to keep the normal rectangle, before the window is resized below.
        GetWindowRect(&m_rcWindow);
        m_video.SetSingleView(TRUE);
        SetWindowPos(nullptr, over.left, over.top, over.Width(), over.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
        m_video.MoveWindow(0, 0, over.Width(), over.Height(), TRUE);
        m_skin.ShowButtons(SW_HIDE);
    } else {
        CRect video = m_rcVideo;
        // m_rcVideo came from GetClientRect and so starts at (0,0); the offset moves it to its
        // place inside the dialog.
        video.OffsetRect(8, 15);
        m_video.MoveWindow(&video, TRUE);
        m_video.SetSingleView(FALSE);
        SetWindowPos(nullptr, m_rcWindow.left, m_rcWindow.top, m_rcWindow.Width(), m_rcWindow.Height(), SWP_NOZORDER);
        m_skin.ShowButtons(SW_SHOW);
    }
}

void CVideoDlg::ClosePopupVideo()
{
    if (m_bMaximized)
        ToggleMaximized();
    if (m_bOpen) {
        // Built first, while the handle and the channel block still describe the stream. A second
        // call to this method sends nothing, because m_bOpen is FALSE by then.
        const LogicCommand cmd = BuildCloseVideoCommand(2, GetWindowHwnd(), m_nChannel, m_nStreamParam, m_szDeviceId);
        m_bMaximized = TRUE;  // forced back to the normal size
        // Flips the flag just set, so the restoring branch runs even when the window already had
        // its normal size.
        ToggleMaximized();
        SendLogic(cmd);
    }
    if (GetSafeHwnd()) {
        m_bSimulate = FALSE;
        if (m_video.GetSafeHwnd()) {
            m_video.SetWindowIdle(0, TRUE);
            m_video.ClearWindow(0);
            if (m_video.GetSimulateMode(0))
                m_video.SetSimulateMode(0, 0);
        }
    }
    // Comes after the command and the toggle, since both read the block. The menu update follows
    // so that it sees the closed state.
    ClearChannelBlock();
    if (GetSafeHwnd() && m_menu.GetSafeHmenu())
        UpdateMenuStates();
}

void CVideoDlg::ShowVideoErrorText(int index)
{
    // An index without a text yields null, and the picture is left as it is.
    if (const char* text = PopupErrorText(index); text && m_video.GetSafeHwnd())
        m_video.ShowWindowText(0, TranslateText(QLatin1String(text)));
}

void CVideoDlg::OnMsg(const LogicNotify* notify)
{
    if (!notify)
        return;
    const QByteArray id(m_szDeviceId, qsizetype(strnlen(m_szDeviceId, sizeof m_szDeviceId)));
    // Clear and StreamLost empty the picture but keep the channel and m_bOpen, so a later close
    // still sends its command. Only Close gives up the channel.
    switch (ClassifyPopupNotice(*notify, id, m_nChannel)) {
    case PopupNotice::Clear:
        m_video.SetWindowIdle(0, TRUE);
        m_video.ClearWindow(0);
        break;
    case PopupNotice::StreamLost:
        m_video.SetWindowIdle(0, TRUE);
        m_video.ClearWindow(0);
        ShowVideoErrorText(3);
        break;
    case PopupNotice::Close: ClosePopupVideo(); break;
    case PopupNotice::Ignore: break;
    }
}

// ---- commands

void CVideoDlg::OpenInMonitorWindow()
{
    if (!m_pWorkspace || !m_bOpen)
        return;
    const int handle = m_pWorkspace->NextFreeVideoWindow();
    // A negative value means the grid has no window to offer, and nothing is sent.
    if (handle < 0)
        return;
    // At most 32 bytes of the id go into the command. The pop-up's own stream is not touched; the
    // grid window gets a separate open request.
    const QByteArray id = QByteArray(m_szDeviceId, qsizetype(strnlen(m_szDeviceId, sizeof m_szDeviceId))).left(32);
    SendLogic(BuildOpenVideoCommand(2, HWND(handle), m_nChannel, 0, m_nStreamParam, id.constData()));
}

BOOL CVideoDlg::AcceptsPtz()
{
    const HWND handle = GetWindowHwnd();
    CAppContext* context = PeekAppContext();
    CPTZControlDlg* panel = context ? context->m_windows.pPTZControlDlg : nullptr;
    // PTZ input counts only when the workspace reports video in this window and the PTZ panel
    // accepts it. Without a workspace or panel the answer is false.
    return handle && m_pWorkspace && m_pWorkspace->WindowHasVideo(handle) && panel && panel->IsPtzWindow(handle);
}

void CVideoDlg::PtzMove(int direction, int value)
{
    // Direction 11 is handled here and sends no command: it switches the control's simulate mode,
    // with value 1 for on and 0 for off. For other directions value goes out with the PTZ command.
    if (direction == 11) {
        m_video.SetSimulateMode(0, short(value));
        if (value == 1)
            m_video.SetSpeedSteps(short(kPtzSpeedMax));
        m_video.SetFocus();
        return;
    }
    const QByteArray id(m_szDeviceId, qsizetype(strnlen(m_szDeviceId, sizeof m_szDeviceId)));
    SendLogic(BuildPtzCommand(LogicReq::PtzMove, direction, m_nChannel, value, 0, id.constData()));
}

void CVideoDlg::TogglePtz()
{
    m_bSimulate = !m_bSimulate;
    PtzMove(11, m_bSimulate ? 1 : 0);
    // Has to follow the switch, because the check mark and the pressed look are read from the
    // control's simulate mode.
    UpdateMenuStates();
}

void CVideoDlg::OnTalk()
{
    if (m_pWorkspace) {
        // The workspace owns the talk, so its own menu is refreshed too. This pop-up's menu is
        // updated below even when there is no workspace.
        m_pWorkspace->StartVoiceTalkOnWindow(GetWindowHwnd());
        m_pWorkspace->UpdateAlarmVideoMenu();
    }
    UpdateMenuStates();
}

BOOL CVideoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Skin buttons and menu items arrive here with their own ids and share the same handlers.
    switch (LOWORD(wParam)) {
    case ID_POPUP_FULLSCREEN:
    case ID_POPUP_RESTORE:
    case ID_POPUP_TOGGLE_MAX: ToggleMaximized(); return TRUE;
    case ID_POPUP_CLOSE:
    case ID_POPUP_CLOSE_CMD:
        ClosePopupVideo();
        m_video.ClearWindow(0);
        // The window is hidden, not destroyed, so it can be given another channel and shown again.
        ShowWindow(SW_HIDE);
        return TRUE;
    case IDC_POPUP_PTZ:
    case ID_POPUP_PTZ: TogglePtz(); return TRUE;
    case IDC_POPUP_TALK:
    case ID_POPUP_TALK: OnTalk(); return TRUE;
    case IDC_POPUP_SEND: OpenInMonitorWindow(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CVideoDlg::OnClose()
{
    // Replaces the default handling of WM_CLOSE, which would destroy the window; it is hidden as
    // with the close button.
    OnCommand(ID_POPUP_CLOSE, 0);
}

// ---- mouse and keys

void CVideoDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bMaximized) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The pop-up has no title bar, so a press is passed on as one on a caption and Windows
        // starts dragging. That message expects screen coordinates, hence the conversion. While
        // enlarged the window can't be dragged.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CVideoDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    SaveWindowRect();
}

BOOL CVideoDlg::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    // Added up before the checks, so that partial wheel movements are not lost. TRUE is returned
    // even when nothing is sent, which marks the wheel message as handled.
    const WheelNotches::Steps step = m_wheel.Add(zDelta);
    if (step.steps == 0 || !AcceptsPtz() || !m_video.GetSimulateMode(0))
        return TRUE;
    const QByteArray id(m_szDeviceId, qsizetype(strnlen(m_szDeviceId, sizeof m_szDeviceId)));
    SendLogic(BuildPtzCommand(LogicReq::PtzLens, step.direction, m_nChannel, 1, step.steps, id.constData()));
    return TRUE;
}

BOOL CVideoDlg::PreTranslateMessage(MSG* pMsg)
{
    // Both keys are swallowed so that dialog handling never sees them as OK or Cancel. Escape only
    // leaves the enlarged view; Return has no effect.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        if (pMsg->wParam == VK_ESCAPE && m_bMaximized)
            ToggleMaximized();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CVideoDlg::DblClick()
{
    ToggleMaximized();
}

void CVideoDlg::Click()
{
    tagWindowChannelInfo entry {};
    CAppContext* context = PeekAppContext();
    if (m_pWorkspace && context && context->OrganizationStore() &&
        context->OrganizationStore()->GetActiveWindowChannel(GetWindowHwnd(), &entry) == 0)
        m_pWorkspace->FindDeviceState(entry.szDeviceId);
}

void CVideoDlg::ContextMenu(long /*index*/, long /*x*/, long /*y*/)
{
    // Handles the right click as a click first, so the device lookup also happens before the menu
    // opens.
    Click();
    // At the cursor: the event's values are the control's own.
    POINT cursor {};
    GetCursorPos(&cursor);
    if (CMenu* items = m_menu.GetSubMenu(0)) {
        UpdateMenuStates();
        items->TrackPopupMenu(TPM_RIGHTBUTTON, int(cursor.x), int(cursor.y), this);
    }
}

void CVideoDlg::KeyDown(long& key, long /*shift*/)
{
    // While enlarged, the pop-up lies over its parent, so keys are passed on to it.
    if (m_bMaximized && GetParent())
        GetParent()->SendMessage(WM_KEYDOWN, WPARAM(key), 0);
}

void CVideoDlg::PtzDirection(long index, short direction, short speed)
{
    // Index -1 means that no window is selected, and the user is told so. Otherwise the movement
    // is sent only if AcceptsPtz agrees.
    if (index == -1) {
        MessageBox(TranslateText(QStringLiteral("please select a monitor wnd first !")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
        return;
    }
    if (AcceptsPtz())
        PtzMove(direction, speed);
}

void CVideoDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    UpdateMenuStates();
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

// ---- menu and button states

void CVideoDlg::UpdateMenuStates()
{
    // May be null before the menu is loaded; both helpers below test for it, so the skin buttons
    // are still updated.
    CMenu* items = m_menu.GetSubMenu(0);
    const auto enable = [items](UINT pos, bool on) {
        if (items)
            items->EnableMenuItem(pos, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    };
    const auto setTalkText = [this, items](const char* key) {
        const QString text = TranslateText(QLatin1String(key));
        // This replaces the item and with it its enabled state, so on every path below enable(4,
        // ...) must come after setTalkText.
        if (items)
            items->ModifyMenu(4, MF_BYPOSITION | MF_STRING, ID_POPUP_TALK, text);
        if (m_skin.m_btnTalk.GetSafeHwnd()) {
            m_skin.m_btnTalk.SetToolTipText(text);
            m_skin.m_btnTalk.Invalidate(FALSE);
        }
    };
    if (!m_bOpen) {
        setTalkText(LANG_KEY("Start Talk"));
        // Position 2, Close, is left out and stays usable without an open channel.
        for (UINT pos : {0u, 1u, 3u, 4u})
            enable(pos, false);
        m_skin.EnableButtonsUnpressed(FALSE);
        return;
    }
    // Enables all four buttons first; the PTZ and talk checks below take back what does not apply.
    m_skin.EnableButtonsUnpressed(TRUE);
    enable(0, !m_bMaximized);
    enable(1, m_bMaximized != FALSE);
    enable(2, true);
    const HWND handle = GetWindowHwnd();
    CAppContext* context = PeekAppContext();
    if (handle && context && context->m_windows.pPTZControlDlg) {
        const bool ptz = context->m_windows.pPTZControlDlg->IsPtzWindow(handle);
        // Allowed and switched on are separate: ptz enables the item and button, while the check
        // mark also needs the control's simulate mode.
        const bool on = ptz && m_video.GetSimulateMode(0);
        enable(3, ptz);
        if (items)
            items->CheckMenuItem(3, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
        m_skin.m_btnPtz.SetPressedLook(on);
        m_skin.m_btnPtz.EnableWindow(ptz);
    }
    // Talk: from the device and the workspace's one talk.
    CFLDevice* device = context && context->OrganizationStore() ? context->OrganizationStore()->FindDeviceById(m_szDeviceId)
                                                                : nullptr;
    // An unknown device is treated like one without the talk right.
    if (!device || !device->m_rights.CanTalk()) {
        setTalkText(LANG_KEY("Start Talk"));
        enable(4, false);
        m_skin.m_btnTalk.EnableWindow(FALSE);
        return;
    }
    QByteArray talkDevice;
    const int state = m_pWorkspace ? m_pWorkspace->GetTalk(&talkDevice) : 0;
    // While a talk is being connected the item shows that text and is disabled, whichever device
    // it is for.
    if (state == 1) {
        setTalkText(LANG_KEY("VoiceTalkConning"));
        enable(4, false);
        m_skin.m_btnTalk.EnableWindow(FALSE);
        return;
    }
    // Only the first 32 bytes of the ids are compared. A talk running with another device leaves
    // "Start Talk" shown and enabled here.
    const bool mine = state == 2 && talkDevice.left(32) == QByteArray(m_szDeviceId).left(32);
    setTalkText(mine ? LANG_KEY("Close Talk") : LANG_KEY("Start Talk"));
    enable(4, true);
}
