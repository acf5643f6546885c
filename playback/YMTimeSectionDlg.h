#pragma once
// The record calendar: one month as a grid of day numbers under a weekday header, the year and
// month at its left between a previous- and a next-month button, a today button, today marked,
// the chosen day marked and the focused day highlighted. A click focuses a day, a double click
// chooses it and tells the parent (WM_CALENDAR_DAY). Painted through CDC.

#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "skin/xSkinButton.h"

struct CalendarDay {
    CRect rcCell;    // the day's cell as last drawn
    int nDay = 0;
    int nMonth = 0;
    int nYear = 0;
    int bSet = 0;
};

// ---- decisions
constexpr int kCalendarFirstYear = 2001;
constexpr int kCalendarLastYear = 2999;
bool IsLeapYear(int year);
int MonthLength(int year, int month);
// 0 = Sunday.
int FirstWeekday(int year, int month);
// The whole cell and the drawn part of column c, row r.
CRect CalendarCellRect(int column, int row);
CRect CalendarCellInner(int column, int row);
// The drawn part of a day of the month; empty for a day the month does not have.
CRect CalendarDayRect(int year, int month, int day);
// The day under a point of the grid, 0 when it is no day of the month.
int CalendarDayAt(CPoint point, int year, int month);
// One month back or on, within January 2001 .. December 2999; false at the limits.
bool StepMonth(int& year, int& month, int delta);

class CYMTimeSectionDlg : public CDialog {
public:
    explicit CYMTimeSectionDlg(CWnd* parent = nullptr);
    ~CYMTimeSectionDlg() override;

    BOOL CreateCalendar(CWnd* parent);

    // The shown year and month and the focused day (within the month's length); the chosen day
    // takes them. Returns 1.
    int GetSelectedDate(int& year, int& month, int& day);
    void SetDate(int day, int month, int year);

    const CalendarDay& Chosen() const { return m_Chosen; }
    const CalendarDay& Shown() const { return m_Shown; }

    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    enum class Style { Plain, Today, Chosen, Focused };
    void DrawDay(CDC& dc, int day, Style style);
    void BlitBackPart(CDC& dc, const CRect& part);
    Style StyleWithoutFocus(int day) const;
    bool IsToday(int day) const;
    bool IsChosenShown(int day) const;
    void FocusDay(int day);

    int m_nCols = 7;
    int m_nRows = 6;
    int m_nCellInnerW = 26;
    int m_nCellInnerH = 18;
    int m_nCellW = 30;
    int m_nCellH = 21;
    CBrush m_hFocusBrush;
    CBrush m_hCellBrush;
    CalendarDay m_Chosen;
    CalendarDay m_Shown;
    CRect m_rcYearMonth;
    CRect m_rcWeekHeader;
    CRect m_rcGrid;
    CRect m_rcToday;
    CxSkinButton m_btnNextMonth;
    CxSkinButton m_btnPrevMonth;
};
