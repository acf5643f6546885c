/*
 * Runs the small floating bar that acts on the selected video window. OnCreate loads the skin,
 * cuts the window to its shape and starts a one-second timer; each tick invalidates the figure's
 * rectangle, and OnPaint then asks SelectedWindowRate for a fresh value and draws it. Button
 * clicks arrive in OnCommand and go to the workspace, which is looked up anew each time and may be
 * null. Talk and record looks are pushed in from outside through SetState.
 */
#include "live/WindowToolBarDlg.h"

#include "core/AppContext.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Paths.h"
#include "skin/SkinLayout.h"

namespace {

constexpr UINT_PTR kRateTimer = 1;
// COLORREF keeps red in the low byte, so this is red 0x15, green 0xA7, blue 0xFC: a light blue.
constexpr COLORREF kRateColour = 0xFCA715;

DlgTemplate ToolBarTemplate()
{
    DlgTemplate t;
    t.id = IDD_WINDOW_TOOLBAR;
    t.rect = CRect(0, 0, kWindowToolBarWidth, kWindowToolBarHeight);
    t.style = WS_POPUP;
    // Layered, with pure green as the colour key; the layer has no colour keys, so the skin
    // simply never paints that colour.
    t.exStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED;
    return t;
}

CManageDlg* Workspace()
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pManageDlg : nullptr;
}

}  // namespace

QString RateFigureText(int bytesPerSecond)
{
    if (bytesPerSecond < 0)
        return QString();
    // Widened before the multiplication, as an int would overflow above 268435455 bytes. The
    // integer division drops the fraction: 1000 * 8 / 1024 gives 7, and 100 bytes give 0, shown as
    // "0.00".
    const long long kilobits = static_cast<long long>(bytesPerSecond) * 8 / 1024;
    return QString::asprintf("%.2f", double(kilobits));
}

int WindowToolBarTalkState(bool deviceCanTalk, int talkState, bool talkWithThisDevice)
{
    if (!deviceCanTalk || talkState == 1)
        return -1;
    if (talkState <= 0)
        return 0;
    // A talk with another device leaves the button enabled but not pressed.
    return talkWithThisDevice ? 1 : 0;
}

void CWindowToolBarBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    // The rows hold references, so b.button in the loop is the member button itself and not a
    // copy.
    const struct {
        const char* key;
        CxSkinButton& button;
        UINT id;
    } buttons[] = {
        {"Record", m_btnRecord, ID_WTB_RECORD}, {"Pic", m_btnPic, ID_WTB_PIC},      {"Color", m_btnColor, ID_WTB_COLOR},
        {"Talk", m_btnTalk, ID_WTB_TALK},       {"Pb", m_btnPlayback, ID_WTB_PLAYBACK},
    };
    for (const auto& b : buttons)
        CreateSkinButton(QLatin1String(b.key), kMainButtons, file, b.button, b.id);
}

CWindowToolBarDlg::CWindowToolBarDlg() : CDialog(ToolBarTemplate())
{
}

CWindowToolBarDlg::~CWindowToolBarDlg() = default;

BOOL CWindowToolBarDlg::Create(CWnd* pParent)
{
    return CreateIndirect(ToolBarTemplate(), pParent);
}

int CWindowToolBarDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The skin comes first: the window region is built from its background image, with magenta as
    // the mask colour.
    m_skin.Load(this, QStringLiteral("\\ToolBar_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    SetTimer(kRateTimer, 1000);
    return 0;
}

void CWindowToolBarDlg::OnDestroy()
{
    KillTimer(kRateTimer);
    CDialog::OnDestroy();
}

void CWindowToolBarDlg::SetState(int nTalkState, BOOL bRecording)
{
    CxSkinButton& record = m_skin.m_btnRecord;
    CxSkinButton& talk = m_skin.m_btnTalk;
    // Before the buttons have windows the state is dropped, not kept for later.
    if (!record.GetSafeHwnd() || !talk.GetSafeHwnd())
        return;
    record.m_bPressedLook = bRecording ? TRUE : FALSE;
    talk.m_bPressedLook = nTalkState == 1 ? TRUE : FALSE;
    talk.EnableWindow(nTalkState == -1 ? FALSE : TRUE);
    record.Invalidate(FALSE);
    talk.Invalidate(FALSE);
}

// A known id returns TRUE even without a workspace, so the base class does not see it.
BOOL CWindowToolBarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CManageDlg* workspace = Workspace();
    switch (LOWORD(wParam)) {
    case ID_WTB_RECORD:
        if (workspace)
            workspace->OnRecord();
        return TRUE;
    case ID_WTB_PIC:
        if (workspace)
            workspace->OnCatchPic();
        return TRUE;
    case ID_WTB_COLOR:
        if (workspace)
            workspace->OnColor();
        return TRUE;
    case ID_WTB_TALK:
        if (workspace)
            workspace->OnStartVoiceTalk();
        return TRUE;
    case ID_WTB_PLAYBACK:
        if (workspace)
            workspace->OnSendToPlayback();
        return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CWindowToolBarDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are swallowed here, before dialog key handling could treat them as OK or
    // Cancel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CWindowToolBarDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

int CWindowToolBarDlg::SelectedWindowRate()
{
    CManageDlg* workspace = Workspace();
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!workspace || !store || !logic)
        return -1;
    // Preset so that a lookup that fills nothing in ends as no channel.
    char deviceId[512] = {};
    int channel = -1;
    workspace->GetWindowChannel(workspace->m_nSelWindow, deviceId, &channel);
    if (channel < 0)
        return -1;
    CFLDevice* device = store->FindDeviceById(deviceId);
    if (!device)
        return -1;
    if (device->IsIpc())
        channel = 0;
    else if (!store->FindDeviceChannel(device, channel))
        return -1;
    // The call's result is not checked; a rate left at -1 becomes an empty figure and nothing is
    // drawn.
    int rate = -1;
    logic->GetChannelByteRate(deviceId, channel, 1, &rate);
    return rate;
}

void CWindowToolBarDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
    const QString figure = RateFigureText(SelectedWindowRate());
    if (figure.isEmpty())
        return;
    // Height 15; the installed face stands in for the Windows one and is wider, so a figure
    // that would pass its rectangle takes a smaller height.
    const auto rateFont = [](CFont& font, int height) {
        font.CreateFont(height, 0, 0, 0, FW_THIN, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("MS Shell Dlg"));
    };
    int height = 15;
    // Heights 15 down to 10 are measured against the 44 pixels of the rectangle; if none fits, 9
    // is used unmeasured.
    for (; height > 9; --height) {
        CFont probe;
        rateFont(probe, height);
        CFont* previous = dc.SelectObject(&probe);
        const int width = dc.GetTextExtent(figure).cx;
        // The probe must leave the DC before it is destroyed at the end of the pass.
        dc.SelectObject(previous);
        if (width <= kRateFigureRect.Width())
            break;
    }
    CFont font;
    rateFont(font, height);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kRateColour);
    CRect rc = kRateFigureRect;
    dc.DrawText(figure, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
}

BOOL CWindowToolBarDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the background itself, so erasing first would only flicker.
    return TRUE;
}

void CWindowToolBarDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRateTimer)
        InvalidateRect(&kRateFigureRect, FALSE);
    CDialog::OnTimer(nIDEvent);
}
