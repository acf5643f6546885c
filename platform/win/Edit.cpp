/*
 * Implements the edit control over two Qt widgets: QLineEdit for a single line and QPlainTextEdit
 * for ES_MULTILINE. CreateWidget chooses one from the style, and the other methods ask GetLineEdit
 * and GetTextEdit which one is there. The text, selection, undo and modified state are read from
 * the widget, while m_dwStyle is kept in step for read-only and password changes. Changes and
 * focus moves in the widget go to the parent as EN_ notifications, and EM_ messages are turned
 * into calls of the same methods.
 */
#include "platform/win/Edit.h"

#include "platform/win/DC.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr int kDefaultLimit = 30000;  // single-line edits of the system
constexpr int kLineEditMax = 32767;   // QLineEdit's ceiling

// Adds to either Qt widget the parent's colours, the focus notifications and a text limit.
template <class Base>
class TEditWidget : public TWndWidget<Base> {
public:
    using TWndWidget<Base>::TWndWidget;
    // QPlainTextEdit has no maximum length of its own, so the multi-line edit depends on this
    // field; for a single line, QLineEdit's maxLength does the work.
    int limit = kDefaultLimit;

protected:
    CEdit* Owner() const { return static_cast<CEdit*>(this->LinkedWnd()); }

    void paintEvent(QPaintEvent* e) override
    {
        if (CEdit* owner = Owner()) {
            // A DC that draws nothing: it carries the palette's colours to the colour handler and
            // brings back what the handler set, on each paint.
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            dc.SetTextColor(RefFromColor(this->palette().color(QPalette::Text)));
            dc.SetBkColor(RefFromColor(this->palette().color(QPalette::Base)));
            // A read-only or disabled edit asks for its colours as a static control does, so a
            // handler for CTLCOLOR_EDIT alone does not affect it.
            const bool readOnly = (owner->GetStyle() & ES_READONLY) || !this->isEnabled();
            HBRUSH brush = AskCtlColor(owner, &dc, readOnly ? CTLCOLOR_STATIC : CTLCOLOR_EDIT);
            // The handler is outside code and may have cut the link to the control, so the owner
            // is asked for again rather than reused.
            if (!Owner())
                return;
            ApplyCtlColors(this, &dc, brush);
        }
        Base::paintEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // Qt handles the event first, so the parent's handler finds the widget's focus state
        // already updated.
        Base::focusInEvent(e);
        if (CEdit* owner = Owner())
            NotifyParentCommand(owner, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        Base::focusOutEvent(e);
        if (CEdit* owner = Owner())
            NotifyParentCommand(owner, EN_KILLFOCUS);
    }
};

using CLineWidget = TEditWidget<QLineEdit>;
using CTextWidget = TEditWidget<QPlainTextEdit>;

}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("Edit"), QString(), style, rect, parent, id);
}

// Null when there is no widget or it is of the other kind, so at most one of the two getters gives
// a result. Methods that find neither do nothing or return a default.
QLineEdit* CEdit::GetLineEdit() const { return qobject_cast<QLineEdit*>(GetQWidget()); }
QPlainTextEdit* CEdit::GetTextEdit() const { return qobject_cast<QPlainTextEdit*>(GetQWidget()); }

QWidget* CEdit::CreateWidget(QWidget* parent)
{
    const DWORD style = m_dwStyle;
    const auto notify = [](QWidget* w) {
        // Only the widget that the control currently holds may report, so changes made before it
        // is attached send no EN_CHANGE.
        if (CWnd* owner = CWnd::FromQWidget(w); owner && owner->GetQWidget() == w)
            NotifyParentCommand(owner, EN_CHANGE);
    };
    if (style & ES_MULTILINE) {
        auto* edit = new CTextWidget(this, parent);
        edit->setReadOnly(style & ES_READONLY);
        // Lines wrap at the widget's width unless the style allows horizontal scrolling, by bar or
        // automatically.
        edit->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                                 : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->limit = 0x7FFFFFFE;
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, notify] {
            // The limit holds for typed and pasted text alike.
            const QString text = edit->toPlainText();
            // With a limit of 5 and the text "abcdefg", the selection from the end back to
            // position 5 covers "fg", which is removed. The removal fires textChanged again, and
            // that inner call sends the EN_CHANGE; returning here avoids a second one.
            if (text.size() > edit->limit) {
                QTextCursor c = edit->textCursor();
                c.movePosition(QTextCursor::End);
                c.setPosition(edit->limit, QTextCursor::KeepAnchor);
                c.removeSelectedText();
                return;
            }
            notify(edit);
        });
        return edit;
    }
    auto* edit = new CLineWidget(this, parent);
    edit->setFrame(style & WS_BORDER || m_dwExStyle & WS_EX_CLIENTEDGE);
    edit->setReadOnly(style & ES_READONLY);
    edit->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    edit->setAlignment(Qt::Alignment(AlignmentFromStyle(style)) | Qt::AlignVCenter);
    edit->setMaxLength(kDefaultLimit);
    // The pattern also accepts an empty field. The validator is a child of the edit and is deleted
    // with it.
    if (style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // textChanged also fires for text set by the program, so SetWindowText sends EN_CHANGE when it
    // alters the text.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, notify] { notify(edit); });
    return edit;
}

