/*
 * Wraps a QSlider as a trackbar that reports the user's moves to its parent as scroll messages. Qt
 * tells the kind of move and the new value in two separate signals, so actionTriggered leaves a
 * TB_ code in m_pendingCode and valueChanged picks it up and sends it. A negative m_pendingCode
 * marks a change that did not come from the user and is not reported. Without a widget the getters
 * give 0 and the setters do nothing.
 */
#include "platform/win/SliderCtrl.h"

#include <QSlider>

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("msctls_trackbar32"), QString(), style, rect, parent, id);
}

QSlider* CSliderCtrl::GetSlider() const { return qobject_cast<QSlider*>(GetQWidget()); }

void CSliderCtrl::NotifyParentScroll(WORD code)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The position travels in 16 bits: 70000 arrives as 4464, so a parent with a larger range has
    // to ask GetPos.
    parent->SendMessage((m_dwStyle & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(GetPos())),
                        LPARAM(GetSafeHwnd()));
}

QWidget* CSliderCtrl::CreateWidget(QWidget* parent)
{
    auto* s = new TWndWidget<QSlider>(this, (m_dwStyle & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    s->setRange(0, 100);
    s->setTickPosition((m_dwStyle & TBS_AUTOTICKS) && !(m_dwStyle & TBS_NOTICKS) ? QSlider::TicksBelow
                                                                                 : QSlider::NoTicks);
    // This signal comes before the value changes, so the code is only noted here; sending it now
    // would carry the old position.
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: m_pendingCode = TB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: m_pendingCode = TB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: m_pendingCode = TB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: m_pendingCode = TB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: m_pendingCode = TB_TOP; break;
        case QAbstractSlider::SliderToMaximum: m_pendingCode = TB_BOTTOM; break;
        case QAbstractSlider::SliderMove: m_pendingCode = TB_THUMBTRACK; break;
        default: break;
        }
    });
    QObject::connect(s, &QAbstractSlider::valueChanged, s, [this, s](int) {
        if (m_pendingCode < 0)
            return;
        const WORD code = WORD(m_pendingCode);
        // Cleared before the parent is told, so a value its handler sets is not taken for another
        // user move.
        m_pendingCode = -1;
        NotifyParentScroll(code);
        // A key or page step is complete at once: a page step of 10 from 20 sends TB_PAGEDOWN with
        // 30, then TB_ENDTRACK. A drag gets its end from sliderReleased.
        if (code != TB_THUMBTRACK && !s->isSliderDown())
            NotifyParentScroll(TB_ENDTRACK);
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [this] {
        m_pendingCode = -1;
        NotifyParentScroll(TB_THUMBPOSITION);
        NotifyParentScroll(TB_ENDTRACK);
    });
    return s;
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL)
{
    // A maximum below the minimum is raised to it: 10 and 5 give the range 10 to 10.
    if (QSlider* s = GetSlider())
        s->setRange(nMin, std::max(nMin, nMax));
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SetRange(nMin, GetRangeMax(), bRedraw); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SetRange(GetRangeMin(), nMax, bRedraw); }

int CSliderCtrl::GetRangeMin() const
{
    QSlider* s = GetSlider();
    return s ? s->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    QSlider* s = GetSlider();
    return s ? s->maximum() : 0;
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetPos(int nPos)
{
    if (QSlider* s = GetSlider()) {
        // An action at the end of the range changes no value and leaves its code behind; without
        // this reset setValue would send it to the parent.
        m_pendingCode = -1;
        s->setValue(std::clamp(nPos, s->minimum(), s->maximum()));
    }
}

int CSliderCtrl::GetPos() const
{
    QSlider* s = GetSlider();
    return s ? s->value() : 0;
}

int CSliderCtrl::SetPageSize(int nSize)
{
    QSlider* s = GetSlider();
    if (!s)
        return 0;
    const int previous = s->pageStep();
    s->setPageStep(nSize);
    return previous;
}

int CSliderCtrl::SetLineSize(int nSize)
{
    QSlider* s = GetSlider();
    if (!s)
        return 0;
    const int previous = s->singleStep();
    s->setSingleStep(nSize);
    return previous;
}

void CSliderCtrl::SetTicFreq(int nFreq)
{
    if (QSlider* s = GetSlider())
        s->setTickInterval(nFreq);
}
