// Replays every file of a corpus folder (or single files) through a fuzz target.
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

// The result is not looked at below: a bad input shows itself by ending the process, as a trap
// does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString root = QString::fromLocal8Bit(argv[i]);
        QStringList paths;
        if (QFileInfo(root).isDir()) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
        } else {
            paths << root;
        }
        // Directory iteration has no fixed order; sorting makes the replay order repeatable within
        // each argument.
        paths.sort();
        for (const QString& path : paths) {
            QFile f(path);
            // A path that does not exist is no folder, so it is listed as a single file and ends
            // the run here.
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // A run without inputs fails, so an empty corpus folder cannot pass unnoticed.
    return files > 0 ? 0 : 1;
}
