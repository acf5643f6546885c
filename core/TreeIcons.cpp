#include "core/TreeImageList.h"

#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

int CTreeImageList::Add(const QIcon& icon)
{
    m_icons.push_back(icon);
    m_sources.emplace_back();
    return int(m_icons.size()) - 1;
}

bool CTreeImageList::Replace(int index, const QIcon& icon)
{
    if (index < 0 || index >= GetImageCount())
        return false;
    m_icons[std::size_t(index)] = icon;
    return true;
}

QIcon CTreeImageList::GetIcon(int index) const
{
    return index >= 0 && index < GetImageCount() ? m_icons[std::size_t(index)] : QIcon();
}

QString CTreeImageList::GetSource(int index) const
{
    return index >= 0 && index < GetImageCount() ? m_sources[std::size_t(index)] : QString();
}

void CTreeImageList::SetSource(int index, const QString& source)
{
    if (index >= 0 && index < GetImageCount())
        m_sources[std::size_t(index)] = source;
}

QIcon LoadResourceIcon(int id)
{
    // A small glyph per id: a rounded square in a colour of the id with a mark of its kind.
    QPixmap pixmap(CTreeImageList::kIconSize, CTreeImageList::kIconSize);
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
