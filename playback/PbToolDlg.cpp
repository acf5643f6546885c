/*
 * Runs a strip of playback buttons that holds no playback state of its own. OnCreate builds the
 * buttons from the skin table, and OnCommand turns each click into a call on the page that Page()
 * finds. Painting goes the other way: OnPaint asks the page for its status line and the current
 * window's volume. EnableButtons and the two Invalidate methods let outside code refresh the
 * strip, and they do nothing to windows that have not been created yet.
 */
#include "playback/PbToolDlg.h"

#include "core/AppContext.h"
#include "core/DrawHelpers.h"
#include "core/InitLanguage.h"
#include "playback/PlaybackDlg.h"
#include "playback/PlaybackIds.h"
#include "playback/PlaybackResources.h"
#include "playback/PlaybackSkin.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"

namespace {

const CRect kToolStatus(490, 8, 694, 28);
constexpr COLORREF kStatusBack = RGB(27, 27, 27);

}  // namespace

// The comma operator runs RegisterPlaybackResources before the base class receives the dialog id,
// so the template is registered before the dialog can need it.
CPbToolDlg::CPbToolDlg() : CDialog((RegisterPlaybackResources(), IDD_PB_TOOL), nullptr) {}

CPbToolDlg::~CPbToolDlg() = default;

BOOL CPbToolDlg::CreateToolBar(CPlaybackDlg* page)
{
    m_pPage = page;
    return Create(IDD_PB_TOOL, page);
}

CPlaybackDlg* CPbToolDlg::Page() const
{
    // The application context's playback window wins; the pointer kept by CreateToolBar serves
    // only when the context or its window is absent. With neither set the result is null, so
    // callers check it.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPlaybackDlg)
        return context->m_windows.pPlaybackDlg;
    return m_pPage;
}

BOOL CPbToolDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallowed before dialog handling, so Escape and Enter neither close the bar nor press a
    // focused button.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

int CPbToolDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CClientDC dc(this);
    SkinRowTable& table = PbToolSkinTable();
    // Creates one button from its skin row; a null tip, as for the volume button, leaves it
    // without a tooltip.
    const auto button = [&](int row, CxSkinButton& b, const char* tip) {
        CreateSkinButtonFromRow(table, row, this, &dc, &b, nullptr, 0);
        if (tip)
            b.SetToolTipText(TranslateText(QLatin1String(tip)));
    };
    button(kToolRowCapture, m_btnCapture, LANG_KEY("CapturePic"));
    button(kToolRowRecord, m_btnRecord, LANG_KEY("Record"));
    button(kToolRowPause, m_btnPause, LANG_KEY("Pause"));
    button(kToolRowPlay, m_btnPlay, LANG_KEY("play"));
    button(kToolRowQuick, m_btnQuick, LANG_KEY("Quick"));
    button(kToolRowSlow, m_btnSlow, LANG_KEY("Slow"));
    button(kToolRowNextFrame, m_btnNextFrame, LANG_KEY("Next Frame"));
    button(kToolRowStop, m_btnStop, LANG_KEY("stop"));
    button(kToolRowVolume, m_btnVolume, nullptr);
    button(kToolRowFullScreen, m_btnFullScreen, LANG_KEY("FullScreen"));
    return 0;
}

void CPbToolDlg::EnableButtons(int mode)
{
    const ToolButtonStates s = ToolModeStates(mode);
    const auto enable = [](CxSkinButton& b, bool on) {
        if (b.GetSafeHwnd())
            b.EnableWindow(on ? TRUE : FALSE);
    };
    enable(m_btnPlay, s.play);
    enable(m_btnStop, s.stop);
    enable(m_btnPause, s.pause);
    enable(m_btnQuick, s.quick);
    enable(m_btnSlow, s.slow);
    enable(m_btnNextFrame, s.nextFrame);
    CPlaybackDlg* page = Page();
    // The record button looks pressed only if the mode allows recording and the current window is
    // recording, so switching windows needs another call to EnableButtons.
    const bool recording = page && page->WindowState(page->CurrentWindow()).bRecording;
    enable(m_btnRecord, s.record);
    if (m_btnRecord.GetSafeHwnd())
        m_btnRecord.SetPressedLook(s.record && recording ? TRUE : FALSE);
}

void CPbToolDlg::InvalidateStatus()
{
    if (GetSafeHwnd())
        InvalidateRect(&kToolStatus, FALSE);
}

void CPbToolDlg::InvalidateVolume()
{
    if (GetSafeHwnd())
        InvalidateRect(&m_rcVolume, FALSE);
}

// Reports the background as erased, because OnPaint covers it itself; erasing first would cause
// flicker.
BOOL CPbToolDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CPbToolDlg::OnPaint()
{
    CPaintDC dc(this);
    StretchToolBarBack(PbToolSkinTable(), &dc);
    CPlaybackDlg* page = Page();
    if (page)
        page->PaintStatus(dc, kToolStatus);
    else
        dc.FillSolidRect(&kToolStatus, kStatusBack);
    // The dark fill must come before the blocks: it wipes the old level, which would otherwise
    // stay visible after the volume drops.
    dc.FillSolidRect(&m_rcVolume, kStatusBack);
    if (page)
        for (const CRect& block : VolumeMeterBlocks(m_rcVolume, page->WindowState(page->CurrentWindow()).nVolume))
            dc.FillSolidRect(&block, RGB(0, 255, 255));
}

void CPbToolDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CPlaybackDlg* page = Page(); page && m_rcVolume.PtInRect(point)) {
        // The page changes the volume first, so the repaint requested next shows the new level.
        page->OnVolumeClick(m_rcVolume, point);
        InvalidateVolume();
    }
    CDialog::OnLButtonDown(nFlags, point);
}

BOOL CPbToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CPlaybackDlg* page = Page();
    if (!page || HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_PBT_CAPTURE: page->OnCapturePicture(); return TRUE;
    case IDC_PBT_RECORD: page->OnRecord(); return TRUE;
    case IDC_PBT_PAUSE: page->OnPause(); return TRUE;
    case IDC_PBT_PLAY: page->OnPlay(); return TRUE;
    case IDC_PBT_QUICK: page->OnQuick(); return TRUE;
    case IDC_PBT_SLOW: page->OnSlow(); return TRUE;
    case IDC_PBT_NEXT_FRAME: page->OnNextFrame(); return TRUE;
    case IDC_PBT_STOP: page->OnStop(); return TRUE;
    case IDC_PBT_FULL_SCREEN: page->OnFullScreen(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}
