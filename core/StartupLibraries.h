#pragma once
// Where the start-up reaches the local database library, the administration library and the
// result-code texts. The program binds them to the real libraries before InitInstance; tests
// bind doubles. An unbound library fails the start with a clear reason.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The 328-byte login record as the login dialog uses it (texts decoded).
struct LoginRecordData {
    int savePassword = 0;
    int autoLogin = 0;
    QString user;
    QString password;  // the stored (protected) form
};

struct LocalDatabaseApi {
    // Initialise and connect to the file; the handle, or a negative result.
    std::function<int(const QString& path, int* handle)> open;
    std::function<void(int handle)> close;
    // The stored 2788-byte local settings record; > 0 when one was read.
    std::function<int(int handle, QByteArray& record)> selectLocalConfig;
    std::function<int(int handle, LoginRecordData& record)> selectLogin;
    std::function<void(int handle, const LoginRecordData& record)> addLogin;
};

struct AdminLibraryApi {
    std::function<int(int* handle, int database, const QString& adminFolder)> open;
    std::function<void(int handle)> close;
    // 0 accepted; -10 no such user, -9 wrong password, -8 locked, -7 wrong identifier.
    std::function<int(int handle, const QByteArray& user, const QByteArray& password)> isCheckUser;
    // The device-rights entries (256 bytes each) of an accepted user, and the user's level.
    std::function<int(int handle, const QByteArray& user, std::vector<QByteArray>& rights, int& level)> setLoginUser;
};

struct StartupLibraries {
    LocalDatabaseApi database;
    AdminLibraryApi admin;
};

StartupLibraries& GetStartupLibraries();
