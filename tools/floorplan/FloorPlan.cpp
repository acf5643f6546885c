/*
 * Paints a floor plan described by a JSON object into a new image. DrawFloorPlan checks the file
 * name and the size, the only values whose errors are reported, and then calls one function per
 * layer, from the ground up to the north arrow. Later layers cover earlier ones, so the order of
 * the calls is part of the result. All share one painter, whose pen, brush and font carry over
 * from layer to layer. Other missing values fall back to defaults or draw nothing useful, without
 * an error.
 */
#include "tools/floorplan/FloorPlan.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace floorplan {
namespace {

const QColor kWall(58, 58, 62);
const QColor kLabel(70, 70, 76);

QRect RectOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return QRect();
    // The array holds left, top, right and bottom, the last two exclusive, while this QRect
    // constructor includes its second corner. So [0, 0, 100, 50] becomes a rectangle 100 wide and
    // 50 high. An array of another length gives a null rectangle.
    return QRect(QPoint(a[0].toInt(), a[1].toInt()), QPoint(a[2].toInt() - 1, a[3].toInt() - 1));
}

QPoint PointOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    // Anything but two values gives (0, 0), which DrawAreas relies on as "no shift" for a name
    // without a "label".
    return a.size() == 2 ? QPoint(a[0].toInt(), a[1].toInt()) : QPoint();
}

QColor ColourOf(const QJsonValue& v, const QColor& fallback)
{
    const QJsonArray a = v.toArray();
    return a.size() == 3 ? QColor(a[0].toInt(), a[1].toInt(), a[2].toInt()) : fallback;
}

