#pragma once
// The processor figure from /proc/stat: the share of time not idle between two samples.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct CpuTimes {
    std::uint64_t idle = 0;   // idle + iowait
    std::uint64_t total = 0;  // every field of the "cpu" line
};

// Reads the first "cpu" line of /proc/stat text; false when there is none.
bool ParseProcStat(const QByteArray& text, CpuTimes& out);
// Reads the file (tests pass their own).
bool ReadCpuTimes(CpuTimes& out, const QString& path = QStringLiteral("/proc/stat"));
// Busy percent 0..100 from two samples, rounded; -1 when no time passed between them.
int CpuUsagePercent(const CpuTimes& previous, const CpuTimes& current);

// Keeps the previous sample: Sample() returns the usage since the last call (-1 for the first
// call or when the file cannot be read).
class CCpuUsageSampler {
public:
    explicit CCpuUsageSampler(QString path = QStringLiteral("/proc/stat")) : m_path(std::move(path)) {}
    int Sample();

private:
    QString m_path;
    CpuTimes m_previous;
    bool m_hasPrevious = false;
};
