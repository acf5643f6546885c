/*
 * Paints one month as a grid of days and turns clicks into a date. Two records hold the state:
 * m_Shown has the month on display and its focused day, m_Chosen the date picked. Free functions
 * convert between days and pixels from the same origin and cell size, so drawing and hit testing
 * agree. Month steps and the today button change m_Shown and invalidate the window, while clicks
 * on days repaint just the cells concerned. A double click copies the day into m_Chosen before the
 * parent is told, so the parent's handler can already read it.
 */
#include "playback/YMTimeSectionDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/DrawHelpers.h"
#include "core/InitLanguage.h"
#include "playback/PlaybackIds.h"
#include "playback/PlaybackResources.h"
#include "playback/PlaybackSkin.h"
#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"

#include <algorithm>

namespace {

// Client coordinates of the grid, which are also those of the background bitmap. The drawn part of
// a cell is 26 x 18, leaving a gap of 4 pixels at its right and 3 below.
constexpr int kGridLeft = 42;
constexpr int kGridTop = 24;
constexpr int kCellW = 30;
constexpr int kCellH = 21;
constexpr COLORREF kGrey = RGB(150, 150, 150);
constexpr COLORREF kDark = RGB(30, 30, 30);

// How a day is painted; with fill false the background bitmap stays visible behind the number.
struct DayLook {
    COLORREF text;
    COLORREF back;
    bool fill;
};

CTime Today() { return CTime::GetCurrentTime(); }

}  // namespace

// Century years need the 400 rule: 2000 is a leap year, 2100 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 has length 0, so the range checks built on it find no valid day.
int MonthLength(int year, int month)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

// GetDayOfWeek counts from 1 = Sunday, hence the subtraction. Noon keeps the date clear of clock
// changes around midnight.
int FirstWeekday(int year, int month) { return CTime(year, month, 1, 12, 0, 0).GetDayOfWeek() - 1; }

CRect CalendarCellRect(int column, int row)
{
    return CRect(kGridLeft + kCellW * column, kGridTop + kCellH * row, kGridLeft + kCellW * (column + 1),
                 kGridTop + kCellH * (row + 1));
}

CRect CalendarCellInner(int column, int row)
{
    return CRect(kGridLeft + kCellW * column, kGridTop + kCellH * row, kGridLeft + 26 + kCellW * column,
                 kGridTop + 18 + kCellH * row);
}

CRect CalendarDayRect(int year, int month, int day)
{
    if (day < 1 || day > MonthLength(year, month))
        return CRect();
    // The blank cells before the 1st shift the index. March 2024 starts on a Friday (5), so the
    // 10th has index 5 + 10 - 1 = 14: column 0, row 2, with its top left at (42, 66).
    const int index = FirstWeekday(year, month) + day - 1;
    return CalendarCellInner(index % 7, index / 7);
}

int CalendarDayAt(CPoint point, int year, int month)
{
    const CRect grid(kGridLeft, kGridTop, 249, 148);
    // This test must precede the divisions, which round towards zero: x = 20 would give -22 / 30 =
    // 0 and pass for column 0.
    if (!grid.PtInRect(point))
        return 0;
    const int column = (point.x - kGridLeft) / kCellW;
    const int row = (point.y - kGridTop) / kCellH;
    // Inverse of CalendarDayRect: in March 2024 the point (50, 70) is column 0, row 2, so 14 + 0 +
    // 1 - 5 = 10. Blank cells before the 1st give 0 or less, those after the last day more than
    // the month's length. A click in the gap beside a cell counts for that cell.
    const int day = 7 * row + column + 1 - FirstWeekday(year, month);
    return day >= 1 && day <= MonthLength(year, month) ? day : 0;
}

// delta must be -1 or 1, because a wrap lands on month 12 or 1 whatever the excess. December 2024
// plus 1 gives month 13, so January 2025.
bool StepMonth(int& year, int& month, int delta)
{
    int y = year;
    int m = month + delta;
    if (m < 1) {
        m = 12;
        --y;
    } else if (m > 12) {
        m = 1;
        ++y;
    }
    // The results are written back after this check, so at a limit the caller's year and month
    // stay as they were.
    if (y < kCalendarFirstYear || y > kCalendarLastYear)
        return false;
    year = y;
    month = m;
    return true;
}

