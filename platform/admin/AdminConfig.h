#pragma once
// The administration library over the simulated platform's users: user check, login entries
// with device rights, password change, system parameters, rights, and a plain configuration
// window. Handles are small positive numbers; 0 is no library. Texts are 8-bit, ANSI code page.

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr std::size_t kAdminEntrySize = 4568;
constexpr std::size_t kAdminRightsOffset = 4312;
constexpr std::size_t kAdminRightsSize = 256;

// One entry of Orva_Config_SetLoginUser: a device the user may reach and its rights block,
// the 256 bytes at 4312 that go to the logic module.
struct AdminLoginEntry {
    std::int32_t index;
    char deviceId[64];
    char reserved[kAdminRightsOffset - 68];
    char rights[kAdminRightsSize];  // device id (64 bytes), then live, playback, ptz, alarm, talk, send
};
static_assert(sizeof(AdminLoginEntry) == kAdminEntrySize);
static_assert(offsetof(AdminLoginEntry, rights) == kAdminRightsOffset);

// A device record of the library's window (message 1, and Orva_Config_SetInfo type 1): the
// window asks the platform about a device and gets the record back with the two answers.
struct RemoteDeviceRecord {
    std::int32_t key;           // the record's number; the client keeps one pending per key
    char text1[64];             // sent as the request's device identifier
    std::int32_t value1;
    std::int32_t value2;
    char text2[64];             // sent in the request's second text ...
    char text3[68];             // ... behind text2's zero
    std::int32_t answerA;       // the platform's answers, 0 when it refused
    char reserved1[2260 - 212];
    std::int32_t answerB;
    char reserved2[kAdminEntrySize - 2264];
};
static_assert(sizeof(RemoteDeviceRecord) == kAdminEntrySize);
static_assert(offsetof(RemoteDeviceRecord, value1) == 68);
static_assert(offsetof(RemoteDeviceRecord, text2) == 76);
static_assert(offsetof(RemoteDeviceRecord, text3) == 140);
static_assert(offsetof(RemoteDeviceRecord, answerA) == 208);
static_assert(offsetof(RemoteDeviceRecord, answerB) == 2260);

// Messages the library sends to the client's callback.
constexpr int kAdminMsgRemoteInfo = 1;     // data: one RemoteDeviceRecord
constexpr int kAdminMsgRequest4 = 4;       // no data
constexpr int kAdminMsgRequest5 = 5;       // no data
constexpr int kAdminMsgRightsChanged = 7;  // data: the logged-in user's AdminLoginEntry records, or none

// The system parameters (280 bytes): entry k of 0..5 is an address and two numbers.
struct AdminSystemParam {
    std::int32_t enabled;
    std::int32_t reserved[2];
    char address[6][32];
    std::int32_t value1[6];
    std::int32_t value2[6];
    char tail[28];
};
static_assert(sizeof(AdminSystemParam) == 280);
static_assert(offsetof(AdminSystemParam, address) == 12);
static_assert(offsetof(AdminSystemParam, value1) == 204);
static_assert(offsetof(AdminSystemParam, value2) == 228);

// Results of Orva_Config_IsCheckUser and Orva_Config_ModifyUserPassword.
constexpr int kAdminNoUser = -10;
constexpr int kAdminWrongPassword = -9;
constexpr int kAdminUserLocked = -8;
constexpr int kAdminBadUserId = -7;
constexpr int kAdminBadNewPassword = -6;
constexpr int kAdminNotLoggedIn = -5;
constexpr int kAdminFailed = -1;

using AdminMsgCallback = void (*)(int handle, int type, const void* data, int length, void* user);
using AdminTranslateTextCallback = QString (*)(const QString& text);
using AdminTranslateDialogCallback = void (*)(HWND dialog);

// Where the users come from: a platform description (the shipped one when empty). Set before
// Orva_Config_Open.
void SetAdminConfigDescriptionPath(const QString& path);
// Why the last Orva_Config_Open failed.
QString Orva_Config_LastError();

int Orva_Config_Open(int* handle);
void Orva_Config_Close(int handle);
int Orva_Config_SetSQLite(int handle, void* database);
int Orva_Config_SetPath(int handle, const char* folder);
int Orva_Config_SetMsgCallback(int handle, AdminMsgCallback callback, void* user);
int Orva_Config_SetCSCharCallback(int handle, AdminTranslateTextCallback text, AdminTranslateDialogCallback dialog);
int Orva_Config_GetSystemParam(int handle, AdminSystemParam* param);
// 0 accepted; kAdminNoUser, kAdminWrongPassword, kAdminUserLocked, kAdminBadUserId; -1 no library.
int Orva_Config_IsCheckUser(int handle, const char* user, const char* password);
// Only for the user of the last accepted check: the entries (free with Orva_Config_FreeBuffer),
// their count and the user's level. Negative, with no entries, otherwise.
int Orva_Config_SetLoginUser(int handle, const char* user, AdminLoginEntry** entries, int* count, int* level);
void Orva_Config_FreeBuffer(int handle, AdminLoginEntry* entries, int count);
// The logged-in user's password: 0 changed; kAdminWrongPassword, kAdminBadNewPassword,
// kAdminNotLoggedIn.
int Orva_Config_ModifyUserPassword(int handle, const char* oldPassword, const char* newPassword);
int Orva_Config_SetUserRight(int handle, const std::int32_t rights[7]);
int Orva_Config_SetInfo(int handle, int type, const void* record, int length);
int Orva_Config_SetMapPath(int handle, const char* iconFolder, const char* hostIcons);
int Orva_Config_RemoteDvr(int handle, const char* deviceId);
BOOL Orva_Config_PreTranslateMessage(int handle, const MSG* message);
// Shows the configuration window at (x, y) with the given size, modally through the
// interaction service; returns its result.
int Orva_Config_Show(int handle, int x, int y, int width, int height, int flag);

// What the library's window does when the operator changes a device or a right there: sends
// the message to the callback on the calling (interface) thread, with no lock held. Negative
// when the handle is unknown or no callback is set.
int Orva_Config_RaiseMessage(int handle, int type, const void* data, int length);
// Message 7 with the logged-in user's entries as they are now (length 0 when it sees no device).
int Orva_Config_RaiseRightsChanged(int handle);

// For checks: the rights of the last Orva_Config_SetUserRight.
bool Orva_Config_GetUserRightForTest(int handle, std::int32_t rights[7]);
// For checks: every record Orva_Config_SetInfo took, as (type, bytes), in order.
std::vector<std::pair<int, QByteArray>> Orva_Config_GetInfoForTest(int handle);
