/*
 * Paints a label, picture, rectangle or frame and turns mouse clicks on it into parent
 * notifications. The Qt widget receives the paint event and either sends a draw-item request, for
 * SS_OWNERDRAW, or calls PaintDefault. PaintDefault asks the parent for colours, fills the
 * background and then draws by the type bits of the style. The text, bitmap and icon it draws are
 * members of CStatic, and their setters call Invalidate so that a change becomes visible.
 */
#include "platform/win/Static.h"

#include "platform/win/Bitmap.h"
#include "platform/win/DC.h"

#include <QFrame>
#include <QMouseEvent>

namespace {

// Handed to SendDrawItem as the way to reach the control's own DrawItem; a window of another class
// is left alone.
void DrawStaticItem(CWnd* wnd, DRAWITEMSTRUCT* dis)
{
    if (auto* s = dynamic_cast<CStatic*>(wnd))
        s->DrawItem(dis);
}

class CStaticWidget : public TWndWidget<QFrame> {
public:
    using TWndWidget<QFrame>::TWndWidget;

protected:
    CStatic* Owner() const { return static_cast<CStatic*>(LinkedWnd()); }

    void paintEvent(QPaintEvent*) override
    {
        CStatic* owner = Owner();
        if (!owner)
            return;
        CPaintDC dc(static_cast<QWidget*>(this));
        if ((owner->GetStyle() & SS_TYPEMASK) == SS_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_STATIC;
            dis.CtlID = UINT(owner->GetDlgCtrlID());
            // A static has no selection or focus to report, so disabled is the one state passed
            // on.
            dis.itemState = isEnabled() ? 0 : ODS_DISABLED;
            dis.hwndItem = owner->GetSafeHwnd();
            dis.hDC = &dc;
            dis.rcItem = CRect(0, 0, width(), height());
            SendDrawItem(owner, &dis, DrawStaticItem);
            return;
        }
        owner->PaintDefault(&dc);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        CStatic* owner = Owner();
        // A release counts as a click only inside the label, so dragging off it before letting go
        // cancels the click. Without SS_NOTIFY the event goes to QFrame's handling.
        if (owner && (owner->GetStyle() & SS_NOTIFY) && e->button() == Qt::LeftButton && rect().contains(e->pos()))
            NotifyParentCommand(owner, STN_CLICKED);
        else
            QFrame::mouseReleaseEvent(e);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        CStatic* owner = Owner();
        if (owner && (owner->GetStyle() & SS_NOTIFY) && e->button() == Qt::LeftButton)
            NotifyParentCommand(owner, STN_DBLCLK);
        else
            QFrame::mouseDoubleClickEvent(e);
    }
};

}  // namespace

BOOL CStatic::Create(const QString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("Static"), text, style, rect, parent, id);
}

QWidget* CStatic::CreateWidget(QWidget* parent) { return new CStaticWidget(this, parent); }

void CStatic::PaintDefault(CDC* dc)
{
    QWidget* w = GetQWidget();
    if (!w || !dc)
        return;
    const CRect client(0, 0, w->width(), w->height());
    // The default colours go into the DC before the parent is asked, so that those its handler
    // sets replace them and are used for the text.
    dc->SetTextColor(RefFromColor(w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                     QPalette::WindowText)));
    dc->SetBkColor(RefFromColor(w->palette().color(QPalette::Window)));
    HBRUSH brush = AskCtlColor(this, dc, CTLCOLOR_STATIC);
    // The parent's handler has just run and may have destroyed the widget, so it is looked up
    // again before drawing.
    if (!GetQWidget())
        return;
    // With no brush the background stays as it is.
    if (brush)
        dc->FillRect(client, brush);
    const DWORD type = GetStyle() & SS_TYPEMASK;
    // The rectangle, frame and picture types finish inside this switch; the text types fall
    // through to the code below it.
    switch (type) {
    case SS_BLACKRECT: dc->FillSolidRect(client, RGB(0, 0, 0)); return;
    case SS_WHITERECT: dc->FillSolidRect(client, RGB(255, 255, 255)); return;
    case SS_ETCHEDFRAME: dc->Draw3dRect(client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)); return;
    case SS_BITMAP:
        if (m_bitmap && !m_bitmap->image.isNull()) {
            const QImage& img = m_bitmap->image;
            // A 40 wide image in a 100 wide client starts at 30; a 140 wide one starts at -20 and
            // loses 20 at each side.
            const int x = (GetStyle() & SS_CENTERIMAGE) ? (client.Width() - img.width()) / 2 : 0;
            const int y = (GetStyle() & SS_CENTERIMAGE) ? (client.Height() - img.height()) / 2 : 0;
            dc->DrawImage(x, y, img);
        }
        return;
    case SS_ICON:
        if (const QImage img = IconImage(m_icon); !img.isNull())
            dc->DrawImage(0, 0, img);
        return;
    default: break;
    }
    UINT format = DT_LEFT;
    switch (type) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
    default: format = DT_LEFT | DT_WORDBREAK; break;
    }
    // DT_VCENTER works only on a single line, so word wrapping is given up here.
    if (GetStyle() & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (GetStyle() & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (GetStyle() & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS | DT_SINGLELINE;
    // Keeps the text from painting its own background box over the brush.
    dc->SetBkMode(TRANSPARENT);
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    CRect r = client;
    dc->DrawText(m_text, &r, format);
    // The DC gets its former font back, so the control's font does not stay selected in it.
    if (old)
        dc->SelectObject(old);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    HBITMAP previous = m_bitmap;
    // Only the pointer is kept and painting reads the image through it, so the bitmap must live
    // for as long as it is set here.
    m_bitmap = bitmap;
    Invalidate();
    return previous;
}

HICON CStatic::SetIcon(HICON icon)
{
    HICON previous = m_icon;
    m_icon = icon;
    Invalidate();
    return previous;
}

// Draws nothing; a derived class overrides it to paint an SS_OWNERDRAW static.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

HBRUSH CStatic::CtlColor(CDC*, UINT) { return nullptr; }

void CStatic::SetWindowText(const QString& text)
{
    // A call from another thread is repeated on the window's own thread, because the rest ends in
    // widget calls.
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetWindowText(text); });
    // This copy is what PaintDefault draws and GetWindowText returns, so it has to change together
    // with the base class's text.
    m_text = text;
    CWnd::SetWindowText(text);
    Invalidate();
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (HandleFontMessage(this, message, wParam, lParam, &r))
        return r;
    // Runs the set-up hook before the base class handles WM_CREATE.
    if (message == WM_CREATE)
        PreSubclassWindow();
    return CWnd::DefWindowProc(message, wParam, lParam);
}
