#pragma once
// A reader of RFC 4180 CSV text, independent of any writer of the program: fields separated by
// commas, records by CRLF (or LF), a quoted field may hold commas, line breaks and doubled quotes.

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

std::vector<QStringList> ReadCsv(const QString& text);

}  // namespace testsupport
