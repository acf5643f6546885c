/*
 * Answers a control-colour message with a text colour, a background colour and the matching brush
 * it owns.
 */
#include "skin/SkinCtlColor.h"

#include "platform/win/DC.h"

CSkinCtlColor::CSkinCtlColor(COLORREF text, COLORREF back) : m_crText(text), m_crBack(back), m_brush(back) {}

HBRUSH CSkinCtlColor::Apply(CDC* pDC) const
{
    if (pDC) {
        pDC->SetTextColor(m_crText);
        pDC->SetBkColor(m_crBack);
    }
    return m_brush;
}
