/*
 * Gives a test its own program directory, runs the Qt event loop by hand, and resolves paths under
 * the source and build trees. TempProgramDir redirects the application directory for the whole
 * process, so two of them must end in reverse order of their creation. The pumping functions
 * deliver the calling thread's events, so they belong on the thread that owns the windows.
 */
#include "tests/support/TestSupport.h"

#include "platform/win/Paths.h"
#include "tests/support/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

TempProgramDir::TempProgramDir()
    : m_dir(std::make_unique<QTemporaryDir>()), m_previous(GetAppDirectory())
{
    SetAppDirectoryForTest(m_dir->path());
}

TempProgramDir::~TempProgramDir()
{
    // Restored before m_dir, destroyed after this body, deletes the folder.
    SetAppDirectoryForTest(m_previous);
}

QString TempProgramDir::path() const { return m_dir->path() + QLatin1Char('/'); }

QString TempProgramDir::file(const QString& relative) const { return JoinPath(path(), relative); }

void TempProgramDir::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = file(relative);
    // Opening a file for writing creates no folders, so everything before the last '/' is made
    // first.
    QDir().mkpath(full.left(full.lastIndexOf(QLatin1Char('/'))));
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempProgramDir::readFile(const QString& relative) const
{
    QFile f(file(relative));
    // A missing file and an empty one look the same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool PumpUntil(const std::function<bool()>& done)
{
    // Each round handles what is pending; once the quick rounds are spent, a round also gives
    // other threads half a millisecond.
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    for (int i = 0; !done(); ++i) {
        // One last look, since the condition may have come true after the loop's own check.
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (i >= 200)
            QThread::usleep(500);
        else
            QThread::yieldCurrentThread();
    }
    return true;
}

void PumpEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QString SourcePath(const QString& relative) { return JoinPath(QStringLiteral(ORVA_SOURCE_DIR), relative); }

QString BuildPath(const QString& relative) { return JoinPath(QStringLiteral(ORVA_BUILD_DIR), relative); }

void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite: a file already at the target stays as it is.
        QFile::copy(file, target);
    }
}

QString ScreenshotPath(const QString& name)
{
    const QString dir = BuildPath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return JoinPath(dir, name + QStringLiteral(".png"));
}

}  // namespace testsupport
