/*
 * Answers the admin-configuration calls from a platform description that is loaded when a handle
 * is opened. Each handle has its own instance, with a separate copy of the users and devices, its
 * callbacks and its login state. A login takes two steps: Orva_Config_IsCheckUser accepts the
 * password, then Orva_Config_SetLoginUser with the same name hands out the device entries.
 * Changing a password and raising a rights change need that login. The registry mutex guards the
 * handle table and shared texts, the instance mutex guards one handle's state, and the two are not
 * held together.
 */
#include "platform/admin/AdminConfig.h"

#include "platform/admin/AdminConfigDlg.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Both limits count bytes, not characters. The password limit applies to new passwords only.
constexpr std::size_t kMaxUserBytes = 63;
constexpr std::size_t kMaxPasswordBytes = 254;

// Once the instance is in the registry, its fields are read and changed only with its mutex held.
struct AdminInstance {
    std::mutex mutex;
    PlatformDescription desc;
    void* database = nullptr;
    QString folder;
    AdminMsgCallback callback = nullptr;
    void* callbackUser = nullptr;
    AdminTranslateTextCallback translateText = nullptr;
    AdminTranslateDialogCallback translateDialog = nullptr;
    std::int32_t rights[7] = {};
    QByteArray checkedUser;     // the last user whose check was accepted
    // Stays valid because the user list is not resized or reordered after loading; -1 means nobody
    // is logged in.
    int loggedIn = -1;          // index of the logged-in user
    std::vector<std::pair<int, QByteArray>> infos;  // what Orva_Config_SetInfo took
};

struct AdminRegistry {
    std::mutex mutex;
    // Shared ownership lets a call that already found its instance finish after another thread
    // closes the handle.
    std::map<int, std::shared_ptr<AdminInstance>> instances;
    // Counts upward from 1 without reusing closed handles, so 0 can stand for "not opened".
    int nextHandle = 1;
    QString descriptionPath;
    QString lastError;
};

AdminRegistry& Registry()
{
    static AdminRegistry registry;
    return registry;
}

// Holds the registry lock just for the lookup. Callers lock the instance afterwards, so slow work
// on one handle does not block the others.
std::shared_ptr<AdminInstance> Find(int handle)
{
    AdminRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.instances.find(handle);
    return it == r.instances.end() ? nullptr : it->second;
}

// Null and empty text become equal here, so a null password is checked as an empty one.
QByteArray Bytes(const char* text)
{
    return text ? QByteArray(text) : QByteArray();
}

