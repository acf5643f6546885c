// The PTZ panel's window: creation, the two layouts and the pages, the mode buttons, the
// requests, and following the workspace's selected window.
#include "live/PTZControlDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "live/PtzWorkspace.h"
#include "live/SetPreset.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/DC.h"
#include "platform/win/File.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/SkinSlider.h"

#include <cstring>

namespace {

// COLORREF values are ordered blue, green, red from the high byte down, so 0xF99200 is red 0,
// green 146, blue 249.
constexpr COLORREF kPanelBack = 0x414141;
constexpr COLORREF kPanelText = 0xE0E0E0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kPageBlue = 0xF99200;


// Indexed by table row, so entry n belongs to control 1425 + n. "Set" occurs twice: once for
// presets (1426) and once for cruises (1428).
const char* const kTextCaptions[10] = {LANG_KEY("Move to"),    LANG_KEY("Set"),       LANG_KEY("Start"),
                                       LANG_KEY("Set"),        LANG_KEY("OpenLight"), LANG_KEY("CloseLight"),
                                       LANG_KEY("AUX1"),       LANG_KEY("CloseAUX1"), LANG_KEY("AUX2"),
                                       LANG_KEY("CloseAUX2")};

// The ids whose enabled state follows the selected window.
bool FollowsSelection(UINT id)
{
    // The range takes in the mode buttons, the slider and the ten table buttons but ends before
    // IDC_PTZ_SWITCH (1435), so the panel can still be closed while no usable window is selected.
    return (id >= 1306 && id <= 1434) || id == IDC_PTZ_PRESET_COMBO || id == IDC_PTZ_CRUISE_COMBO ||
           (id >= IDC_PTZ_PAGE_POINT && id <= IDC_PTZ_PAGE_OTHER);
}

}  // namespace

// The style lacks WS_VISIBLE, so the panel starts hidden. The template lists no controls;
// OnInitDialog creates them.
DlgTemplate PtzPanelTemplate()
{
    DlgTemplate t;
    t.id = IDD_PTZ_CONTROL;
    t.caption = QStringLiteral("PTZControl");
    t.rect = CRect(0, 0, kPtzPanelWidth, kPtzPanelHeight);
    t.style = WS_CHILD;
    return t;
}

BOOL CPTZControlDlg::CreatePanel(CWnd* parent)
{
    return CreateIndirect(PtzPanelTemplate(), parent);
}

void CPTZControlDlg::SetWorkspace(IPtzWorkspace* workspace)
{
    // May be null: Grid() and SelectedHandle() then return null, and the requests and mode
    // switches that start from them do nothing.
    m_pWorkspace = workspace;
}

// ---- creation

BOOL CPTZControlDlg::OnInitDialog()
{
    // The order matters: the skins must be loaded before the region is cut from their background
    // image and before the hold buttons are bound, and all page controls must exist before
    // ShowPage looks them up by id.
    CDialog::OnInitDialog();
    CreateEditors();
    const QString folder = GetAppDirectory() + QStringLiteral("Interface");
    m_skinWork.Load(this, QStringLiteral("\\Manage_Ptz_config.ini"), folder);
    m_skinFull.Load(this, QStringLiteral("\\Ptz_config.ini"), folder);
    m_skinWork.ApplyMainWindowSize();
    ApplyRegion();
    // Both skins carry the same button ids, so each holder is asked separately; a lookup through
    // the dialog by id could reach only one of the two buttons.
    for (CPTZControlBackBmp* holder : {&m_skinWork, &m_skinFull})
        for (const PtzButtonDef& def : PtzButtonTable())
            if (CPtzButton* button = holder->PtzButton(def.id))
                button->SetOwnerAndCode(this, def.code);
    CreateTableControls();
    CreateDirectory(PtzFolder());
    // The member starts at 0 and ShowPage returns early when the page is unchanged. Without -1
    // here the first call would do nothing and the controls of all pages would stay on top of each
    // other.
    m_nPage = -1;
    ShowPage(0);
    // Nothing is selected yet; the methods that follow the selection enable the controls once a
    // PTZ channel is found.
    EnableControls(FALSE);
    return TRUE;
}

