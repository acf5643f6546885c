#include "core/TreeIcons.h"

#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

QIcon LoadResourceIcon(int id)
{
    // A small glyph per id: a rounded square in a colour of the id with a mark of its kind.
    QPixmap pixmap(kTreeIconSize, kTreeIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv((id * 47) % 360, 160, 200);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 2, 2);
    painter.setBrush(colour.lighter(150));
    painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    painter.end();
    return QIcon(pixmap);
}

QIcon LoadIconFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QIcon();
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(image));
}
