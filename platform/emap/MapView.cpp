/*
 * Reads position texts and converts points between picture pixels and client coordinates.
 * MapPictureRect's result can serve as the target that ToClient scales into and ToPicture scales
 * back from. Whole-number division makes round trips inexact.
 */
#include "platform/emap/MapView.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

bool ParseMapPosition(const char* text, QPoint* out)
{
    if (!text || !out)
        return false;
    const QList<QByteArray> parts = QByteArray(text).split(',');
    // "10,20,30" gives three parts and fails; `out` is written only once both numbers parse.
    if (parts.size() != 2)
        return false;
    bool okX = false;
    bool okY = false;
    const int x = parts[0].trimmed().toInt(&okX);
    const int y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY)
        return false;
    *out = QPoint(x, y);
    return true;
}

QRect MapPictureRect(QSize picture, QSize client, bool fill)
{
    if (fill || picture.isEmpty() || client.isEmpty())
        return QRect(QPoint(0, 0), client);
    const QSize scaled = picture.scaled(client, Qt::KeepAspectRatio);
    // A 200x100 picture in a 400x400 client scales to 400x200 and starts at (0, 100).
    return QRect(QPoint((client.width() - scaled.width()) / 2, (client.height() - scaled.height()) / 2), scaled);
}

QPoint MapViewTransform::ToClient(QPoint p) const
{
    if (picture.isEmpty())
        return target.topLeft() + p;
    // The 64-bit products cannot overflow; the clamp below bounds each offset before it narrows to
    // int.
    const qint64 x = qint64(p.x()) * target.width() / picture.width();
    const qint64 y = qint64(p.y()) * target.height() / picture.height();
    return QPoint(target.left() + int(std::clamp<qint64>(x, -100000, 100000)),
                  target.top() + int(std::clamp<qint64>(y, -100000, 100000)));
}

QPoint MapViewTransform::ToPicture(QPoint p) const
{
    // An empty target would divide by zero below.
    if (picture.isEmpty() || target.isEmpty())
        return p - target.topLeft();
    return QPoint(int(qint64(p.x() - target.left()) * picture.width() / target.width()),
                  int(qint64(p.y() - target.top()) * picture.height() / target.height()));
}
