#pragma once
// The borderless main frame: 1024x768 on the chosen monitor, full screen and "placed" states,
// Escape and Enter to leave them, and the quit message that saves the frame's rectangle.

#include "platform/win/Geometry.h"
#include "platform/win/Messages.h"
#include "platform/win/Screens.h"
#include "platform/win/Wnd.h"

#include <memory>
#include <vector>

class COrvaZevirEvaradaView;

constexpr int kMainFrameWidth = 1024;
constexpr int kMainFrameHeight = 768;

// Where the frame opens: centred on the monitor of `monitorNumber` (1-based, 0 = not chosen)
// when that monitor exists; else at the saved rectangle's top-left when it has a size and its
// centre lies on a monitor; else centred in the primary work area.
CRect ChooseMainFrameRect(const std::vector<MonitorDesc>& monitors, int monitorNumber, bool hasSaved,
                          const RECT& saved, const RECT& primaryWork);

class CMainFrame : public CWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the frame and its view (hidden until the login succeeded).
    BOOL LoadFrame();

    BOOL PreCreateWindow(CREATESTRUCT& cs);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Commands the frame does not handle go on to the application.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnAppQuit(WPARAM wParam, LPARAM lParam);

    void EnterFullScreen(int left, int top, int right, int bottom);
    void ExitFullScreen();
    BOOL PlaceWindow(int left, int top, int right, int bottom, BOOL save);
    // Goes back to the placement saved when it was placed; the frame stays placed for the run.
    void RestorePlacement();
    void SendViewEscape();

    COrvaZevirEvaradaView* GetActiveView() const { return m_pView.get(); }
    BOOL IsFullScreen() const { return m_bFullScreen; }
    BOOL IsPlaced() const { return m_bPlaced; }
    // The rectangle the quit keeps: the saved placement once placed, the one before full
    // screen while full screen, else the window rectangle.
    CRect RectToKeep() const;

private:
    // The largest size of the frame in its state: the full-screen or placed rectangle's, else
    // 1024 x 768.
    CSize MaxTrackSize() const;
    void ApplySizeLimit();

    WINDOWPLACEMENT m_fullScreenPlacement {};
    WINDOWPLACEMENT m_savedPlacement {};
    CRect m_rcFullScreen;
    int m_bFullScreen = 0;
    CRect m_rcPlaced;
    int m_bPlaced = 0;
    std::unique_ptr<COrvaZevirEvaradaView> m_pView;
};
