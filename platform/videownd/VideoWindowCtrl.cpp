/*
 * Shows a grid of video windows and changes which are visible, where they lie and which is
 * selected. m_panes owns the panes in creation order, while m_slots maps a window index to a pane,
 * so two windows trade places by swapping slot pointers and keep their handles. Calls by index
 * look the pane up with PaneAt and calls by handle with PaneOfHandle; for an unknown window they
 * do nothing or return a default. Changes of division, single view, size or order end in Relayout,
 * which alone moves, shows and hides the panes. Until CreateControl has filled the slots, lookups
 * find nothing.
 */
#include "platform/videownd/VideoWindowCtrl.h"

#include "platform/videownd/VideoWindowEvents.h"
#include "platform/win/DC.h"

#include <algorithm>

namespace {

constexpr UINT kFirstPaneId = 0x100;
constexpr COLORREF kControlColour = 0x1B1B1B;

bool ValidIndex(long index) { return index >= 0 && index < VIDEO_MAX_WINDOWS; }

}  // namespace

long PageStartFor(long selected, long division)
{
    // The page begins at the selected window; near the end it begins earlier so that it is
    // full (the selected window stays on it).
    const long last = std::max<long>(VIDEO_MAX_WINDOWS - std::max<long>(division, 1), 0);
    // With 36 windows and a division of 9, last is 27: selecting 30 starts the page at 27,
    // selecting 5 starts it at 5. A selection of -1 gives 0.
    return std::clamp<long>(selected, 0, last);
}

CVideoWindowCtrl::CVideoWindowCtrl() = default;

CVideoWindowCtrl::~CVideoWindowCtrl()
{
    // The windows go before the control's own widget takes their widgets with it.
    for (auto& pane : m_panes)
        if (pane)
            pane->DestroyWindow();
}

BOOL CVideoWindowCtrl::CreateControl(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(0, QString(), windowName, style | WS_CHILD, rect, parent, id))
        return FALSE;
    for (int i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        m_panes[std::size_t(i)] = std::make_unique<CVideoPane>(this);
        if (!m_panes[std::size_t(i)]->CreatePane(this, kFirstPaneId + UINT(i)))
            return FALSE;
        // The slot is filled only after the pane has its window, so a lookup during creation does
        // not return a pane without a handle.
        m_slots[std::size_t(i)] = m_panes[std::size_t(i)].get();
    }
    // m_selected already starts at 0; only the pane itself still has to be told.
    m_slots[0]->SetSelected(true);
    Relayout();
    return TRUE;
}

// ---- lookups

CVideoPane* CVideoWindowCtrl::PaneAt(long index) const
{
    return ValidIndex(index) ? m_slots[std::size_t(index)] : nullptr;
}

long CVideoWindowCtrl::IndexOfPane(const CVideoPane* pane) const
{
    // The test of pane keeps a null argument from matching a slot that is still empty.
    for (int i = 0; i < VIDEO_MAX_WINDOWS; ++i)
        if (pane && m_slots[std::size_t(i)] == pane)
            return i;
    return -1;
}

CVideoPane* CVideoWindowCtrl::PaneOfHandle(long handle) const
{
    // Zero is refused first, since a pane without a window would also report a zero handle.
    if (handle == 0)
        return nullptr;
    for (CVideoPane* pane : m_slots)
        if (pane && long(pane->GetSafeHwnd()) == handle)
            return pane;
    return nullptr;
}

IVideoWindowEvents* CVideoWindowCtrl::Events() const
{
    // The cast gives null when the owner is a window that does not implement the interface, so
    // callers test the result before raising an event.
    return dynamic_cast<IVideoWindowEvents*>(CWnd::FromHandle(m_owner));
}

// ---- divisions and layout

BOOL CVideoWindowCtrl::SetDivision(long count)
{
    if (!IsVideoDivision(int(count)))
        return FALSE;
    // A valid count above the maximum is not refused: the largest division that fits is applied
    // and the result is FALSE. FALSE therefore does not always mean that nothing changed.
    const long shown = std::min<long>(count, LargestDivisionWithin(int(m_maxCount)));
    m_division = shown;
    m_singleView = false;
    // The page moves only when a division is applied or lowered. Selecting another window later
    // leaves it where it is.
    m_pageStart = PageStartFor(m_selected, shown);
    Relayout();
    return shown == count;
}

void CVideoWindowCtrl::SetSingleView(BOOL on)
{
    m_singleView = on != FALSE;
    Relayout();
}

void CVideoWindowCtrl::SetMaxWindowCount(long count)
{
    // The maximum is itself rounded down to a division. Raising it later does not bring back a
    // larger division that was cut here; the host has to call SetDivision again.
    m_maxCount = LargestDivisionWithin(int(std::clamp<long>(count, 1, VIDEO_MAX_WINDOWS)));
    if (m_division > m_maxCount) {
        m_division = m_maxCount;
        m_pageStart = PageStartFor(m_selected, m_division);
        Relayout();
    }
}