// One to 63 bytes without control characters. The cast matters where char is signed: byte 0xC4
// would be negative, fall below 0x20 and be refused, although it is a normal part of a non-ASCII
// name.
bool ValidUserId(const QByteArray& user)
{
    if (user.isEmpty() || std::size_t(user.size()) > kMaxUserBytes)
        return false;
    return std::none_of(user.begin(), user.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Names match byte for byte, case included; with duplicates the first one is used.
int FindUser(const AdminInstance& a, const QByteArray& name)
{
    for (std::size_t i = 0; i < a.desc.users.size(); ++i)
        if (a.desc.users[i].name == name)
            return int(i);
    return -1;
}

// Every device of the departments the user sees (all top departments when none are named).
std::vector<const SimDevice*> VisibleDevices(const PlatformDescription& desc, const SimUser& user)
{
    // The pointers lead into desc, so they may be used only while it stays unchanged and alive.
    std::vector<const SimDevice*> devices;
    for (const SimDepartment& top : desc.departments) {
        // The user's list is compared with top departments only; a visible one brings along the
        // devices of the departments below it.
        const bool visible = user.departments.empty() ||
                             std::find(user.departments.begin(), user.departments.end(), top.id) != user.departments.end();
        if (!visible)
            continue;
        for (const SimDevice& device : top.devices)
            devices.push_back(&device);
        ForEachDepartment(top.departments, [&](const SimDepartment& d) {
            for (const SimDevice& device : d.devices)
                devices.push_back(&device);
        });
    }
    return devices;
}

// The user's entries: one per device it sees, its rights block naming the device and the
// user's six flags.
std::vector<AdminLoginEntry> BuildEntries(const PlatformDescription& desc, const SimUser& user)
{
    const std::vector<const SimDevice*> devices = VisibleDevices(desc, user);
    std::vector<AdminLoginEntry> entries(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        AdminLoginEntry& e = entries[i];
        // Zeroes the whole record, so unused bytes reach the caller as 0.
        std::memset(&e, 0, sizeof e);
        e.index = std::int32_t(i);
        CopyTextToField(e.deviceId, sizeof e.deviceId, devices[i]->id);
        // The rights block starts with a 64-byte field for the device id, followed by one byte per
        // flag. A user with only live and ptz gets 1 at offsets 64 and 66 and 0 at 65, 67, 68 and
        // 69. The order of the flags array fixes these offsets.
        CopyTextToField(e.rights, 64, devices[i]->id);
        const bool flags[6] = {user.live, user.playback, user.ptz, user.alarm, user.talk, user.send};
        for (int f = 0; f < 6; ++f)
            e.rights[64 + f] = flags[f] ? 1 : 0;
    }
    return entries;
}

}  // namespace

// Takes effect at the next Orva_Config_Open; open handles keep the description they loaded. An
// empty path selects the default one.
void SetAdminConfigDescriptionPath(const QString& path)
{
    AdminRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.descriptionPath = path;
}

QString Orva_Config_LastError()
{
    AdminRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.lastError;
}

// The handle is set to 0 first and gets a real value only after the description has loaded. A load
// failure leaves its reason for Orva_Config_LastError, and a success clears the earlier one.
int Orva_Config_Open(int* handle)
{
    if (!handle)
        return kAdminFailed;
    *handle = 0;
    AdminRegistry& r = Registry();
    QString path;
    {
        // The path is copied under the lock so that the file can be loaded without holding it.
        std::lock_guard<std::mutex> lock(r.mutex);
        path = r.descriptionPath.isEmpty() ? DefaultPlatformDescriptionPath() : r.descriptionPath;
    }
    auto instance = std::make_shared<AdminInstance>();
    QString error;
    if (!LoadPlatformDescription(path, instance->desc, error)) {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.lastError = error;
        return kAdminFailed;
    }
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lastError.clear();
    *handle = r.nextHandle++;
    // The instance enters the table complete, so no other call can find it half loaded.
    r.instances[*handle] = std::move(instance);
    return 0;
}

void Orva_Config_Close(int handle)
{
    AdminRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Erasing an unknown handle does nothing. The instance is destroyed when the last call still
    // using it returns.
    r.instances.erase(handle);
}

int Orva_Config_SetSQLite(int handle, void* database)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    std::lock_guard<std::mutex> lock(a->mutex);
    a->database = database;
    return 0;
}

int Orva_Config_SetPath(int handle, const char* folder)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    std::lock_guard<std::mutex> lock(a->mutex);
    a->folder = AnsiToWide(folder ? folder : "");
    return 0;
}

int Orva_Config_SetMsgCallback(int handle, AdminMsgCallback callback, void* user)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    std::lock_guard<std::mutex> lock(a->mutex);
    // The function and its user pointer change under one lock, so a message cannot combine the old
    // one with the new.
    a->callback = callback;
    a->callbackUser = user;
    return 0;
}

int Orva_Config_SetCSCharCallback(int handle, AdminTranslateTextCallback text, AdminTranslateDialogCallback dialog)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    std::lock_guard<std::mutex> lock(a->mutex);
    a->translateText = text;
    a->translateDialog = dialog;
    return 0;
}

int Orva_Config_GetSystemParam(int handle, AdminSystemParam* param)
{
    if (!param || !Find(handle))
        return kAdminFailed;
    // The simulated platform has no system parameters: every entry stays empty and off.
    std::memset(param, 0, sizeof *param);
    return 0;
}

