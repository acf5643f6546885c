#pragma once
// Profile (INI) files with Windows' rules: section and key names
// compared without regard to case, names and values trimmed, one pair of surrounding quotes
// stripped from a value, the first matching section and key win, values cut to the caller's
// buffer (size - 1 characters). A section name ends at the first ']'; a nameless section "[]"
// ends the section before it and is never found or listed. Writes change only the lines
// concerned, create the section and the file, and keep the file's encoding: UTF-16 with a
// byte-order mark, UTF-8 with or without one, or the legacy code page (see Text.h). A new file
// is written in the ANSI code page. A null QString stands for a null pointer of Windows'
// calls. A relative file name is taken under the program directory.
//
// A file without a byte-order mark is decoded by its bytes and the setting: pure ASCII is
// ANSI; bytes only UTF-8 or only the legacy code page can read are read in it; bytes both can
// read are UTF-8, except under the GBK setting (SetAnsiCodePage(CP_GBK)) when they hold no
// UTF-8 sequence longer than two bytes, which is how short GBK texts look (UTF-8 writes CJK in
// three bytes); bytes neither can read are legacy text with undecodable lines kept as bytes.

#include "platform/win/WinTypes.h"

#include <QString>
#include <QStringList>

// The value, or `def` (trailing blanks removed) when the file, section or key is missing, cut
// to bufferChars - 1 characters. A null key gives the section's key names and a null section
// the section names, each followed by a '\0' character.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file, int bufferChars = 256);
// As above into *returned; the result is the number of characters copied.
DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                              QString* returned, DWORD size, const QString& file);
// Into a caller's buffer of `size` UTF-16 units, 0-terminated.
DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                              char16_t* buffer, DWORD size, const QString& file);

// The value's leading decimal number (sign allowed, "12ab" is 12, "ab" is 0), or `def` when
// the key is missing or empty.
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

// Sets a value (a null key deletes the section, a null value deletes the key). Refuses
// (FALSE) a name or value with a line break, a key name with '=' and an empty section name or
// one with ']', which could not be read back as written. FALSE too when the file exists but
// cannot be read, or cannot be written (read-only, see File.h).
BOOL WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

QStringList GetPrivateProfileSectionNames(const QString& file);
// The section's entries as "key=value", trimmed, in file order.
QStringList GetPrivateProfileSection(const QString& section, const QString& file);

enum class ProfileEncoding { Ansi, Utf8, Utf8Bom, Utf16Le, Utf16Be, Legacy };
// How a file is stored (Ansi: pure ASCII or missing, written in the ANSI code page).
ProfileEncoding GetProfileFileEncoding(const QString& file);

// Drops every cached file (the cache notices changes by itself; this is for tools).
void FlushPrivateProfileCache();
