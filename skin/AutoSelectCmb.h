#pragma once
// CAutoSelectCmb: a combo box with an edit field that, while the user types, opens its list and
// selects the entry in which the typed text occurs earliest, keeping what the user typed.

#include "platform/win/ComboBox.h"

class CAutoSelectCmb : public CComboBox {
public:
    CAutoSelectCmb() = default;

    // The entry whose text holds `typed` at the smallest position (case-sensitive; the lower
    // index on a tie), or -1.
    int FindEarliestMatch(const QString& typed) const;
    // The entry shown selected in the list (GetCurSel is -1 while the typed text differs).
    int GetListSelection() const;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OnEditChange();
};
