#pragma once
// CWnd over QWidget: windows by 32-bit handle, Qt events translated into messages, the
// handlers, SendMessage/PostMessage (thread-safe), timers, capture, cursor and caption dragging.

#include "platform/win/Geometry.h"
#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <QWidget>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class CDC;
class CFont;
class CMenu;
class CRgn;
class CWnd;
class QEvent;
class QPaintEvent;
class QTimer;
class QWindow;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// The link between a widget and the CWnd that owns it. Every widget a CWnd creates derives from
// it (through TWndWidget), so Qt events reach WindowProc and widget deletion reaches the CWnd.
class CWndWidgetLink {
public:
    virtual ~CWndWidgetLink() = default;
    CWnd* LinkedWnd() const { return m_owner; }

protected:
    friend class CWnd;
    // Translates one Qt event into messages for the owner; true when the event was consumed
    // (the handler did not ask for default processing).
    bool DispatchToOwner(QWidget* self, QEvent* event);
    // Called by the widget's destructor while the widget is still whole.
    void WidgetDying(QWidget* self);
    // After each event: for a paint event, what client DCs drew outside a paint (DC.h) goes
    // over the widget's own painting.
    static void PaintOutsideDrawing(QWidget* self, QEvent* event);

    CWnd* m_owner = nullptr;
};

// A Qt widget class (QWidget, QLineEdit, …) whose events go to a CWnd first. Default processing
// (a handler calling the CWnd base, or none overriding it) falls through to Base.
template <class Base>
class TWndWidget : public Base, public CWndWidgetLink {
public:
    template <class... Args>
    explicit TWndWidget(CWnd* owner, Args&&... args) : Base(std::forward<Args>(args)...)
    {
        m_owner = owner;
    }
    ~TWndWidget() override { WidgetDying(this); }

protected:
    bool event(QEvent* e) override
    {
        const bool done = (m_owner && DispatchToOwner(this, e)) || Base::event(e);
        PaintOutsideDrawing(this, e);
        return done;
    }
};

