/*
 * Turns user actions on tasks and plans into logic commands and keeps the scheduler's tours in
 * step with them. Every request goes through Send, which drops the command when there is no
 * application context. The pause and renew requests also rebuild the menus, but only if a command
 * was due.
 */
#include "core/TaskRequests.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/VideoRequestScheduler.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

namespace {

void Send(UINT code, const QString& name)
{
    const LogicCommand command = BuildTaskCommand(code, name, TranslateText);
    if (CAppContext* context = PeekAppContext())
        context->SendLogicCommand(&command);
}

void RebuildMenus()
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pBottomToolDlg)
        context->m_windows.pBottomToolDlg->BuildTaskPlanMenus();
}

}  // namespace

void OpenTask(const QString& name)
{
    Send(LogicReq::OpenTask, name);
}

// HasTours must be asked before EndTours, which empties the tour list; in the other order the
// command would never go out. EndTours runs even when there is nothing to send.
void StopTask(VideoRequestScheduler* scheduler, const QString& name)
{
    if (scheduler && scheduler->HasTours())
        Send(LogicReq::StopTask, name);
    if (scheduler)
        scheduler->EndTours();
}

// The menus are rebuilt after the tour command, so that they show the new state.
void PauseTask(VideoRequestScheduler* scheduler, const QString& name)
{
    // Decided before PauseTours changes the flag, so a second pause sends nothing. An empty name
    // suppresses the command and the menu rebuild, yet the tours still pause.
    const bool send = scheduler && !scheduler->IsTourPaused() && !name.isEmpty();
    if (send)
        Send(LogicReq::PauseTask, name);
    if (scheduler)
        scheduler->PauseTours();
    if (send)
        RebuildMenus();
}

void RenewTask(VideoRequestScheduler* scheduler, const QString& name)
{
    const bool send = scheduler && scheduler->IsTourPaused() && !name.isEmpty();
    if (send)
        Send(LogicReq::RenewTask, name);
    if (scheduler)
        scheduler->ResumeTours();
    if (send)
        RebuildMenus();
}

void StartPlan(const QString& name)
{
    Send(LogicReq::StartPlan, name);
}

void StopPlan(const QString& name)
{
    Send(LogicReq::StopPlan, name);
}
