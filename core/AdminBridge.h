#pragma once
// The administration library bridge: opening it with its folders at start-up, the login's
// user check and rights, and the library's device-details request.

#include <QByteArray>

class CAppContext;
class CManageDlg;

// Creates "admin", "admin/Pic" and "admin/xml", opens the library and hands it the database;
// FALSE ends the start.
int OpenAdminConfig(CAppContext* context, void* database);
void CloseAdminConfig(CAppContext* context);

// The library's check of a login: 0 accepted, else its refusal (-10, -9, -8, -7, …); -10
// when no library is open.
int AdminCheckUser(const QByteArray& user, const QByteArray& password);
// After an accepted check: hands each device-rights entry to the logic module; the level.
void AdminTakeLoginRights(const QByteArray& user, int& level);

// Answer of request 420 for the pending record of `key`.
void OnRemoteInfoReply(CManageDlg* workspace, int key, int result, int valueA, int valueB);
