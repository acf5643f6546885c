#pragma once
// The program directory and path building. Paths accept '\' and '/' alike and use '/'.

#include <QString>

// The program's directory with a trailing '/'. Computed once from the running executable;
// tests point it elsewhere with SetAppDirectoryForTest.
// Returned by value: a test may point it elsewhere while a worker thread reads it.
QString GetAppDirectory();
void SetAppDirectoryForTest(const QString& directory);

// The running executable's file name without directory and extension.
QString GetAppBaseName();

// The program file's path split as Windows splits it. The drive is empty on this system,
// so the directory equals the folder; the extension keeps its dot ("" when there is none).
struct ModulePathInfo {
    QString fullPath;
    QString directory;  // with trailing '/', the same as GetAppDirectory()
    QString drive;
    QString folder;
    QString fileName;   // without extension
    QString extension;
};
// Every module handle names the program itself.
ModulePathInfo GetModulePathInfo(unsigned module = 0);

// Turns '\' into '/' and folds repeated separators (a leading "//" is kept as "/").
QString NormalizePath(const QString& path);
// Joins parts with one '/' between them; either separator is accepted in the parts.
QString JoinPath(const QString& a, const QString& b);
// A path under the program directory.
QString AppPath(const QString& relative);

// The most a sanitised part takes (UTF-8 bytes): two parts, a joiner, an extension and the
// suffixes of set-aside and temporary files stay within a file name's 255 bytes.
constexpr qsizetype kMaxFileNamePartBytes = 100;

// Makes one part of a file name safe to use from outside input (user, server, device, map or
// picture names): separators, "..", control characters, '%' and each character of
// `reservedJoiners` are escaped as %XX (%uXXXX above U+00FF), reversibly. Ordinary names stay
// byte-identical. An empty part is "%", so it is never confused with a missing one. A part
// longer than kMaxFileNamePartBytes keeps its start, cut between characters, and ends in "%~"
// and 16 hex digits of a digest of the whole part, so two long parts stay apart (the only
// escape that is not reversible).
QString SanitizeFileNamePart(const QString& part, const QString& reservedJoiners = QString());
// Joins two outside-input parts with a joiner ("server_user"): the joiner is escaped in the
// first part only, so two different pairs never give the same name.
QString ComposeFileName(const QString& first, const QString& joiner, const QString& second);
