#pragma once
// CPtzButton: a press-and-hold button of the PTZ panel. A press sends its move (codes 1..8) or
// lens command (15..20) at once and again every 60 ms with the speed read anew; release, focus
// loss, capture loss and hiding stop the repeat. No stop request is sent: the camera moves only
// while requests keep arriving.

#include "live/PtzTimers.h"
#include "skin/xSkinButton.h"

class CPTZControlDlg;

class CPtzButton : public CxSkinButton {
public:
    CPtzButton();

    void SetOwnerAndCode(CPTZControlDlg* owner, int code);
    int ButtonCode() const { return m_nCode; }
    // The repeat timer id while held (1 move, 2 lens), 0 otherwise.
    int RepeatTimer() const { return m_nTimerId; }
    void StopRepeat();
    CPtzTimers& Timers() { return m_timers; }

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnEnable(BOOL bEnable) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void SendCommand();

    int m_nCode = 0;
    CPTZControlDlg* m_pOwner = nullptr;
    int m_nTimerId = 0;
    CPtzTimers m_timers;
};