// The order of the tests decides the answer: malformed name, unknown user, locked user, wrong
// password. A locked user is therefore reported as locked whatever the password.
int Orva_Config_IsCheckUser(int handle, const char* user, const char* password)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    const QByteArray name = Bytes(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    // Cleared before any test, so a failed attempt also cancels an acceptance that was not yet
    // used for a login.
    a->checkedUser.clear();
    if (!ValidUserId(name))
        return kAdminBadUserId;
    const int index = FindUser(*a, name);
    if (index < 0)
        return kAdminNoUser;
    const SimUser& u = a->desc.users[size_t(index)];
    if (!u.enabled)
        return kAdminUserLocked;
    if (!VerifyPassword(u.password, Bytes(password)))
        return kAdminWrongPassword;
    a->checkedUser = name;
    return 0;
}

// The entry pointer and count are cleared before anything can fail; the level is written only on
// success.
int Orva_Config_SetLoginUser(int handle, const char* user, AdminLoginEntry** entries, int* count, int* level)
{
    if (entries)
        *entries = nullptr;
    if (count)
        *count = 0;
    auto a = Find(handle);
    if (!a || !entries || !count || !level)
        return kAdminFailed;
    const QByteArray name = Bytes(user);
    std::lock_guard<std::mutex> lock(a->mutex);
    // Only a user whose password was just accepted gets entries.
    if (name.isEmpty() || name != a->checkedUser)
        return kAdminFailed;
    const int index = FindUser(*a, name);
    if (index < 0)
        return kAdminNoUser;
    const SimUser& u = a->desc.users[size_t(index)];
    const std::vector<AdminLoginEntry> built = BuildEntries(a->desc, u);
    // The array passes to the caller, who returns it through Orva_Config_FreeBuffer, where
    // delete[] matches this new[]. A user who sees no devices gets null and count 0, which is
    // still a success.
    auto* out = built.empty() ? nullptr : new AdminLoginEntry[built.size()];
    std::copy(built.begin(), built.end(), out);
    *entries = out;
    *count = int(built.size());
    *level = u.level;
    a->loggedIn = index;
    // One accepted password serves one login; the next one needs a new check.
    a->checkedUser.clear();
    return 0;
}

void Orva_Config_FreeBuffer(int, AdminLoginEntry* entries, int)
{
    delete[] entries;
}

// The old password is verified before the new one is looked at, so a wrong old password is
// reported even when the new one is too long.
int Orva_Config_ModifyUserPassword(int handle, const char* oldPassword, const char* newPassword)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    const QByteArray fresh = Bytes(newPassword);
    std::lock_guard<std::mutex> lock(a->mutex);
    if (a->loggedIn < 0)
        return kAdminNotLoggedIn;
    SimUser& u = a->desc.users[size_t(a->loggedIn)];
    if (!VerifyPassword(u.password, Bytes(oldPassword)))
        return kAdminWrongPassword;
    if (std::size_t(fresh.size()) > kMaxPasswordBytes)
        return kAdminBadNewPassword;
    // The new hash keeps the iteration count of the old one. An empty hash means it could not be
    // made, and the stored password then stays as it was.
    PasswordHash hash = MakePasswordHash(fresh, u.password.iterations);
    if (hash.hash.isEmpty())
        return kAdminBadNewPassword;
    // Changes this handle's copy in memory; other open handles keep the password they loaded.
    u.password = hash;
    return 0;
}

int Orva_Config_SetUserRight(int handle, const std::int32_t rights[7])
{
    auto a = Find(handle);
    if (!a || !rights)
        return kAdminFailed;
    std::lock_guard<std::mutex> lock(a->mutex);
    std::copy(rights, rights + 7, a->rights);
    return 0;
}

bool Orva_Config_GetUserRightForTest(int handle, std::int32_t rights[7])
{
    auto a = Find(handle);
    if (!a)
        return false;
    std::lock_guard<std::mutex> lock(a->mutex);
    std::copy(a->rights, a->rights + 7, rights);
    return true;
}