// The comma expression registers the resources before the base class receives the template id.
CYMTimeSectionDlg::CYMTimeSectionDlg(CWnd* parent) : CDialog((RegisterPlaybackResources(), IDD_YMTIMESECTION), parent)
{
    m_hFocusBrush.CreateSolidBrush(RGB(1, 54, 160));
    m_hCellBrush.CreateSolidBrush(kDark);
    const CTime now = Today();
    // Both records start at today, but bSet stays 0, so today is focused without being marked as
    // chosen.
    for (CalendarDay* d : {&m_Chosen, &m_Shown}) {
        d->nDay = now.GetDay();
        d->nMonth = now.GetMonth();
        d->nYear = now.GetYear();
    }
}

CYMTimeSectionDlg::~CYMTimeSectionDlg() = default;

BOOL CYMTimeSectionDlg::CreateCalendar(CWnd* parent) { return Create(IDD_YMTIMESECTION, parent); }

// Swallows Escape and Enter before the dialog's own key handling can see them.
BOOL CYMTimeSectionDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

int CYMTimeSectionDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_rcYearMonth = CRect(2, 52, 34, 96);
    m_rcWeekHeader = CRect(42, 3, 249, 20);
    m_rcGrid = CRect(42, 24, 249, 148);
    // This is exactly the cell in column 6, row 5. No month reaches it: 31 days starting on a
    // Saturday end at index 36, which is column 1 of that row.
    m_rcToday = CRect(222, 129, 252, 150);
    CClientDC dc(this);
    SkinRowTable& table = PlaybackSkinTable();
    CreateSkinButtonFromRow(table, kRowPrevMonth, this, &dc, &m_btnPrevMonth, nullptr, 0);
    CreateSkinButtonFromRow(table, kRowNextMonth, this, &dc, &m_btnNextMonth, nullptr, 0);
    return 0;
}

int CYMTimeSectionDlg::GetSelectedDate(int& year, int& month, int& day)
{
    year = m_Shown.nYear;
    month = m_Shown.nMonth;
    // A focused 31st seen in a month of 30 days is that month's last day, not the next month's 1st.
    day = std::clamp(m_Shown.nDay, 1, std::max(1, MonthLength(year, month)));
    // Asking for the date also commits the focused day as the chosen one. The repaint is limited
    // to a real change, so repeated queries cost nothing, and the call works before the window
    // exists.
    if (m_Chosen.nYear != year || m_Chosen.nMonth != month || m_Chosen.nDay != day) {
        m_Chosen.nYear = year;
        m_Chosen.nMonth = month;
        m_Chosen.nDay = day;
        if (GetSafeHwnd())
            Invalidate(FALSE);
    }
    return 1;
}

