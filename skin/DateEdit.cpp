/*
 * Keeps an edit's text inside a fixed template by taking over its character input. SetEditMode
 * picks the template; from then on OnChar hands a typed character to TypeSeparator, IsCharAllowed
 * or Backspace, which share m_strWork as a scratch copy of the text. When IsCharAllowed returns
 * false the character is already dealt with, either refused or shown in repaired form. Characters
 * the control types itself come back through OnChar by way of FeedChar, with m_bInternal set so
 * that they pass unchecked.
 */
#include "skin/DateEdit.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTime>

#include <algorithm>

namespace {

// A calendar check as well as a format check: 2024-02-29 passes and 2023-02-29 does not. A date
// with blanks left in it fails too.
bool ValidDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool ValidTime(const QString& text)
{
    return QTime::fromString(text, QStringLiteral("hh:mm")).isValid();
}

}  // namespace

int CDateEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int result = CEdit::OnCreate(lpCreateStruct);
    if (QWidget* w = GetQWidget())
        w->setContextMenuPolicy(Qt::NoContextMenu);  // no cut, paste or clear through a menu
    return result;
}

// The mask, prompt and blank texts of a mode have equal length and are read by the same caret
// index: '0' and '_' mark a digit place, and the blank text holds what Backspace puts back.
// Choosing a mode overwrites the text, so a value has to be set after this call.
void CDateEdit::SetEditMode(const QString& mode)
{
    m_bMaskOn = m_bDate = m_bTime = m_bDateTime = FALSE;
    m_strWork.clear();
    m_strMask.clear();
    m_strPrompt.clear();
    m_strExtra.clear();
    m_strBlank.clear();
    m_bInternal = FALSE;
    if (mode == QLatin1String("DATEEDIT")) {
        m_bDate = TRUE;
        m_strMask = QStringLiteral("0000-00-00");
        m_strPrompt = QStringLiteral("____-__-__");
        m_strBlank = QStringLiteral("    -  -  ");
    } else if (mode == QLatin1String("TIMEEDIT")) {
        m_bTime = TRUE;
        m_strMask = QStringLiteral("00:00");
        m_strPrompt = QStringLiteral("__:__");
        m_strBlank = QStringLiteral("  :  ");
    } else if (mode == QLatin1String("DATETIMEEDIT")) {
        m_bDateTime = TRUE;
        m_strMask = QStringLiteral("0000-00-00 00:00");
        m_strPrompt = QStringLiteral("____-__-__ __:__");
        m_strBlank = QStringLiteral("    -  -     :  ");
    } else {
        return;
    }
    // Holds only spaces, which makes a space the one character let through at a digit place
    // without a check; it blanks that digit.
    m_strExtra = QString(m_strMask.size(), QLatin1Char(' '));
    m_bMaskOn = TRUE;
    SetWindowText(m_strBlank);
}

// Where typing goes: the start of a selection (the editors open with the whole text selected,
// and typing replaces it from its first character), else the caret.
int CDateEdit::Caret() const
{
    int start = 0, end = 0;
    GetSel(start, end);
    return std::min(start, end);
}

void CDateEdit::Beep()
{
    ++m_nBeeps;
    QApplication::beep();
}

void CDateEdit::ShowRepaired(int caret)
{
    SetWindowText(m_strWork);
    SetSel(caret, caret);
}

// SendMessage returns only after OnChar has run, so the flag covers just this one character and
// the caret has already moved when the caller reads it again.
void CDateEdit::FeedChar(QChar ch)
{
    m_bInternal = TRUE;
    SendMessage(WM_CHAR, ch.unicode(), 0);
    m_bInternal = FALSE;
}

bool CDateEdit::IsCharAllowed(QChar ch)
{
    int pos = Caret();
    if (pos >= m_strMask.size()) {
        Beep();
        return false;
    }
    // ShowRepaired can leave the caret in front of a separator. It is typed here first, so that
    // the digit lands in the next field; caret and text are then read again because the nested
    // OnChar changed both.
    if (m_strPrompt.at(pos) != QLatin1Char('_')) {
        FeedChar(m_strPrompt.at(pos));
        pos = Caret();
        m_strWork = GetWindowText();
        if (pos >= m_strMask.size()) {
            Beep();
            return false;
        }
    }
    if (m_strExtra.contains(ch))
        return true;
    while (m_strWork.size() <= pos)
        m_strWork.append(QLatin1Char(' '));
    m_strWork[pos] = ch;
    if (m_strMask.at(pos) != QLatin1Char('0') || !ch.isDigit() || ch.unicode() > '9') {
        Beep();
        return false;
    }
    if ((m_bDate || m_bDateTime) && !ValidDate(m_strWork.left(10))) {
        // A month typed as 13 turns 2024-13-01 into 2024-01-01, with the caret moved on. A year
        // still being typed comes this way too, so its first digits are shown with -01-01 behind
        // them.
        if (pos < 8) {
            m_strWork.replace(4, 6, QStringLiteral("-01-01"));
        } else {
            // A text set shorter than the mask still has room for the repaired day.
            if (m_strWork.size() < 10)
                m_strWork = m_strWork.leftJustified(10, QLatin1Char(' '));
            // Typing 4 over the first day digit of 2024-05-11 gives 41, which becomes 01. Typing 9
            // after a 3 gives 39, which becomes 31.
            if (m_strWork.at(8) > QLatin1Char('3'))
                m_strWork[8] = QLatin1Char('0');
            m_strWork[9] = QLatin1Char('1');
            // A day that no repair makes possible (February 3x) is refused outright.
            if (!ValidDate(m_strWork.left(10))) {
                Beep();
                return false;
            }
        }
        ShowRepaired(pos + 1);
        return false;
    }
    if (m_bTime || m_bDateTime) {
        const int t0 = m_bDateTime ? 11 : 0;
        if (!ValidTime(m_strWork.mid(t0, 5))) {
            const QString rest = m_strWork.mid(t0 + 5);
            // A 2 typed over the first digit of 19:30 would give 29:30, so the time restarts as
            // 20:00 with the caret on the second digit.
            if (pos == t0 && ch >= QLatin1Char('0') && ch <= QLatin1Char('2')) {
                m_strWork = m_strWork.left(t0) + ch + QStringLiteral("0:00") + rest;
                ShowRepaired(pos + 1);
            } else if (pos == t0 + 1 && ch >= QLatin1Char('0') && ch <= QLatin1Char('3')) {
                m_strWork = m_strWork.left(t0 + 2) + QStringLiteral(":00") + rest;
                ShowRepaired(pos + 1);
            }
            return false;
        }
    }
    return true;
}

