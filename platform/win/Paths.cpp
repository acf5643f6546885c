#include "platform/win/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex g_dirMutex;
QString g_appDirectory;

QString ExecutablePath()
{
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.canonicalFilePath();
}

QString WithTrailingSlash(QString dir)
{
    dir = NormalizePath(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir.append(QLatin1Char('/'));
    return dir;
}

}  // namespace

QString GetAppDirectory()
{
    QMutexLocker lock(&g_dirMutex);
    if (g_appDirectory.isEmpty())
        g_appDirectory = WithTrailingSlash(QFileInfo(ExecutablePath()).absolutePath());
    return g_appDirectory;
}

void SetAppDirectoryForTest(const QString& directory)
{
    QMutexLocker lock(&g_dirMutex);
    g_appDirectory = WithTrailingSlash(directory);
}

QString GetAppBaseName()
{
    return QFileInfo(ExecutablePath()).completeBaseName();
}

ModulePathInfo GetModulePathInfo(unsigned /*module*/)
{
    ModulePathInfo info;
    info.fullPath = NormalizePath(ExecutablePath());
    info.directory = GetAppDirectory();
    info.folder = info.directory;
    const QString name = info.fullPath.mid(info.fullPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    info.fileName = dot >= 0 ? name.left(dot) : name;
    info.extension = dot >= 0 ? name.mid(dot) : QString();
    return info;
}

QString NormalizePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString out;
    out.reserve(p.size());
    for (QChar c : p) {
        if (c == QLatin1Char('/') && out.endsWith(QLatin1Char('/')))
            continue;
        out.append(c);
    }
    return out;
}

QString JoinPath(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return NormalizePath(b);
    if (b.isEmpty())
        return NormalizePath(a);
    return NormalizePath(a + QLatin1Char('/') + b);
}

QString AppPath(const QString& relative)
{
    return JoinPath(GetAppDirectory(), relative);
}

namespace {

// One character of a part as it goes into a file name: itself, or its escape.
QString EscapedUnit(const QString& part, qsizetype i, const QString& reservedJoiners)
{
    const QChar c = part[i];
    const ushort u = c.unicode();
    const bool dotRun = c == QLatin1Char('.') && i + 1 < part.size() && part[i + 1] == QLatin1Char('.');
    const bool escaped = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('%') || u < 0x20
                         || u == 0x7F || reservedJoiners.contains(c) || dotRun
                         || (c == QLatin1Char('.') && i == 0 && part.size() == 1);
    if (!escaped) {
        // A surrogate pair stays one unit, so a cut never splits it.
        if (c.isHighSurrogate() && i + 1 < part.size() && part[i + 1].isLowSurrogate())
            return part.mid(i, 2);
        return QString(c);
    }
    // QString::arg has no "%%" escape: the percent sign is appended on its own.
    if (u < 0x100)
        return QLatin1Char('%') + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return QStringLiteral("%u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

}  // namespace

QString SanitizeFileNamePart(const QString& part, const QString& reservedJoiners)
{
    // No escape is a lone '%', nor one followed by '~': both mark what escaping cannot say.
    if (part.isEmpty())
        return QStringLiteral("%");
    QString out;
    out.reserve(part.size());
    qsizetype bytes = 0;
    qsizetype keep = -1;  // the length of `out` that still leaves room for a digest
    constexpr qsizetype kDigestBytes = 2 + 16;  // "%~" and 16 hex digits
    for (qsizetype i = 0; i < part.size();) {
        const QString unit = EscapedUnit(part, i, reservedJoiners);
        i += unit.size() == 2 && unit[0].isHighSurrogate() ? 2 : 1;
        bytes += unit.toUtf8().size();
        if (keep < 0 && bytes > kMaxFileNamePartBytes - kDigestBytes)
            keep = out.size();
        out += unit;
    }
    if (out.toUtf8().size() <= kMaxFileNamePartBytes)
        return out;
    // Too long: the start of the part and a digest of the whole, so long parts stay distinct.
    const QByteArray digest = QCryptographicHash::hash(out.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return out.left(keep) + QStringLiteral("%~") + QString::fromLatin1(digest).toUpper();
}

QString ComposeFileName(const QString& first, const QString& joiner, const QString& second)
{
    return SanitizeFileNamePart(first, joiner) + joiner + SanitizeFileNamePart(second);
}
