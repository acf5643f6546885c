#pragma once
// CComboBox over QComboBox. CBS_DROPDOWNLIST has no edit field, so typed text never becomes its
// text (a typed letter selects a matching item, as the system does); CBS_DROPDOWN and CBS_SIMPLE
// have one. The program's changes send no notification; the user's choice sends CBN_SELCHANGE
// (and CBN_SELENDOK), opening the list CBN_DROPDOWN, closing it CBN_CLOSEUP, typing CBN_EDITCHANGE.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class QComboBox;

class CComboBox : public CWnd {
public:
    CComboBox() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const;
    // With CBS_SORT the text goes to its place (case-insensitive order); returns its index.
    int AddString(const QString& text);
    // nIndex -1 appends; CB_ERR for an index beyond the end.
    int InsertString(int nIndex, const QString& text);
    // Returns the number of items left, or CB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    // -1 clears the selection; CB_ERR for -1 or an index out of range (the selection is cleared).
    int SetCurSel(int nSelect);
    int GetCurSel() const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;  // CB_ERR for a bad index
    int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    // Case-insensitive prefix search after nStartAfter (-1: from the start), wrapping around.
    int FindString(int nStartAfter, const QString& text) const;
    int FindStringExact(int nIndexStart, const QString& text) const;
    // FindString, then selects what it found; CB_ERR (selection kept) when nothing matches.
    int SelectString(int nStartAfter, const QString& text);
    int GetLBText(int nIndex, QString& text) const;
    QString GetLBText(int nIndex) const;
    int GetLBTextLen(int nIndex) const;
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    BOOL LimitText(int nMaxChars);
    BOOL SetEditSel(int nStartChar, int nEndChar);
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;

    // Owner-drawn combo boxes (CBS_OWNERDRAWFIXED) draw their closed face through this.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    // Edit text; for a drop-down list the item with exactly this text is selected (CB_ERR
    // semantics of the system: nothing changes when there is none).
    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    using CWnd::GetWindowText;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QComboBox* GetComboBox() const;
    bool IsDropDownList() const { return (m_dwStyle & 0x3) == CBS_DROPDOWNLIST; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    int m_itemHeight = 0;
};

constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
