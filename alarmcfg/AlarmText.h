#pragma once
// Fixed text fields of the alarm records: 8-bit fields hold ANSI code-page text (at most
// width - 1 bytes, cut on a character boundary); names are 32 UTF-16 units.

#include "platform/win/Text.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

template <std::size_t N>
void SetAlarmText(char (&field)[N], const QByteArray& bytes)
{
    CopyTextToField(field, N, bytes, CP_ACP);
}

template <std::size_t N>
QByteArray AlarmText(const char (&field)[N])
{
    return FieldBytes(field, N);
}

template <std::size_t N>
void SetAlarmName(char16_t (&field)[N], const QString& name)
{
    CopyTextToWideField(field, N, name);
}

template <std::size_t N>
QString AlarmName(const char16_t (&field)[N])
{
    return WideFieldText(field, N);
}

// Text between code pages for files of another code page than the records'. A last
// character cut off at the end of the bytes is dropped and the rest kept; bytes that do not
// decode otherwise are kept as they are; characters the target cannot hold become '?'.
QString DecodeAlarmText(const QByteArray& bytes, unsigned codePage);
QByteArray EncodeAlarmText(const QString& text, unsigned codePage);
QByteArray RecodeAlarmText(const QByteArray& bytes, unsigned fromCodePage, unsigned toCodePage);
