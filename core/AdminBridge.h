#pragma once
// The administration library bridge: opening it with its folders at start-up, the login's
// user check and rights, and the messages of the library's window (device details, reloads,
// changed rights).

#include "platform/logicapi/LogicRecords.h"

#include <QByteArray>

class CAppContext;
class CManageDlg;
struct RemoteDeviceRecord;

// Creates "admin", "admin/Pic" and "admin/xml", opens the library and hands it the database;
// FALSE ends the start.
int OpenAdminConfig(CAppContext* context, void* database);
void CloseAdminConfig(CAppContext* context);

// The library's check of a login: 0 accepted, else its refusal (-10, -9, -8, -7, …); -10
// when no library is open.
int AdminCheckUser(const QByteArray& user, const QByteArray& password);
// After an accepted check: hands each device-rights entry to the logic module; the level.
void AdminTakeLoginRights(const QByteArray& user, int& level);

// Request 420 for a device record: source the key, param1 and param2 its two numbers, the
// device identifier its first text, text2 its second text, a zero and its third text.
LogicCommand BuildRemoteInfoCommand(const RemoteDeviceRecord& record);
// Keeps a copy of the record in the workspace's pending map under its key and asks the
// platform (420); a key already pending sends nothing.
void RequestRemoteInfo(const RemoteDeviceRecord* record, CManageDlg* workspace);
// Answer of request 420 for the pending record of `key`: the answers (0, 0 when the result is
// negative) go into the record, which goes back to the library and leaves the pending map.
void OnRemoteInfoReply(CManageDlg* workspace, int key, int result, int valueA, int valueB);