void CPTZControlDlg::CreateTableControls()
{
    CClientDC dc(this);
    // The row number picks the table row, the caption and the member alike, so TextButton can
    // later find a button from its id alone.
    for (int row = 0; row < 10; ++row) {
        const QString caption = TranslateText(QLatin1String(kTextCaptions[row]));
        CreateSkinButtonFromRow(m_table, row, this, &dc, &m_btnText[row], &caption, kWhite);
    }
    // Editable drop-downs: the operator may also type a number.
    CreateSkinComboFromRow(m_table, 10, &m_cbxPreset, &dc, this, 0x54310242);
    CreateSkinComboFromRow(m_table, 11, &m_cbxCruise, &dc, this, 0x54310242);
    for (CSkinCbx* combo : {&m_cbxPreset, &m_cbxCruise})
        combo->m_crText = kPanelText;
}

void CPTZControlDlg::ApplyRegion()
{
    // The window takes the outline of the current layout's background image, with 0xFF00FF as the
    // mask colour. If no region can be built, the window keeps the shape it had.
    CPTZControlBackBmp& holder = Holder(m_nLayoutMode);
    if (BuildMaskRegion(holder.BackImageUp(), &holder, 0xFF00FF, &m_region))
        SetWindowRgn(&m_region, TRUE);
}

CxSkinButton& CPTZControlDlg::TextButton(UINT id)
{
    // The subtraction is unsigned, so an id below IDC_PTZ_GOTO wraps to a huge number and the
    // limit of 9 catches it together with ids that are too large. Id 1427 gives index 2; an id
    // outside the range gives the last button, never an index beyond the array.
    return m_btnText[std::min<UINT>(id - IDC_PTZ_GOTO, 9)];
}

// ---- layout and pages

void CPTZControlDlg::LayoutControls()
{
    // May be called before the window exists; the layout mode is then only remembered.
    if (!GetSafeHwnd())
        return;
    // Ordered as the table rows, because the loop below uses one index for both the control and
    // its row.
    CWnd* controls[12] = {};
    for (int i = 0; i < 10; ++i)
        controls[i] = &m_btnText[i];
    controls[10] = &m_cbxPreset;
    controls[11] = &m_cbxCruise;
    for (int i = 0; i < 12; ++i) {
        if (!controls[i]->GetSafeHwnd())
            continue;
        CRect rect = PtzTableRect(m_table.rows[std::size_t(i)], m_nLayoutMode);
        if (i >= 10)
            rect.bottom = rect.top + 19;  // the face; the list drops below it
        controls[i]->MoveWindow(&rect, TRUE);
    }
    // Moving the controls does not change the page, so ShowPage would return early. Resetting
    // m_nPage forces it to mark the page button and set visibility again; a panel that had no page
    // gets page 0.
    const int page = m_nPage;
    m_nPage = -1;
    ShowPage(page < 0 ? 0 : page);
}

void CPTZControlDlg::SetLayoutMode(int nMode)
{
    if (nMode == m_nLayoutMode)
        return;
    // Every value other than 1 becomes 0, so 1 - m_nLayoutMode in OnPaint names the other holder.
    m_nLayoutMode = nMode == 1 ? 1 : 0;
    // The region and the table controls change at once, but the two holders' controls are swapped
    // in OnPaint, so the Invalidate below is part of the switch and not just a redraw.
    ApplyRegion();
    LayoutControls();
    Invalidate(TRUE);
}

void CPTZControlDlg::ShowPage(int page)
{
    // An unchanged or out-of-range page is ignored. Callers that need the work redone set m_nPage
    // to -1 first.
    if (page == m_nPage || page < 0 || page >= kPtzPages)
        return;
    m_nPage = page;
    // Both holders are marked, also the hidden one, so a later layout switch shows the right page
    // button without extra work.
    for (CPTZControlBackBmp* holder : {&m_skinWork, &m_skinFull})
        for (int i = 0; i < kPtzPages; ++i) {
            CxSkinButton& button = holder->m_btnPages[i];
            button.m_crCaption = i == page ? kPageBlue : kWhite;
            button.SetPressedLook(i == page);
        }
    // All table controls are hidden before the page's own are shown, since controls of different
    // pages occupy the same rectangles.
    for (UINT id : PtzTableControls())
        if (CWnd* control = GetDlgItem(int(id)))
            control->ShowWindow(SW_HIDE);
    for (UINT id : PtzPageControls(page))
        if (CWnd* control = GetDlgItem(int(id)))
            control->ShowWindow(SW_SHOW);
}

void CPTZControlDlg::EnableControls(BOOL bEnable)
{
    // The flag keeps the last requested state for ControlsEnabled(). The walk covers the panel's
    // child windows, so the controls of both layouts change together, whichever is visible.
    m_bControlsEnabled = bEnable;
    for (CWnd* child : GetChildWindows()) {
        const UINT id = UINT(child->GetDlgCtrlID());
        if (FollowsSelection(id) && child->GetSafeHwnd())
            child->EnableWindow(bEnable);
    }
}

