// Fuzz target of the local settings record as the database hands it back: any bytes stored as
// the record's blob (of any size), read with ReadLocalConfigRecord, applied to the settings and
// the colour texts parsed.
#include "core/AppSettings.h"
#include "platform/db/OrvaSQLite.h"
#include "users/LocalConfigRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>

namespace {

struct Database {
    // Memory-backed when it can be, so a write per input stays cheap.
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orva-fuzz-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/orva-fuzz-XXXXXX")};
    ORVA_SQLITE_HANDLE client = nullptr;
    sqlite3* raw = nullptr;

    Database()
    {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("fuzz.db")));
        orva_SQLite_Initialize();
        if (orva_SQLite_Connect(path.constData(), &client) < 0 || orva_SQLite_CreateTab(client) < 0)
            client = nullptr;
        if (sqlite3_open(path.constData(), &raw) != SQLITE_OK)
            raw = nullptr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Database db;
    if (!db.client || !db.raw)
        return 0;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.raw, "INSERT OR REPLACE INTO local_config (id, record) VALUES (1, ?1)", -1, &insert,
                           nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_blob(insert, 1, size ? data : reinterpret_cast<const std::uint8_t*>(""), int(size), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);

    LocalConfigRecord record;
    const bool read = ReadLocalConfigRecord(db.client, record);
    if (read != (size == sizeof(LocalConfigRecord)))
        __builtin_trap();  // only a blob of the record's exact size is taken
    LocalSettings settings = DefaultLocalSettings(QStringLiteral("/opt/orva/"));
    if (read)
        ApplyLocalConfigRecord(record, settings);
    std::uint32_t colour = 0;
    ParseRecordColor(record.OsdBkColor, sizeof record.OsdBkColor, colour);
    ParseRecordColor(reinterpret_cast<const char*>(data), size, colour);
    return 0;
}
