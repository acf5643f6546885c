/*
 * Implements a text pane on a QPlainTextEdit, with its length capped at m_limit characters.
 * Methods reach the widget through GetTextEdit and skip the widget work when it gives null.
 * Inserted text and a lowered limit go through EnforceLimit, which cuts from the front;
 * SetWindowText trims its text beforehand. Only SetWindowText and GetWindowText pass themselves on
 * through MarshalToWindowThread, so the other methods must be called on the widget's thread.
 */
#include "platform/win/RichEditCtrl.h"

#include "platform/win/Controls.h"
#include "platform/win/GdiObject.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("RichEdit20W"), QString(), style, rect, parent, id);
}

QWidget* CRichEditCtrl::CreateWidget(QWidget* parent)
{
    auto* edit = new TWndWidget<QPlainTextEdit>(this, parent);
    edit->setReadOnly(m_dwStyle & ES_READONLY);
    edit->setLineWrapMode((m_dwStyle & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setFrameShape((m_dwStyle & WS_BORDER) || (m_dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                      : QFrame::NoFrame);
    return edit;
}

QPlainTextEdit* CRichEditCtrl::GetTextEdit() const { return qobject_cast<QPlainTextEdit*>(GetQWidget()); }

void CRichEditCtrl::EnforceLimit()
{
    QPlainTextEdit* e = GetTextEdit();
    if (!e)
        return;
    // characterCount includes the document's closing paragraph separator, which is not text.
    const long n = long(e->document()->characterCount()) - 1;
    if (n <= m_limit)
        return;
    QTextCursor c(e->document());
    c.setPosition(0);
    // With 13 characters and a limit of 10 this selects positions 0 to 3, so the last 10 stay.
    c.setPosition(int(n - m_limit), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void CRichEditCtrl::SetWindowText(const QString& text)
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { SetWindowText(text); });
    if (QPlainTextEdit* e = GetTextEdit()) {
        e->setPlainText(text.right(int(m_limit)));
        e->moveCursor(QTextCursor::Start);
    }
}

QString CRichEditCtrl::GetWindowText() const
{
    if (NeedsMarshalling(this))
        return MarshalToWindowThread(this, [&] { return GetWindowText(); });
    QPlainTextEdit* e = GetTextEdit();
    return e ? e->toPlainText() : QString();
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    QPlainTextEdit* e = GetTextEdit();
    if (!e)
        return;
    // textCursor returns a copy, so the change takes effect only at setTextCursor.
    QTextCursor c = e->textCursor();
    const long n = GetTextLength();
    if (nStartChar < 0) {
        c.clearSelection();
    } else {
        // Clamped because QTextCursor rejects positions past the end. In a text of 10 characters,
        // 5 and -1 select from 5 to 10.
        c.setPosition(int(std::min(nStartChar, n)));
        c.setPosition(int(nEndChar < 0 ? n : std::min(nEndChar, n)), QTextCursor::KeepAnchor);
    }
    e->setTextCursor(c);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    QPlainTextEdit* e = GetTextEdit();
    nStartChar = e ? e->textCursor().selectionStart() : 0;
    nEndChar = e ? e->textCursor().selectionEnd() : 0;
}

// Inserting through the cursor replaces the selection and also works while the widget is
// read-only, since that blocks only editing by the user.
void CRichEditCtrl::ReplaceSel(const QString& text, BOOL)
{
    if (QPlainTextEdit* e = GetTextEdit()) {
        e->textCursor().insertText(text);
        EnforceLimit();
    }
}

void CRichEditCtrl::LineScroll(int nLines, int nChars)
{
    if (QPlainTextEdit* e = GetTextEdit()) {
        // The vertical bar counts lines but the horizontal one counts pixels, hence the average
        // character width.
        e->verticalScrollBar()->setValue(e->verticalScrollBar()->value() + nLines);
        e->horizontalScrollBar()->setValue(e->horizontalScrollBar()->value() + nChars * e->fontMetrics().averageCharWidth());
    }
}

// Counts paragraphs, so a wrapped paragraph counts once and an empty document gives 1.
int CRichEditCtrl::GetLineCount() const
{
    QPlainTextEdit* e = GetTextEdit();
    return e ? e->document()->blockCount() : 0;
}

int CRichEditCtrl::GetFirstVisibleLine() const
{
    QPlainTextEdit* e = GetTextEdit();
    return e ? e->verticalScrollBar()->value() : 0;
}

long CRichEditCtrl::GetTextLength() const
{
    QPlainTextEdit* e = GetTextEdit();
    return e ? long(e->document()->characterCount()) - 1 : 0;
}

void CRichEditCtrl::LimitText(long nChars)
{
    m_limit = nChars <= 0 ? 32767 : nChars;
    EnforceLimit();
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
    QPlainTextEdit* e = GetTextEdit();
    if (!e)
        return FALSE;
    e->setReadOnly(bReadOnly);
    return TRUE;
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    QPlainTextEdit* e = GetTextEdit();
    if (!e)
        return 0;
    const COLORREF previous = RefFromColor(e->palette().color(QPalette::Base));
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, bSysColor ? ColorFromRef(GetSysColor(COLOR_WINDOW)) : ColorFromRef(cr));
    e->setPalette(pal);
    return previous;
}