int Orva_Config_SetInfo(int handle, int type, const void* record, int length)
{
    auto a = Find(handle);
    if (!a || !record || length < 0)
        return kAdminFailed;
    std::lock_guard<std::mutex> lock(a->mutex);
    // The record's bytes are copied, so the caller may reuse its buffer. Records accumulate in
    // call order, and a repeated type does not replace the earlier one.
    a->infos.emplace_back(type, QByteArray(static_cast<const char*>(record), length));
    return 0;
}

std::vector<std::pair<int, QByteArray>> Orva_Config_GetInfoForTest(int handle)
{
    auto a = Find(handle);
    if (!a)
        return {};
    std::lock_guard<std::mutex> lock(a->mutex);
    return a->infos;
}

// Runs the callback on the calling thread and fails when none is set.
int Orva_Config_RaiseMessage(int handle, int type, const void* data, int length)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    AdminMsgCallback callback = nullptr;
    void* user = nullptr;
    {
        // Copied under the lock, called without it: the mutex is not recursive, so a callback that
        // calls back into this handle would otherwise block itself. A callback replaced in the
        // meantime may therefore still receive this one message.
        std::lock_guard<std::mutex> lock(a->mutex);
        callback = a->callback;
        user = a->callbackUser;
    }
    if (!callback)
        return kAdminFailed;
    callback(handle, type, data, length, user);
    return 0;
}

// Sends the logged-in user's entries, built afresh from the description. The length is in bytes,
// so a receiver divides it by the size of one entry. The array is freed when this function
// returns, so a callback must copy what it wants to keep.
int Orva_Config_RaiseRightsChanged(int handle)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    std::vector<AdminLoginEntry> entries;
    {
        std::lock_guard<std::mutex> lock(a->mutex);
        if (a->loggedIn < 0)
            return kAdminNotLoggedIn;
        entries = BuildEntries(a->desc, a->desc.users[size_t(a->loggedIn)]);
    }
    return Orva_Config_RaiseMessage(handle, kAdminMsgRightsChanged, entries.empty() ? nullptr : entries.data(),
                                    int(entries.size() * sizeof(AdminLoginEntry)));
}

int Orva_Config_SetMapPath(int handle, const char*, const char*)
{
    return Find(handle) ? 0 : kAdminFailed;
}

int Orva_Config_RemoteDvr(int handle, const char*)
{
    return Find(handle) ? 0 : kAdminFailed;
}

BOOL Orva_Config_PreTranslateMessage(int, const MSG*)
{
    return FALSE;
}

// Copies the rows and folder first and releases the lock before the dialog opens; other calls on
// this handle would otherwise wait until the user closes it.
int Orva_Config_Show(int handle, int x, int y, int width, int height, int)
{
    auto a = Find(handle);
    if (!a)
        return kAdminFailed;
    std::vector<AdminUserRow> users;
    QString folder;
    {
        std::lock_guard<std::mutex> lock(a->mutex);
        for (const SimUser& u : a->desc.users)
            users.push_back({QString::fromUtf8(u.name), u.level, u.enabled});
        folder = a->folder;
    }
    ModalRequest request;
    request.kind = ModalKind::Dialog;
    request.className = QStringLiteral("CAdminConfigDlg");
    request.caption = QStringLiteral("AdminConfig");
    // Captures this function's locals by reference, so it must not be run after the function has
    // returned.
    request.runReal = [&](ModalRequest& req) -> INT_PTR {
        CAdminConfigDlg dialog(users, folder, QApplication::activeWindow());
        // Small or zero sizes are raised to 200 by 150; a width of 0 gives 200.
        dialog.setGeometry(x, y, std::max(width, 200), std::max(height, 150));
        req.widget = &dialog;
        const int result = dialog.exec();
        // The dialog lives on this stack frame, so the request must drop its pointer before the
        // frame ends.
        req.widget = nullptr;
        return result == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    return int(GetInteraction().RunModal(request));
}
