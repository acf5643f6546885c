/*
 * Turns mouse positions on two bars into a time of day and back, and draws the bars with a mark at
 * that time. A press reads the time under the cursor into m_mark1 and copies it to m_mark2 as the
 * drag's start; moves then change m_mark1 alone, and the release decides which message the parent
 * gets. The message carries no data, so the parent reads the marks through the accessors. The
 * position setters send nothing and are ignored until SetBarWidths has given nonzero widths.
 * Painting uses just the stored marks, positions and kinds, so changes are stored first and then
 * invalidated.
 */
#include "playback/HMTimeSectionDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/DrawHelpers.h"
#include "core/InitLanguage.h"
#include "playback/PlaybackRecords.h"
#include "playback/PlaybackResources.h"
#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Rgn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr COLORREF kBack = RGB(27, 27, 27);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kMinuteBarTop = 21;
constexpr int kMinuteBarBottom = 27;
constexpr int kHourBarTop = 49;
constexpr int kHourBarBottom = 69;
const CRect kTimeText(554, 70, 680, 88);

// Whole minutes between two marks of the day, either way round.
int MinutesApart(const TimeSectionMark& a, const TimeSectionMark& b)
{
    // Uses minute, not hourBarMinute. The division comes after the subtraction, so 10:00:00 and
    // 10:01:59 are 1 minute apart.
    const int sa = (a.hour * 60 + a.minute) * 60 + a.second;
    const int sb = (b.hour * 60 + b.minute) * 60 + b.second;
    return std::abs(sa - sb) / 60;
}

}  // namespace

bool ReadHourMark(int markX, int hourBarWidth, TimeSectionMark& mark)
{
    // The width is the bar's right edge, measured from the window's left. At or below the origin
    // there would be no cell to divide by.
    if (hourBarWidth <= kTimeBarLeft)
        return false;
    const double cell = (hourBarWidth - kTimeBarLeft) / 24.0;
    const double d = markX - kTimeBarLeft;
    // With a width of 760 a cell is 30 pixels. A mark at x 145 is 105 pixels in: hour 3, with 15
    // pixels left over, which is half a cell, so 3:30.
    const int hour = int(std::trunc(d / cell));
    const int minute = int(std::trunc(std::trunc(d - hour * cell) / cell * 60));
    // The test on d is needed besides the one on hour, because truncation goes towards zero: 5
    // pixels left of the origin would still read as hour 0.
    if (d < 0 || hour < 0 || hour >= 24 || minute > 60)
        return false;
    mark.hour = hour;
    mark.hourBarMinute = mark.minute = std::min(minute, 59);
    return true;
}

// Works like ReadHourMark, one unit down: at a width of 640 a cell is 10 pixels, so x 165 is 125
// pixels in and reads as minute 12, second 30. The hour in the mark is left alone.
bool ReadMinuteMark(int markX, int minuteBarWidth, TimeSectionMark& mark)
{
    if (minuteBarWidth <= kTimeBarLeft)
        return false;
    const double cell = (minuteBarWidth - kTimeBarLeft) / 60.0;
    const double d = markX - kTimeBarLeft;
    const int minute = int(std::trunc(d / cell));
    const int second = int(std::trunc(std::trunc(d - minute * cell) / cell * 60));
    if (d < 0 || minute < 0 || minute >= 60 || second > 60)
        return false;
    mark.minute = minute;
    mark.second = std::min(second, 59);
    return true;
}

// The inverse of ReadHourMark: 3:30 at a width of 760 is 3.5 cells of 30 pixels, so x 145. The
// fraction of a pixel is cut off, so reading the x back can give a slightly earlier time.
int HourMarkX(int hour, int minute, int hourBarWidth)
{
    return kTimeBarLeft + int((hour + minute / 60.0) * ((hourBarWidth - kTimeBarLeft) / 24.0));
}

int MinuteMarkX(int minute, int second, int minuteBarWidth)
{
    return kTimeBarLeft + int((minute + second / 60.0) * ((minuteBarWidth - kTimeBarLeft) / 60.0));
}

UINT DragReleaseMessage(bool hourBar, const TimeSectionMark& picked, const TimeSectionMark& start)
{
    const int apart = MinutesApart(picked, start);
    const int limit = hourBar ? kHourDragRangeMinutes : kMinuteDragRangeMinutes;
    // The limit itself already counts as a range: on the hour bar 19 minutes seeks and 20 selects.
    // On the minute bar 105 seconds is 1 whole minute and seeks, while 120 seconds is 2 and
    // selects. The remainder by 60 drops whole hours between the marks.
    return (hourBar ? apart % 1440 : apart % 60) < limit ? WM_TIMESECTION_SEEK : WM_TIMESECTION_RANGE;
}

