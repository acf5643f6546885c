// floorplan <description folder> <output folder>: draws each plans/*.json into the output
// folder under the file name the description gives.
#include "tools/floorplan/FloorPlan.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>

// The exit status is 0 only when at least one description was found and each was drawn. It is 1
// after a failed plan, for an empty folder or when the output folder cannot be made, and 2 for
// wrong arguments.
int main(int argc, char** argv)
{
    // Painting text into a QImage needs a QGuiApplication, even though no window opens.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: floorplan <description folder> <output folder>\n");
        return 2;
    }
    const QDir descriptions(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "floorplan: cannot create %s\n", argv[2]);
        return 1;
    }
    int failures = 0;
    const QStringList files = descriptions.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(descriptions.filePath(name));
        QJsonParseError parseError;
        // A file that cannot be opened gives an empty document, so it is reported as "not a JSON
        // object" too.
        const QJsonDocument doc =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parseError) : QJsonDocument();
        QString error = doc.isObject() ? QString() : QStringLiteral("not a JSON object");
        const QImage image = doc.isObject() ? floorplan::DrawFloorPlan(doc.object(), &error) : QImage();
        const QString target = out.filePath(doc.object().value(QStringLiteral("file")).toString());
        // The loop goes on after a failure, so one bad plan does not hold back the rest.
        if (image.isNull() || !image.save(target)) {
            std::fprintf(stderr, "floorplan: %s: %s\n", qPrintable(name), qPrintable(error.isEmpty() ? QStringLiteral("cannot write") : error));
            ++failures;
        }
    }
    std::printf("floorplan: %lld plans drawn\n", qlonglong(files.size()) - failures);
    return failures == 0 && !files.isEmpty() ? 0 : 1;
}
