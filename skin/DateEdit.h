#pragma once
// CDateEdit: an edit with a fixed input mask for a date, a time of day or both. The user
// types digits over a template in overwrite mode; the control types the separators itself and
// refuses or repairs a digit that would make an impossible date or time. Typing starts at a
// selection's first character; a typed separator moves to the next field.

#include "platform/win/Edit.h"

#include <QString>

constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;

class CDateEdit : public CEdit {
public:
    CDateEdit() = default;

    // "DATEEDIT", "TIMEEDIT" or "DATETIMEEDIT"; any other text leaves a plain edit.
    void SetEditMode(const QString& mode);
    bool IsMaskOn() const { return m_bMaskOn; }
    int BeepCount() const { return m_nBeeps; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    bool IsCharAllowed(QChar ch);
    // Types a character at the caret in overwrite mode, as the user would.
    void FeedChar(QChar ch);
    void Backspace();
    bool IsSeparator(QChar ch) const;
    void TypeSeparator(QChar ch);
    void Beep();
    int Caret() const;
    void ShowRepaired(int caret);

    BOOL m_bMaskOn = FALSE;
    BOOL m_bDate = FALSE;
    BOOL m_bTime = FALSE;
    BOOL m_bDateTime = FALSE;
    QString m_strWork;
    QString m_strMask;
    QString m_strPrompt;
    QString m_strExtra;
    QString m_strBlank;
    BOOL m_bInternal = FALSE;
    int m_nBeeps = 0;
};
