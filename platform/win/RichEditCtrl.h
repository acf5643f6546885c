#pragma once
// CRichEditCtrl as the read-only text pane the client uses: text, selection, replacing the
// selection, scrolling by lines and a text limit (the oldest text goes first when full).

#include "platform/win/Wnd.h"

class QPlainTextEdit;

class CRichEditCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    using CWnd::GetWindowText;
    // nStart -1 removes the selection; nEnd -1 runs to the end.
    void SetSel(long nStartChar, long nEndChar);
    void GetSel(long& nStartChar, long& nEndChar) const;
    void ReplaceSel(const QString& text, BOOL bCanUndo = FALSE);
    void LineScroll(int nLines, int nChars = 0);
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    long GetTextLength() const;
    // 0 restores the default (32767 characters).
    void LimitText(long nChars = 0);
    long GetLimitText() const { return m_limit; }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    QPlainTextEdit* GetTextEdit() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void EnforceLimit();
    long m_limit = 32767;
};