// ---- painting and window messages

void CPTZControlDlg::OnPaint()
{
    CPaintDC dc(this);
    // The visible set of controls is settled here on each paint, so a change of m_nLayoutMode
    // takes effect with the next WM_PAINT.
    Holder(m_nLayoutMode).ShowControls(SW_SHOW);
    Holder(1 - m_nLayoutMode).ShowControls(SW_HIDE);
    Holder(m_nLayoutMode).PaintBackground(&dc);
}

BOOL CPTZControlDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Reports the background as erased, because OnPaint draws it from the skin; a separate erase
    // would only cause flicker.
    return TRUE;
}

void CPTZControlDlg::OnMove(int /*x*/, int /*y*/)
{
    Invalidate(FALSE);
}

void CPTZControlDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // In full screen the panel can be dragged by its surface: a press reported on the caption
    // makes Windows start its own move loop. Non-client messages carry screen coordinates, hence
    // the conversion.
    if (m_pWorkspace && m_pWorkspace->IsFullScreen()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CPTZControlDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        return;
    // A button held down while the panel disappears may never see its release, so repeating is
    // stopped in both holders.
    for (CPTZControlBackBmp* holder : {&m_skinWork, &m_skinFull}) {
        for (CPtzButton& b : holder->m_btnDirections)
            b.StopRepeat();
        for (CPtzButton& b : holder->m_btnLens)
            b.StopRepeat();
    }
    // Hidden by any way: the tool bar resumes its cycling (and switches the modes off).
    if (m_pWorkspace && m_pWorkspace->BottomToolWindow())
        ::SendMessage(m_pWorkspace->BottomToolWindow(), WM_BAR_RESUME_CYCLE, WPARAM(GetSafeHwnd()), 0);
}

void CPTZControlDlg::OnClose()
{
    // Closing only hides the panel, so its state survives; hiding it also leads to the clean-up in
    // OnShowWindow.
    ShowWindow(SW_HIDE);
}

void CPTZControlDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The panel's own timers get the id first; an id they do not know goes on to the base class.
    if (!m_timers.OnTimer(UINT(nIDEvent)))
        CDialog::OnTimer(nIDEvent);
}

HBRUSH CPTZControlDlg::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
{
    return m_ctlColor.Apply(pDC);
}