// The arguments run day, month, year, the reverse of GetSelectedDate, and are stored unchecked, so
// the caller must pass a real date. Setting bSet lets the chosen mark appear.
void CYMTimeSectionDlg::SetDate(int day, int month, int year)
{
    for (CalendarDay* d : {&m_Chosen, &m_Shown}) {
        d->nDay = day;
        d->nMonth = month;
        d->nYear = year;
        d->bSet = 1;
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

BOOL CYMTimeSectionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == IDC_CAL_PREV_MONTH || id == IDC_CAL_NEXT_MONTH) && HIWORD(wParam) == BN_CLICKED) {
        if (StepMonth(m_Shown.nYear, m_Shown.nMonth, id == IDC_CAL_PREV_MONTH ? -1 : 1)) {
            // Keeps the focused day inside the new month: from 31 March a step on gives 30 April,
            // and a further step stays at 30 May. The chosen date does not move.
            m_Shown.nDay = std::min(m_Shown.nDay, MonthLength(m_Shown.nYear, m_Shown.nMonth));
            Invalidate(FALSE);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Reads the clock at each call, so the mark follows a change of date at the next drawing.
bool CYMTimeSectionDlg::IsToday(int day) const
{
    const CTime now = Today();
    return now.GetYear() == m_Shown.nYear && now.GetMonth() == m_Shown.nMonth && now.GetDay() == day;
}

bool CYMTimeSectionDlg::IsChosenShown(int day) const
{
    return m_Chosen.bSet && m_Chosen.nYear == m_Shown.nYear && m_Chosen.nMonth == m_Shown.nMonth &&
           m_Chosen.nDay == day;
}

// The look a cell returns to when it loses the focus. Chosen wins over today, matching the order
// in which OnPaint draws them.
CYMTimeSectionDlg::Style CYMTimeSectionDlg::StyleWithoutFocus(int day) const
{
    if (IsChosenShown(day))
        return Style::Chosen;
    return IsToday(day) ? Style::Today : Style::Plain;
}

// Draws over what is there. Plain does not fill its cell, so a caller that removes a mark must
// first restore the background with BlitBackPart. A day the month lacks is ignored.
void CYMTimeSectionDlg::DrawDay(CDC& dc, int day, Style style)
{
    const CRect cell = CalendarDayRect(m_Shown.nYear, m_Shown.nMonth, day);
    if (cell.IsRectEmpty())
        return;
    DayLook look {kGrey, kDark, false};
    CBrush* brush = &m_hCellBrush;
    switch (style) {
    case Style::Today: look = {RGB(214, 22, 192), kDark, true}; break;
    case Style::Chosen: look = {RGB(255, 0, 0), kDark, true}; break;
    case Style::Focused:
        look = {kGrey, RGB(1, 54, 160), true};
        brush = &m_hFocusBrush;
        break;
    case Style::Plain: break;
    }
    if (look.fill)
        dc.FillRect(&cell, brush);
    DrawTextInRect(&dc, QString::number(day), look.text, look.back, &cell, TRUE);
    if (style == Style::Focused)
        m_Shown.rcCell = cell;
    if (style == Style::Chosen)
        m_Chosen.rcCell = cell;
}

void CYMTimeSectionDlg::BlitBackPart(CDC& dc, const CRect& part)
{
    CBitmap* back = GetSkinBitmapByIndex(PlaybackSkinTable(), kPbDay);
    if (!back || !back->GetSafeHandle() || part.IsRectEmpty())
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(back);
    // Source and target positions are the same because the bitmap is painted from the client
    // origin. The old bitmap is selected back so that the shared skin bitmap is not left in the
    // temporary DC.
    dc.BitBlt(part.left, part.top, part.Width(), part.Height(), &memory, part.left, part.top, SRCCOPY);
    memory.SelectObject(old);
}

void CYMTimeSectionDlg::OnPaint()
{
    CPaintDC dc(this);
    BlitBitmap(&dc, GetSkinBitmapByIndex(PlaybackSkinTable(), kPbDay), CRect(0, 0, 249, 148));
    CFont* old = nullptr;
    CAppContext* context = PeekAppContext();
    if (context)
        old = dc.SelectObject(&context->CalendarFont());
    dc.SetBkMode(TRANSPARENT);
    const CRect year(2, 52, 34, 74);
    const CRect month(2, 74, 34, 96);
    // The year's four digits fit the 32-pixel box with narrower characters where they must.
    const QString yearText = QString::number(m_Shown.nYear);
    CFont narrow;
    if (context)
        SelectFontToFit(dc, context->CalendarFont(), narrow, yearText, year.Width() - 2);
    DrawTextInRect(&dc, yearText, kGrey, RGB(255, 255, 255), &year, TRUE);
    // Returns to the normal font, so a narrowed year does not affect the month and the days.
    if (context)
        dc.SelectObject(&context->CalendarFont());
    DrawTextInRect(&dc, QString::number(m_Shown.nMonth), kGrey, RGB(255, 255, 255), &month, TRUE);
    const int length = MonthLength(m_Shown.nYear, m_Shown.nMonth);
    // The passes go from weakest to strongest mark: plain, today, chosen, focused. A day that is
    // all of them ends up with the focus colours.
    for (int day = 1; day <= length; ++day)
        DrawDay(dc, day, Style::Plain);
    const CTime now = Today();
    if (now.GetYear() == m_Shown.nYear && now.GetMonth() == m_Shown.nMonth)
        DrawDay(dc, now.GetDay(), Style::Today);
    if (IsChosenShown(m_Chosen.nDay))
        DrawDay(dc, m_Chosen.nDay, Style::Chosen);
    DrawDay(dc, m_Shown.nDay, Style::Focused);
    // Sunday comes first, in line with FirstWeekday, where 0 is Sunday.
    static const char* const weekdays[7] = {LANG_KEY("Seven"), LANG_KEY("One"),  LANG_KEY("Two"), LANG_KEY("Three"),
                                            LANG_KEY("Four"),  LANG_KEY("Five"), LANG_KEY("Six")};
    for (int i = 0; i < 7; ++i) {
        const CRect cell(42 + 30 * i, 3, 68 + 30 * i, 21);
        DrawTextInRect(&dc, TranslateText(QLatin1String(weekdays[i])), kGrey, RGB(180, 172, 167), &cell, TRUE);
    }
    CPen outline(PS_SOLID, 1, kGrey);
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&m_hCellBrush);
    // The today button is just this circle, painted in the grid's free last cell; OnLButtonDown
    // tests the whole rectangle.
    dc.Ellipse(m_rcToday.left + 5, m_rcToday.top + 3, m_rcToday.left + 21, m_rcToday.top + 17);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (old)
        dc.SelectObject(old);
}

// Reports the background as erased, since OnPaint draws it and a separate erase would flicker.
BOOL CYMTimeSectionDlg::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CYMTimeSectionDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    }
    return nullptr;
}

