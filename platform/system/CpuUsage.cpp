/*
 * Turns the kernel's running CPU counters into a busy percentage. The parser sums one reading, and
 * the sampler keeps the last good one and compares the next with it.
 */
#include "platform/system/CpuUsage.h"

#include "platform/win/File.h"

#include <QList>

bool ParseProcStat(const QByteArray& text, CpuTimes& out)
{
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // An exact match skips per-processor lines such as "cpu0".
        if (fields.isEmpty() || fields[0] != "cpu")
            continue;
        if (fields.size() < 5)
            return false;
        // Summed locally, so a malformed line leaves the caller's value untouched.
        CpuTimes times;
        for (int i = 1; i < fields.size(); ++i) {
            bool ok = false;
            const std::uint64_t v = fields[i].toULongLong(&ok);
            if (!ok)
                return false;
            // Guest times are already counted in user and nice.
            if (i <= 8)
                times.total += v;
            if (i == 4 || i == 5)
                times.idle += v;
        }
        out = times;
        return true;
    }
    return false;
}

bool ReadCpuTimes(CpuTimes& out, const QString& path)
{
    QByteArray text;
    return ReadWholeFile(path, text) && ParseProcStat(text, out);
}

int CpuUsagePercent(const CpuTimes& previous, const CpuTimes& current)
{
    if (current.total <= previous.total || current.idle < previous.idle)
        return -1;
    const std::uint64_t total = current.total - previous.total;
    // Capped so the unsigned subtraction below cannot wrap.
    const std::uint64_t idle = std::min(current.idle - previous.idle, total);
    // Adding half the total rounds to nearest: total 3 and idle 1 give (200 + 1) / 3 = 67.
    return int(((total - idle) * 100 + total / 2) / total);
}

int CCpuUsageSampler::Sample()
{
    CpuTimes now;
    // A failed read keeps the earlier sample, so the next good one covers the longer span.
    if (!ReadCpuTimes(now, m_path))
        return -1;
    const int usage = m_hasPrevious ? CpuUsagePercent(m_previous, now) : -1;
    m_previous = now;
    m_hasPrevious = true;
    return usage;
}
