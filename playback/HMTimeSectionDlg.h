#pragma once
// The hour/minute time-section bar: an hour bar over the day and a minute bar over the hour
// picked on it, both coloured by the record kind of each minute, with a red mark on each for
// the picked time. A click or a short drag picks a time (WM_TIMESECTION_SEEK to the parent), a
// longer drag a range (WM_TIMESECTION_RANGE). Painted through CDC.

#include "platform/win/Bitmap.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"

#include <array>

constexpr UINT IDD_HMTIMESECTION = 107;
// A time range was dragged out on the bar (the picked time and the drag's start).
constexpr UINT WM_TIMESECTION_RANGE = 0x622;

// The bar's origin of both bars and the drag limits.
constexpr int kTimeBarLeft = 40;
constexpr int kHourDragRangeMinutes = 20;
constexpr int kMinuteDragRangeMinutes = 2;
constexpr DWORD kTimeBarHoldMs = 2000;

struct TimeSectionMark {
    int hour = 0;
    int hourBarMinute = 0;   // the minute as read from the hour bar
    int minute = 0;          // of the minute bar
    int second = 0;
};

// ---- decisions
// Reads a time from the hour mark at x: hour, and the minute into hourBarMinute and minute;
// false (mark unchanged) outside the day. A reading of minute 60 counts as 59.
bool ReadHourMark(int markX, int hourBarWidth, TimeSectionMark& mark);
// Reads minute and second from the minute mark at x; false outside the hour.
bool ReadMinuteMark(int markX, int minuteBarWidth, TimeSectionMark& mark);
int HourMarkX(int hour, int minute, int hourBarWidth);
int MinuteMarkX(int minute, int second, int minuteBarWidth);
// What a drag's release sends: WM_TIMESECTION_SEEK below the bar's limit (20 minutes of the day
// on the hour bar, 2 minutes of the hour on the minute bar), else WM_TIMESECTION_RANGE.
UINT DragReleaseMessage(bool hourBar, const TimeSectionMark& picked, const TimeSectionMark& start);
COLORREF TimeSectionKindColour(int kind);

class CHMTimeSectionDlg : public CDialog {
public:
    explicit CHMTimeSectionDlg(CWnd* parent = nullptr);
    ~CHMTimeSectionDlg() override;

    BOOL CreateBar(CWnd* parent);

    // count 0..1440 and kinds given: the map becomes kinds (zero beyond count); else unchanged.
    void SetSections(int count, const BYTE* kinds);
    void SetHourPosition(int hour, int minute);
    void SetMinutePosition(int minute, int second);
    void SetBarWidths(int minuteBarWidth, int hourBarWidth);

    const TimeSectionMark& Mark1() const { return m_mark1; }
    const TimeSectionMark& Mark2() const { return m_mark2; }
    DWORD HoldUntil() const { return m_dwHoldUntil; }
    const std::array<BYTE, 1440>& Kinds() const { return m_kinds; }
    int HourMarkXNow() const { return m_nHourMarkX; }
    int MinuteMarkXNow() const { return m_nMinuteMarkX; }
    CRect HourBarRect() const;
    CRect MinuteBarRect() const;
    CRect MinuteHitRect() const;

    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    struct GdiBrushData* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnDestroy() override;

private:
    double HourCell() const { return (m_nHourBarWidth - kTimeBarLeft) / 24.0; }
    double MinuteCell() const { return (m_nMinuteBarWidth - kTimeBarLeft) / 60.0; }
    void Renew();
    void Notify(UINT message);
    void FollowHourMark(int x);
    void FollowMinuteMark(int x);
    void PaintTexts(CDC& dc);
    void PaintBar(CDC& dc, bool hourBar);
    void PaintKinds(CDC& dc, bool hourBar, const CRect& bar);
    void PaintMark(CDC& dc, int x, const CRect& bar, CBitmap& picture);
    void PaintDragBand(CDC& dc, bool hourBar);
    void MakeMarkPicture(CBitmap& picture, int width, int height);

    TimeSectionMark m_mark1;
    TimeSectionMark m_mark2;
    DWORD m_dwHoldUntil = 0;
    std::array<BYTE, 1440> m_kinds {};
    int m_nMinuteBarWidth = 0;
    int m_nHourBarWidth = 0;
    int m_nHourMarkX = kTimeBarLeft;
    int m_nMinuteMarkX = kTimeBarLeft;
    BOOL m_bDragHour = FALSE;
    BOOL m_bDragMinute = FALSE;
    int m_nDragStartHourX = kTimeBarLeft;
    int m_nDragStartMinuteX = kTimeBarLeft;
    CPoint m_downPoint {-1, -1};
    bool m_bPressed = false;
    CBrush m_backBrush;
    CBrush m_markBrush;
    CBrush m_bandBrush;
    CBrush m_kindBrushes[6];
    CPen m_gridPen;
    CBitmap m_minuteMark;
    CBitmap m_hourMark;
};
