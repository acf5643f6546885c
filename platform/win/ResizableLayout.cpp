/*
 * Moves and resizes child windows as their parent's client area changes. AddAnchor records a
 * child's rectangle together with the client size at that moment, and ArrangeLayout computes each
 * new rectangle from that record, not from the current position, so rounding errors do not build
 * up over repeated resizes. A child must therefore be in its intended place before it is anchored.
 */
#include "platform/win/ResizableLayout.h"

#include "platform/win/Wnd.h"

#include <algorithm>
#include <cstdint>

namespace {

// The anchor point of one axis: percent of the size, rounded toward zero.
int AnchorPoint(int size, int percent)
{
    // The product is formed in 64 bits so that a large size cannot overflow before the division.
    return int(std::int64_t(size) * percent / 100);
}

}  // namespace

CRect AnchoredRect(const CRect& from, CSize fromClient, ANCHOR topLeft, ANCHOR bottomRight, CSize client)
{
    // A negative bottom-right anchor means the same as the top-left one: opposite edges shift
    // equally and the size is kept.
    if (bottomRight.cx < 0 || bottomRight.cy < 0)
        bottomRight = topLeft;
    const auto move = [](int coordinate, int fromSize, int size, int percent) {
        // An edge keeps its distance from its anchor point: at 10 with 100 percent, a client
        // growing from 200 to 300 moves it to 10 + 300 - 200 = 110.
        return coordinate + AnchorPoint(size, percent) - AnchorPoint(fromSize, percent);
    };
    CRect rc(move(from.left, fromClient.cx, client.cx, topLeft.cx), move(from.top, fromClient.cy, client.cy, topLeft.cy),
             move(from.right, fromClient.cx, client.cx, bottomRight.cx),
             move(from.bottom, fromClient.cy, client.cy, bottomRight.cy));
    // A client area smaller than the anchoring one never turns a control inside out.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    return rc;
}

void CResizableLayout::AddAnchor(HWND hWnd, ANCHOR topLeft, ANCHOR bottomRight)
{
    CWnd* child = CWnd::FromHandle(hWnd);
    if (!m_pWindow || !child)
        return;
    CRect client;
    m_pWindow->GetClientRect(&client);
    CRect rc;
    child->GetWindowRect(&rc);
    // The stored rectangle must be in the parent's client coordinates, since ArrangeLayout passes
    // the result to MoveWindow.
    m_pWindow->ScreenToClient(&rc);
    // Anchoring a window again replaces its earlier record.
    RemoveAnchor(hWnd);
    m_anchors.push_back(Anchor {hWnd, rc, CSize(client.Width(), client.Height()), topLeft, bottomRight});
}

void CResizableLayout::AddAnchorByID(UINT nID, ANCHOR topLeft, ANCHOR bottomRight)
{
    if (CWnd* child = m_pWindow ? m_pWindow->GetDlgItem(int(nID)) : nullptr)
        AddAnchor(child->GetSafeHwnd(), topLeft, bottomRight);
}

BOOL CResizableLayout::RemoveAnchor(HWND hWnd)
{
    const auto it = std::find_if(m_anchors.begin(), m_anchors.end(), [hWnd](const Anchor& a) { return a.hWnd == hWnd; });
    if (it == m_anchors.end())
        return FALSE;
    m_anchors.erase(it);
    return TRUE;
}

void CResizableLayout::ArrangeLayout() const
{
    if (!m_pWindow || !m_pWindow->GetSafeHwnd())
        return;
    CRect client;
    m_pWindow->GetClientRect(&client);
    const CSize size(client.Width(), client.Height());
    for (const Anchor& a : m_anchors) {
        // A handle that no longer resolves to a window is skipped; its record stays until
        // RemoveAnchor.
        if (CWnd* child = CWnd::FromHandle(a.hWnd)) {
            const CRect rc = AnchoredRect(a.rect, a.client, a.topLeft, a.bottomRight, size);
            child->MoveWindow(&rc);
        }
    }
}
