/*
 * Keeps a camera command going for as long as the button is held. The press sends once and arms a
 * timer in m_timers, whose callback runs the same SendCommand until StopRepeat kills it.
 * SetOwnerAndCode has to come first, because without an owner a press sends nothing. The handlers
 * that end a hold stop the repeat before the base class sees the message.
 */
#include "live/PtzButton.h"

#include "live/PTZControlDlg.h"
#include "live/PtzRules.h"

namespace {

constexpr UINT kPollTimer = 100;

}  // namespace

CPtzButton::CPtzButton() : m_timers(this, kPollTimer, [this](UINT) { SendCommand(); })
{
}

void CPtzButton::SetOwnerAndCode(CPTZControlDlg* owner, int code)
{
    m_pOwner = owner;
    m_nCode = code;
}

void CPtzButton::SendCommand()
{
    if (!m_pOwner)
        return;
    const int speed = m_pOwner->CurrentSpeed();
    if (IsMoveCode(m_nCode))
        m_pOwner->SendPtzMove(m_nCode, speed);
    else if (IsLensCode(m_nCode))
        m_pOwner->SendLensCommand(m_nCode, LensOfCode(m_nCode).subOperation, speed);
}

void CPtzButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pOwner && (IsMoveCode(m_nCode) || IsLensCode(m_nCode))) {
        SendCommand();
        m_nTimerId = IsMoveCode(m_nCode) ? kPtzMoveTimer : kPtzLensTimer;
        m_timers.Set(UINT(m_nTimerId), kPtzRepeatMs);
    }
    CxSkinButton::OnLButtonDown(nFlags, point);
}

void CPtzButton::StopRepeat()
{
    // 0 means no repeat is armed, so release, focus loss and capture loss may each call this for
    // the same press.
    if (m_nTimerId)
        m_timers.Kill(UINT(m_nTimerId));
    m_nTimerId = 0;
}

void CPtzButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    StopRepeat();
    CxSkinButton::OnLButtonUp(nFlags, point);
}

void CPtzButton::OnKillFocus(CWnd* pNewWnd)
{
    StopRepeat();
    // The pressed look is taken back here only while this button still holds the mouse capture.
    if (GetCapture() == this)
        SetState(FALSE);
    CxSkinButton::OnKillFocus(pNewWnd);
}

void CPtzButton::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this) {
        StopRepeat();
        SetState(FALSE);
    }
    CxSkinButton::OnCaptureChanged(pWnd);
}

void CPtzButton::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow)
        StopRepeat();
    CxSkinButton::OnShowWindow(bShow, nStatus);
}

void CPtzButton::OnEnable(BOOL bEnable)
{
    if (!bEnable)
        StopRepeat();
    CxSkinButton::OnEnable(bEnable);
}

void CPtzButton::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_timers.OnTimer(UINT(nIDEvent)))
        CxSkinButton::OnTimer(nIDEvent);
}
