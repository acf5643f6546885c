#pragma once
// The video-window control: a grid of 36 video windows (each a CVideoPane with its own
// handle) of which one division is shown, one window selected, optionally one alone (single
// view). It shows what routed frames, titles, texts and status marks say and reports mouse
// and key actions to the owner's IVideoWindowEvents. It opens no stream of its own.

#include "platform/videownd/VideoLayout.h"
#include "platform/videownd/VideoPane.h"
#include "platform/win/Wnd.h"

#include <QImage>
#include <QString>

#include <array>
#include <memory>

class IVideoWindowEvents;

// The first window of the page a division shows when it is applied with `selected` selected.
long PageStartFor(long selected, long division);

class CVideoWindowCtrl : public CWnd {
public:
    CVideoWindowCtrl();
    ~CVideoWindowCtrl() override;

    // Creates the control and its 36 windows as a child of parent.
    BOOL CreateControl(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- the control's methods (a handle is a window handle passed as a long)
    BOOL SetDivision(long count);
    void SetSingleView(BOOL on);
    long GetSelectedWindow();
    BOOL SelectWindow(long index);
    long GetWindowHwnd(long index);
    void SetWindowIdle(long index, BOOL idle);
    short GetSitMode(long index);
    long Initialize(const QString& text);
    void SetSitMode(long index, short on);
    void ClearWindow(long index);
    void SetSimulateMode(long index, short on);
    void SetSpeedSteps(short steps);
    short GetSimulateMode(long index);
    void ShowWindowText(long index, const QString& text);
    void Dispid39(BOOL on);
    void SetWindowState(long handle, long value, long kind, long state);
    long GetWindowIndex(long handle);
    void SetMaxWindowCount(long count);
    void ArrangeWindows();
    long GetLayoutWidth();
    long GetLayoutHeight();
    void SetWindowTitle(long handle, const QString& text, long show);
    void SetDisplayOptions(long background, long textColour, long textSize, long position, long enable);
    long GetWindowState(long handle);
    long GetWindowNumber(long handle);
    // For a window a running task has taken over (state 2), the index of the task window it
    // plays: its place when the task took it, which it keeps when windows are exchanged; -1
    // for any other window.
    long Dispid49(long handle);
    void SetOwner(long owner);
    long GetTitleHeight(long handle);

    // ---- what the control keeps, for hosts that read it back and for captures
    long GetDivision() const { return m_division; }
    long GetPageStart() const { return m_pageStart; }
    BOOL IsSingleView() const { return m_singleView; }
    long GetMaxWindowCount() const { return m_maxCount; }
    BOOL IsWindowIdle(long index) const;
    QString GetWindowTitleText(long index) const;
    QString GetShownText(long index) const;
    WindowMarks GetWindowMarks(long index) const;
    // The frame the window shows now (shared with its producer, never a copy).
    std::shared_ptr<const QImage> GetWindowFrame(long index) const;
    VideoPaneStats GetWindowStats(long index) const;

    // ---- for the windows
    CVideoPane* PaneAt(long index) const;
    long IndexOfPane(const CVideoPane* pane) const;
    IVideoWindowEvents* Events() const;
    const VideoTitleOptions& TitleOptions() const { return m_options; }
    int SpeedSteps() const { return m_speedSteps; }
    void SelectPane(CVideoPane* pane);
    // The shown window under a point in screen coordinates, -1 when none.
    long ShownIndexAtScreen(CPoint screen) const;
    // Exchanges the places of two windows (handles, streams and marks go with them) and
    // raises WindowsSwapped.
    void SwapWindows(long from, long to);

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    CVideoPane* PaneOfHandle(long handle) const;
    void Relayout();

    std::array<std::unique_ptr<CVideoPane>, VIDEO_MAX_WINDOWS> m_panes;  // in creation order
    std::array<CVideoPane*, VIDEO_MAX_WINDOWS> m_slots{};                 // by window index
    long m_division = 4;
    long m_pageStart = 0;  // first window of the page shown outside single view
    long m_maxCount = VIDEO_MAX_WINDOWS;
    bool m_singleView = false;
    long m_selected = 0;
    int m_speedSteps = 8;
    BOOL m_dispid39 = TRUE;
    HWND m_owner = 0;
    VideoTitleOptions m_options;
    CSize m_layoutSize;
};
