#pragma once
// The login record sent once per login, and the task or plan started right after it.

#include "platform/logicapi/LogicRecords.h"

#include <QString>

class CBottomToolDlg;

// "<translated 'Login in the system'> <translated 'ServerIP:'><server> <translated
// 'UserName:'><user>"; the logout record uses the same shape with "Login out the system".
QString LoginLogText(const QString& actionKey, const QString& server, const QString& user);
// Request 1026: text2 the path of "<server>.lts" in the log folder (ANSI), the login text in
// UTF-8; each cut to its 256-byte field on a character boundary.
LogicCommand BuildLoginRecord(const QString& logFolder, const QString& server, const QString& user);
// Request 1027, sent at exit: the login text's shape with "Login out the system".
LogicCommand BuildLogoutRecord(const QString& server, const QString& user);

// What runs after login: the saved monitor state's task, else its plan, when a monitor state
// was chosen; otherwise the task of the local settings. id 0 is nothing.
struct AutoStartChoice {
    int id = 0;
    bool plan = false;
    QString name;
};
AutoStartChoice ChooseAutoStart(int monitorChoice, int savedTaskId, const QString& savedTask, int savedPlanId,
                                const QString& savedPlan, int autoTaskId, const QString& autoTask);

// Makes sure the log folder exists, sends the login record and starts the task or plan the
// user runs after login.
void WriteLoginLog(CBottomToolDlg* bar);
