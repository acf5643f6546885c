/*
 * Draws a screen's button transparently over the wall picture and turns mouse input into marks,
 * hover highlighting and messages to the parent. Mouse movement starts a short timer, and its
 * ticks, not a leave message, detect that the cursor has gone. One hover flag is shared by all
 * buttons, so a highlight is cleared before the next is painted. Presses are reported
 * synchronously, and the parent may destroy the button meanwhile, so the handlers check that it
 * still exists before going on.
 */
#include "tvwall/VmsChannelButton.h"

#include "platform/win/Controls.h"
#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Resource.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverPeriodMs = 10;

// Shared by all buttons: true from the repaint for a cursor entering until a button's timer sees
// the cursor gone.
bool g_hoverPainted = false;

// The mark icon (resource 210): a blue tick on a light disc.
QImage DrawMarkImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the corners outside the disc must be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 246, 255));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPen pen(QColor(21, 167, 252), 2.2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 4.5)}));
    return image;
}

}  // namespace

bool VmsChannelHoverPainted() { return g_hoverPainted; }

// For an item from top 0 to bottom 40 the band starts at 0 + 20 + 8 = 28. For a height of 10 the
// sum is 13, so the top is held at 10 and the band is empty rather than inverted.
CRect VmsValueRect(const CRect& item)
{
    CRect r = item;
    r.top = std::min(int(r.bottom), int(r.top + (r.bottom - r.top) / 2 + 8));
    return r;
}

CVmsChannelButton::CVmsChannelButton()
{
    m_markImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    m_markImages.Add(DrawMarkImage());
}

CVmsChannelButton::~CVmsChannelButton()
{
    if (GetSafeHwnd())
        KillTimer(kHoverTimer);
}

// The tooltip control is created on the first call, which needs the button's window to exist;
// later calls only replace the text. After a failed creation the pointer is null again, so the
// next call retries.
void CVmsChannelButton::SetToolTipText(QString text)
{
    if (!m_toolTip) {
        m_toolTip = std::make_unique<CToolTipCtrl>();
        if (!m_toolTip->Create(this, 0) || !m_toolTip->AddTool(this, text)) {
            m_toolTip.reset();   // the button works without a tooltip
            return;
        }
        m_toolTip->Activate(TRUE);
        m_toolTip->SetDelayTime(TTDT_INITIAL, 0);
        return;
    }
    m_toolTip->UpdateTipText(text, this);
}

QString CVmsChannelButton::GetToolTipText() const { return m_toolTip ? m_toolTip->GetText(const_cast<CVmsChannelButton*>(this)) : QString(); }

// The parent must repaint too: DrawItem fills no background, so an old mark or value disappears
// only when the picture beneath is drawn again.
void CVmsChannelButton::InvalidateParent()
{
    if (CWnd* parent = GetParent())
        parent->Invalidate(TRUE);
    Invalidate(FALSE);
}

void CVmsChannelButton::SetMarked(bool marked)
{
    m_bMarked = marked;
    InvalidateParent();
}

void CVmsChannelButton::SetValue(int value)
{
    m_nValue = value;
    InvalidateParent();
}

void CVmsChannelButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis->hDC;
    if (!dc)
        return;
    CRect item = dis->rcItem;
    const QString name = GetWindowText();
    dc->SetBkMode(TRANSPARENT);
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The disabled look is a highlight copy shifted by 2 pixels with the grey text over it.
    // Returning here also hides mark, hover frame and value.
    if (dis->itemState & ODS_DISABLED) {
        CRect embossed = item;
        embossed.left += 2;
        embossed.top += 2;
        dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(name, &embossed, centred);
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        dc->DrawText(name, &item, centred);
        return;
    }
    // A mark takes precedence over hover: its frame is sunken (shadow first), the hover frame
    // raised.
    if (m_bMarked) {
        dc->SetTextColor(kVmsChannelMarkColour);
        dc->Draw3dRect(item, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        m_markImages.Draw(dc, 0, CPoint(item.left + 2, item.top + 2), ILD_TRANSPARENT);
    } else if (m_bHover) {
        dc->SetTextColor(kVmsChannelMarkColour);
        dc->Draw3dRect(item, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    dc->DrawText(name, &item, centred);
    // A value of -1 stands for none and is not drawn.
    if (m_bShowValue && m_nValue != -1) {
        CRect band = VmsValueRect(item);
        dc->DrawText(QString::number(m_nValue), &band, DT_CENTER | DT_SINGLELINE);
    }
}

void CVmsChannelButton::Report(UINT message)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, WPARAM(m_nWallKey), LPARAM(m_nChannelKey));
}

