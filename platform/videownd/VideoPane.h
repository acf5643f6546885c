#pragma once
// One video window of the control: a child window with its own handle, the frame sink that
// the frame router feeds for that handle, its title, text, status marks, state and PTZ modes,
// and the mouse gestures (click, drag to swap, box in 3D positioning, steering in simulated PTZ).

#include "platform/logicapi/FrameRouter.h"
#include "platform/win/Wnd.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>

class CVideoWindowCtrl;
class QPainter;

// Posted to a pane when a frame or the end of its stream arrived (at most one pending).
constexpr UINT WM_VIDEOPANE_FRAME = WM_USER + 0x2F1;

// On-screen title settings shared by the windows of one control.
struct VideoTitleOptions {
    COLORREF background = 0x323232;
    COLORREF text = 0xFFFFFF;
    int size = 0;      // 0 big, 1 middle, 2 small
    int position = 0;  // 0 upper left, 1 lower left, 2 middle, 3 upper right, 4 lower right
    int disabled = 0;  // 0 titles shown, 1 hidden
};
int TitleFontPixels(int size);
int TitleBandHeight(int size);
bool TitleAtTop(int position);

enum class WindowMark { VideoLoss, Motion, Cover, Recording, LocalRecording, Talk, Reserved, Count };
using WindowMarks = std::bitset<std::size_t(WindowMark::Count)>;
// The marks a window shows after SetWindowState's value and kind.
WindowMarks ApplyWindowMark(WindowMarks marks, long value, long kind);

// The steering of simulated PTZ for a point of a window of the given size: false in the
// dead zone around the centre; else direction 1..8 and speed 1..steps by the distance.
bool SteerFromPoint(CPoint point, CSize client, int steps, short* direction, short* speed);

// Receives the frames of one handle on the producer's thread and keeps the latest; the UI
// thread is told by a posted message. Outlives the pane while the router still calls it.
class CVideoFrameSlot : public IFrameSink {
public:
    explicit CVideoFrameSlot(HWND hWnd) : m_hWnd(hWnd) {}

    void OnFrame(HWND hWnd, const VideoFrame& frame) override;
    void OnStreamEnd(HWND hWnd) override;

    struct Latest {
        std::shared_ptr<const QImage> image;
        std::uint64_t number = 0;  // counts frames received
    };
    Latest Take() const;
    void Drop();
    void PostHandled() { m_posted.store(false); }
    std::uint64_t Received() const;

private:
    void Notify();

    const HWND m_hWnd;
    mutable std::mutex m_mutex;
    std::shared_ptr<const QImage> m_image;
    std::uint64_t m_number = 0;
    std::uint64_t m_received = 0;
    std::atomic<bool> m_posted{false};
};

struct VideoPaneStats {
    std::uint64_t framesReceived = 0;
    std::uint64_t framesPainted = 0;  // distinct frames that reached the screen
    std::uint64_t paints = 0;
    std::int64_t paintNs = 0;         // time spent in the paint handler
    std::size_t heldFrameBytes = 0;   // pixels the window keeps alive
};

class CVideoPane : public CWnd {
public:
    explicit CVideoPane(CVideoWindowCtrl* ctrl) : m_ctrl(ctrl) {}
    ~CVideoPane() override;

    BOOL CreatePane(CWnd* parent, UINT id);

    void SetSelected(bool on);
    void SetTitle(const QString& text, bool show);
    QString Title() const { return m_titleShown ? m_title : QString(); }
    bool TitleShown() const { return m_titleShown; }
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void ApplyState(long value, long kind, long state);
    WindowMarks Marks() const { return m_marks; }
    long State() const { return m_state; }
    // The task window the pane plays since a running task took it over (-1 none).
    long TaskWindow() const { return m_taskWindow; }
    void SetTaskWindow(long index) { m_taskWindow = index; }
    void SetIdle(bool idle);
    bool Idle() const { return m_idle; }
    void SetSitMode(bool on);
    bool SitMode() const { return m_sit; }
    void SetSimulateMode(bool on);
    bool SimulateMode() const { return m_simulate; }
    // Erases the picture and the text; the next frame of the stream draws again.
    void Clear();
    void OptionsChanged();
    // Height of the title band at the top of the window, -1 when there is none.
    int TopTitleHeight() const;

    std::shared_ptr<const QImage> CurrentFrame() const { return m_slot ? m_slot->Take().image : nullptr; }
    VideoPaneStats Stats() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    enum class Gesture { None, Press, Swap, Box, Steer };

    long Index() const;
    void Steer(CPoint point, bool always);
    void DrawOverlay(QPainter& p, const CRect& rc);
    void DrawMarks(QPainter& p, const CRect& rc);
    const QImage& MarksImage();
    const QImage& TitleBand(int maxWidth);
    void EndGesture();

    CVideoWindowCtrl* const m_ctrl;
    std::shared_ptr<CVideoFrameSlot> m_slot;
    HWND m_registered = 0;

    bool m_selected = false;
    QString m_title;
    bool m_titleShown = false;
    QString m_text;
    WindowMarks m_marks;
    long m_state = 0;
    long m_taskWindow = -1;
    bool m_idle = true;
    bool m_sit = false;
    bool m_simulate = false;

    QImage m_band;          // the title band as last drawn
    int m_bandMaxWidth = -1;
    QImage m_marksImage;    // the status marks as last drawn
    bool m_marksDirty = true;
    bool m_bandDirty = true;

    Gesture m_gesture = Gesture::None;
    CPoint m_pressPoint;
    CPoint m_dragPoint;
    short m_steerDirection = 0;
    short m_steerSpeed = 0;

    std::uint64_t m_lastPainted = 0;
    std::uint64_t m_framesPainted = 0;
    std::uint64_t m_paints = 0;
    std::int64_t m_paintNs = 0;
};
