/*
 * Shows two arrow buttons that move a number through a range and report each move to the parent. A
 * click runs Step, which asks the parent first, then changes m_pos, the buddy's text and last
 * sends the scroll message. SetPos and SetRange32 take a shorter path that updates the buddy but
 * sends the parent nothing. The position is held here, not in a Qt widget.
 */
#include "platform/win/SpinButtonCtrl.h"

#include <QBoxLayout>
#include <QToolButton>

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("msctls_updown32"), QString(), style, rect, parent, id);
}

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* parent)
{
    auto* box = new TWndWidget<QWidget>(this, parent);
    const bool horz = m_dwStyle & UDS_HORZ;
    // RightToLeft puts the first widget added at the right, so up is the right arrow of a
    // horizontal control.
    auto* layout = new QBoxLayout(horz ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(box);
    auto* down = new QToolButton(box);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
    // Holding a button down emits clicked repeatedly, so each repeat is a full Step with its own
    // question to the parent.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    layout->addWidget(up);
    layout->addWidget(down);
    QObject::connect(up, &QToolButton::clicked, box, [this] { Step(+1); });
    QObject::connect(down, &QToolButton::clicked, box, [this] { Step(-1); });
    return box;
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    m_lower = nLower;
    m_upper = nUpper;
    // Brings the old position into the new range and rewrites the buddy's text.
    SetPos(m_pos);
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    nLower = m_lower;
    nUpper = m_upper;
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    const int previous = m_pos;
    // The limits may be given in reverse order, while std::clamp needs the lower one first.
    m_pos = std::clamp(nPos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    UpdateBuddy();
    return previous;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    CWnd* previous = GetBuddy();
    m_buddy = pWndBuddy ? pWndBuddy->GetSafeHwnd() : 0;
    UpdateBuddy();
    return previous;
}

void CSpinButtonCtrl::UpdateBuddy()
{
    if (CWnd* buddy = GetBuddy(); buddy && (m_dwStyle & UDS_SETBUDDYINT))
        buddy->SetWindowText(QString::number(m_pos));
}

void CSpinButtonCtrl::Step(int delta)
{
    // In a range of 100 to 0 the up arrow lowers the position, so its delta becomes -1.
    const int direction = m_upper >= m_lower ? 1 : -1;
    NMUPDOWN nm;
    nm.iPos = m_pos;
    nm.iDelta = delta * direction;
    const HWND self = GetSafeHwnd();
    // The handler may destroy this control, so the saved handle is checked before a member is
    // touched.
    if (NotifyParent(this, &nm.hdr, UDN_DELTAPOS) || !IsWindow(self))
        return;
    // iDelta is read after the call, so a step size the parent wrote there is the one used.
    int next = m_pos + nm.iDelta;
    const int lo = std::min(m_lower, m_upper);
    const int hi = std::max(m_lower, m_upper);
    // At 100 in a range of 0 to 100, up gives 101: UDS_WRAP turns it into 0, otherwise it stays
    // 100 and nothing is sent.
    if (next > hi)
        next = (m_dwStyle & UDS_WRAP) ? lo : hi;
    if (next < lo)
        next = (m_dwStyle & UDS_WRAP) ? hi : lo;
    if (next == m_pos)
        return;
    m_pos = next;
    UpdateBuddy();
    if (CWnd* parent = GetParent())
        parent->SendMessage((m_dwStyle & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(4 /* SB_THUMBPOSITION */, WORD(m_pos)),
                            LPARAM(self));
}
