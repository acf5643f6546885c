/*
 * Writes and reads the update manifest as text and checks each name on reading, so that a parsed
 * list pairs lower-case digests with names free of separators.
 */
#include "platform/logicapi/UpdatePackage.h"

#include <QList>

#include <algorithm>

namespace {

bool IsDigest(const QByteArray& text)
{
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool IsPlainUpdateFileName(const QByteArray& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
    // characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

QByteArray FormatUpdateManifest(const std::vector<UpdateManifestEntry>& entries)
{
    QByteArray text;
    for (const UpdateManifestEntry& e : entries)
        text += e.sha256 + "  " + e.name + '\n';
    return text;
}

bool ParseUpdateManifest(const QByteArray& text, std::vector<UpdateManifestEntry>& entries)
{
    entries.clear();
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray digest = line.left(64);
        const QByteArray name = line.mid(66);
        // Digits fill positions 0 to 63, the blanks 64 and 65. A line ended with \r\n fails, since
        // the \r stays in the name.
        if (line.mid(64, 2) != "  " || !IsDigest(digest) || !IsPlainUpdateFileName(name)) {
            entries.clear();
            return false;
        }
        entries.push_back({digest, name});
    }
    return !entries.empty();
}

QString UpdateFolderPath(const QString& programDirectory)
{
    return programDirectory + QLatin1String(kUpdateFolderName) + QLatin1Char('/');
}
