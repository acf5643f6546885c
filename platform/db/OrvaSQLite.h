#pragma once
// The local database library on SQLite: login, local settings and log records stored as
// byte-exact blobs, every statement prepared. A relative file name lies in the program
// directory (never the current directory). A file that cannot be read as a database is
// reported (orva_SQLite_LastError) and never deleted or overwritten.

#include "platform/db/DbRecords.h"

#include <QString>

struct OrvaSqliteDb;
using ORVA_SQLITE_HANDLE = OrvaSqliteDb*;

// The library's message callback: (handle, message, value, text, user); -1 as the message
// reports that the database was disconnected.
using OrvaSqliteMsgCallback = void (*)(ORVA_SQLITE_HANDLE handle, int message, int value, const char* text,
                                       void* user);

// Results: 0 or above success, below 0 failure.
int orva_SQLite_Initialize();
int orva_SQLite_UnInitialize();
// fileName: ANSI code page; relative names are resolved against the program directory.
int orva_SQLite_Connect(const char* fileName, ORVA_SQLITE_HANDLE* handle);
int orva_SQLite_CreateTab(ORVA_SQLITE_HANDLE handle);
int orva_SQLite_SetMsgCallback(ORVA_SQLITE_HANDLE handle, OrvaSqliteMsgCallback callback, void* user);
// Closes the database, then calls the message callback with -1; the handle is gone after it.
int orva_SQLite_DisConnect(ORVA_SQLITE_HANDLE handle);

int orva_SQLite_AddLoginData(ORVA_SQLITE_HANDLE handle, const LoginRecord* record);
// Above 0 when the record stored last was copied; 0 when there is none (record untouched).
int orva_SQLite_SelectLoginData(ORVA_SQLITE_HANDLE handle, LoginRecord* record);
int orva_SQLite_AddLocalConfigData(ORVA_SQLITE_HANDLE handle, const LocalConfigRecord* record);
int orva_SQLite_SelectLocalConfigData(ORVA_SQLITE_HANDLE handle, LocalConfigRecord* record);
int orva_SQLite_AddLogData(ORVA_SQLITE_HANDLE handle, const LogRecord* record);
// Matching: time within the query's begin and end (either may be empty), the language when
// not 0, the user when given, the source id (and kind) when given; oldest first. With no
// buffer and capacity 0 the number of matches; with a buffer the number of records written
// (at most capacity); below 0 on failure.
int orva_SQLite_SelectLogData(ORVA_SQLITE_HANDLE handle, const LogRecord* query, LogRecord* buffer, int capacity);

// Why the last call failed, in words (empty after a success).
QString orva_SQLite_LastError();
// The file a name opens (a relative name under the program directory).
QString orva_SQLite_ResolvePath(const char* fileName);