LRESULT CPTZControlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SKINSLIDER_POS) {
        // The low word is the position and the high word tells the kind of report. Only 0, the
        // release, is taken over; other reports are swallowed, so the speed does not follow a drag
        // in progress.
        if (HIWORD(DWORD(lParam)) == 0)
            OnSliderReleased(wParam, LOWORD(DWORD(lParam)));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPTZControlDlg::OnSliderReleased(WPARAM /*slider*/, int value)
{
    // Both sliders, the reporting one too, so they never hold two speeds; a slider whose
    // thumb is being dragged keeps its position (SetPos ignores it then).
    for (CSkinSlider* s : {&m_skinWork.m_slider, &m_skinFull.m_slider})
        if (s->GetSafeHwnd())
            s->SetPos(std::clamp(value, s->m_nMin, s->m_nMax));
}

int CPTZControlDlg::CurrentSpeed()
{
    // The workspace slider answers for both layouts, since OnSliderReleased copies each released
    // position to both. The clamp keeps the result within the speed range whatever the slider
    // holds.
    return std::clamp(m_skinWork.m_slider.GetPos(), kPtzSpeedMin, kPtzSpeedMax);
}

BOOL CPTZControlDlg::PreTranslateMessage(MSG* pMsg)
{
    // This runs for each message that passes through the panel's translation, not only for keys
    // and clicks.
    if (m_pWorkspace)
        m_pWorkspace->HideRightToolStrip();
    // Both keys are consumed, since dialog handling would otherwise turn them into Cancel and OK
    // commands. In the workspace layout Escape is first passed on to the active view.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        if (pMsg->wParam == VK_ESCAPE && m_nLayoutMode == 0 && m_pWorkspace && m_pWorkspace->ActiveViewWindow())
            ::SendMessage(m_pWorkspace->ActiveViewWindow(), WM_VIEW_ESCAPE, 0, 0);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPTZControlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The combo boxes are handled before the BN_CLICKED test because their notifications use other
    // codes. The preset box needs no reaction: its selection matters when "Move to" is pressed.
    if (id == IDC_PTZ_CRUISE_COMBO) {
        if (code == CBN_SELCHANGE)
            OnCruiseSelChange();
        return TRUE;
    }
    if (id == IDC_PTZ_PRESET_COMBO)
        return TRUE;
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PTZ_SIMULATE: ToggleSimulateMode(); break;
    case IDC_PTZ_SIT: ToggleSitMode(); break;
    case IDC_PTZ_PAGE_POINT: ShowPage(0); break;
    case IDC_PTZ_PAGE_LOOP: ShowPage(1); break;
    case IDC_PTZ_PAGE_OTHER: ShowPage(2); break;
    case IDC_PTZ_GOTO: OnGotoPreset(); break;
    case IDC_PTZ_PRESET_SET:
        if (m_pSetPreset)
            m_pSetPreset->OpenEditor();
        break;
    case IDC_PTZ_CRUISE_RUN: OnCruiseRunButton(); break;
    case IDC_PTZ_CRUISE_SET: OpenCruiseEditor(); break;
    case IDC_PTZ_LIGHT_ON:
    case IDC_PTZ_LIGHT_OFF:
    case IDC_PTZ_AUX1_ON:
    case IDC_PTZ_AUX1_OFF:
    case IDC_PTZ_AUX2_ON:
    case IDC_PTZ_AUX2_OFF: SendAuxSwitch(id); break;
    case IDC_PTZ_SIZE_TOGGLE: {
        // GetWindowRect gives screen coordinates while MoveWindow on a child expects the parent's,
        // hence the conversion. The height toggles around 330: the initial 500 goes to 330, then
        // 330 to 630, then 630 back to 330.
        CRect rect;
        GetWindowRect(&rect);
        if (GetParent() && (GetStyle() & WS_CHILD))
            GetParent()->ScreenToClient(&rect);
        MoveWindow(rect.left, rect.top, kPtzPanelWidth - 5, rect.Height() > 330 ? 330 : 630, TRUE);
        break;
    }
    case IDC_PTZ_SWITCH:
        if (m_pWorkspace && m_pWorkspace->BottomToolWindow())
            ::SendMessage(m_pWorkspace->BottomToolWindow(), WM_BAR_RESUME_CYCLE, WPARAM(GetSafeHwnd()), 0);
        ShowWindow(SW_HIDE);
        break;
    default: return CDialog::OnCommand(wParam, lParam);
    }
    return TRUE;
}

// ---- the selected window

CVideowindowctrl1* CPTZControlDlg::Grid()
{
    return m_pWorkspace ? m_pWorkspace->VideoGrid() : nullptr;
}

HWND CPTZControlDlg::SelectedHandle()
{
    CVideowindowctrl1* grid = Grid();
    const int selected = m_pWorkspace ? m_pWorkspace->SelectedWindow() : -1;
    // Null stands for no workspace, no grid or no selection alike. A non-null handle therefore
    // proves that m_pWorkspace is set, which SelectedWindowHasVideo relies on.
    return grid && selected >= 0 ? HWND(grid->GetWindowHwnd(selected)) : 0;
}

BOOL CPTZControlDlg::SelectedWindowHasVideo()
{
    const HWND handle = SelectedHandle();
    return handle && m_pWorkspace->WindowHasVideo(handle) ? TRUE : FALSE;
}

BOOL CPTZControlDlg::GetSelectedChannel(QByteArray* deviceId, int* channel)
{
    const HWND handle = SelectedHandle();
    CAppContext* context = PeekAppContext();
    if (!handle || !context || !context->OrganizationStore())
        return FALSE;
    // The store's lookup returns 0 on success. An empty id, one of 32 bytes or more, or a negative
    // channel number counts as no channel. Either output pointer may be null, and on failure
    // neither target is written.
    tagWindowChannelInfo entry {};
    if (context->OrganizationStore()->GetActiveWindowChannel(handle, &entry) != 0)
        return FALSE;
    const QByteArray id = FieldBytes(entry.szDeviceId, sizeof entry.szDeviceId);
    if (id.isEmpty() || id.size() >= 32 || entry.nChannel < 0)
        return FALSE;
    if (deviceId)
        *deviceId = id;
    if (channel)
        *channel = entry.nChannel;
    return TRUE;
}

