#pragma once
// The view of the main frame: it hosts the monitoring workspace, which always fills it.

#include "platform/win/Wnd.h"

#include <memory>

class CManageDlg;

constexpr UINT kViewId = 0xE900;  // AFX_IDW_PANE_FIRST

class COrvaZevirEvaradaView : public CWnd {
public:
    COrvaZevirEvaradaView();
    ~COrvaZevirEvaradaView() override;

    BOOL CreateView(CWnd* frame);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLeaveFullScreen(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewEscape(WPARAM wParam, LPARAM lParam);

    // The workspace once it exists (registered in the context's window table), else null.
    CManageDlg* Workspace() const;
    void FitWorkspace();

private:
    std::unique_ptr<CManageDlg> m_pManageDlg;  // the workspace, the view's one child
};
