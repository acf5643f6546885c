/*
 * Drives a QProgressBar through Win32-style calls. The Qt widget holds the range and position, and
 * each call fetches it through GetProgressBar, so without a widget positions read as 0 and setting
 * them does nothing. The step and both colours are kept in the object, which is how their setters
 * can return the previous setting.
 */
#include "platform/win/ProgressCtrl.h"

#include "platform/win/GdiObject.h"

#include <QProgressBar>

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("msctls_progress32"), QString(), style, rect, parent, id);
}

QWidget* CProgressCtrl::CreateWidget(QWidget* parent)
{
    auto* bar = new TWndWidget<QProgressBar>(this, parent);
    bar->setRange(0, 100);
    // A new QProgressBar starts in its reset state, below the minimum; this gives it a real
    // position.
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setOrientation((m_dwStyle & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    return bar;
}

QProgressBar* CProgressCtrl::GetProgressBar() const { return qobject_cast<QProgressBar*>(GetQWidget()); }

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    // Bounds given in reverse collapse onto the lower one: (50, 10) becomes 50..50.
    if (QProgressBar* b = GetProgressBar())
        b->setRange(nLower, std::max(nLower, nUpper));
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    QProgressBar* b = GetProgressBar();
    nLower = b ? b->minimum() : 0;
    nUpper = b ? b->maximum() : 0;
}

// Positions outside the range are clamped, as the system does.
int CProgressCtrl::SetPos(int nPos)
{
    QProgressBar* b = GetProgressBar();
    if (!b)
        return 0;
    // After a reset, which setRange also does when the old value falls outside the new range,
    // value() is minimum - 1. It is reported as the minimum.
    const int previous = b->value() < b->minimum() ? b->minimum() : b->value();
    // QProgressBar ignores a setValue outside its range, so without the clamp the bar would stay
    // where it was.
    b->setValue(std::clamp(nPos, b->minimum(), b->maximum()));
    return previous;
}

int CProgressCtrl::GetPos() const
{
    QProgressBar* b = GetProgressBar();
    return b ? std::max(b->value(), b->minimum()) : 0;
}

// Stops at the ends: from 95 in 0..100, an offset of 10 gives 100, where StepIt wraps to 5.
int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }

int CProgressCtrl::SetStep(int nStep)
{
    const int previous = m_step;
    m_step = nStep;
    return previous;
}

// Past the upper end the position wraps to the lower one.
int CProgressCtrl::StepIt()
{
    QProgressBar* b = GetProgressBar();
    if (!b)
        return 0;
    const int previous = GetPos();
    int next = previous + m_step;
    // With 0..100, position 95 and step 10, next is 105 and becomes 0 + 5 = 5. The clamp below
    // catches steps longer than the range and negative steps, which stop at the minimum.
    if (next > b->maximum())
        next = b->minimum() + (next - b->maximum());
    b->setValue(std::clamp(next, b->minimum(), b->maximum()));
    return previous;
}

COLORREF CProgressCtrl::SetBarColor(COLORREF clr)
{
    const COLORREF previous = m_bar;
    m_bar = clr;
    if (QProgressBar* b = GetProgressBar()) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::Highlight, ColorFromRef(clr));
        b->setPalette(pal);
    }
    return previous;
}

COLORREF CProgressCtrl::SetBkColor(COLORREF clr)
{
    const COLORREF previous = m_bk;
    m_bk = clr;
    if (QProgressBar* b = GetProgressBar()) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::Base, ColorFromRef(clr));
        pal.setColor(QPalette::Window, ColorFromRef(clr));
        b->setPalette(pal);
    }
    return previous;
}