PtzSelection CPTZControlDlg::QuerySelectedKey()
{
    PtzSelection selection;
    // The checks go from the outside in: Grid() must come first because it proves m_pWorkspace
    // non-null for the next one. If the channel lookup itself fails, the status keeps its initial
    // -1.
    if (!Grid())
        selection.status = -11;
    else if (m_pWorkspace->SelectedWindow() < 0)
        selection.status = -22;
    else if (!SelectedWindowHasVideo())
        selection.status = -10;
    else {
        QByteArray id;
        int channel = 0;
        if (GetSelectedChannel(&id, &channel)) {
            selection.status = 0;
            selection.key = MakeChannelKey(AnsiToWide(id), channel);
        }
    }
    return selection;
}

std::optional<MyChannelDeviceIDIndex> CPTZControlDlg::CurrentChannelKey() const
{
    // m_currentKey is not cleared when the panel stops showing a channel, so it is valid only
    // while m_shown says Channel.
    if (m_shown != Shown::Channel)
        return std::nullopt;
    return m_currentKey;
}

BOOL CPTZControlDlg::IsPtzWindow(HWND hWnd)
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!hWnd || !store)
        return FALSE;
    // The lock is held to the end, because the device and channel pointers lead into the store's
    // data and are read after the lookups.
    CSingleLock lock(&store->Lock(), TRUE);
    tagWindowChannelInfo entry {};
    if (store->GetActiveWindowChannel(hWnd, &entry) != 0 || entry.szDeviceId[0] == 0)
        return FALSE;
    CFLDevice* device = store->FindDeviceById(entry.szDeviceId);
    if (!device)
        return FALSE;
    // A missing channel is not rejected here: channelFound keeps its default and AcceptsPtz
    // decides on the device facts alone. A missing device, in contrast, ends the check with FALSE.
    PtzChannelFacts facts;
    facts.deviceType = FieldBytes(device->m_szType, sizeof device->m_szType);
    facts.ptzRight = device->m_rights.Value(4);
    if (CFLChannel* channel = store->FindDeviceChannel(device, entry.nChannel)) {
        facts.channelFound = true;
        facts.channelRight = device->m_rights.NumberByte(3, entry.nChannel);
        facts.cameraKind = FieldBytes(channel->m_szKind, sizeof channel->m_szKind);
    }
    return AcceptsPtz(facts) ? TRUE : FALSE;
}

BOOL CPTZControlDlg::IsSelectedWindowPtz()
{
    const HWND handle = SelectedHandle();
    return handle ? IsPtzWindow(handle) : FALSE;
}

// ---- requests

void CPTZControlDlg::SendPtzRequest(UINT code, int operation, INT64 value1, INT64 value2, const QString& text2)
{
    // All camera requests pass through here and go to the channel of the window selected at this
    // moment. Without a logic module or a readable channel the request is dropped silently, so
    // callers need not check first.
    CAppContext* context = PeekAppContext();
    QByteArray id;
    int channel = 0;
    if (!context || !context->LogicMdl() || !GetSelectedChannel(&id, &channel))
        return;
    const LogicCommand cmd = BuildPtzCommand(code, operation, channel, value1, value2, id.constData(), text2);
    context->SendLogicCommand(&cmd);
}

void CPTZControlDlg::SendPtzMove(int nDirection, int nSpeed)
{
    if (!SelectedWindowHasVideo())
        return;
    // Code 11 is no camera movement: it switches simulated PTZ in the grid, with nSpeed as the
    // on/off value, and sends no request. ToggleSimulateMode calls it with (11, 1) for on and (11,
    // 0) for off.
    if (nDirection == 11) {
        const int selected = m_pWorkspace->SelectedWindow();
        Grid()->SetSimulateMode(selected, short(nSpeed));
        if (nSpeed == 1)
            Grid()->SetSpeedSteps(short(kPtzSpeedMax));
        return;
    }
    SendPtzRequest(LogicReq::PtzMove, nDirection, nSpeed, 0);
}

void CPTZControlDlg::SendLensCommand(int nButtonCode, int nSubOperation, int nSpeed)
{
    // The button code only selects the kind of lens function, sent as the first value; the
    // sub-operation travels as the request's operation and the speed as the second value.
    SendPtzRequest(LogicReq::PtzLens, nSubOperation, LensOfCode(nButtonCode).kind, nSpeed);
}

void CPTZControlDlg::SendPtz3DPosition(int nXOffset, int nYOffset, int nRatio)
{
    // A box in a window without area (hidden beyond the division) has no place to go to.
    CRect client;
    CWnd* window = CWnd::FromHandle(SelectedHandle());
    if (!window)
        return;
    window->GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    SendPtzRequest(LogicReq::PtzPosition3D, nRatio, nXOffset, nYOffset);
}