void CVideoWindowCtrl::ArrangeWindows() { Relayout(); }

long CVideoWindowCtrl::GetLayoutWidth() { return m_layoutSize.cx; }

long CVideoWindowCtrl::GetLayoutHeight() { return m_layoutSize.cy; }

void CVideoWindowCtrl::Relayout()
{
    // A size change can arrive before the panes exist, and then there is nothing to place.
    if (!GetQWidget() || !m_slots[0])
        return;
    CRect client;
    GetClientRect(&client);
    std::vector<CRect> rects;
    // Single view uses this local start and leaves m_pageStart alone, so switching it off returns
    // to the same page.
    long shownFrom = m_pageStart;
    if (m_singleView) {
        shownFrom = m_selected >= 0 ? m_selected : 0;
        rects.push_back(client);
        m_layoutSize = client.Size();
    } else {
        ArrangedWindows arranged = ArrangeDivision(int(m_division), client.Width(), client.Height());
        rects = std::move(arranged.rects);
        m_layoutSize = arranged.used;
    }
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        CVideoPane* pane = m_slots[std::size_t(i)];
        // With a page start of 27 and 9 rectangles, window 30 takes rectangle 3, while window 26
        // gets -1 and is hidden.
        const long slot = i - shownFrom;
        if (slot >= 0 && slot < long(rects.size())) {
            const CRect& r = rects[std::size_t(slot)];
            pane->MoveWindow(r.left, r.top, r.Width(), r.Height());
            pane->ShowWindow(SW_SHOW);
        } else {
            // Beyond the division: the window keeps its handle and stream but takes no space.
            pane->ShowWindow(SW_HIDE);
            pane->MoveWindow(0, 0, 0, 0);
        }
    }
    Invalidate(FALSE);
}

void CVideoWindowCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Relayout();
}

BOOL CVideoWindowCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint fills the whole client area itself.
    return TRUE;
}

void CVideoWindowCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, kControlColour);
}

// ---- selection

long CVideoWindowCtrl::GetSelectedWindow() { return m_selected; }

BOOL CVideoWindowCtrl::SelectWindow(long index)
{
    if (!PaneAt(index))
        return FALSE;
    // The old window is deselected before the new one is selected, so selecting the same index
    // again leaves it selected.
    if (CVideoPane* old = PaneAt(m_selected))
        old->SetSelected(false);
    m_selected = index;
    PaneAt(index)->SetSelected(true);
    // Single view shows the selected window, so a new selection changes what is visible. In a
    // division the places stay as they are.
    if (m_singleView)
        Relayout();
    return TRUE;
}

// A pane that is in no slot gives index -1, which SelectWindow rejects without touching the
// selection.
void CVideoWindowCtrl::SelectPane(CVideoPane* pane) { SelectWindow(IndexOfPane(pane)); }

long CVideoWindowCtrl::ShownIndexAtScreen(CPoint screen) const
{
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
        CVideoPane* pane = m_slots[std::size_t(i)];
        if (!pane || !pane->IsWindowVisible())
            continue;
        CRect r;
        pane->GetWindowRect(&r);
        // The width test also passes over windows that have been shrunk to nothing.
        if (r.Width() > 1 && r.PtInRect(screen))
            return i;
    }
    return -1;
}

void CVideoWindowCtrl::SwapWindows(long from, long to)
{
    if (!PaneAt(from) || !PaneAt(to) || from == to)
        return;
    std::swap(m_slots[std::size_t(from)], m_slots[std::size_t(to)]);
    // The selection follows the pane, not the place: with window 2 selected, swapping 2 and 5
    // makes 5 the selected index. The pane keeps its own selected flag, so SetSelected is not
    // needed.
    if (m_selected == from)
        m_selected = to;
    else if (m_selected == to)
        m_selected = from;
    // The new places are applied before the event, so a host that queries the control from its
    // handler sees the finished swap.
    Relayout();
    if (IVideoWindowEvents* events = Events())
        events->WindowsSwapped(from, to);
}

// ---- windows by index

long CVideoWindowCtrl::GetWindowHwnd(long index)
{
    CVideoPane* pane = PaneAt(index);
    return pane ? long(pane->GetSafeHwnd()) : 0;
}

void CVideoWindowCtrl::SetWindowIdle(long index, BOOL idle)
{
    if (CVideoPane* pane = PaneAt(index))
        pane->SetIdle(idle != FALSE);
}

BOOL CVideoWindowCtrl::IsWindowIdle(long index) const
{
    CVideoPane* pane = PaneAt(index);
    return pane && pane->Idle();
}

short CVideoWindowCtrl::GetSitMode(long index)
{
    CVideoPane* pane = PaneAt(index);
    return short(pane && pane->SitMode() ? 1 : 0);
}

