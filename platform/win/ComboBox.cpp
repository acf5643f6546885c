/*
 * Gives a QComboBox the calls, notifications and owner drawing of a Win32 combo box. Items, their
 * data and the selection live in the widget, and the CComboBox methods look it up on each call and
 * report CB_ERR, FALSE or an empty value when there is none. Choices and typing by the user reach
 * the parent as CBN_ codes, while changes made through the methods here send no selection or edit
 * notification. Several methods exist to undo what Qt does by itself, such as selecting an item
 * when the list changes.
 */
#include "platform/win/ComboBox.h"

#include "platform/win/DC.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// The role under which an item's 32- or 64-bit program value is stored, as a qulonglong, apart
// from its text.
constexpr int kDataRole = Qt::UserRole;

void DrawComboItem(CWnd* wnd, DRAWITEMSTRUCT* dis)
{
    if (auto* c = dynamic_cast<CComboBox*>(wnd))
        c->DrawItem(dis);
}

// The widget behind a CComboBox: it reports the list opening and closing and paints the closed
// box, either through DrawItem or with the colours the program answers.
class CComboWidget : public TWndWidget<QComboBox> {
public:
    using TWndWidget<QComboBox>::TWndWidget;

    void showPopup() override
    {
        // The parent is told before the list opens, so its handler can still fill it.
        if (CWnd* owner = LinkedWnd())
            NotifyParentCommand(owner, CBN_DROPDOWN);
        // The handler may have ended the link; in that case the list stays shut.
        if (LinkedWnd())
            QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // Visibility is read before hiding, so that a call with the list already closed sends no
        // CBN_CLOSEUP.
        const bool wasUp = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (CWnd* owner = LinkedWnd(); owner && wasUp)
            NotifyParentCommand(owner, CBN_CLOSEUP);
    }

protected:
    CComboBox* Owner() const { return static_cast<CComboBox*>(LinkedWnd()); }

    void paintEvent(QPaintEvent* e) override
    {
        CComboBox* owner = Owner();
        if (!owner) {
            QComboBox::paintEvent(e);
            return;
        }
        if (owner->GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            // For an owner-drawn box the style draws the frame and arrow, and DrawItem fills only
            // the field between them.
            QStylePainter sp(this);
            QStyleOptionComboBox opt;
            initStyleOption(&opt);
            // Text and icon are removed so that the style's option carries nothing that would show
            // beneath the program's own drawing.
            opt.currentText.clear();
            opt.currentIcon = QIcon();
            sp.drawComplexControl(QStyle::CC_ComboBox, opt);
            const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
            // Qt allows one active painter on a widget at a time, so this one ends before the
            // CPaintDC is made.
            sp.end();
            CPaintDC dc(static_cast<QWidget*>(this));
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = UINT(owner->GetDlgCtrlID());
            // With nothing selected the index -1 becomes 0xFFFFFFFF and itemData is 0, so a
            // DrawItem must check itemID before using it as an index.
            dis.itemID = UINT(currentIndex());
            dis.itemState = ODS_COMBOBOXEDIT | (isEnabled() ? 0 : ODS_DISABLED) | (hasFocus() ? ODS_FOCUS : 0);
            dis.hwndItem = owner->GetSafeHwnd();
            dis.hDC = &dc;
            dis.rcItem = CRect(field);
            dis.itemData = currentIndex() >= 0 ? DWORD_PTR(itemData(currentIndex(), kDataRole).toULongLong()) : 0;
            SendDrawItem(owner, &dis, DrawComboItem);
            return;
        }
        // The memory DC only carries colours between the program's handler and ApplyCtlColors; the
        // visible painting is Qt's.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SetTextColor(RefFromColor(palette().color(QPalette::Text)));
        // A box without an edit field asks as a list box, so a handler has to expect either code
        // from a combo box.
        HBRUSH brush = AskCtlColor(owner, &dc, isEditable() ? CTLCOLOR_EDIT : CTLCOLOR_LISTBOX);
        // The colour handler can end the link, so the owner is looked up again.
        if (!Owner())
            return;
        ApplyCtlColors(this, &dc, brush);
        QComboBox::paintEvent(e);
    }
};

int CompareText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("ComboBox"), QString(), style, rect, parent, id);
}

QComboBox* CComboBox::GetComboBox() const { return qobject_cast<QComboBox*>(GetQWidget()); }

QWidget* CComboBox::CreateWidget(QWidget* parent)
{
    auto* box = new CComboWidget(this, parent);
    // The low two bits of the style hold the kind of box. They are compared as a number, because
    // the kinds are not separate flags.
    const DWORD kind = m_dwStyle & 0x3;
    box->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // Otherwise Qt would add the typed text to the list when Enter is pressed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(30);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The link is checked for each code, since the handler of one notification may end it before
    // the next is sent.
    const auto notify = [box](WORD code) {
        if (CWnd* owner = CWnd::FromQWidget(box); owner && owner->GetQWidget() == box)
            NotifyParentCommand(owner, code);
    };
    // Qt emits activated only for a choice by the user, so SetCurSel and SelectString send no
    // CBN_SELCHANGE. The signal also comes when the current item is chosen again.
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [box, notify](int) {
        notify(CBN_SELCHANGE);
        if (CWnd::FromQWidget(box))
            notify(CBN_SELENDOK);
    });
    if (QLineEdit* edit = box->lineEdit()) {
        // Qt's completer would finish the typed text from the list, changing what GetWindowText
        // returns.
        box->setCompleter(nullptr);
        // textEdited is silent when the program sets the text, so SetWindowText brings no
        // CBN_EDITCHANGE.
        QObject::connect(edit, &QLineEdit::textEdited, box, [notify](const QString&) {
            notify(CBN_EDITUPDATE);
            notify(CBN_EDITCHANGE);
        });
    }
    return box;
}

