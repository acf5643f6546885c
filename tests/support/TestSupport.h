#pragma once
// Shared helpers of the tests: temporary program directories, bounded event pumping, paths.

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testsupport {

// A fresh program directory for one test; GetAppDirectory points at it while it lives.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    QString path() const;                        // with trailing '/'
    QString file(const QString& relative) const;  // path() + relative
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previous;
};

// Processes events until `done` returns true or kWaitBound (EventWait.h) has passed; returns
// whether the condition held. Never sleeps a fixed time.
bool PumpUntil(const std::function<bool()>& done);
// Processes pending events a bounded number of times.
void PumpEvents(int rounds = 10);

QString SourcePath(const QString& relative);     // under the source tree
QString BuildPath(const QString& relative);      // under the build tree
QString ScreenshotPath(const QString& name);     // build tree's screenshots/<name>.png, folder created
// Copies every file below `from` into `to` (ending in '/'), keeping the folders.
void CopyTree(const QString& from, const QString& to);

}  // namespace testsupport
