// The CWnd members that controls and dialogs add: fonts, parent colours, dialog-item helpers
// and re-creating a window under another object (subclassing).

#include "platform/win/Controls.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Wnd.h"
#include "platform/win/WndImpl.h"

#include <QWidget>

// Adds what dialogs and controls need: fonts inherited from ancestors, access to child items by
// ID, and taking over an existing window. The item helpers build on one another: integers go
// through the text functions, and radio groups go through the check functions, which send
// BM_SETCHECK and BM_GETCHECK. A missing item is skipped on writing and reads as empty text or 0.
// SubclassWindow does not hook the old window; it creates a new one from the old one's properties
// and then destroys the old one.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetFont(pFont, bRedraw); });
    HFONT font = pFont ? pFont->GetHandle() : nullptr;
    // Stored before WM_SETFONT is sent, so a handler that asks for the font already gets the new
    // one.
    SetWindowFontHandle(this, font, bRedraw);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw);
}

// Own font, else the nearest ancestor's, else the default GUI font: never null.
CFont* CWnd::GetFont() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetFont(); });
    for (const CWnd* w = this; w; w = w->GetParent())
        if (HFONT f = GetWindowFontHandle(w))
            return CFont::FromHandle(f);
    return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {}

void CWnd::PreSubclassWindow() {}

void CWnd::SetDlgItemText(int nID, const QString& text)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int nID, QString& text) const
{
    CWnd* item = GetDlgItem(nID);
    // The text is replaced even when the item is missing, so no earlier content survives the call.
    text = item ? item->GetWindowText() : QString();
    return int(text.size());
}

QString CWnd::GetDlgItemText(int nID) const
{
    QString text;
    GetDlgItemText(nID, text);
    return text;
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    // The same 32 bits print differently: 0xFFFFFFFF gives "-1" when signed and "4294967295" when
    // not.
    SetDlgItemText(nID, bSigned ? QString::number(int(nValue)) : QString::number(nValue));
}

// Leading blanks are skipped and the number ends at the first non-digit, as the system does;
// no digit at all fails.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    const QString text = GetDlgItemText(nID).trimmed();
    int i = 0;
    bool negative = false;
    // A minus sign counts only in signed mode; unsigned "-5" stops before its first digit and so
    // fails.
    if (bSigned && i < text.size() && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    const int firstDigit = i;
    qint64 value = 0;
    bool overflow = false;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense,
    // hence the limit to ASCII.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 0xFFFFFFFFLL)
            overflow = true;
        ++i;
    }
    // The negative range reaches one further: "-2147483648" passes and returns 0x80000000, while
    // "2147483648" fails in signed mode.
    const bool ok = i > firstDigit && !overflow && (!bSigned || value <= (negative ? 0x80000000LL : 0x7FFFFFFFLL));
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    if (!ok)
        return 0;
    return negative ? UINT(-value) : UINT(value);
}

void CWnd::CheckDlgButton(int nID, UINT nCheck)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SendMessage(BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nID) const
{
    CWnd* item = GetDlgItem(nID);
    return item ? UINT(item->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Both ends are included. If nIDCheckButton lies outside the range, the whole group ends up
    // unchecked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    return 0;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (wndimpl::RefusedOffGuiThread("CWnd::SubclassWindow"))
        return FALSE;
    CWnd* old = FromHandle(hWnd);
    // This object must not have a widget yet, and the window to be replaced must have one.
    if (!old || old == this || m_widget || !old->m_widget)
        return FALSE;
    QWidget* oldWidget = old->m_widget;
    CWnd* parent = old->GetParent();
    const DWORD style = old->GetStyle();
    const DWORD exStyle = old->GetExStyle();
    const UINT id = old->m_nID;
    const QString text = old->GetWindowText();
    const HFONT font = GetWindowFontHandle(old);
    const QRect geometry = oldWidget->geometry();
    // Adds the width to the left edge because QRect::right() is one less: left 10 and width 100
    // give 110 here, not 109.
    const CRect rect(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                     geometry.top() + geometry.height());
    if ((style & WS_CHILD) && !parent)
        return FALSE;
    if (!CreateEx(exStyle, QString(), text, style, rect, parent, id))
        return FALSE;
    if (font)
        SetWindowFontHandle(this, font, FALSE);
    // Looked up again, as handlers run during creation may have destroyed the old window.
    if (CWnd* still = FromHandle(hWnd)) {
        // Only siblings can be stacked against each other. The new widget goes directly under the
        // old one and after it in the tab order, so it takes over both places once the old one is
        // gone.
        if (m_widget && still->m_widget && m_widget->parentWidget() == still->m_widget->parentWidget()) {
            m_widget->stackUnder(still->m_widget);
            QWidget::setTabOrder(still->m_widget, m_widget);
        }
        still->DestroyWindow();
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* item = pParent ? pParent->GetDlgItem(int(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}
