/*
 * Shows the newest video picture in a skin label. A frame slot is registered with the frame router
 * under the window's handle; WM_VIDEOPANE_FRAME is acknowledged to the slot and invalidates the
 * window, and painting then takes the latest picture or, without one, falls back to the label's
 * own painting. Mouse clicks are passed on to the parent window.
 */
#include "playback/SliceVideoWnd.h"

#include "platform/logicapi/FrameRouter.h"
#include "platform/win/DC.h"

CSliceVideoWnd::~CSliceVideoWnd() { Unregister(); }

void CSliceVideoWnd::Unregister()
{
    // The handle is zeroed afterwards, so the call from the destructor does nothing when OnDestroy
    // has already been here.
    if (m_registered)
        FrameRouter::Instance().UnregisterSink(m_registered);
    m_registered = 0;
}

int CSliceVideoWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStaticEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    Unregister();
    if (const HWND h = GetSafeHwnd()) {
        m_slot = std::make_shared<CVideoFrameSlot>(h);
        FrameRouter::Instance().RegisterSink(h, m_slot);
        m_registered = h;
    }
    return 0;
}

void CSliceVideoWnd::OnDestroy()
{
    Unregister();
    CStaticEx::OnDestroy();
}

bool CSliceVideoWnd::HasFrame() const
{
    const CVideoFrameSlot::Latest latest = m_slot ? m_slot->Take() : CVideoFrameSlot::Latest{};
    return latest.image && !latest.image->isNull();
}

LRESULT CSliceVideoWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VIDEOPANE_FRAME) {
        if (m_slot)
            m_slot->PostHandled();
        Invalidate(FALSE);
        return 0;
    }
    return CStaticEx::WindowProc(message, wParam, lParam);
}

void CSliceVideoWnd::OnPaint()
{
    const CVideoFrameSlot::Latest latest = m_slot ? m_slot->Take() : CVideoFrameSlot::Latest{};
    if (!latest.image || latest.image->isNull()) {
        CStaticEx::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (QPainter* p = dc.GetPainter())
        p->drawImage(rc.ToQRect(), *latest.image);
}

void CSliceVideoWnd::Forward(UINT message, UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The point goes through screen coordinates because the parent has another origin: a click at
    // (5, 5) in a child placed at (100, 40) reaches the parent as (105, 45).
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CSliceVideoWnd::OnLButtonDown(UINT nFlags, CPoint point) { Forward(WM_LBUTTONDOWN, nFlags, point); }
void CSliceVideoWnd::OnLButtonUp(UINT nFlags, CPoint point) { Forward(WM_LBUTTONUP, nFlags, point); }
void CSliceVideoWnd::OnLButtonDblClk(UINT nFlags, CPoint point) { Forward(WM_LBUTTONDBLCLK, nFlags, point); }