using CWndWidget = TWndWidget<QWidget>;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = 0;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The live window of a handle; null for 0 and stale handles.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    // The CWnd of a widget or of its nearest ancestor that has one.
    static CWnd* FromQWidget(const QWidget* widget);

    // Z-order placeholders for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- creation and destruction ----
    // Child windows (WS_CHILD) take rect in the parent's client coordinates, others in screen
    // coordinates; a non-child window with a parent is an owned top-level window.
    virtual BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* createParams = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id, void* createParams = nullptr);
    BOOL CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style, int x, int y,
                  int cx, int cy, HWND parent, UINT id, void* createParams = nullptr);
    // Sends WM_DESTROY (parent first, then children), drops the handles, then WM_NCDESTROY
    // (which calls PostNcDestroy). The widget goes at once, or after the current handler.
    virtual BOOL DestroyWindow();

    // ---- messages ----
    // Synchronous; from another thread it blocks until the window's thread has handled it.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued and thread-safe; messages from one thread arrive in the order posted.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // Dispatches a message to the handlers; override it to handle private messages by
    // number and fall back to CWnd::WindowProc for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    // A handler for one message number, looked up before the built-in handlers.
    void SetMessageHandler(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers msg to the window and its ancestors up to (and including) stop; TRUE when taken.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* pMsg);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A control's chance to handle the WM_COMMAND/WM_NOTIFY/WM_DRAWITEM/WM_MEASUREITEM/
    // WM_CTLCOLOR*/WM_HSCROLL/WM_VSCROLL its parent received about it, before the parent does.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // ---- handlers ----
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual BOOL OnInitDialog();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseLeave();
    virtual void OnMouseHover(UINT nFlags, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnClose();
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy();
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnCaptureChanged(CWnd* pWnd);

    // ---- state and geometry ----
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(const RECT* lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(RECT* lpRect) const;
    void GetWindowRect(RECT* lpRect) const;
    void ClientToScreen(POINT* lpPoint) const;
    void ClientToScreen(RECT* lpRect) const;
    void ScreenToClient(POINT* lpPoint) const;
    void ScreenToClient(RECT* lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The show state and the rectangle of the restored window (screen coordinates for
    // top-level windows, parent client coordinates for children).
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void BringWindowToTop();
    BOOL SetForegroundWindow();

    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(const RECT*) {}
    BOOL RedrawWindow(const RECT* lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void UpdateWindow();
    // A client (window) DC of this window until ReleaseDC, for drawing outside a paint: the
    // drawing reaches the screen when the DC is released (CClientDC in DC.h). The desktop
    // window's DC is one of the screen's size that shows nothing.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    // Clips the window to the region (window coordinates); null removes the clip.
    int SetWindowRgn(CRgn* pRgn, BOOL bRedraw);

    BOOL EnableWindow(BOOL bEnable = TRUE);  // nonzero when the window was disabled before
    BOOL IsWindowEnabled() const;

    virtual void SetWindowText(const QString& text);
    virtual QString GetWindowText() const;
    void GetWindowText(QString& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return int(GetWindowText().size()); }

    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // ---- relations ----
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return int(m_nID); }
    int SetDlgCtrlID(int nID);
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    BOOL IsChild(const CWnd* pWnd) const;
    // The child windows in creation order (owned pop-ups are not children).
    std::vector<CWnd*> GetChildWindows() const;

    // A message box owned by this window, through the interaction service (Interaction.h).
    int MessageBox(const QString& text, const QString& caption = QString(), UINT nType = 0);

    // ---- focus, capture, cursor ----
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static CWnd* GetActiveWindow();
    // The window under a screen point, across the top-level windows; the image of an image
    // drag and windows transparent for input are passed over.
    static CWnd* WindowFromPoint(POINT point);
    // The screen as a window: its rectangles are the primary monitor's, points on it are
    // screen coordinates. Always the same object and handle.
    static CWnd* GetDesktopWindow();

    // ---- timers ----
    // WM_TIMER(nIDEvent) every nElapse ms on a real Qt timer; an existing id is restarted.
    // The timer keeps firing while its own handler runs a nested loop (a message box).
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- the Qt side ----
    QWidget* GetQWidget() const { return m_widget; }
    // Where child windows are placed (a subclass with an inner area may return it).
    virtual QWidget* GetChildHost() const { return m_widget; }
    // True while WM_ERASEBKGND or WM_PAINT of a Qt paint event is being handled; the paint DC
    // paints on GetQWidget() then.
    bool IsInPaint() const { return m_paintEvent != nullptr; }
    QPaintEvent* GetPaintEvent() const { return m_paintEvent; }
    // The dynamic class name ("CAlarmDlg"), for the interaction service and diagnostics.
    QString GetRuntimeClassName() const;

    // ---- controls and dialogs (defined in WndControls.cpp) ----
    // The font goes to the widget (children inherit it) and is what GetFont returns; the
    // window also receives WM_SETFONT. The caller keeps the font alive, as with GDI.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    // A child control about to paint asks its parent for colours: set the text and background
    // colours on pDC and return a brush for the background, or null for the defaults.
    virtual struct GdiBrushData* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // Called on a menu's owner before the pop-up menu shows (after WM_INITMENUPOPUP is sent).
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void SetDlgItemText(int nID, const QString& text);
    int GetDlgItemText(int nID, QString& text) const;
    QString GetDlgItemText(int nID) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nID, UINT nCheck);
    UINT IsDlgButtonChecked(int nID) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    // Makes this object the window of an existing one: this window is created in its place
    // (same parent, id, style, rectangle, text and font) and the old one is destroyed. The
    // window gets a new handle.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Called when a control's window has just been created (from its WM_CREATE default).
    virtual void PreSubclassWindow();

protected:
    // Makes the widget of this window: a subclass that stands on another Qt widget returns a
    // TWndWidget<ThatWidget>(this, parent).
    virtual QWidget* CreateWidget(QWidget* parent);

    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;

private:
    friend class CWndWidgetLink;
    friend class CWndMessageQueue;
    friend BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack);
    struct CurrentMsg {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct TimerEntry;

    LRESULT DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    Qt::WindowFlags TopLevelFlags(bool owned) const;
    void ApplyWindowFlags();
    void ApplyTopMost();
    QRect PlacedGeometry(const QRect& g) const;
    void SetGeometry(const QRect& wanted);
    void ApplyMinMaxInfo();
    void FireTimer(UINT_PTR id);
    void DeliverTimer(UINT_PTR id, std::uint64_t generation);
    void DetachFromWidget();
    void SendGeometryMessages();
    void BeginCaptionDrag();
    BOOL TrackMouse(TRACKMOUSEEVENT* track);
    void MouseMovedForHover(const QPoint& client);
    bool TakeLeaveRequest();
    void FireHover();
    static void DestroyTree(CWnd* wnd);

    QWidget* m_widget = nullptr;
    bool m_plainWidget = false;  // a bare CWndWidget: no Qt behaviour of its own
    bool m_fullScreen = false;   // in the window system's full-screen state (SetGeometry)
    QPaintEvent* m_paintEvent = nullptr;
    QSize m_sentSize{-1, -1};    // last WM_SIZE / WM_MOVE sent, so Qt's late events are not doubled
    QPoint m_sentPos{INT_MIN, INT_MIN};
    std::shared_ptr<int> m_life = std::make_shared<int>(0);  // expires when the object dies
    const CurrentMsg* m_currentMsg = nullptr;
    std::map<UINT_PTR, std::unique_ptr<TimerEntry>> m_timers;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_handlers;
    DWORD m_mouseTracking = 0;  // TME_HOVER | TME_LEAVE asked for
    std::unique_ptr<QTimer> m_hoverTimer;
    QPoint m_hoverOrigin;       // where the pointer must rest (client coordinates)
};

// Windows belong to the interface thread. The CWnd members and the handle functions below
// called on a worker run on the interface thread and wait for it, as SendMessage does (a window
// gone meanwhile gives 0). Those whose result would be wrong on a worker (creating a window,
// GetDC) are refused there: they report to this handler and fail. The default handler prints
// the function's name and, in debug builds, stops the program; tests may install their own.
using WrongThreadHandler = void (*)(const char* function);
WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler);  // null: the default

// A caption drag moves the window itself, except where the window system places top-level
// windows on its own (Wayland): there it asks the system's move (QWindow::startSystemMove)
// once the pointer moves with the button held, never on the press alone, so a plain click
// leaves no move running. Tests install their own starter (null: the default).
using SystemMoveStarter = std::function<bool(QWindow* window)>;
void SetSystemMoveStarterForTest(SystemMoveStarter starter);

// Runs call on the interface thread for window h, as a message sent to h, and waits until it
// has run; false (not run) when the window went away first. On the interface thread it runs
// the call at once.
bool RunOnWindowThread(HWND h, std::function<void()> call);
// For members of window classes, so they can be called from a worker: a member starts with
//     if (NeedsMarshalling(this))
//         return MarshalToWindowThread(this, [&] { return Member(args); });
// A window without handle needs none (it has no widget to touch).
bool NeedsMarshalling(const CWnd* wnd);
template <class F>
auto MarshalToWindowThread(const CWnd* wnd, F&& call) -> decltype(call())
{
    using R = decltype(call());
    if constexpr (std::is_void_v<R>) {
        RunOnWindowThread(wnd->m_hWnd, [&] { call(); });
    } else {
        R result{};
        RunOnWindowThread(wnd->m_hWnd, [&] { result = call(); });
        return result;
    }
}

// ---- handle-based free functions ----
BOOL IsWindow(HWND hWnd);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL DestroyWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// The DC of a window (0 or the desktop window: the screen) until ReleaseDC; as CWnd::GetDC.
CDC* GetDC(HWND hWnd);
CDC* GetWindowDC(HWND hWnd);
// 1 when the DC came from GetDC/GetWindowDC and is now gone, else 0.
int ReleaseDC(HWND hWnd, CDC* hDC);
BOOL ClientToScreen(HWND hWnd, POINT* lpPoint);
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nID);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
HWND WindowFromPoint(POINT point);
HWND GetDesktopWindow();
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// Asks for WM_MOUSELEAVE (TME_LEAVE: once the pointer leaves the window; at once when it is
// not over it) and WM_MOUSEHOVER (TME_HOVER: once the pointer rests dwHoverTime ms, 400 for
// HOVER_DEFAULT, within 4 pixels); each is sent once per request and ends with the leave.
// TME_CANCEL ends the given requests, TME_QUERY fills the record with those in force.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack);
void PostQuitMessage(int nExitCode);

// What waits in the interface thread's queue: the QS_ bits of flags that have messages, in the
// high word and the low word (the layer keeps no "since the last call" state).
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_SENDMESSAGE = 0x0040;
DWORD GetQueueStatus(UINT flags);

// Cursors: an HCURSOR is a standard cursor id (IDC_…); 0 hides the cursor.
HCURSOR LoadCursor(HINSTANCE hInstance, HCURSOR cursorName);
// Sets the cursor of the window under the mouse (the capture window while captured).
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* lpPoint);

// Key state: negative (bit 15 set) while the key is down.
short GetKeyState(int nVirtKey);
short GetAsyncKeyState(int vKey);

// The message an input event stands for (mouse, wheel, key), addressed to the window of the
// receiving widget; a key of a widget outside every window (a message box, a plain Qt widget)
// has hwnd 0. False for other events, keys without a virtual-key code and mouse input outside
// every window.
bool QtEventToMsg(QObject* receiver, QEvent* event, MSG* msg);

// Qt key codes and virtual keys.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
int QtKeyFromVirtualKey(UINT vk);
// The MK_ flags of a button and modifier state.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
