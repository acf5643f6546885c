#include "platform/win/Paths.h"

#include <QCoreApplication>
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

QString SanitizeFileNamePart(const QString& part, const QString& reservedJoiners)
{
    QString out;
    out.reserve(part.size());
    auto escape = [&out](QChar c) {
        const ushort u = c.unicode();
        // QString::arg has no "%%" escape: the percent sign is appended on its own.
        if (u < 0x100)
            out += QLatin1Char('%') + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    };
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        const bool dotRun = c == QLatin1Char('.') && i + 1 < part.size() && part[i + 1] == QLatin1Char('.');
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('%') || c.unicode() < 0x20
            || c.unicode() == 0x7F || reservedJoiners.contains(c) || dotRun
            || (c == QLatin1Char('.') && i == 0 && part.size() == 1)) {
            escape(c);
        } else {
            out.append(c);
        }
    }
    return out;
}

QString ComposeFileName(const QString& first, const QString& joiner, const QString& second)
{
    return SanitizeFileNamePart(first, joiner) + joiner + SanitizeFileNamePart(second);
}
