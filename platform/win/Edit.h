#pragma once
// CEdit over QLineEdit (QPlainTextEdit with ES_MULTILINE): password, read-only, number and
// alignment styles, a text limit, selection; EN_CHANGE on every change of the text (the
// program's SetWindowText included, as the system does), EN_SETFOCUS and EN_KILLFOCUS.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class QLineEdit;
class QPlainTextEdit;

class CEdit : public CWnd {
public:
    CEdit() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // 0 restores the default limit.
    void SetLimitText(UINT nMax);
    void LimitText(int nChars = 0) { SetLimitText(UINT(nChars)); }
    UINT GetLimitText() const;
    // nEnd -1 selects to the end; nStart -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(const QString& text, BOOL bCanUndo = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // 0 shows the text; any other character hides it.
    void SetPasswordChar(char16_t ch);
    char16_t GetPasswordChar() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    int GetLineCount() const;
    void LineScroll(int nLines, int nChars = 0);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
    BOOL CanUndo() const;

    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    using CWnd::GetWindowText;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QLineEdit* GetLineEdit() const;
    QPlainTextEdit* GetTextEdit() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};
