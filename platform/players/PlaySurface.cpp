/*
 * Hands pictures from the thread that makes them to the window that paints them. Publish keeps
 * just the newest one and posts a message; WindowProc takes it, fits the surface to its parent and
 * repaints; OnPaint draws the picture and reports its number back. Messages start once CreateOver
 * has given the slot its window, and a picture published earlier waits in the slot until a paint
 * takes it.
 */
#include "platform/players/PlaySurface.h"

#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"

#include <QPainter>

void CPlayFrameSlot::Publish(std::shared_ptr<const QImage> image, std::uint64_t number)
{
    HWND target = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image.swap(image);
        m_number = number;
        target = m_hWnd;
    }
    // While a message is pending, a later picture just replaces the stored one and is picked up by
    // that message.
    if (target && !m_posted.exchange(true))
        ::PostMessage(target, WM_PLAYSURFACE_FRAME);
    // The previous picture, when no one else holds it, goes here outside the lock.
}

void CPlayFrameSlot::SetWindow(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hWnd = hWnd;
    // A message still pending for the previous window would otherwise keep the flag set and hold
    // back posts to the new one.
    m_posted.store(false);
}

CPlayFrameSlot::Latest CPlayFrameSlot::Take() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Latest {m_image, m_number};
}

void CPlayFrameSlot::Painted(std::uint64_t number)
{
    if (m_painted)
        m_painted(number);
}

BOOL CPlaySurface::CreateOver(CWnd* playWindow)
{
    CRect rc;
    playWindow->GetClientRect(&rc);
    if (!Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rc, playWindow, 0xFFFF))
        return FALSE;
    GetQWidget()->setAttribute(Qt::WA_OpaquePaintEvent);
    GetQWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slot->SetWindow(m_hWnd);
    return TRUE;
}

void CPlaySurface::FitToParent()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect want;
    parent->GetClientRect(&want);
    CRect have;
    GetClientRect(&have);
    if (have.Width() != want.Width() || have.Height() != want.Height())
        MoveWindow(0, 0, want.Width(), want.Height(), FALSE);
}

LRESULT CPlaySurface::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PLAYSURFACE_FRAME) {
        // Cleared before the paint, so a picture published from here on posts a message of its
        // own.
        m_slot->PostHandled();
        FitToParent();
        Invalidate(FALSE);
        UpdateWindow();   // every picture that arrives in time is painted, not only the last
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPlaySurface::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPlaySurface::OnPaint()
{
    CPaintDC dc(this);
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Take copies the shared pointer, so the drawing below runs without the lock and the picture
    // outlives a Publish meanwhile.
    const CPlayFrameSlot::Latest latest = m_slot->Take();
    if (!latest.image || latest.image->isNull()) {
        p->fillRect(rc.ToQRect(), ColorFromRef(m_background));
        return;
    }
    p->drawImage(rc.ToQRect(), *latest.image);
    // A repaint of the same picture is neither counted nor reported again.
    if (latest.number != m_lastPainted) {
        m_lastPainted = latest.number;
        ++m_framesPainted;
        m_slot->Painted(latest.number);
    }
}