QFont LabelFont(int pixels, bool bold)
{
    QFont f;
    // Set in pixels, not points, so that the text keeps its proportion to the plan whatever the
    // screen resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void DrawGround(QPainter& p, const QJsonObject& plan, QSize size)
{
    // A new QImage has undefined pixels, so this fill must cover the whole size before anything
    // else is drawn.
    p.fillRect(QRect(QPoint(0, 0), size), ColourOf(plan.value(QStringLiteral("ground")), QColor(176, 196, 150)));
    // Paving: outside areas with a texture of their own.
    for (const QJsonValue& v : plan.value(QStringLiteral("paving")).toArray()) {
        const QJsonObject o = v.toObject();
        const QRect r = RectOf(o.value(QStringLiteral("rect")));
        p.fillRect(r, ColourOf(o.value(QStringLiteral("fill")), QColor(190, 190, 184)));
        // Nearly transparent black, so the grid darkens whatever fill colour the area has.
        p.setPen(QPen(QColor(0, 0, 0, 22), 1));
        for (int x = r.left(); x < r.right(); x += 24)
            p.drawLine(x, r.top(), x, r.bottom());
        for (int y = r.top(); y < r.bottom(); y += 24)
            p.drawLine(r.left(), y, r.right(), y);
    }
}

void DrawAreas(QPainter& p, const QJsonObject& plan)
{
    for (const QJsonValue& v : plan.value(QStringLiteral("areas")).toArray()) {
        const QJsonObject o = v.toObject();
        const QRect r = RectOf(o.value(QStringLiteral("rect")));
        p.fillRect(r, ColourOf(o.value(QStringLiteral("fill")), QColor(236, 232, 222)));
        p.setPen(QPen(kWall, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        const QString name = o.value(QStringLiteral("name")).toString();
        if (!name.isEmpty()) {
            p.setFont(LabelFont(15, false));
            p.setPen(kLabel);
            const QPoint offset = PointOf(o.value(QStringLiteral("label")));
            // The name sits at the top centre, 6 pixels inside the area, and "label" moves it from
            // there.
            p.drawText(r.adjusted(6, 6, -6, -6).translated(offset), Qt::AlignHCenter | Qt::AlignTop, name);
        }
    }
    const QRect outline = RectOf(plan.value(QStringLiteral("outline")));
    // A plan without an outline gives a null rectangle, which is not valid and is skipped.
    if (outline.isValid()) {
        p.setPen(QPen(kWall, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // Drawn after the areas so that the thick outer wall covers their thin ones. It stays
        // hollow because the brush is still empty, from the loop above or from the new painter.
        p.drawRect(outline);
    }
}

void DrawStairs(QPainter& p, const QJsonObject& plan)
{
    for (const QJsonValue& v : plan.value(QStringLiteral("stairs")).toArray()) {
        const QRect r = RectOf(v);
        p.fillRect(r, QColor(214, 210, 200));
        p.setPen(QPen(QColor(120, 116, 108), 2));
        // The flight runs along the longer side, and the step lines stand across it.
        const bool across = r.width() >= r.height();
        const int steps = 8;
        for (int i = 1; i < steps; ++i) {
            if (across) {
                // Multiplying before dividing keeps rounding errors from adding up: left 10 and
                // width 80 give lines at 20, 30 and so on to 80. The ends are left to the frame
                // below.
                const int x = r.left() + r.width() * i / steps;
                p.drawLine(x, r.top() + 4, x, r.bottom() - 4);
            } else {
                const int y = r.top() + r.height() * i / steps;
                p.drawLine(r.left() + 4, y, r.right() - 4, y);
            }
        }
        p.setPen(QPen(kWall, 2));
        // Also needs the empty brush; after a layer that leaves a solid one, such as DrawBays with
        // lanes, this would cover the steps.
        p.drawRect(r);
    }
}

void DrawDoors(QPainter& p, const QJsonObject& plan)
{
    const QColor ground = ColourOf(plan.value(QStringLiteral("doorFill")), QColor(236, 232, 222));
    for (const QJsonValue& v : plan.value(QStringLiteral("doors")).toArray()) {
        const QJsonObject o = v.toObject();
        const QPoint at = PointOf(o.value(QStringLiteral("at")));
        const int w = o.value(QStringLiteral("width")).toInt(36);
        const bool vertical = o.value(QStringLiteral("wall")).toString() == QLatin1String("v");
        // A gap in the wall and the door leaf's swing.
        const QRect gap = vertical ? QRect(at.x() - 6, at.y(), 12, w) : QRect(at.x(), at.y() - 6, w, 12);
        // The gap is 12 thick, 6 to each side of the wall line, enough to hide the outer wall's 8.
        // This works only after the walls are drawn.
        p.fillRect(gap, ground);
        p.setPen(QPen(QColor(110, 90, 60), 2));
        p.setBrush(Qt::NoBrush);
        if (vertical) {
            p.drawLine(at, at + QPoint(w, 0));
            // Qt counts sixteenths of a degree, anticlockwise from three o'clock. This quarter
            // runs from straight below the hinge to its right, where the leaf drawn above ends.
            p.drawArc(QRect(at.x() - w, at.y() - w, 2 * w, 2 * w), -90 * 16, 90 * 16);
        } else {
            p.drawLine(at, at + QPoint(0, -w));
            // Here the quarter runs from the right of the hinge to straight above it, again the
            // end of the leaf.
            p.drawArc(QRect(at.x() - w, at.y() - w, 2 * w, 2 * w), 0, 90 * 16);
        }
    }
}

void DrawBays(QPainter& p, const QJsonObject& plan)
{
    for (const QJsonValue& v : plan.value(QStringLiteral("bays")).toArray()) {
        const QJsonObject o = v.toObject();
        const QRect r = RectOf(o.value(QStringLiteral("rect")));
        // At least 1, because the count divides the width below.
        const int count = std::max(1, o.value(QStringLiteral("count")).toInt(6));
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(r.topLeft(), r.topRight());
        // One line more than there are bays, so the last one is closed too: 6 bays in a width of
        // 120 give 7 lines, 20 apart.
        for (int i = 0; i <= count; ++i) {
            const int x = r.left() + r.width() * i / count;
            p.drawLine(x, r.top(), x, r.bottom());
        }
    }
    // Driving lanes: a dashed middle line and an arrow.
    for (const QJsonValue& v : plan.value(QStringLiteral("lanes")).toArray()) {
        const QJsonObject o = v.toObject();
        const QPoint from = PointOf(o.value(QStringLiteral("from")));
        const QPoint to = PointOf(o.value(QStringLiteral("to")));
        p.setPen(QPen(QColor(250, 220, 60), 3, Qt::DashLine));
        p.drawLine(from, to);
        const double angle = std::atan2(double(to.y() - from.y()), double(to.x() - from.x()));
        QPolygonF head;
        // The tip is the lane's end; the other corners lie 16 pixels back, turned 0.45 radians to
        // either side. A lane from (0, 0) to (100, 0) has angle 0 and corners near (85.6, 7) and
        // (85.6, -7).
        head << QPointF(to) << QPointF(to.x() - 16 * std::cos(angle - 0.45), to.y() - 16 * std::sin(angle - 0.45))
             << QPointF(to.x() - 16 * std::cos(angle + 0.45), to.y() - 16 * std::sin(angle + 0.45));
        // Otherwise the dashed pen of the lane would also trace the arrow's edge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 220, 60));
        p.drawPolygon(head);
    }
}

void DrawLabels(QPainter& p, const QJsonObject& plan)
{
    for (const QJsonValue& v : plan.value(QStringLiteral("labels")).toArray()) {
        const QJsonObject o = v.toObject();
        const QPoint at = PointOf(o.value(QStringLiteral("at")));
        p.setFont(LabelFont(o.value(QStringLiteral("size")).toInt(16), o.value(QStringLiteral("bold")).toBool()));
        p.setPen(ColourOf(o.value(QStringLiteral("colour")), kLabel));
        // The box is centred on the point: (300, 100) gives 100 to 500 across and 80 to 120 down.
        p.drawText(QRect(at.x() - 200, at.y() - 20, 400, 40), Qt::AlignCenter, o.value(QStringLiteral("text")).toString());
    }
}

void DrawNorthArrow(QPainter& p, QSize size)
{
    // Placed from the right and bottom edges, so an 800 x 600 plan has it at (766, 560).
    const QPoint c(size.width() - 34, size.height() - 40);
    QPolygon arrow;
    arrow << c + QPoint(0, -22) << c + QPoint(9, 10) << c + QPoint(0, 4) << c + QPoint(-9, 10);
    p.setPen(QPen(kWall, 1.5));
    p.setBrush(QColor(80, 80, 86));
    p.drawPolygon(arrow);
    p.setFont(LabelFont(13, true));
    p.drawText(QRect(c.x() - 10, c.y() + 10, 20, 18), Qt::AlignCenter, QStringLiteral("N"));
}

}  // namespace

QImage DrawFloorPlan(const QJsonObject& plan, QString* error)
{
    const QString file = plan.value(QStringLiteral("file")).toString();
    // Any folder part makes the two names differ: "a/b.png" has the file name "b.png" and is
    // refused.
    if (file.isEmpty() || QFileInfo(file).fileName() != file) {
        if (error)
            *error = QStringLiteral("\"file\" must be a plain file name");
        return QImage();
    }
    const QJsonArray sizeValue = plan.value(QStringLiteral("size")).toArray();
    // A missing or malformed size becomes 0 and is caught by the range check below.
    const QSize size(sizeValue.size() == 2 ? sizeValue[0].toInt() : 0, sizeValue.size() == 2 ? sizeValue[1].toInt() : 0);
    if (size.width() < 16 || size.height() < 16 || size.width() > 4096 || size.height() > 4096) {
        if (error)
            *error = QStringLiteral("\"size\" must be two numbers from 16 to 4096");
        return QImage();
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawGround(p, plan, size);
    DrawAreas(p, plan);
    DrawStairs(p, plan);
    DrawDoors(p, plan);
    DrawBays(p, plan);
    DrawLabels(p, plan);
    DrawNorthArrow(p, size);
    // Ends the painting before the image is handed over; the painter would otherwise still be
    // active on it while the return value is formed.
    p.end();
    return image;
}

}  // namespace floorplan