int CComboBox::GetCount() const
{
    QComboBox* box = GetComboBox();
    return box ? box->count() : CB_ERR;
}

int CComboBox::AddString(const QString& text)
{
    QComboBox* box = GetComboBox();
    if (!box)
        return CB_ERR;
    int index = box->count();
    // The new text goes after items that compare equal: adding "pear" to "apple", "Pear" gives
    // index 2. The scan stops at the first greater item, so it relies on the list being in order
    // already; InsertString does not sort and can break that.
    if (m_dwStyle & CBS_SORT) {
        index = 0;
        while (index < box->count() && CompareText(box->itemText(index), text) <= 0)
            ++index;
    }
    // Text and selection are saved first because Qt selects the first item put into an empty list,
    // which would also overwrite what the user has typed.
    const QString edit = box->isEditable() ? box->currentText() : QString();
    const int current = box->currentIndex();
    box->insertItem(index, text);
    box->setItemData(index, QVariant::fromValue<qulonglong>(0), kDataRole);
    // Adding never selects: a first item of an empty list stays unselected.
    if (current < 0) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(edit);
    }
    return index;
}

int CComboBox::InsertString(int nIndex, const QString& text)
{
    QComboBox* box = GetComboBox();
    if (!box || nIndex > box->count() || nIndex < -1)
        return CB_ERR;
    // -1 appends, as does an index equal to the count. CBS_SORT has no effect here: the position
    // given is used.
    const int index = nIndex < 0 ? box->count() : nIndex;
    const QString edit = box->isEditable() ? box->currentText() : QString();
    const int current = box->currentIndex();
    box->insertItem(index, text);
    box->setItemData(index, QVariant::fromValue<qulonglong>(0), kDataRole);
    if (current < 0) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(edit);
    }
    return index;
}

int CComboBox::DeleteString(UINT nIndex)
{
    QComboBox* box = GetComboBox();
    if (!box || int(nIndex) >= box->count())
        return CB_ERR;
    // Qt moves the selection to a neighbour when the current item is removed. It is noted
    // beforehand so that it can be cleared instead; if another item is selected, Qt keeps that one
    // selected.
    const bool wasSelected = box->currentIndex() == int(nIndex);
    box->removeItem(int(nIndex));
    if (wasSelected)
        box->setCurrentIndex(-1);
    return box->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* box = GetComboBox()) {
        box->clear();
        if (box->isEditable())
            box->setEditText(QString());
    }
}

int CComboBox::SetCurSel(int nSelect)
{
    QComboBox* box = GetComboBox();
    if (!box)
        return CB_ERR;
    // An index out of range clears both selection and edit text. The result is CB_ERR even when
    // the caller passed -1 to do just that.
    if (nSelect < 0 || nSelect >= box->count()) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
        return CB_ERR;
    }
    box->setCurrentIndex(nSelect);
    return nSelect;
}

int CComboBox::GetCurSel() const
{
    QComboBox* box = GetComboBox();
    if (!box || box->currentIndex() < 0)
        return CB_ERR;
    // An edited text that no longer names the item leaves nothing selected.
    if (box->isEditable() && box->currentText() != box->itemText(box->currentIndex()))
        return CB_ERR;
    return box->currentIndex();
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QComboBox* box = GetComboBox();
    if (!box || nIndex < 0 || nIndex >= box->count())
        return CB_ERR;
    box->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData), kDataRole);
    return CB_OKAY;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    QComboBox* box = GetComboBox();
    // The error is CB_ERR cast to DWORD_PTR, which looks the same as an item whose stored value is
    // that number.
    if (!box || nIndex < 0 || nIndex >= box->count())
        return DWORD_PTR(CB_ERR);
    return DWORD_PTR(box->itemData(nIndex, kDataRole).toULongLong());
}

int CComboBox::FindString(int nStartAfter, const QString& text) const
{
    QComboBox* box = GetComboBox();
    if (!box)
        return CB_ERR;
    // FindListItem walks the list and this test only decides a match: the item must begin with the
    // text, ignoring case, so "gre" finds "Green".
    return FindListItem(box->count(), nStartAfter,
                        [&](int i) { return box->itemText(i).startsWith(text, Qt::CaseInsensitive); });
}

int CComboBox::FindStringExact(int nIndexStart, const QString& text) const
{
    QComboBox* box = GetComboBox();
    if (!box)
        return CB_ERR;
    // Here the whole text must match, still ignoring case. SetWindowText relies on this to pick an
    // item by name.
    return FindListItem(box->count(), nIndexStart, [&](int i) { return CompareText(box->itemText(i), text) == 0; });
}