// Moves the focus by repainting two cells directly, without invalidating the window. The old cell
// is restored while m_Shown still names it; if the same day is clicked again, it is simply drawn
// anew.
void CYMTimeSectionDlg::FocusDay(int day)
{
    CClientDC dc(this);
    CFont* old = nullptr;
    if (CAppContext* context = PeekAppContext())
        old = dc.SelectObject(&context->CalendarFont());
    dc.SetBkMode(TRANSPARENT);
    const int previous = m_Shown.nDay;
    if (previous >= 1 && previous <= MonthLength(m_Shown.nYear, m_Shown.nMonth)) {
        BlitBackPart(dc, CalendarDayRect(m_Shown.nYear, m_Shown.nMonth, previous));
        DrawDay(dc, previous, StyleWithoutFocus(previous));
    }
    m_Shown.nDay = day;
    DrawDay(dc, day, Style::Focused);
    if (old)
        dc.SelectObject(old);
}

void CYMTimeSectionDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_rcGrid.PtInRect(point)) {
        ::SetCursor(LoadCursor(0, IDC_HAND));
        if (const int day = CalendarDayAt(point, m_Shown.nYear, m_Shown.nMonth))
            FocusDay(day);
    }
    // This area overlaps the grid, but no day lies there, so the two branches do not compete. The
    // chosen date stays until a double click or GetSelectedDate.
    if (m_rcToday.PtInRect(point)) {
        const CTime now = Today();
        m_Shown.nYear = now.GetYear();
        m_Shown.nMonth = now.GetMonth();
        m_Shown.nDay = now.GetDay();
        Invalidate(FALSE);
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CYMTimeSectionDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int day = CalendarDayAt(point, m_Shown.nYear, m_Shown.nMonth);
    if (day) {
        // Both values must be read before m_Chosen is overwritten, or the old mark could not be
        // found and removed.
        const int previous = m_Chosen.nDay;
        const bool previousShown = m_Chosen.nYear == m_Shown.nYear && m_Chosen.nMonth == m_Shown.nMonth;
        m_Chosen.nDay = day;
        m_Chosen.nMonth = m_Shown.nMonth;
        m_Chosen.nYear = m_Shown.nYear;
        m_Chosen.bSet = 1;
        m_Shown.nDay = day;
        {
            CClientDC dc(this);
            CFont* old = nullptr;
            if (CAppContext* context = PeekAppContext())
                old = dc.SelectObject(&context->CalendarFont());
            dc.SetBkMode(TRANSPARENT);
            if (previousShown && previous != day) {
                BlitBackPart(dc, CalendarDayRect(m_Shown.nYear, m_Shown.nMonth, previous));
                DrawDay(dc, previous, IsToday(previous) ? Style::Today : Style::Plain);
            }
            // The first call records the cell in m_Chosen, the second covers it with the focus
            // look. The red number therefore shows once the focus moves to another day.
            DrawDay(dc, day, Style::Chosen);
            DrawDay(dc, day, Style::Focused);
            if (old)
                dc.SelectObject(old);
        }
        // SendMessage returns after the parent has handled the message; the client DC of the block
        // above is already released by then.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_CALENDAR_DAY, 0, 0);
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}