COLORREF TimeSectionKindColour(int kind)
{
    switch (kind) {
    case TimeSectionKind::Card: return RGB(0, 0, 0);
    case TimeSectionKind::Motion: return RGB(255, 255, 0);
    case TimeSectionKind::Alarm: return RGB(181, 74, 175);
    // Normal records are green, and so is each value without a case of its own, including 0, which
    // PaintKinds skips.
    default: return RGB(0, 255, 0);
    }
}

// The comma expression registers the resources before the base class receives the template id. The
// brushes are made here rather than in OnCreate, since they don't need a window and OnCreate
// already paints with m_markBrush. The hold starts at the current tick, so it has run out from the
// beginning.
CHMTimeSectionDlg::CHMTimeSectionDlg(CWnd* parent)
    : CDialog((RegisterPlaybackResources(), IDD_HMTIMESECTION), parent), m_dwHoldUntil(GetTickCount())
{
    m_backBrush.CreateSolidBrush(kBack);
    m_markBrush.CreateSolidBrush(RGB(255, 0, 0));
    m_bandBrush.CreateSolidBrush(RGB(105, 0, 0));
    // The array index is the record kind, which lets PaintKinds and the legend pick a brush
    // directly.
    for (int k = 0; k < 6; ++k)
        m_kindBrushes[k].CreateSolidBrush(TimeSectionKindColour(k));
    m_gridPen.CreatePen(PS_SOLID, 1, RGB(116, 116, 116));
}

CHMTimeSectionDlg::~CHMTimeSectionDlg() = default;

BOOL CHMTimeSectionDlg::CreateBar(CWnd* parent) { return Create(IDD_HMTIMESECTION, parent); }

BOOL CHMTimeSectionDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallowed here so that neither key reaches the dialog's default handling.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

int CHMTimeSectionDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The pictures are as high as their bars, because PaintMark copies them unscaled over the
    // bar's full height.
    MakeMarkPicture(m_minuteMark, 4, kMinuteBarBottom - kMinuteBarTop);
    MakeMarkPicture(m_hourMark, 4, kHourBarBottom - kHourBarTop);
    return 0;
}

// Releases what OnCreate made, so the bitmaps are empty again if the window is created a second
// time. The brushes and the pen stay for the object's lifetime.
void CHMTimeSectionDlg::OnDestroy()
{
    m_minuteMark.DeleteObject();
    m_hourMark.DeleteObject();
    CDialog::OnDestroy();
}