void CDateEdit::Backspace()
{
    int start = 0, end = 0;
    GetSel(start, end);
    // The character is overwritten by its template character and not removed, so the places after
    // it do not shift. FeedChar moves the caret forward again, hence the second SetSel.
    if (start == end && end >= 1 && end <= m_strBlank.size()) {
        SetSel(end - 1, end - 1);
        FeedChar(m_strBlank.at(end - 1));
        SetSel(end - 1, end - 1);
    } else {
        Beep();
    }
}

bool CDateEdit::IsSeparator(QChar ch) const
{
    // The space between date and time is ruled out through m_strExtra: a typed space blanks a
    // digit and does not jump to the next field.
    return ch != QLatin1Char('_') && m_strPrompt.contains(ch) && !m_strExtra.contains(ch);
}

// A typed separator moves to the field after the next such separator, as a time box does; a
// two-digit field left after its first digit keeps that digit as its units ("1:" is 01) when
// that gives a valid value. Right after the control stepped over the same separator it
// changes nothing.
void CDateEdit::TypeSeparator(QChar ch)
{
    const int pos = Caret();
    if (pos > 0 && pos <= m_strPrompt.size() && m_strPrompt.at(pos - 1) == ch) {
        SetSel(pos, pos);
        return;
    }
    const int next = int(m_strPrompt.indexOf(ch, pos));
    if (next < 0) {
        Beep();
        return;
    }
    int fieldStart = pos;
    while (fieldStart > 0 && m_strPrompt.at(fieldStart - 1) == QLatin1Char('_'))
        --fieldStart;
    QString text = GetWindowText().leftJustified(m_strMask.size(), QLatin1Char(' '));
    // In a blank time box, typing 1 shows 10:00 with the caret after the 1; a colon then gives
    // 01:00 and moves to the minutes. A four-digit year does not meet the width test.
    if (next - fieldStart == 2 && pos == fieldStart + 1 && text.at(fieldStart).isDigit()) {
        QString padded = text;
        padded[fieldStart + 1] = text.at(fieldStart);
        padded[fieldStart] = QLatin1Char('0');
        const int t0 = m_bDateTime ? 11 : 0;
        const bool timeField = (m_bTime || m_bDateTime) && fieldStart >= t0;
        const bool valid = timeField ? ValidTime(padded.mid(t0, 5)) : ValidDate(padded.left(10));
        if (valid)
            text = padded;
    }
    m_strWork = text;
    ShowRepaired(next + 1);
}

void CDateEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bMaskOn)
        return CEdit::OnChar(nChar, nRepCnt, nFlags);
    if (nChar > 255)
        return;
    const QChar ch{char16_t(nChar)};
    m_strWork = GetWindowText();
    const bool printable = nChar >= 0x20 && nChar != 0x7F;
    if (!m_bInternal && IsSeparator(ch)) {
        TypeSeparator(ch);
        return;
    }
    if (!m_bInternal && printable && !IsCharAllowed(ch))
        return;
    if (nChar == VK_BACK) {
        Backspace();
        return;
    }
    if (!printable)
        return;
    // Overwrite mode: the character replaces the one at the caret.
    const int pos = Caret();
    SetSel(pos, std::min<int>(pos + 1, GetWindowTextLength()));
    ReplaceSel(QString(ch));
    if (!m_bInternal) {
        const int next = Caret();
        if (next < m_strPrompt.size() && m_strPrompt.at(next) != QLatin1Char('_'))
            FeedChar(m_strPrompt.at(next));
    }
}

void CDateEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (m_bMaskOn && (nChar == VK_INSERT || nChar == VK_DELETE))
        return;
    // The keyboard forms of cut, paste and clear.
    if ((ctrl && (nChar == 'X' || nChar == 'V')) || (shift && (nChar == VK_INSERT || nChar == VK_DELETE)))
        return;
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CDateEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CUT || message == WM_PASTE || message == WM_CLEAR)
        return 0;
    return CEdit::WindowProc(message, wParam, lParam);
}