void CEdit::SetLimitText(UINT nMax)
{
    if (auto* line = GetLineEdit()) {
        // Zero means the largest limit, and larger values are cut to it: 0 and 40000 both give
        // 32767, 100 stays 100. QLineEdit shortens a text that is already too long at once.
        const int n = nMax == 0 || nMax > UINT(kLineEditMax) ? kLineEditMax : int(nMax);
        static_cast<CLineWidget*>(line)->limit = n;
        line->setMaxLength(n);
    } else if (auto* text = GetTextEdit()) {
        // Text already in a multi-line edit is not cut here, but at its next change.
        static_cast<CTextWidget*>(text)->limit = nMax == 0 || nMax > 0x7FFFFFFEu ? 0x7FFFFFFE : int(nMax);
    }
}

UINT CEdit::GetLimitText() const
{
    if (auto* line = GetLineEdit())
        return UINT(line->maxLength());
    if (auto* text = GetTextEdit())
        return UINT(static_cast<CTextWidget*>(text)->limit);
    return 0;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    const QString text = GetWindowText();
    const int n = int(text.size());
    // A negative start removes the selection and ignores the end.
    if (nStartChar < 0) {
        if (auto* line = GetLineEdit())
            line->deselect();
        else if (auto* edit = GetTextEdit()) {
            QTextCursor c = edit->textCursor();
            c.clearSelection();
            edit->setTextCursor(c);
        }
        return;
    }
    const int start = std::clamp(nStartChar, 0, n);
    // A negative end means the end of the text, so SetSel(0, -1) selects everything. Positions
    // past the end are cut: in a text of 5 characters, SetSel(2, 99) becomes 2 to 5.
    const int end = nEndChar < 0 ? n : std::clamp(nEndChar, 0, n);
    if (auto* line = GetLineEdit()) {
        // QLineEdit takes a start and a length, not an end: 2 to 5 is passed as (2, 3).
        line->setSelection(start, end - start);
    } else if (auto* edit = GetTextEdit()) {
        QTextCursor c = edit->textCursor();
        c.setPosition(start);
        // The first setPosition places the anchor and this one moves only the caret, which makes
        // the selection. textCursor returns a copy, so it must be set back to take effect.
        c.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = nEndChar = 0;
    if (auto* line = GetLineEdit()) {
        if (line->hasSelectedText()) {
            nStartChar = line->selectionStart();
            nEndChar = line->selectionEnd();
        } else {
            // Without a selection both values are the caret position, as QTextCursor also reports
            // for the multi-line case.
            nStartChar = nEndChar = line->cursorPosition();
        }
    } else if (auto* edit = GetTextEdit()) {
        const QTextCursor c = edit->textCursor();
        nStartChar = c.selectionStart();
        nEndChar = c.selectionEnd();
    }
}

DWORD CEdit::GetSel() const
{
    int s = 0;
    int e = 0;
    GetSel(s, e);
    // Start in the low word, end in the high word. Each has 16 bits, so positions above 65535 need
    // the overload with two references.
    return MAKELONG(WORD(s), WORD(e));
}

// Replaces the selection, or inserts at the caret when there is none. The text limit still holds,
// through maxLength or the textChanged handler.
void CEdit::ReplaceSel(const QString& text, BOOL)
{
    if (auto* line = GetLineEdit())
        line->insert(text);
    else if (auto* edit = GetTextEdit())
        edit->insertPlainText(text);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (auto* line = GetLineEdit())
        line->setReadOnly(bReadOnly);
    else if (auto* edit = GetTextEdit())
        edit->setReadOnly(bReadOnly);
    else
        return FALSE;
    // paintEvent reads ES_READONLY from the style to choose the colour message, so the style must
    // follow the widget.
    m_dwStyle = bReadOnly ? (m_dwStyle | ES_READONLY) : (m_dwStyle & ~ES_READONLY);
    return TRUE;
}

// Only whether ch is zero matters: any other character turns on Qt's own masking. A multi-line
// edit ignores the call.
void CEdit::SetPasswordChar(char16_t ch)
{
    if (auto* line = GetLineEdit()) {
        line->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
        m_dwStyle = ch ? (m_dwStyle | ES_PASSWORD) : (m_dwStyle & ~ES_PASSWORD);
    }
}

char16_t CEdit::GetPasswordChar() const
{
    auto* line = GetLineEdit();
    // Reports a fixed bullet while the text is masked, not the character given to SetPasswordChar.
    return line && line->echoMode() == QLineEdit::Password ? u'\x25CF' : 0;
}

BOOL CEdit::GetModify() const
{
    if (auto* line = GetLineEdit())
        return line->isModified();
    if (auto* edit = GetTextEdit())
        return edit->document()->isModified();
    return FALSE;
}

// Setting the whole text clears Qt's modified flag, so a caller who wants it set must do so after
// SetWindowText.
void CEdit::SetModify(BOOL bModified)
{
    if (auto* line = GetLineEdit())
        line->setModified(bModified);
    else if (auto* edit = GetTextEdit())
        edit->document()->setModified(bModified);
}

int CEdit::GetLineCount() const
{
    if (auto* edit = GetTextEdit())
        return std::max(1, edit->document()->blockCount());
    return 1;
}

void CEdit::LineScroll(int nLines, int nChars)
{
    if (auto* edit = GetTextEdit()) {
        QScrollBar* v = edit->verticalScrollBar();
        v->setValue(v->value() + nLines);
        QScrollBar* h = edit->horizontalScrollBar();
        // The vertical bar of QPlainTextEdit counts lines, but the horizontal one counts pixels,
        // so characters are converted by their average width: 3 characters of 8 pixels move it by
        // 24. The scroll bars keep the values within their range.
        h->setValue(h->value() + nChars * edit->fontMetrics().averageCharWidth());
    }
}

void CEdit::Clear()
{
    if (auto* line = GetLineEdit())
        line->del();
    else if (auto* edit = GetTextEdit())
        edit->textCursor().removeSelectedText();
}

void CEdit::Copy()
{
    if (auto* line = GetLineEdit())
        line->copy();
    else if (auto* edit = GetTextEdit())
        edit->copy();
}

void CEdit::Cut()
{
    if (auto* line = GetLineEdit())
        line->cut();
    else if (auto* edit = GetTextEdit())
        edit->cut();
}

void CEdit::Paste()
{
    if (auto* line = GetLineEdit())
        line->paste();
    else if (auto* edit = GetTextEdit())
        edit->paste();
}

BOOL CEdit::Undo()
{
    if (auto* line = GetLineEdit()) {
        // Read before undoing, since undo itself may use up the last step.
        const bool can = line->isUndoAvailable();
        line->undo();
        return can;
    }
    if (auto* edit = GetTextEdit()) {
        const bool can = edit->document()->isUndoAvailable();
        edit->undo();
        return can;
    }
    return FALSE;
}

BOOL CEdit::CanUndo() const
{
    if (auto* line = GetLineEdit())
        return line->isUndoAvailable();
    if (auto* edit = GetTextEdit())
        return edit->document()->isUndoAvailable();
    return FALSE;
}

HBRUSH CEdit::CtlColor(CDC*, UINT) { return nullptr; }

void CEdit::SetWindowText(const QString& text)
{
    // Qt widgets may be used only on their own thread, so a call from another thread is repeated
    // there.
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetWindowText(text); });
    // Cut to the limit beforehand; for the multi-line edit this spares the correction in the
    // textChanged handler.
    if (auto* line = GetLineEdit())
        line->setText(text.left(line->maxLength()));
    else if (auto* edit = GetTextEdit())
        edit->setPlainText(text.left(static_cast<CTextWidget*>(edit)->limit));
    CWnd::SetWindowText(text);
}

QString CEdit::GetWindowText() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindowText(); });
    // The widget is asked first because it holds what the user has typed; CWnd's text serves only
    // while there is no widget.
    if (auto* line = GetLineEdit())
        return line->text();
    if (auto* edit = GetTextEdit())
        return edit->toPlainText();
    return CWnd::GetWindowText();
}

BOOL CEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (HandleFontMessage(this, message, wParam, lParam, &r))
        return r;
    switch (message) {
    // Gives derived classes their PreSubclassWindow call for a window that is created, not just
    // for one that is attached. The message then goes on to CWnd.
    case WM_CREATE: PreSubclassWindow(); break;
    case EM_LIMITTEXT: SetLimitText(UINT(wParam)); return 0;
    case EM_SETSEL: SetSel(int(wParam), int(lParam)); return 0;
    case EM_GETSEL: return LRESULT(GetSel());
    case EM_SETREADONLY: return SetReadOnly(BOOL(wParam));
    case EM_REPLACESEL:
        // lParam points to zero-terminated UTF-16 text; null is taken as empty text, which deletes
        // the selection.
        ReplaceSel(lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString(), BOOL(wParam));
        return 0;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