void CPTZControlDlg::SendAuxSwitch(UINT id)
{
    // Relies on the six ids being consecutive, with each "on" id just before its "off" id.
    // IDC_PTZ_AUX1_OFF (1432) gives index 3, so on is 0 and output is 1, and the request carries
    // the values 4 and 1.
    const int index = int(id - IDC_PTZ_LIGHT_ON);  // 0..5: light on, off, AUX1 on, off, AUX2 on, off
    const int on = index % 2 == 0 ? 1 : 0;
    const int output = index / 2;                  // 0 light, 1 AUX1, 2 AUX2
    SendPtzRequest(LogicReq::PtzAux, on, output == 0 ? 1 : 4, output);
}

// ---- simulated PTZ and 3D positioning

void CPTZControlDlg::SetModeButtons()
{
    for (CPTZControlBackBmp* holder : {&m_skinWork, &m_skinFull}) {
        holder->m_btnSimulate.SetPressedLook(m_bSimulate);
        holder->m_btnSit.SetPressedLook(m_bSit);
    }
}

void CPTZControlDlg::ToggleSimulateMode()
{
    CVideowindowctrl1* grid = Grid();
    const int selected = m_pWorkspace ? m_pWorkspace->SelectedWindow() : -1;
    if (!grid || selected < 0)
        return;
    // The two modes exclude each other in a window, so positioning is switched off in the grid
    // before simulation is toggled. SetModeButtons then redraws both buttons from the flags.
    if (grid->GetSitMode(selected)) {
        grid->SetSitMode(selected, 0);
        m_bSit = FALSE;
    }
    m_bSimulate = !m_bSimulate;
    SetModeButtons();
    SendPtzMove(11, m_bSimulate ? 1 : 0);
    // The click moved the focus to the panel; it goes back to the workspace window.
    if (CWnd* workspace = m_pWorkspace->WorkspaceWindow(); workspace && workspace->GetSafeHwnd())
        workspace->SetFocus();
}

void CPTZControlDlg::ToggleSitMode()
{
    CVideowindowctrl1* grid = Grid();
    const int selected = m_pWorkspace ? m_pWorkspace->SelectedWindow() : -1;
    if (!grid || selected < 0)
        return;
    // The counterpart of ToggleSimulateMode: simulation is switched off first, so the window never
    // keeps both modes.
    if (grid->GetSimulateMode(selected)) {
        grid->SetSimulateMode(selected, 0);
        m_bSimulate = FALSE;
    }
    m_bSit = !m_bSit;
    SetModeButtons();
    if (SelectedWindowHasVideo())
        grid->SetSitMode(selected, short(m_bSit ? 1 : 0));
}

void CPTZControlDlg::ReadModes()
{
    CVideowindowctrl1* grid = Grid();
    const int selected = m_pWorkspace ? m_pWorkspace->SelectedWindow() : -1;
    // The grid holds the modes for each window, while the two flags only mirror the selected one.
    // They must be read again whenever the selection changes; without a grid or a selection both
    // become FALSE.
    m_bSimulate = grid && selected >= 0 && grid->GetSimulateMode(selected) ? TRUE : FALSE;
    m_bSit = grid && selected >= 0 && grid->GetSitMode(selected) ? TRUE : FALSE;
    SetModeButtons();
}

void CPTZControlDlg::WindowModesOff(int index)
{
    CVideowindowctrl1* grid = Grid();
    if (!grid)
        return;
    // A negative index means the selected window, which may itself be negative when none is
    // selected, hence the second test. Only the grid changes here; callers refresh the flags and
    // buttons themselves.
    if (index < 0)
        index = m_pWorkspace->SelectedWindow();
    if (index < 0)
        return;
    if (grid->GetSimulateMode(index))
        grid->SetSimulateMode(index, 0);
    if (grid->GetSitMode(index))
        grid->SetSitMode(index, 0);
}

void CPTZControlDlg::ResetWindowModes()
{
    // The selection is followed first, which also stops the cruise of a channel just left. The
    // modes are read once more at the end, because the loop clears what OnWindowSelected had read.
    OnWindowSelected(TRUE);
    for (int i = 0; i < 36; ++i)
        WindowModesOff(i);
    ReadModes();
}

