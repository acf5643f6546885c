/*
 * Splits CSV text into records in one pass, character by character, building up a field and a
 * record and remembering whether it is inside quotes.
 */
#include "tests/support/CsvReader.h"

namespace testsupport {

std::vector<QStringList> ReadCsv(const QString& text)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false;
    const auto endField = [&] {
        record << field;
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(record);
        record.clear();
        any = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" reads as a"b, and the second is
            // skipped.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        // Marks a record as begun, so text ending in a line break yields no extra empty record,
        // while a last line without one is still added.
        any = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char(','))
            endField();
        else if (c == QLatin1Char('\n'))
            endRecord();
        else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        else
            field += c;
    }
    if (any || !field.isEmpty() || !record.isEmpty())
        endRecord();
    return records;
}

}  // namespace testsupport
