#pragma once
// The icons of the device trees: the program's own icons by resource id, drawn by the
// program, and icon files.

#include <QIcon>
#include <QString>

constexpr int kTreeIconSize = 16;

// A resource icon of the program by id.
QIcon LoadResourceIcon(int id);
// An icon file; a null icon when the file is missing or cannot be read.
QIcon LoadIconFile(const QString& path);
