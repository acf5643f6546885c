#pragma once
// Where the map control and its host find the files of the maps: the map pictures in the
// picture folder and the host icons in the icon folder, with the limits a picture is read
// within. Every name comes from the server's map document, so it goes through the file-name
// sanitiser and stays one file directly inside its folder.

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture file larger than this is refused before it is read.
constexpr qint64 kMaxMapPictureBytes = 32 * 1024 * 1024;
// A picture whose header names a side longer than this, or no positive size, is refused before
// it is decoded; a decoded picture is held to the same sides.
constexpr int kMaxMapPictureSide = 8192;

// The local file of a map picture: the folder and the sanitised file name (8-bit text of the
// ANSI code page, as the map document holds it).
QString MapPicturePath(const QString& folder, const QByteArray& fileName);
// "Host_" + the sanitised name + ".ico" in the icon folder.
QString HostIconPath(const QString& iconFolder, const QString& name);

enum class MapPictureResult { Loaded, Missing, TooLarge, Unreadable };
// Reads a map picture within the limits; `out` is left null unless it was loaded.
MapPictureResult LoadMapPicture(const QString& path, QImage& out);
