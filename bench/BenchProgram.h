#pragma once
// What a benchmark that runs the whole program needs: the program's data copied from the
// build tree (the program directory) into a run's own folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace bench {

// The skin, languages, platform description and control markers, and the two skin packs.
inline void CopyProgramData(const QString& buildDir, const QString& to)
{
    for (const char* folder : {"Interface", "Language", "platform", "ocx"}) {
        const QString from = buildDir + QString::fromLatin1(folder) + '/';
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + QString::fromLatin1(folder) + '/' + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }
    for (const char* file : {"LoginWait.ini", "Bmp.ini"})
        QFile::copy(buildDir + QString::fromLatin1(file), to + QString::fromLatin1(file));
}

}  // namespace bench
