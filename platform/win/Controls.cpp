/*
 * Carries what a control tells or asks its parent: commands, notifications, colours, owner drawing
 * and item measuring. Each helper finds the parent through GetParent and sends it a message, and a
 * missing control or parent gives 0, null or the fallback. Drawing and measuring share a
 * per-thread marker through which a control reports, from inside the send, that it served the
 * record itself. The rest keeps a window's font handle on its widget and maps alignment bits.
 */
#include "platform/win/Controls.h"

#include "platform/win/DC.h"
#include "platform/win/Wnd.h"

#include <QPalette>
#include <QWidget>

namespace {

// Only compared, not dereferenced, so it may hold the address of either kind of record.
thread_local const void* t_handledRecord = nullptr;
const char* const kFontProperty = "orvaWindowFont";

}  // namespace

LRESULT NotifyParentCommand(CWnd* control, WORD code)
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    if (!parent)
        return 0;
    // The id keeps its low 16 bits, so 0x10005 arrives as 5; CCommandTable splits the two halves
    // again.
    return parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(control->GetDlgCtrlID()), code),
                               LPARAM(control->GetSafeHwnd()));
}

LRESULT NotifyParent(CWnd* control, NMHDR* hdr, UINT code)
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    if (!parent || !hdr)
        return 0;
    hdr->hwndFrom = control->GetSafeHwnd();
    hdr->idFrom = UINT_PTR(control->GetDlgCtrlID());
    hdr->code = code;
    return parent->SendMessage(WM_NOTIFY, WPARAM(control->GetDlgCtrlID()), reinterpret_cast<LPARAM>(hdr));
}

HBRUSH AskCtlColor(CWnd* control, CDC* dc, UINT nCtlColor)
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    if (!parent || !dc)
        return nullptr;
    // The kinds follow the message order: 6 gives WM_CTLCOLORSTATIC, and ReflectToControl
    // subtracts the same base.
    const LRESULT r = parent->SendMessage(WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(dc),
                                          LPARAM(control->GetSafeHwnd()));
    return reinterpret_cast<HBRUSH>(r);
}

void ApplyCtlColors(QWidget* widget, CDC* dc, HBRUSH brush, bool textOnly)
{
    if (!widget || !dc)
        return;
    QPalette pal = widget->palette();
    const QColor text = ColorFromRef(dc->GetTextColor());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(role, text);
    if (brush && !textOnly) {
        const QBrush b = QBrushFromHandle(brush);
        if (b.style() != Qt::NoBrush)
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                pal.setColor(role, b.color());
    }
    // Setting a palette triggers a repaint, so an equal one is skipped to keep painting from
    // causing more painting.
    if (pal != widget->palette())
        widget->setPalette(pal);
}

void NoteRecordHandled(const void* record) { t_handledRecord = record; }

void SendDrawItem(CWnd* control, DRAWITEMSTRUCT* dis, void (*drawFallback)(CWnd*, DRAWITEMSTRUCT*))
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    t_handledRecord = nullptr;
    LRESULT r = 0;
    if (parent)
        r = parent->SendMessage(WM_DRAWITEM, WPARAM(dis->CtlID), reinterpret_cast<LPARAM>(dis));
    // Either sign is enough: the marker from a reflected DrawItem, or a nonzero answer from the
    // parent.
    if (t_handledRecord != dis && !r && drawFallback)
        drawFallback(control, dis);
    t_handledRecord = nullptr;
}

UINT SendMeasureItem(CWnd* control, MEASUREITEMSTRUCT* mis, void (*measureFallback)(CWnd*, MEASUREITEMSTRUCT*))
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    t_handledRecord = nullptr;
    LRESULT r = 0;
    if (parent)
        r = parent->SendMessage(WM_MEASUREITEM, WPARAM(mis->CtlID), reinterpret_cast<LPARAM>(mis));
    if (t_handledRecord != mis && !r && measureFallback)
        measureFallback(control, mis);
    t_handledRecord = nullptr;
    // When nobody answers, this is the height the caller put in beforehand.
    return mis->itemHeight;
}

HFONT GetWindowFontHandle(const CWnd* wnd)
{
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    return w ? reinterpret_cast<HFONT>(w->property(kFontProperty).value<quintptr>()) : nullptr;
}

void SetWindowFontHandle(CWnd* wnd, HFONT font, BOOL redraw)
{
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    if (!w)
        return;
    // Only the handle is stored, so the font object must outlive its use through
    // GetWindowFontHandle; the widget keeps its own QFont copy.
    w->setProperty(kFontProperty, QVariant::fromValue(quintptr(font)));
    if (font)
        w->setFont(font->font);
    else
        w->setFont(QFont());
    if (redraw)
        w->update();
}

bool HandleFontMessage(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_SETFONT) {
        SetWindowFontHandle(wnd, reinterpret_cast<HFONT>(wParam), BOOL(lParam));
        *result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(GetWindowFontHandle(wnd));
        return true;
    }
    // *result stays untouched here, so the caller goes on with its own handling.
    return false;
}

int AlignmentFromStyle(DWORD style)
{
    // SS_CENTERIMAGE | SS_RIGHT is 0x202, which masks to 2, right; 3 falls back to left.
    switch (style & 0x3) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

HBRUSH ParentCtlColor(CWnd* control, CDC* dc, UINT nCtlColor)
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    // Calls the handler directly, since sending the message again would reflect it back to this
    // control.
    return parent ? parent->OnCtlColor(dc, control, nCtlColor) : nullptr;
}
