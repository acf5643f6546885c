/*
 * Reacts to the edit-change notification by looking up the typed text in the entries and selecting
 * the best match. Selecting replaces the edit text, so the text, selection and cursor are saved
 * before and put back afterwards.
 */
#include "skin/AutoSelectCmb.h"

#include <QComboBox>
#include <QLineEdit>

int CAutoSelectCmb::FindEarliestMatch(const QString& typed) const
{
    int best = -1;
    qsizetype bestPos = -1;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const qsizetype pos = GetLBText(i).indexOf(typed, 0, Qt::CaseSensitive);
        // The strict comparison keeps the lower index on a tie. For "an", "and" (position 0) beats
        // "Banana" (position 1) even when listed later; an empty text matches the first entry.
        if (pos >= 0 && (best < 0 || pos < bestPos)) {
            best = i;
            bestPos = pos;
        }
    }
    return best;
}

int CAutoSelectCmb::GetListSelection() const
{
    QComboBox* box = GetComboBox();
    return box ? box->currentIndex() : CB_ERR;
}

void CAutoSelectCmb::OnEditChange()
{
    QComboBox* box = GetComboBox();
    QLineEdit* edit = box ? box->lineEdit() : nullptr;
    if (!edit)
        return;
    const QString typed = edit->text();
    const int selStart = edit->hasSelectedText() ? int(edit->selectionStart()) : int(edit->cursorPosition());
    const int selLength = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
    const int cursor = edit->cursorPosition();
    const int match = FindEarliestMatch(typed);
    // Leaves the list and the edit field alone when nothing matches or the match is already
    // selected.
    if (match < 0 || match == box->currentIndex())
        return;
    ::SetCursor(LoadCursor(0, IDC_ARROW));
    ShowDropDown(TRUE);
    SetCurSel(match);
    edit->setText(typed);
    if (selLength > 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(cursor);
}

BOOL CAutoSelectCmb::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE)
        OnEditChange();
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}
