#pragma once
// The 32-byte tail record after a local media file's container, which tells the local-file
// players how to play it: the magic at 0 ("DCR\0" a video file, "SZ\0\0" or "DZ\0\0" a
// voice-talk file), the device's vendor code (little-endian int32) at 8, zeros elsewhere.

#include <QByteArray>
#include <QString>

constexpr int kLocalFileTailSize = 32;
enum class LocalFileKind { Video, Talk };

QByteArray BuildLocalFileTail(LocalFileKind kind, int vendorCode);
// Reads the tail of a file as the local-file players do: 0 a video file (vendor code set), 1 a
// voice-talk file, -1 shorter than the record or a short read, -2 another magic, -3 not opened.
int ReadLocalFileTail(const QString& path, int* vendorCode);
