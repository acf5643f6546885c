#pragma once
// CListBox over QListWidget: strings with item data, single or multiple selection (LB_ERR
// results), LBN_SELCHANGE and LBN_DBLCLK to the parent (with LBS_NOTIFY) for the user's actions.
// As in Windows, only a list box with WS_HSCROLL scrolls sideways, and WS_EX_LEFTSCROLLBAR is
// kept but ignored (Windows honours it only for right-to-left shell languages).

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class QListWidget;

class CListBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int AddString(const QString& text);
    int InsertString(int nIndex, const QString& text);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int SetCurSel(int nSelect);
    int GetCurSel() const;
    int GetText(int nIndex, QString& text) const;
    QString GetText(int nIndex) const;
    int GetTextLen(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    int FindString(int nStartAfter, const QString& text) const;
    int FindStringExact(int nStartAfter, const QString& text) const;
    int SelectString(int nStartAfter, const QString& text);
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSel(int nIndex) const;
    int GetSelCount() const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    // The width in pixels the list can scroll over (LB_SETHORIZONTALEXTENT); it takes effect
    // only with WS_HSCROLL.
    void SetHorizontalExtent(int cxExtent);
    int GetHorizontalExtent() const { return m_horizontalExtent; }
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    QListWidget* GetListWidget() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    int m_programmatic = 0;
    int m_horizontalExtent = 0;
};
