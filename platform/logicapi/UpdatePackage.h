#pragma once
// Where the logic module leaves a downloaded software update and how it names the files'
// digests: the folder "Update" in the program directory holds the files and the manifest
// "update.sha256", one line per file of 64 lower-case hexadecimal digits, two blanks and the
// file name (the format of sha256sum).

#include <QByteArray>
#include <QString>

#include <vector>

inline constexpr char kUpdateFolderName[] = "Update";
inline constexpr char kUpdateManifestName[] = "update.sha256";

struct UpdateManifestEntry {
    QByteArray sha256;  // lower-case hexadecimal
    QByteArray name;
};

// Whether a text is a plain file name: not empty, not "." or "..", no separator or control
// character. Every name of an update is one.
bool IsPlainUpdateFileName(const QByteArray& name);

QByteArray FormatUpdateManifest(const std::vector<UpdateManifestEntry>& entries);
// False for a manifest with a line that is not a digest and a plain file name, or with none.
bool ParseUpdateManifest(const QByteArray& text, std::vector<UpdateManifestEntry>& entries);

// The folder of the update under a program directory (ending with a separator).
QString UpdateFolderPath(const QString& programDirectory);
