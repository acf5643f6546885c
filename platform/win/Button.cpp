/*
 * Builds the Qt widget that matches a button's type bits and keeps its Win32 behaviour in step
 * with it. The widget templates hold the painting, mouse capture and check cycling, and reach
 * their CButton through the window link, which can be gone, so they test it before use. A click
 * travels from Qt's clicked signal to the parent as BN_CLICKED, and messages sent by the program
 * arrive in DefWindowProc, which calls the same public methods a caller would. Check, pressed and
 * focus state live in the widget alone, while the style bits and the bitmap handle live in the
 * CButton.
 */
#include "platform/win/Button.h"

#include "platform/win/Bitmap.h"
#include "platform/win/DC.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

void DrawButtonItem(CWnd* wnd, DRAWITEMSTRUCT* dis)
{
    // SendDrawItem hands back a plain CWnd, so the type is checked here; a window of another class
    // draws nothing.
    if (auto* b = dynamic_cast<CButton*>(wnd))
        b->DrawItem(dis);
}

// The box of a check box or radio button is the system's, in the system's colours: the
// control-colour answer colours only the text and what lies behind it, so the box never takes
// the colour of the dialog it stands on.
void KeepSystemIndicator(QWidget* w)
{
    // The widget's current palette is the starting point, so the other roles keep the colours
    // ApplyCtlColors has just given them. This must therefore run after it.
    QPalette pal = w->palette();
    const QPalette system = QApplication::palette(w);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
            pal.setColor(group, role, system.color(group, role));
    // This runs inside paintEvent. Setting a palette sends a change event and can ask for another
    // paint, so an equal palette is left alone.
    if (pal != w->palette())
        w->setPalette(pal);
}

// Buttons capture the mouse while held, as the system's do, so GetCapture names them.
template <class Base>
class TButtonWidget : public TWndWidget<Base> {
public:
    using TWndWidget<Base>::TWndWidget;

protected:
    // The cast holds because CreateWidget passes a CButton to each widget built from this
    // template. The result is null once the link is gone.
    CButton* Owner() const { return static_cast<CButton*>(this->LinkedWnd()); }

    // Three ways to paint: without an owner Qt draws alone, an owner-drawn button leaves the whole
    // face to DrawItem, and any other type first asks for its colours and then lets Qt draw with
    // them.
    void paintEvent(QPaintEvent* e) override
    {
        CButton* owner = Owner();
        if (!owner) {
            Base::paintEvent(e);
            return;
        }
        if (owner->IsOwnerDraw()) {
            CPaintDC dc(static_cast<QWidget*>(this));
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_BUTTON;
            dis.CtlID = UINT(owner->GetDlgCtrlID());
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = owner->OwnerDrawState();
            dis.hwndItem = owner->GetSafeHwnd();
            dis.hDC = &dc;
            // The rectangle covers the whole widget and starts at 0,0, since the drawing is in the
            // button's own coordinates.
            dis.rcItem = CRect(0, 0, this->width(), this->height());
            SendDrawItem(owner, &dis, DrawButtonItem);
            return;
        }
        // Nothing drawn on this memory DC reaches the screen. It carries the colours: it starts
        // with the palette's text colour, the program's colour handler may change it, and
        // ApplyCtlColors reads the result.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SetTextColor(RefFromColor(this->palette().color(QPalette::ButtonText)));
        const DWORD type = owner->GetStyle() & BS_TYPEMASK;
        const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
        HBRUSH brush = AskCtlColor(owner, &dc, push ? CTLCOLOR_BTN : CTLCOLOR_STATIC);
        // The colour request can run program code that ends the link, so the owner is looked up
        // again before painting goes on.
        if (!Owner())
            return;
        ApplyCtlColors(this, &dc, brush, push);
        if (!push)
            KeepSystemIndicator(this);
        Base::paintEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // Qt handles the press first because isDown is only meaningful afterwards. A press that
        // leaves the button up, such as one with the right mouse button, takes no capture.
        Base::mousePressEvent(e);
        if (CButton* owner = Owner(); owner && this->isDown())
            owner->SetCapture();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The capture is given up before Qt handles the release, since that emits clicked and runs
        // the parent's BN_CLICKED handler, which should find the mouse free. A capture held by
        // another window is not touched.
        if (CButton* owner = Owner(); owner && CWnd::GetCapture() == owner)
            ReleaseCapture();
        Base::mouseReleaseEvent(e);
    }
};