void CPTZControlDlg::ClearModesAndButtons()
{
    // Resets only what the panel displays. The modes stored in the grid and the cruises in
    // m_running stay as they are.
    m_bSimulate = FALSE;
    m_bSit = FALSE;
    SetModeButtons();
    SetCruiseButton(FALSE);
}

// ---- following the selection

void CPTZControlDlg::SetCruiseButton(BOOL running)
{
    // The flag is set even when the button has no window yet, so the state is not lost.
    m_bCruiseRunning = running;
    CxSkinButton& button = TextButton(IDC_PTZ_CRUISE_RUN);
    if (!button.GetSafeHwnd())
        return;
    button.SetButtonText(TranslateText(running ? QStringLiteral("Stop") : QStringLiteral("Start")));
    button.SetPressedLook(running);
}

void CPTZControlDlg::ResetPanel()
{
    // m_currentKey stays, but Shown::None makes it void. If the same channel is selected again,
    // OnWindowSelected then treats it as new and loads its presets afresh.
    ClearModesAndButtons();
    m_cbxPreset.SetCurSel(-1);
    m_cbxCruise.SetCurSel(-1);
    EnableControls(FALSE);
    ClearPresetViews();
    m_shown = Shown::None;
}

void CPTZControlDlg::ShowCruisesOf(const MyChannelDeviceIDIndex& key)
{
    // Held across test and use, so the set cannot disappear in between. A set already in memory
    // wins over the file; the file is read only for a channel without one.
    CSingleLock lock(&m_csCruise, TRUE);
    if (m_cruiseSets.count(key))
        RefreshCruiseCombo();
    else
        ReadPtzCruiseFile();
}

void CPTZControlDlg::OnWindowSelected(BOOL bStopPreviousCruise)
{
    // Brings the panel in line with the new selection. A window without a PTZ channel resets the
    // panel; otherwise modes, cruise button and enabled state are refreshed first, and presets and
    // cruises are loaded only if the channel differs from the one shown.
    CSingleLock lock(&m_csSelection, TRUE);
    if (m_pSetPreset && m_pSetPreset->GetSafeHwnd() && m_pSetPreset->IsWindowVisible())
        m_pSetPreset->ShowWindow(SW_HIDE);
    const PtzSelection selection = QuerySelectedKey();
    if (!selection.ok() || !IsPtzWindow(SelectedHandle())) {
        ResetPanel();
        return;
    }
    ReadModes();
    SetCruiseButton(IsCruiseRunning(selection.key));
    EnableControls(TRUE);
    Invalidate(FALSE);
    // Another window with the same channel ends here: the presets in memory are still right, and a
    // cruise on that channel must go on.
    if (m_shown == Shown::Channel && selection.key == m_currentKey)
        return;
    // Saved before the members are overwritten, since the old key is still needed to stop the
    // cruise of the channel being left.
    const bool previousShown = m_shown == Shown::Channel;
    const MyChannelDeviceIDIndex previous = m_currentKey;
    EmptyPresetEditorList();
    m_currentKey = selection.key;
    m_shown = Shown::Channel;
    ReadPtzPresetFile();
    if (bStopPreviousCruise && previousShown)
        StopChannelCruise(previous);
    // Set once more after the previous channel's cruise was stopped, so the button ends up with
    // the state of the new channel.
    SetCruiseButton(IsCruiseRunning(selection.key));
    // A hidden panel that already showed a channel skips the cruise list; RefreshForSelection
    // loads it when called.
    if (!previousShown || IsWindowVisible())
        ShowCruisesOf(selection.key);
}

void CPTZControlDlg::RefreshForSelection()
{
    if (!m_pWorkspace || m_pWorkspace->SelectedWindow() < 0)
        return;
    // Unlike OnWindowSelected, this reloads the presets even for an unchanged channel and stops no
    // cruise. A window that has video but no PTZ channel also loses its modes in the grid.
    if (!SelectedWindowHasVideo() || !IsPtzWindow(SelectedHandle())) {
        if (SelectedWindowHasVideo())
            WindowModesOff(-1);
        EnableControls(FALSE);
        ClearModesAndButtons();
        return;
    }
    const PtzSelection selection = QuerySelectedKey();
    if (!selection.ok())
        return;
    EnableControls(TRUE);
    ReadModes();
    SetCruiseButton(IsCruiseRunning(selection.key));
    Invalidate(FALSE);
    m_currentKey = selection.key;
    m_shown = Shown::Channel;
    ReadPtzPresetFile();
    ShowCruisesOf(selection.key);
}

