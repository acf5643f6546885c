#pragma once
// Text conversions between the 8-bit text of records and files and the interface's wide text.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_UTF8 = 65001;
constexpr unsigned CP_GBK = 936;

// The code page that CP_ACP stands for: 65001 (UTF-8, the default) or 936 (GBK, for files
// made by the Windows client).
unsigned GetAnsiCodePage();
void SetAnsiCodePage(unsigned codePage);
// The code page of 8-bit files that are not valid UTF-8 (CP_GBK unless set otherwise; always
// CP_GBK while the ANSI code page is).
unsigned GetLegacyCodePage();
void SetLegacyCodePage(unsigned codePage);

// Decodes bytes in a code page (CP_ACP, CP_UTF8 or CP_GBK). Invalid input gives ok = false
// and an empty result. A leading byte-order mark is kept as the character U+FEFF: these are
// texts, not files (the file readers drop a file's own mark).
QString DecodeCodePage(const QByteArray& bytes, unsigned codePage, bool* ok = nullptr);
QByteArray EncodeCodePage(const QString& text, unsigned codePage, bool* ok = nullptr);

// The logic module's 8-bit text (ANSI code page) as wide text; empty for invalid input.
QString AnsiToWide(const char* text);
QString AnsiToWide(const QByteArray& text);
// Wide text as 8-bit text: UTF-8 when asked, otherwise the ANSI code page; empty when the
// text cannot be represented.
QByteArray WideToAnsi(const QString& text, bool utf8 = false);

// Copies text into a fixed byte field of `width` bytes (terminator included), cut on a
// character boundary of the code page, zero-filling the rest.
void CopyTextToField(char* field, std::size_t width, const QByteArray& text, unsigned codePage = CP_ACP);
void CopyTextToField(char* field, std::size_t width, const QString& text, unsigned codePage = CP_ACP);
// Reads a fixed byte field up to its first zero (or its width).
QByteArray FieldBytes(const char* field, std::size_t width);
QString FieldText(const char* field, std::size_t width, unsigned codePage = CP_ACP);

// Cuts 8-bit text to at most maxBytes bytes without splitting a character of the code page.
QByteArray CutOnCharBoundary(const QByteArray& text, std::size_t maxBytes, unsigned codePage = CP_ACP);

// Wide fields of records: char16_t little-endian.
void CopyTextToWideField(char16_t* field, std::size_t units, const QString& text);
QString WideFieldText(const char16_t* field, std::size_t units);