void CHMTimeSectionDlg::MakeMarkPicture(CBitmap& picture, int width, int height)
{
    CClientDC reference(this);
    // Made compatible with the window's DC, not the memory DC: a new memory DC holds a monochrome
    // bitmap, and the mark would lose its red.
    picture.CreateCompatibleBitmap(&reference, width, height);
    CDC memory;
    memory.CreateCompatibleDC(&reference);
    CBitmap* old = memory.SelectObject(&picture);
    // White is the colour PaintMark treats as transparent, so whatever the polygon leaves
    // uncovered doesn't show.
    memory.FillSolidRect(0, 0, width, height, kWhite);
    const POINT corners[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    CRgn shape;
    shape.CreatePolygonRgn(corners, 4, WINDING);
    memory.FillRgn(&shape, &m_markBrush);
    // The bitmap has to leave this DC before PaintMark can select it into another one.
    memory.SelectObject(old);
}

CRect CHMTimeSectionDlg::HourBarRect() const { return CRect(kTimeBarLeft, kHourBarTop, m_nHourBarWidth, kHourBarBottom); }

CRect CHMTimeSectionDlg::MinuteBarRect() const
{
    return CRect(kTimeBarLeft, kMinuteBarTop, m_nMinuteBarWidth, kMinuteBarBottom);
}

// Taller than the drawn bar, 15 pixels against 6, so the thin bar is easier to hit. It ends well
// above the hour bar at 49, so a point can't fall in both.
CRect CHMTimeSectionDlg::MinuteHitRect() const { return CRect(kTimeBarLeft, 14, m_nMinuteBarWidth, 29); }

// Call this before setting positions. The marks' x values are not recomputed here, so they keep
// their place until the next position call or mouse action.
void CHMTimeSectionDlg::SetBarWidths(int minuteBarWidth, int hourBarWidth)
{
    m_nMinuteBarWidth = minuteBarWidth;
    m_nHourBarWidth = hourBarWidth;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CHMTimeSectionDlg::SetSections(int count, const BYTE* kinds)
{
    // Tested before the map is cleared, so a rejected call keeps the old map and the copy stays
    // within its 1440 bytes. A count of 0 with a valid pointer clears the bar.
    if (count < 0 || count > int(m_kinds.size()) || !kinds)
        return;
    m_kinds.fill(0);
    std::memcpy(m_kinds.data(), kinds, std::size_t(count));
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Changes the hour and hourBarMinute but not minute, which the time text shows; that one comes
// from SetMinutePosition. A caller showing a full time needs both calls.
void CHMTimeSectionDlg::SetHourPosition(int hour, int minute)
{
    if (hour < 0 || m_nHourBarWidth == 0)
        return;
    m_mark1.hour = hour;
    m_mark1.hourBarMinute = minute;
    m_nHourMarkX = HourMarkX(hour, minute, m_nHourBarWidth);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CHMTimeSectionDlg::SetMinutePosition(int minute, int second)
{
    if (minute < 0 || second > 59 || m_nMinuteBarWidth == 0)
        return;
    m_mark1.minute = minute;
    m_mark1.second = second;
    m_nMinuteMarkX = MinuteMarkX(minute, second, m_nMinuteBarWidth);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Moves the hold's end to two seconds from now, on press, drag and release. The class only hands
// the deadline out through HoldUntil; its own setters don't test it.
void CHMTimeSectionDlg::Renew() { m_dwHoldUntil = GetTickCount() + kTimeBarHoldMs; }

void CHMTimeSectionDlg::Notify(UINT message)
{
    // SendMessage returns after the parent has handled the message, so the marks and drag flags
    // must be final before this call.
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, 0, 0);
}

// Outside the day the reading fails and both the time and the mark stay at the last good place.
// The minute mark isn't moved during an hour drag; OnLButtonUp does that.
void CHMTimeSectionDlg::FollowHourMark(int x)
{
    if (!ReadHourMark(x, m_nHourBarWidth, m_mark1))
        return;
    m_nHourMarkX = x;
}

void CHMTimeSectionDlg::FollowMinuteMark(int x)
{
    if (!ReadMinuteMark(x, m_nMinuteBarWidth, m_mark1))
        return;
    m_nMinuteMarkX = x;
}

void CHMTimeSectionDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_downPoint = point;
    m_bPressed = true;
    // With the capture, moves and the release still arrive when the cursor leaves the window
    // during a drag.
    SetCapture();
    Renew();
    if (m_nHourBarWidth > 0 && HourBarRect().PtInRect(point)) {
        m_bDragHour = TRUE;
        m_bDragMinute = FALSE;
        m_nHourMarkX = m_nDragStartHourX = point.x;
        ReadHourMark(point.x, m_nHourBarWidth, m_mark1);
        // The copy follows the reading, so m_mark2 holds the pressed time and a plain click leaves
        // both marks equal.
        m_mark2 = m_mark1;
        // The hour bar also sets the minute, so the other mark follows: 3:30 puts it at 40 + 30 *
        // 10 = 340 on a minute bar 640 wide.
        m_nMinuteMarkX = kTimeBarLeft + int(m_mark1.minute * MinuteCell());
    } else if (m_nMinuteBarWidth > 0 && MinuteHitRect().PtInRect(point)) {
        m_bDragMinute = TRUE;
        m_bDragHour = FALSE;
        m_nMinuteMarkX = m_nDragStartMinuteX = point.x;
        ReadMinuteMark(point.x, m_nMinuteBarWidth, m_mark1);
        m_mark2 = m_mark1;
        m_nHourMarkX = kTimeBarLeft + int((m_mark1.hour + m_mark1.minute / 60.0) * HourCell());
    }
    Invalidate(FALSE);
    CDialog::OnLButtonDown(nFlags, point);
}

void CHMTimeSectionDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((m_nHourBarWidth > 0 && HourBarRect().PtInRect(point)) ||
        (m_nMinuteBarWidth > 0 && MinuteHitRect().PtInRect(point)))
        ::SetCursor(LoadCursor(0, IDC_HAND));
    if (m_bDragHour || m_bDragMinute) {
        // Only x counts once a drag runs, so the cursor may stray above or below the bar.
        m_bDragHour ? FollowHourMark(point.x) : FollowMinuteMark(point.x);
        Renew();
        Invalidate(FALSE);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CHMTimeSectionDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The state is copied and reset before the parent is notified, so the handler it runs finds no
    // drag in progress.
    const bool pressed = m_bPressed;
    const bool hour = m_bDragHour;
    const bool minute = m_bDragMinute;
    m_bPressed = false;
    m_bDragHour = m_bDragMinute = FALSE;
    Renew();
    ReleaseCapture();
    UINT message = 0;
    // Only the end points are compared, so a drag that returns to the exact pixel of the press
    // counts as a click. A press outside both bars sends nothing.
    if (pressed && point == m_downPoint) {
        if (hour || minute)
            message = WM_TIMESECTION_SEEK;
    } else if (hour) {
        FollowHourMark(point.x);
        m_nMinuteMarkX = kTimeBarLeft + int(m_mark1.minute * MinuteCell());
        // m_mark1 is the release and m_mark2 the press, in no time order: after a drag to the left
        // m_mark1 is the earlier one.
        message = DragReleaseMessage(true, m_mark1, m_mark2);
    } else if (minute) {
        FollowMinuteMark(point.x);
        m_nHourMarkX = kTimeBarLeft + int((m_mark1.hour + m_mark1.minute / 60.0) * HourCell());
        message = DragReleaseMessage(false, m_mark1, m_mark2);
    }
    Invalidate(FALSE);
    if (message)
        Notify(message);
    CDialog::OnLButtonUp(nFlags, point);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CHMTimeSectionDlg::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CHMTimeSectionDlg::OnCtlColor(CDC*, CWnd*, UINT) { return m_backBrush; }

void CHMTimeSectionDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBack);
    CFont* font = nullptr;
    // Without an application context the DC keeps its default font, and font stays null so nothing
    // is restored at the end.
    if (CAppContext* context = PeekAppContext())
        font = dc.SelectObject(&context->SmallFont());
    dc.SetBkMode(TRANSPARENT);
    PaintTexts(dc);
    if (m_nMinuteBarWidth > 0)
        PaintBar(dc, false);
    if (m_nHourBarWidth > 0)
        PaintBar(dc, true);
    PaintDragBand(dc, true);
    PaintDragBand(dc, false);
    if (font)
        dc.SelectObject(font);
}

void CHMTimeSectionDlg::PaintTexts(CDC& dc)
{
    const QString time = QStringLiteral("%1h%2m%3s").arg(m_mark1.hour).arg(m_mark1.minute).arg(m_mark1.second);
    DrawTextInRect(&dc, time, kWhite, kBack, &kTimeText, TRUE);
    // The labels take the whole room left of the bars, so longer translations stay legible.
    const CRect minuteLabel(0, 15, kTimeBarLeft - 1, 30);
    const CRect hourLabel(0, 50, kTimeBarLeft - 1, 65);
    DrawTextInRect(&dc, TranslateText(QStringLiteral("Minute")), kWhite, kBack, &minuteLabel, TRUE);
    DrawTextInRect(&dc, TranslateText(QStringLiteral("Hour")), kWhite, kBack, &hourLabel, TRUE);
    CRect client;
    GetClientRect(&client);
    const int b = client.bottom;
    const struct {
        const char* key;
        int x;
        int kind;
    } legend[] = {{LANG_KEY("Detect"), 40, TimeSectionKind::Motion},
                  {LANG_KEY("External"), 190, TimeSectionKind::Alarm},
                  {LANG_KEY("normal"), 340, TimeSectionKind::Normal}};
    // Each entry is a 68 pixel text with a 10 pixel swatch beside it, placed from the window's
    // bottom. The swatches share the bars' brushes, so the colours always match.
    for (const auto& item : legend) {
        const CRect text(item.x, b - 18, item.x + 68, b);
        DrawTextInRect(&dc, TranslateText(QLatin1String(item.key)), kWhite, kBack, &text, TRUE);
        const CRect swatch(item.x + 70, b - 15, item.x + 80, b - 5);
        dc.FillRect(&swatch, &m_kindBrushes[item.kind]);
    }
}

void CHMTimeSectionDlg::PaintKinds(CDC& dc, bool hourBar, const CRect& bar)
{
    // The clamp keeps the last index at 23 * 60 + 59 = 1439, the end of the map, whatever hour was
    // set.
    const int first = hourBar ? 0 : std::clamp(m_mark1.hour, 0, 23) * 60;
    const int count = hourBar ? 1440 : 60;
    const double unit = hourBar ? (m_nHourBarWidth - kTimeBarLeft) / 1440.0 : MinuteCell();
    // Neighbouring minutes of one kind are joined into one rectangle. Its edges come from the
    // minute index, not from summed widths, so rounding doesn't add up: at 0.5 pixels a minute,
    // minutes 60 to 89 run from x 70 to 85.
    for (int i = 0; i < count;) {
        int j = i;
        const BYTE kind = m_kinds[std::size_t(first + i)];
        while (j + 1 < count && m_kinds[std::size_t(first + j + 1)] == kind)
            ++j;
        // Also the bounds check for the six brushes. Kind 0 means no record and leaves the
        // background showing.
        if (kind > 0 && kind < 6) {
            const CRect run(kTimeBarLeft + int(i * unit), bar.top, kTimeBarLeft + int((j + 1) * unit), bar.bottom);
            dc.FillRect(&run, &m_kindBrushes[kind]);
        }
        i = j + 1;
    }
}

void CHMTimeSectionDlg::PaintBar(CDC& dc, bool hourBar)
{
    const CRect bar = hourBar ? HourBarRect() : MinuteBarRect();
    const int cells = hourBar ? 24 : 60;
    const double cell = hourBar ? HourCell() : MinuteCell();
    // The kinds go first because their filled rectangles would cover the grid; the mark comes
    // last, on top of both.
    PaintKinds(dc, hourBar, bar);
    CPen* oldPen = dc.SelectObject(&m_gridPen);
    CRect client;
    GetClientRect(&client);
    const int clientRight = client.right;
    // Runs to cells inclusive to draw the closing line. Every second hour or fifth minute gets a
    // long tick and a number.
    for (int i = 0; i <= cells; ++i) {
        const int x = kTimeBarLeft + int(i * cell);
        const bool major = hourBar ? i % 2 == 0 : i % 5 == 0;
        dc.MoveTo(x, bar.top);
        dc.LineTo(x, bar.top - (major ? 6 : 2));
        if (major) {
            // The last number keeps inside the window, whatever the font's width.
            const int numberX = std::min(x - 7 > 0 ? x - 7 : x, clientRight - dc.GetTextExtent(QString::number(i)).cx);
            DrawNumber(&dc, i, numberX, bar.top - 16);
        }
    }
    const int right = hourBar ? m_nHourBarWidth : m_nMinuteBarWidth;
    dc.MoveTo(kTimeBarLeft, bar.top);
    dc.LineTo(right, bar.top);
    dc.MoveTo(kTimeBarLeft, bar.bottom);
    dc.LineTo(right, bar.bottom);
    for (int i = 0; i <= cells; ++i) {
        const int x = kTimeBarLeft + int(i * cell);
        dc.MoveTo(x, bar.top);
        dc.LineTo(x, bar.bottom);
    }
    dc.SelectObject(oldPen);
    PaintMark(dc, hourBar ? m_nHourMarkX : m_nMinuteMarkX, bar, hourBar ? m_hourMark : m_minuteMark);
}

void CHMTimeSectionDlg::PaintMark(CDC& dc, int x, const CRect& bar, CBitmap& picture)
{
    if (!picture.GetSafeHandle())
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    // The offset of 2 centres the 4 pixel picture on x.
    dc.TransparentBlt(x - 2, bar.top, 4, bar.Height(), &memory, 0, 0, 4, bar.Height(), kWhite);
    memory.SelectObject(old);
}

void CHMTimeSectionDlg::PaintDragBand(CDC& dc, bool hourBar)
{
    if (hourBar ? !m_bDragHour : !m_bDragMinute)
        return;
    const CRect bar = hourBar ? HourBarRect() : MinuteBarRect();
    const int start = hourBar ? m_nDragStartHourX : m_nDragStartMinuteX;
    const int mark = hourBar ? m_nHourMarkX : m_nMinuteMarkX;
    // The band only grows to the right; a drag to the left shows none, though its release still
    // sends a message.
    if (mark < start)
        return;
    const CRect band(start - 2, bar.bottom + 2, mark, bar.bottom + 4);
    dc.FillRect(&band, &m_bandBrush);
}
