#pragma once
// The fixed records the database library stores: the login record (328 bytes), the local
// settings record (2788 bytes, laid out in users/LocalConfigRecord.h) and the log record
// (784 bytes). Texts are 8-bit in the ANSI code page, zero-terminated inside their field;
// integers are 32-bit little-endian. The library keeps each record's bytes unchanged.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are stored as little-endian bytes");

constexpr std::size_t kLoginRecordSize = 328;
constexpr std::size_t kLocalConfigRecordSize = 2788;
constexpr std::size_t kLogRecordSize = 784;

struct LoginRecord {
    std::int32_t savePassword;
    std::int32_t autoLogin;
    char userName[64];
    char password[256];     // the stored (protected) form; zero when not remembered
};
static_assert(sizeof(LoginRecord) == kLoginRecordSize);
static_assert(offsetof(LoginRecord, userName) == 8);
static_assert(offsetof(LoginRecord, password) == 72);

struct LogRecord {
    char time[32];          // "%04d-%02d-%02d %02d:%02d:%02d"
    char event[256];
    char operation[32];
    char result[256];
    std::int32_t category;
    std::int32_t subType;
    char sourceId[64];
    std::int32_t sourceKind;
    char user[64];
    std::int32_t language;
    char queryBegin[32];    // query records only
    char queryEnd[32];
};
static_assert(sizeof(LogRecord) == kLogRecordSize);
static_assert(offsetof(LogRecord, event) == 32);
static_assert(offsetof(LogRecord, operation) == 288);
static_assert(offsetof(LogRecord, result) == 320);
static_assert(offsetof(LogRecord, category) == 576);
static_assert(offsetof(LogRecord, subType) == 580);
static_assert(offsetof(LogRecord, sourceId) == 584);
static_assert(offsetof(LogRecord, sourceKind) == 648);
static_assert(offsetof(LogRecord, user) == 652);
static_assert(offsetof(LogRecord, language) == 716);
static_assert(offsetof(LogRecord, queryBegin) == 720);
static_assert(offsetof(LogRecord, queryEnd) == 752);

// Defined with its fields by the local settings; the library needs only its size.
struct LocalConfigRecord;