void CVideoWindowCtrl::SetSitMode(long index, short on)
{
    if (CVideoPane* pane = PaneAt(index))
        pane->SetSitMode(on != 0);
}

short CVideoWindowCtrl::GetSimulateMode(long index)
{
    CVideoPane* pane = PaneAt(index);
    return short(pane && pane->SimulateMode() ? 1 : 0);
}

void CVideoWindowCtrl::SetSimulateMode(long index, short on)
{
    if (CVideoPane* pane = PaneAt(index))
        pane->SetSimulateMode(on != 0);
}

// At least one step is kept, since steering speeds run from 1 to this number.
void CVideoWindowCtrl::SetSpeedSteps(short steps) { m_speedSteps = std::max<int>(steps, 1); }

void CVideoWindowCtrl::ClearWindow(long index)
{
    if (CVideoPane* pane = PaneAt(index))
        pane->Clear();
}

void CVideoWindowCtrl::ShowWindowText(long index, const QString& text)
{
    if (CVideoPane* pane = PaneAt(index))
        pane->SetText(text);
}

QString CVideoWindowCtrl::GetShownText(long index) const
{
    CVideoPane* pane = PaneAt(index);
    return pane ? pane->Text() : QString();
}

QString CVideoWindowCtrl::GetWindowTitleText(long index) const
{
    CVideoPane* pane = PaneAt(index);
    return pane ? pane->Title() : QString();
}

WindowMarks CVideoWindowCtrl::GetWindowMarks(long index) const
{
    CVideoPane* pane = PaneAt(index);
    return pane ? pane->Marks() : WindowMarks();
}

std::shared_ptr<const QImage> CVideoWindowCtrl::GetWindowFrame(long index) const
{
    CVideoPane* pane = PaneAt(index);
    return pane ? pane->CurrentFrame() : nullptr;
}

VideoPaneStats CVideoWindowCtrl::GetWindowStats(long index) const
{
    CVideoPane* pane = PaneAt(index);
    return pane ? pane->Stats() : VideoPaneStats{};
}

// ---- windows by handle

void CVideoWindowCtrl::SetWindowState(long handle, long value, long kind, long state)
{
    if (CVideoPane* pane = PaneOfHandle(handle)) {
        // The index is recorded only on entering state 2, and the old state must be read before
        // ApplyState is given the new one. If a task takes window 3 and it is then swapped to 7,
        // another call with state 2 leaves 3 in place: Dispid49 returns 3 and GetWindowIndex
        // returns 7.
        if (state == 2 && pane->State() != 2)
            pane->SetTaskWindow(IndexOfPane(pane));
        pane->ApplyState(value, kind, state);
    }
}

long CVideoWindowCtrl::GetWindowState(long handle)
{
    CVideoPane* pane = PaneOfHandle(handle);
    return pane ? pane->State() : -1;
}

// An unknown handle gives a null pane, which IndexOfPane turns into -1.
long CVideoWindowCtrl::GetWindowIndex(long handle) { return IndexOfPane(PaneOfHandle(handle)); }

long CVideoWindowCtrl::GetWindowNumber(long handle) { return GetWindowIndex(handle); }

long CVideoWindowCtrl::Dispid49(long handle)
{
    CVideoPane* pane = PaneOfHandle(handle);
    // The stored index counts only while the state is 2, so the state is tested before it is
    // returned.
    return pane && pane->State() == 2 ? pane->TaskWindow() : -1;
}

void CVideoWindowCtrl::SetWindowTitle(long handle, const QString& text, long show)
{
    if (CVideoPane* pane = PaneOfHandle(handle))
        pane->SetTitle(show ? text : QString(), show != 0);
}

long CVideoWindowCtrl::GetTitleHeight(long handle)
{
    CVideoPane* pane = PaneOfHandle(handle);
    return pane ? pane->TopTitleHeight() : -1;
}

// ---- settings

long CVideoWindowCtrl::Initialize(const QString&) { return 0; }

void CVideoWindowCtrl::Dispid39(BOOL on) { m_dispid39 = on; }

void CVideoWindowCtrl::SetOwner(long owner) { m_owner = HWND(owner); }

void CVideoWindowCtrl::SetDisplayOptions(long background, long textColour, long textSize, long position, long enable)
{
    // Only the low 24 bits are colour; 0xFF323232 is stored as 0x323232.
    m_options.background = COLORREF(background) & 0xFFFFFF;
    m_options.text = COLORREF(textColour) & 0xFFFFFF;
    // Out-of-range values move to the nearest valid one: a size of 7 becomes 2, a position of -1
    // becomes 0.
    m_options.size = int(std::clamp<long>(textSize, 0, 2));
    m_options.position = int(std::clamp<long>(position, 0, 4));
    m_options.disabled = enable != 0 ? 1 : 0;
    // The panes share these options, so each one is told, including those outside the current
    // page.
    for (CVideoPane* pane : m_slots)
        if (pane)
            pane->OptionsChanged();
}