// Check boxes and radio buttons without the AUTO style change only when the program says so.
template <class Base>
class TCheckWidget : public TButtonWidget<Base> {
public:
    using TButtonWidget<Base>::TButtonWidget;

protected:
    // Qt calls this during a click, before it emits clicked. Doing nothing for the types without
    // AUTO leaves the mark as it was while the parent still gets BN_CLICKED and can call SetCheck.
    void nextCheckState() override
    {
        CButton* owner = this->Owner();
        const DWORD type = owner ? (owner->GetStyle() & BS_TYPEMASK) : BS_AUTOCHECKBOX;
        // QCheckBox itself would go from unchecked to partially checked first, so the cycle is
        // written out here.
        if (type == BS_AUTO3STATE) {
            // The system's order: unchecked, checked, indeterminate.
            if (auto* box = qobject_cast<QCheckBox*>(this))
                box->setCheckState(box->checkState() == Qt::Unchecked ? Qt::Checked
                                   : box->checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                                      : Qt::Unchecked);
        } else if (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON) {
            Base::nextCheckState();
        }
    }
};

QAbstractButton* AsButton(QWidget* w) { return qobject_cast<QAbstractButton*>(w); }

}  // namespace

BOOL CButton::Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("Button"), caption, style, rect, parent, id);
}

// The type is read once, at creation. Types without a case of their own, BS_OWNERDRAW among them,
// become push buttons.
QWidget* CButton::CreateWidget(QWidget* parent)
{
    const DWORD type = m_dwStyle & BS_TYPEMASK;
    QAbstractButton* button = nullptr;
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new TCheckWidget<QCheckBox>(this, parent);
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = box;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* radio = new TCheckWidget<QRadioButton>(this, parent);
        // With auto exclusivity Qt unchecks the sibling radio buttons of the same parent; a plain
        // BS_RADIOBUTTON leaves that to the program.
        radio->setAutoExclusive(type == BS_AUTORADIOBUTTON);
        button = radio;
        break;
    }
    case BS_GROUPBOX:
        // A QGroupBox is not a QAbstractButton, so it returns before the clicked connection below,
        // and AsButton gives null for it in the methods that follow.
        return new TWndWidget<QGroupBox>(this, parent);
    default: {
        auto* push = new TButtonWidget<QPushButton>(this, parent);
        // Qt turns autoDefault on for push buttons inside a QDialog, which would let the focus
        // choose the default button. Only the style decides it here.
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    // The button is also the connection's context, so the connection ends with it. The owner is
    // looked up at each click, and the comparison makes sure the CWnd found is the one whose
    // widget is this button.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        if (CWnd* owner = CWnd::FromQWidget(button); owner && owner->GetQWidget() == button)
            NotifyParentCommand(owner, BN_CLICKED);
    });
    return button;
}

int CButton::GetCheck() const
{
    auto* b = AsButton(GetQWidget());
    if (!b || !b->isCheckable())
        return BST_UNCHECKED;
    if (auto* box = qobject_cast<QCheckBox*>(b))
        return box->checkState() == Qt::Checked ? BST_CHECKED
               : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                           : BST_UNCHECKED;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    auto* b = AsButton(GetQWidget());
    if (!b || !b->isCheckable())
        return;
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        // A two-state box cannot show the indeterminate mark, so BST_INDETERMINATE unchecks it.
        box->setCheckState(nCheck == BST_CHECKED ? Qt::Checked
                           : nCheck == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                             : Qt::Unchecked);
        return;
    }
    // A radio button set off by the program stays off even in an exclusive group.
    const bool exclusive = b->autoExclusive();
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is off during
    // the change. For the same reason checking a radio button here does not clear its siblings.
    b->setAutoExclusive(false);
    b->setChecked(nCheck == BST_CHECKED);
    b->setAutoExclusive(exclusive);
}