void CPTZControlDlg::UpdateSelectedChannel()
{
    CSingleLock lock(&m_csSelection, TRUE);
    if (m_pSetPreset && m_pSetPreset->GetSafeHwnd() && m_pSetPreset->IsWindowVisible())
        m_pSetPreset->ShowWindow(SW_HIDE);
    const PtzSelection selection = QuerySelectedKey();
    // No readable channel resets the panel completely, while a readable channel without PTZ is
    // remembered as NotPtz below and also ends the cruise of the channel shown before.
    if (!selection.ok()) {
        ResetPanel();
        return;
    }
    if (!IsPtzWindow(SelectedHandle())) {
        EnableControls(FALSE);
        ClearModesAndButtons();
        ClearPresetViews();
        // Must come before m_shown changes, as only the old state tells whether m_currentKey names
        // a channel.
        if (m_shown == Shown::Channel)
            StopChannelCruise(m_currentKey);
        m_shown = Shown::NotPtz;
        return;
    }
    ReadModes();
    SetCruiseButton(IsCruiseRunning(selection.key));
    m_currentKey = selection.key;
    m_shown = Shown::Channel;
    ReadPtzPresetFile();
    // Read from the file even when a set is in memory, unlike in ShowCruisesOf.
    ReadPtzCruiseFile();
    EnableControls(TRUE);
}

// ---- windows that close

void CPTZControlDlg::OnWindowStreamsStopping(HWND hWnd)
{
    // Only the selected window matters to the panel; streams ending elsewhere are ignored.
    if (!hWnd || hWnd != SelectedHandle())
        return;
    if (m_pSetPreset && m_pSetPreset->GetSafeHwnd())
        m_pSetPreset->ShowWindow(SW_HIDE);
    // Works only while the window still has video, because QuerySelectedKey gives no key without
    // it. So this must be called before the streams are gone.
    if (SelectedWindowHasVideo()) {
        WindowModesOff(-1);
        const PtzSelection selection = QuerySelectedKey();
        if (selection.ok() && IsCruiseRunning(selection.key))
            StopChannelCruise(selection.key);
    }
    m_bSimulate = m_bSit = FALSE;
    SetModeButtons();
    EnableControls(FALSE);
}

void CPTZControlDlg::OnSelectedWindowClosing()
{
    if (!SelectedWindowHasVideo())
        return;
    if (IsSelectedWindowPtz())
        WindowModesOff(-1);
    // The key is taken while the video is still there; after the window has closed, the cruise
    // could no longer be found through the selection.
    const PtzSelection selection = QuerySelectedKey();
    if (selection.ok())
        StopChannelCruise(selection.key);
    m_bSimulate = m_bSit = FALSE;
    SetModeButtons();
    EnableControls(FALSE);
}

void CPTZControlDlg::OnAllWindowsClosing()
{
    // The buttons and the preset editor are reset only when the panel is visible; the modes and
    // cruises below are ended in either case.
    if (IsWindowVisible()) {
        ClearModesAndButtons();
        EnableControls(FALSE);
        if (m_pSetPreset && m_pSetPreset->GetSafeHwnd())
            m_pSetPreset->ShowWindow(SW_HIDE);
    }
    if (CVideowindowctrl1* grid = Grid())
        for (int i = 0; i < 36; ++i) {
            const HWND handle = HWND(grid->GetWindowHwnd(i));
            if (handle && m_pWorkspace->WindowHasVideo(handle) && IsPtzWindow(handle))
                WindowModesOff(i);
        }
    CSingleLock lock(&m_csCruise, TRUE);
    // The loop needs StopCruiseEntry to remove the entry from m_running, or it would not end.
    // begin() is fetched anew each round because erasing invalidates the old iterator.
    while (!m_running.empty())
        StopCruiseEntry(m_running.begin());
    SetCruiseButton(FALSE);
}

void CPTZControlDlg::EndChannelPtz(const char* pszDeviceId, int nNumber)
{
    // A null id is treated as an empty one. The cruise is found by channel key, so it ends whether
    // or not that channel is selected.
    StopChannelCruise(MakeChannelKey(AnsiToWide(pszDeviceId ? pszDeviceId : ""), nNumber));
    // The modes go off in the grid windows whose video ended.
    if (CVideowindowctrl1* grid = Grid())
        for (int i = 0; i < 36; ++i) {
            const HWND handle = HWND(grid->GetWindowHwnd(i));
            if (handle && !m_pWorkspace->WindowHasVideo(handle))
                WindowModesOff(i);
        }
}
