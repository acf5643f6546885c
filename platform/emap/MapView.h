#pragma once
// The geometry of the map control: where the picture stands in the client area and where a
// point of the picture lands, and the position texts of the map document.

#include <QPoint>
#include <QRect>
#include <QSize>

// "x,y" in picture pixels (blanks allowed around the numbers); false for anything else.
bool ParseMapPosition(const char* text, QPoint* out);

// Where the picture is drawn: filling the client area (the "FullShow" option) or as large as
// fits with its proportions kept, centred. A picture without size counts as the client size.
QRect MapPictureRect(QSize picture, QSize client, bool fill);

// Picture coordinates to client coordinates and back, for a picture drawn into `target`.
struct MapViewTransform {
    QSize picture;
    QRect target;

    QPoint ToClient(QPoint p) const;
    QPoint ToPicture(QPoint p) const;
};
