/*
 * Paints the closed combo box from a state image plus the selected text. Mouse and enable messages
 * change the state and invalidate the window; the next paint first asks the owner for its colours,
 * then draws the face with them. An editable box leaves its text to the inner line edit, which
 * gets the same colour through a style sheet.
 */
#include "skin/SkinCbx.h"

#include "platform/win/Controls.h"
#include "platform/win/DC.h"
#include "skin/xSkinButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Reads digits from the very first character: "12 MB" gives 12, while " 12" and "abc" give 0.
int LeadingNumber(const QString& text)
{
    long long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Clamping at each digit keeps a long run of digits from overflowing the 64-bit value.
        value = std::min<long long>(value * 10 + (c.unicode() - '0'), 0x7FFFFFFF);
    }
    return int(value);
}

}  // namespace

void CSkinCbx::SetSkinBitmaps(const CBitmap* normal, const CBitmap* pressed, const CBitmap* hover, const CBitmap* disabled)
{
    CopySkinBitmap(normal, &m_images[StateNormal]);
    CopySkinBitmap(pressed, &m_images[StatePressed]);
    CopySkinBitmap(hover, &m_images[StateHover]);
    CopySkinBitmap(disabled, &m_images[StateDisabled]);
}

int CSkinCbx::InsertStringByNumber(const QString& text)
{
    const int value = LeadingNumber(text);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        // Relies on the items already being in ascending order. The strict comparison puts an
        // equal number after the existing ones: 10 added to 5, 10, 20 goes to index 2.
        if (LeadingNumber(GetLBText(i)) > value)
            return InsertString(i, text);
    }
    return AddString(text);
}

int CSkinCbx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int result = CComboBox::OnCreate(lpCreateStruct);
    m_state = StateNormal;
    if (m_pFont)
        SetFont(m_pFont);
    if (QComboBox* box = GetComboBox(); box && box->lineEdit())
        box->lineEdit()->setFrame(false);  // the typed text shows over the skin's field
    ApplyOwnerColors();
    return result;
}

void CSkinCbx::ApplyOwnerColors()
{
    QComboBox* box = GetComboBox();
    if (!box)
        return;
    CDC face;
    face.CreateCompatibleDC(nullptr);
    // Preset so that this colour remains when the owner sets none.
    face.SetTextColor(m_crText);
    AskCtlColor(this, &face, box->isEditable() ? CTLCOLOR_EDIT : CTLCOLOR_LISTBOX);
    // The owner's handler has just run and could have destroyed the window, so the box is checked
    // again before it is used.
    if (!GetComboBox())
        return;
    m_crFaceText = face.GetTextColor();
    if (QLineEdit* edit = box->lineEdit()) {
        const QString style =
            QStringLiteral("background: transparent; color: %1;").arg(ColorFromRef(m_crFaceText).name());
        // This runs on every paint, and setting a style sheet makes Qt restyle and repaint the
        // edit, so it is set only when the colour has changed.
        if (style != m_editStyle) {
            m_editStyle = style;
            edit->setStyleSheet(style);
        }
    }
    // A separate device context keeps the colours chosen for the face out of the list.
    CDC list;
    list.CreateCompatibleDC(nullptr);
    list.SetTextColor(m_crText);
    HBRUSH brush = AskCtlColor(this, &list, CTLCOLOR_LISTBOX);
    if (GetComboBox())
        ApplyCtlColors(box->view(), &list, brush);
}

void CSkinCbx::SetSkinState(int state)
{
    if (m_state == state)
        return;
    m_state = state;
    Invalidate(FALSE);
}

void CSkinCbx::PaintFace(CDC* dc, const CRect& rect)
{
    // The mask keeps the index within the four images.
    const CBitmap& image = m_images[m_state & 3];
    if (image.GetSafeHandle()) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(&image));
        const QSize size = image.GetImage().size();
        if (size.width() == rect.Width() && size.height() == rect.Height())
            dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
        else
            dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, size.width(), size.height(), SRCCOPY);
        // The bitmap is a member that outlives this device context, so it is deselected before the
        // context goes away.
        memory.SelectObject(old);
    }
    const int selected = GetCurSel();
    QComboBox* box = GetComboBox();
    if (selected >= 0 && !(box && box->isEditable())) {
        CFont* oldFont = m_pFont ? dc->SelectObject(m_pFont) : nullptr;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_crFaceText);
        // Keeps the text 5 pixels from the left and 14 from the right edge: a face from 0 to 100
        // has its text between 5 and 86.
        CRect text(rect.left + 5, rect.top, rect.right - 14, rect.bottom);
        dc->DrawText(GetLBText(selected), text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        if (oldFont)
            dc->SelectObject(oldFont);
    }
}

void CSkinCbx::SetFaceHeight(const CRect& created, int height)
{
    m_createdRect = created;
    if (!GetSafeHwnd())
        return;
    // Only ever shrinks the window: created 200 high, a height of 22 is applied, but 0 or 250
    // leaves it as it is.
    if (height > 0 && height < m_createdRect.Height())
        MoveWindow(m_createdRect.left, m_createdRect.top, m_createdRect.Width(), height, FALSE);
}

void CSkinCbx::OnPaint()
{
    // Has to come before PaintFace, which draws with the text colour fetched here.
    ApplyOwnerColors();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintFace(&dc, client);
}

void CSkinCbx::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || !dis->hDC)
        return;
    ApplyOwnerColors();
    PaintFace(dis->hDC, CRect(dis->rcItem));
}

void CSkinCbx::OnEnable(BOOL bEnable)
{
    m_state = bEnable ? StateNormal : StateDisabled;
    Invalidate(FALSE);
    CComboBox::OnEnable(bEnable);
}

void CSkinCbx::OnMouseMove(UINT nFlags, CPoint point)
{
    // Leave tracking ends once the leave message has been delivered, so it is requested again on
    // the next entry. Hover is set only on that first move, so that later moves with the button
    // held don't replace the pressed face.
    if (!m_tracking) {
        TRACKMOUSEEVENT track{};
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = GetSafeHwnd();
        TrackMouseEvent(&track);
        m_tracking = true;
        SetSkinState(StateHover);
    }
    CComboBox::OnMouseMove(nFlags, point);
}

void CSkinCbx::OnMouseLeave()
{
    m_tracking = false;
    SetSkinState(StateNormal);
    CComboBox::OnMouseLeave();
}

void CSkinCbx::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetSkinState(StatePressed);
    CComboBox::OnLButtonDown(nFlags, point);
}

void CSkinCbx::OnLButtonUp(UINT nFlags, CPoint point)
{
    SetSkinState(StateNormal);
    CComboBox::OnLButtonUp(nFlags, point);
}
