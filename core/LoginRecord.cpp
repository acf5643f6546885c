/*
 * Formats the login and logout log records and, after a login, starts the task or plan that is
 * due. WriteLoginLog drives the sequence: it prepares the log folder, posts the record through the
 * logic module, then turns the application's saved ids into one choice with ChooseAutoStart and
 * hands that to the bottom bar. The record is posted before the bar and the application are
 * tested, so the lack of either does not hold it back.
 */
#include "core/LoginRecord.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "tree/FavoriteRules.h"
#include "tree/UserHistoryDlg.h"
#include "users/LoginDlg.h"

#include <QDir>

QString LoginLogText(const QString& actionKey, const QString& server, const QString& user)
{
    return TranslateText(actionKey) + QLatin1Char(' ') + TranslateText(QStringLiteral("ServerIP:")) + server +
           QLatin1Char(' ') + TranslateText(QStringLiteral("UserName:")) + user;
}

LogicCommand BuildLoginRecord(const QString& logFolder, const QString& server, const QString& user)
{
    QString folder = logFolder;
    // Either separator counts as an ending; without one, "log" and server "a" would join to
    // "loga.lts" instead of "log/a.lts".
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // The server name comes from outside: it cannot lead the path elsewhere.
    const QString path = folder + SanitizeFileNamePart(server) + QStringLiteral(".lts");
    LogicCommand command = BuildOperationLog(LogicReq::LogLogin,
                                             LoginLogText(QStringLiteral("Login in the system"), server, user));
    CopyTextToField(command.text2, sizeof command.text2, path);
    return command;
}

LogicCommand BuildLogoutRecord(const QString& server, const QString& user)
{
    return BuildOperationLog(LogicReq::LogLogout, LoginLogText(QStringLiteral("Login out the system"), server, user));
}

AutoStartChoice ChooseAutoStart(int monitorChoice, int savedTaskId, const QString& savedTask, int savedPlanId,
                                const QString& savedPlan, int autoTaskId, const QString& autoTask)
{
    if (monitorChoice != 0) {
        // A task goes before a plan: saved ids 7 and 3 give task 7, ids 0 and 3 give plan 3. Both
        // zero give id 0, on which WriteLoginLog stops.
        if (savedTaskId != 0)
            return {savedTaskId, false, savedTask};
        return {savedPlanId, true, savedPlan};
    }
    return {autoTaskId, false, autoTask};
}

void WriteLoginLog(CBottomToolDlg* bar)
{
    const QString folder = GetAppDirectory() + QStringLiteral("log");
    if (!QDir(folder).exists())
        QDir().mkdir(folder);  // not reported; the record goes out all the same
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    const LogicCommand record = BuildLoginRecord(folder, server, user);
    CAppContext* context = PeekAppContext();
    if (context && context->LogicMdl())
        context->LogicMdl()->PostCommand(&record);

    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!bar || !app)
        return;
    // A missing context or login dialog counts as no monitor state, which selects the task of the
    // local settings.
    const int monitorChoice = context && context->m_windows.pLoginDlg ? context->m_windows.pLoginDlg->MonitorState() : 0;
    const AutoStartChoice choice =
        ChooseAutoStart(monitorChoice, app->m_nSavedTaskId, app->m_strSavedTaskName, app->m_nSavedPlanId,
                        app->m_strSavedPlanName, app->m_settings.AutoTaskNo, app->m_settings.AutoTaskName);
    if (choice.id == 0)
        return;
    // The first-login steps run with this flag already at 1, so the plan document is loaded before
    // the menus are built.
    if (g_bSessionReady)
        bar->LoadPlanDocumentIfNeeded();
    bar->BuildTaskPlanMenus();
    bar->RunTaskOrPlanById(choice.id, choice.plan ? TRUE : FALSE, choice.name);
    // Uses the same id and plan flag as the run above, so the history entry names what was
    // started.
    RecordTaskInHistory(choice.name, choice.plan ? FavPlan : FavTask, choice.id);
}
