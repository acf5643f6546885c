/*
 * Gives the alarm configuration dialogs one dark look and shared behaviour. Painting takes two
 * paths, the background fill and the control colours, which have to use the same palette to blend.
 * Prompts take a language key and translate both text and caption. The task lookup asks the alarm
 * centre window first and falls back to a fresh copy of the engine's task map, and it works when
 * neither exists.
 */
#include "alarmcfg/AlarmCfgDialog.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"

CAlarmCfgDialog::CAlarmCfgDialog(const DlgTemplate& dlgTemplate, CWnd* parent)
    : CDialog(dlgTemplate, parent), m_ctlColor(kAlarmCfgTextColour, kAlarmCfgBackColour)
{
}

BOOL CAlarmCfgDialog::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape never close these dialogs.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// Returning TRUE tells Windows the background is done, so the default erase does not paint over
// the dark fill.
BOOL CAlarmCfgDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kAlarmCfgBackColour);
    return TRUE;
}

HBRUSH CAlarmCfgDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Other control kinds, such as list boxes and buttons, keep the colours the base class gives
    // them.
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_DLG)
        return m_ctlColor.Apply(pDC);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CAlarmCfgDialog::Warn(const char* key)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
}

int CAlarmCfgDialog::Ask(const char* key)
{
    // The message box runs its own message loop, so the counter stays raised for as long as it is
    // open. The pointer is fetched once so that the same object is raised and lowered; without an
    // application the question is still asked.
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (app)
        ++app->m_nBusyCount;
    const int answer = MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")),
                                  MB_YESNO | MB_ICONQUESTION);
    if (app)
        --app->m_nBusyCount;
    return answer;
}

CAlarmEngine* CAlarmCfgDialog::Engine()
{
    CAppContext* context = PeekAppContext();
    return context ? context->AlarmEngine() : nullptr;
}

bool CAlarmCfgDialog::IsTaskRunning(int taskId)
{
    // The alarm centre's copy decides; without the centre, the engine's.
    CAppContext* context = PeekAppContext();
    if (const CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr)
        return centre->IsAlarmTaskRunning(taskId) != FALSE;
    CAlarmEngine* engine = Engine();
    // A negative id is rejected here for the engine path only; the centre judges ids itself.
    if (!engine || taskId < 0)
        return false;
    AlarmTaskMap tasks;
    engine->GetAlarmTasks(tasks);
    auto it = tasks.find(taskId);
    return it != tasks.end() && it->second.IsRunning();
}

void CAlarmCfgDialog::ShowControl(int id, bool show)
{
    if (CWnd* wnd = GetDlgItem(id))
        wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CAlarmCfgDialog::EnableControl(int id, bool enable)
{
    if (CWnd* wnd = GetDlgItem(id))
        wnd->EnableWindow(enable ? TRUE : FALSE);
}

void CAlarmCfgDialog::KeepControlSize(CWnd& control, int width, int height)
{
    if (!control.GetSafeHwnd())
        return;
    // GetWindowRect answers in screen coordinates while MoveWindow wants the parent's client ones.
    // With the dialog's client origin at screen 100,50, a control at 130,90 is placed at 30,40
    // again, and only its size changes.
    CRect rc;
    control.GetWindowRect(&rc);
    ScreenToClient(&rc);
    control.MoveWindow(rc.left, rc.top, width, height);
}