int CComboBox::SelectString(int nStartAfter, const QString& text)
{
    const int i = FindString(nStartAfter, text);
    if (i != CB_ERR)
        SetCurSel(i);
    return i;
}

int CComboBox::GetLBText(int nIndex, QString& text) const
{
    QComboBox* box = GetComboBox();
    if (!box || nIndex < 0 || nIndex >= box->count()) {
        text.clear();
        return CB_ERR;
    }
    text = box->itemText(nIndex);
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    // GetLBTextLen returns this same value.
    return int(text.size());
}

QString CComboBox::GetLBText(int nIndex) const
{
    QString text;
    // The error code is dropped, so a bad index and an item with empty text both give an empty
    // string.
    GetLBText(nIndex, text);
    return text;
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    QString text;
    return GetLBText(nIndex, text);
}

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    QComboBox* box = GetComboBox();
    if (!box)
        return CB_ERR;
    // This sets a lower limit, not a fixed width. GetDroppedWidth reports the larger of it and the
    // box: 80 asked for on a box 120 wide reads back as 120.
    box->view()->setMinimumWidth(int(nWidth));
    return int(nWidth);
}

int CComboBox::GetDroppedWidth() const
{
    QComboBox* box = GetComboBox();
    return box ? std::max(box->view()->minimumWidth(), box->width()) : CB_ERR;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (QComboBox* box = GetComboBox()) {
        if (bShowIt)
            box->showPopup();
        else
            box->hidePopup();
    }
}

BOOL CComboBox::GetDroppedState() const
{
    QComboBox* box = GetComboBox();
    return box && box->view() && box->view()->isVisible();
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    QComboBox* box = GetComboBox();
    if (!box || !box->lineEdit())
        return FALSE;
    // Zero or less means the largest limit, 32767, which is also the most a larger request can
    // get.
    box->lineEdit()->setMaxLength(nMaxChars <= 0 ? 32767 : std::min(nMaxChars, 32767));
    return TRUE;
}

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    QComboBox* box = GetComboBox();
    if (!box || !box->lineEdit())
        return FALSE;
    QLineEdit* e = box->lineEdit();
    if (nStartChar < 0) {
        e->deselect();
        return TRUE;
    }
    // Both ends are cut to the text length, and a negative end means the end of the text. In a
    // text of 5 characters, 2 and -1 select 3 characters from position 2, and 0 and -1 select
    // everything.
    const int n = int(e->text().size());
    const int s = std::min(nStartChar, n);
    const int end = nEndChar < 0 ? n : std::min(nEndChar, n);
    e->setSelection(s, end - s);
    return TRUE;
}

int CComboBox::SetItemHeight(int, UINT cyItemHeight)
{
    m_itemHeight = int(cyItemHeight);
    return CB_OKAY;
}

// One height serves all items, so the index is ignored. Until a positive height is set, it is the
// font height plus 2.
int CComboBox::GetItemHeight(int) const
{
    if (m_itemHeight > 0)
        return m_itemHeight;
    QComboBox* box = GetComboBox();
    return box ? box->fontMetrics().height() + 2 : CB_ERR;
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

HBRUSH CComboBox::CtlColor(CDC*, UINT) { return nullptr; }

void CComboBox::SetWindowText(const QString& text)
{
    // The lambda refers to the caller's text, so it must finish on the window's thread before this
    // call returns.
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetWindowText(text); });
    QComboBox* box = GetComboBox();
    if (!box)
        return;
    if (box->isEditable()) {
        box->setEditText(text);
    } else {
        // Without an edit field the text can only name an existing item; if none matches, the
        // selection stays as it is.
        const int i = FindStringExact(-1, text);
        if (i != CB_ERR)
            box->setCurrentIndex(i);
    }
}

QString CComboBox::GetWindowText() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindowText(); });
    QComboBox* box = GetComboBox();
    if (!box)
        return QString();
    if (box->isEditable())
        return box->currentText();
    // The item's text is read by index, so a box with nothing selected gives an empty string.
    return box->currentIndex() >= 0 ? box->itemText(box->currentIndex()) : QString();
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (HandleFontMessage(this, message, wParam, lParam, &r))
        return r;
    switch (message) {
    case WM_CREATE:
        // The template's height includes the dropped list; the closed box keeps its own height.
        if (QComboBox* box = GetComboBox(); box && (m_dwStyle & 0x3) != CBS_SIMPLE) {
            // A box created 200 high whose closed height is 24 leaves 176 as the least height of
            // the list, capped at 400, and shrinks to 24. CBS_SIMPLE is left out because its list
            // is part of the box.
            const int closed = box->sizeHint().height();
            if (box->height() > closed) {
                box->view()->setMinimumHeight(std::min(box->height() - closed, 400));
                box->resize(box->width(), closed);
            }
        }
        // Runs after the resize, so an override sees the box at its closed height.
        PreSubclassWindow();
        break;
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(int(wParam));
    case CB_GETCOUNT: return GetCount();
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