// Setting a timer with the same id replaces the running one, so repeated moves never pile up
// timers.
void CVmsChannelButton::OnMouseMove(UINT nFlags, CPoint point)
{
    SetTimer(kHoverTimer, kHoverPeriodMs, nullptr);
    CButton::OnMouseMove(nFlags, point);
}

void CVmsChannelButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHoverTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    CPoint cursor;
    GetCursorPos(&cursor);
    CRect screen;
    GetWindowRect(&screen);
    CRect inParent = screen;
    CWnd* parent = GetParent();
    if (parent)
        parent->ScreenToClient(&inParent);
    // While the button is pressed this branch is skipped: the tick stops the timer and clears the
    // painted flag but leaves m_bHover as it was, and the next mouse move starts the timer again.
    if (!m_bPressed && screen.PtInRect(cursor)) {
        m_bHover = true;
        // When the cursor jumps from one button to another, the flag may still be set by the
        // first. The second then paints nothing until the first one's tick clears the flag, and
        // its own next tick does the repaint.
        if (!g_hoverPainted) {
            g_hoverPainted = true;
            if (parent)
                parent->InvalidateRect(&inParent, FALSE);
            Invalidate(FALSE);
        }
        return;
    }
    if (!m_bPressed)
        m_bHover = false;
    KillTimer(kHoverTimer);
    if (g_hoverPainted) {
        if (parent)
            parent->InvalidateRect(&inParent, FALSE);
        Invalidate(FALSE);
    }
    g_hoverPainted = false;
}

BOOL CVmsChannelButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bHover) {
        ::SetCursor(IDC_HAND);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

// A disabled button (its server offline or the screen unavailable) takes no clicks: it
// neither toggles its mark nor reports to its picture window.
void CVmsChannelButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    m_bPressed = true;
    // Toggled before the report, so the parent's handler already reads the new mark.
    m_bMarked = !m_bMarked;
    const HWND self = GetSafeHwnd();
    Report(WM_VMSCHANNEL_LBUTTONDOWN);
    // Only the saved handle and the pointer value are compared, which touches no member of a
    // button the parent may have deleted during the report.
    if (FromHandle(self) == this)
        CButton::OnLButtonDown(nFlags, point);
}

void CVmsChannelButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Cleared before the enabled check, so a button disabled between press and release does not
    // stay pressed and lose its hover.
    m_bPressed = false;
    if (!IsWindowEnabled())
        return;
    const HWND self = GetSafeHwnd();
    Report(WM_VMSCHANNEL_LBUTTONUP);
    if (FromHandle(self) == this)
        CButton::OnLButtonUp(nFlags, point);
}

// The second press of a double click neither toggles nor reports.
void CVmsChannelButton::OnLButtonDblClk(UINT nFlags, CPoint point) { CButton::OnLButtonDblClk(nFlags, point); }

void CVmsChannelButton::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    const HWND self = GetSafeHwnd();
    Report(WM_VMSCHANNEL_RBUTTONDOWN);
    if (FromHandle(self) == this)
        CButton::OnRButtonDown(nFlags, point);
}

// Claims the erase without painting, which keeps the picture visible behind the text.
BOOL CVmsChannelButton::OnEraseBkgnd(CDC*) { return TRUE; }