UINT CButton::GetState() const
{
    auto* b = AsButton(GetQWidget());
    if (!b)
        return 0;
    // The check value fills the low bits and the flags are added to it. With the Windows values, a
    // checked button held down with the focus gives 1 | 4 | 8 = 13.
    UINT state = UINT(GetCheck());
    if (b->isDown())
        state |= BST_PUSHED;
    if (b->hasFocus())
        state |= BST_FOCUS;
    return state;
}

void CButton::SetState(BOOL bHighlight)
{
    if (auto* b = AsButton(GetQWidget()); b && b->isDown() != bool(bHighlight)) {
        // setDown emits no signal, so the parent hears nothing of a highlight set by the program.
        b->setDown(bHighlight != FALSE);
        b->update();
    }
}

UINT CButton::OwnerDrawState() const
{
    auto* b = AsButton(GetQWidget());
    UINT state = 0;
    if (!b)
        return state;
    if (b->isDown())
        state |= ODS_SELECTED;
    if (!b->isEnabled())
        state |= ODS_DISABLED;
    if (b->hasFocus())
        state |= ODS_FOCUS;
    if (b->isChecked())
        state |= ODS_CHECKED;
    return state;
}

// IsOwnerDraw reads the style at each paint, so a push button switched to BS_OWNERDRAW starts
// painting through DrawItem without a new widget.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    // The widget class follows the type given at creation; the other bits are kept.
    m_dwStyle = (m_dwStyle & ~0xFFFFu) | (nStyle & 0xFFFFu);
    if (auto* push = qobject_cast<QPushButton*>(GetQWidget()))
        push->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    if (bRedraw)
        Invalidate();
}

// The icon takes a copy of the pixels, so later drawing into the bitmap shows only after another
// call. Neither the old nor the new handle is freed here; the caller gets the old one back.
HBITMAP CButton::SetBitmap(HBITMAP bitmap)
{
    HBITMAP previous = m_bitmap;
    m_bitmap = bitmap;
    if (auto* b = AsButton(GetQWidget())) {
        if (bitmap && !bitmap->image.isNull()) {
            b->setIcon(QIcon(QPixmap::fromImage(bitmap->image)));
            // Without this Qt would scale the picture down to the style's icon size.
            b->setIconSize(bitmap->image.size());
        } else {
            b->setIcon(QIcon());
        }
    }
    return previous;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

HBRUSH CButton::CtlColor(CDC*, UINT) { return nullptr; }

void CButton::SetWindowText(const QString& text)
{
    // The lambda refers to the caller's text, so it has to finish on the window's thread before
    // this call returns.
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetWindowText(text); });
    QWidget* w = GetQWidget();
    if (auto* b = AsButton(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    CWnd::SetWindowText(text);
}

QString CButton::GetWindowText() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindowText(); });
    QWidget* w = GetQWidget();
    if (auto* b = AsButton(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return CWnd::GetWindowText();
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (HandleFontMessage(this, message, wParam, lParam, &r))
        return r;
    switch (message) {
    case WM_CREATE:
        PreSubclassWindow();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case BM_GETCHECK: return GetCheck();
    case BM_SETCHECK: SetCheck(int(wParam)); return 0;
    case BM_GETSTATE: return LRESULT(GetState());
    case BM_SETSTATE: SetState(BOOL(wParam)); return 0;
    case BM_SETSTYLE: SetButtonStyle(UINT(wParam), BOOL(lParam)); return 0;
    case BM_CLICK:
        // click() emits clicked, so the parent is notified just as for a mouse click. A disabled
        // button ignores the message.
        if (auto* b = AsButton(GetQWidget()); b && b->isEnabled())
            b->click();
        return 0;
    case WM_LBUTTONDOWN:
        // A press sent by the program (a double click counted as a second press) holds the
        // button down; the real release then clicks it.
        if (auto* b = AsButton(GetQWidget()); b && b->isEnabled() && !b->isDown()) {
            b->setDown(true);
            SetCapture();
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
