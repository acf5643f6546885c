#pragma once
// Display names of the intelligent-analysis (Telv) alarm types and the mapping of their sparse
// codes to the dense indexes the alarm lists keep one entry per type under.

#include <QString>

constexpr int kTelvAlarmTypeCount = 25;

// The codes in list order (position 0 is code 100 … position 24 is code 401).
extern const int kTelvAlarmTypeCodes[kTelvAlarmTypeCount];
// The language key naming each type, in the same order.
extern const char* const kTelvAlarmTypeKeys[kTelvAlarmTypeCount];

// The translated name of a Telv code; codes outside the table get the name of "TelvAlarm".
QString& TelvAlarmTypeName(QString& out, int code);
// The translated name at a list position 0..24; other positions get the generic name.
QString& TelvAlarmTypeNameByIndex(QString& out, int position);
// Dense index of a Telv code (7..31 for the codes of the table).
int AlarmTypeToIndex(int code);
// Telv code of a dense index, or -1.
int IndexToAlarmType(int index);
