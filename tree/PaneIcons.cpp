/*
 * Draws small vector icons with QPainter and picks one by resource number. PaneIcon prepares a
 * transparent 16 x 16 pixmap and hands its painter to one drawing function, followed by CrossOut
 * for an offline variant. The alarm drawings take their colour as a parameter, so one shape serves
 * the red, grey and green numbers. Numbers without a drawing go to the shared resource icons. The
 * drawing functions set the pen and brush they need and do not restore them.
 */
#include "tree/PaneIcons.h"

#include "core/TreeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>

namespace {

// These serve more than the alarm states: red is also the offline cross and the calendar's header,
// green the recorder's lamp and the arrows.
const QColor kRed(220, 40, 40);
const QColor kGreen(40, 180, 70);
const QColor kGrey(140, 140, 140);

// Must run after the device's own drawing, since it paints over whatever is already in the pixmap.
void CrossOut(QPainter& p)
{
    p.setPen(QPen(kRed, 2));
    p.drawLine(QPointF(2, 2), QPointF(14, 14));
    p.drawLine(QPointF(14, 2), QPointF(2, 14));
}

void Folder(QPainter& p)
{
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 196, 60));
    // The outline sits on half coordinates so that a pen one unit wide covers whole pixels: a line
    // at 1.5 fills the pixel from 1 to 2 instead of being smeared over two by the antialiasing.
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
}

void Star(QPainter& p)
{
    QPolygonF star;
    // Ten corners, 36 degrees apart, alternate between radius 7 and 3 from straight up. Corner 0
    // lies at (8, 1.5), corner 1 at about (9.8, 6.1).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.0 : 7.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    p.setPen(QColor(170, 120, 0));
    p.setBrush(QColor(255, 205, 40));
    p.drawPolygon(star);
}

void Calendar(QPainter& p)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), kRed);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 80));
    // The squares start at x 4, 7 and 10 and at y 8 and 11, which keeps them below the header band
    // that ends at y 6.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(4 + col * 3, 8 + row * 3, 2, 2));
}

void Building(QPainter& p)
{
    p.setPen(QColor(70, 80, 100));
    p.setBrush(QColor(150, 170, 200));
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 90));
    // Windows start at x 5 and 9 and at y 3, 6, 9 and 12; the last row ends at 14, just inside the
    // wall at 14.5.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(5 + col * 4, 3 + row * 3, 2, 2));
}

void Recorder(QPainter& p)
{
    p.setPen(QColor(30, 30, 30));
    p.setBrush(QColor(90, 100, 115));
    p.drawRect(QRectF(0.5, 4.5, 15, 8));
    p.fillRect(QRectF(11, 7, 2, 2), kGreen);
    p.fillRect(QRectF(3, 7, 6, 1), QColor(200, 200, 200));
    p.fillRect(QRectF(3, 9, 6, 1), QColor(200, 200, 200));
}

void Camera(QPainter& p)
{
    p.setPen(QColor(30, 30, 30));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(1.5, 4.5, 10, 7));
    QPolygonF lens;
    // The lens shares the edge x = 11.5 with the body, so the two outlines join.
    lens << QPointF(11.5, 6.5) << QPointF(15, 4.5) << QPointF(15, 11.5) << QPointF(11.5, 9.5);
    p.drawPolygon(lens);
    p.setBrush(QColor(40, 90, 170));
    p.drawEllipse(QRectF(4, 6, 4, 4));
}

void NetCamera(QPainter& p)
{
    p.setPen(QColor(30, 30, 30));
    p.setBrush(QColor(235, 235, 240));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 7), 2, 2);
    p.setBrush(QColor(40, 90, 170));
    p.drawEllipse(QRectF(9, 4, 3.5, 3.5));
    p.drawLine(QPointF(8, 9.5), QPointF(8, 13.5));
    p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
}

void Arrows(QPainter& p)
{
    p.setPen(QPen(kGreen, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arcs
    // run from 30 to 170 and from 210 to 350 degrees, leaving gaps at the left and right for the
    // arrowheads.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 140 * 16);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF() << QPointF(1, 6) << QPointF(5, 6) << QPointF(3, 9));
    p.drawPolygon(QPolygonF() << QPointF(15, 10) << QPointF(11, 10) << QPointF(13, 7));
}

void Clock(QPainter& p)
{
    p.setPen(QColor(30, 60, 120));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(QColor(30, 60, 120), 1.5));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    p.setPen(QPen(kGreen, 1.5));
    // Runs from 300 degrees over 80, so past three o'clock to 20 degrees.
    p.drawArc(QRectF(0.5, 0.5, 15, 15), 300 * 16, 80 * 16);
}

// The four alarm kinds of the device-state list, each in its state's colour.
void Loss(QPainter& p, const QColor& c)
{
    // darker(150) divides the brightness by 1.5, so the outline follows whichever state colour is
    // passed.
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(4, 5), QPointF(12, 11));
}

void External(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    QPainterPath bell;
    bell.moveTo(3, 12.5);
    bell.lineTo(13, 12.5);
    bell.lineTo(11.5, 10);
    bell.lineTo(11.5, 6);
    // Closes the bell's top from right to left; with the control points at y 2 the curve peaks at
    // y 3.
    bell.cubicTo(11.5, 2, 4.5, 2, 4.5, 6);
    bell.lineTo(4.5, 10);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QRectF(6.5, 12.5, 3, 2.5));
}

void Motion(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) {
        // The chevrons start at x 1.5, 6 and 10.5 and are 4 wide, so the last tip ends at 14.5.
        const double x = 1.5 + i * 4.5;
        p.drawPolygon(QPolygonF() << QPointF(x, 3) << QPointF(x + 4, 8) << QPointF(x, 13) << QPointF(x + 2, 8));
    }
}

void Cover(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c.darker(150), 1));
    // Here only the inner block carries the state's colour; the screen around it stays white.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(4, 5.5, 8, 5));
}

}  // namespace

QIcon PaneIcon(int id)
{
    // A new pixmap's content is undefined, so it is filled with transparency before the painter
    // opens on it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case IconFolder: Folder(p); break;
    case IconFavoriteRoot: Star(p); break;
    case IconHistoryRoot: Calendar(p); break;
    case IconTask: Arrows(p); break;
    case IconPlan: Clock(p); break;
    case IconDepartment: Building(p); break;
    case IconRecorder: Recorder(p); break;
    case IconRecorderOff: Recorder(p); CrossOut(p); break;
    case IconCamera: Camera(p); break;
    case IconCameraOff: Camera(p); CrossOut(p); break;
    case IconNetCamera: NetCamera(p); break;
    case IconNetCameraOff: NetCamera(p); CrossOut(p); break;
    case IconLossRed: Loss(p, kRed); break;
    case IconLossGrey: Loss(p, kGrey); break;
    case IconLossGreen: Loss(p, kGreen); break;
    case IconExternalRed: External(p, kRed); break;
    case IconExternalGrey: External(p, kGrey); break;
    case IconExternalGreen: External(p, kGreen); break;
    case IconMotionRed: Motion(p, kRed); break;
    case IconMotionGrey: Motion(p, kGrey); break;
    case IconMotionGreen: Motion(p, kGreen); break;
    case IconCoverRed: Cover(p, kRed); break;
    case IconCoverGrey: Cover(p, kGrey); break;
    case IconCoverGreen: Cover(p, kGreen); break;
    default:
        // Nothing has been drawn at this point; the painter is closed and the pixmap dropped.
        p.end();
        return LoadResourceIcon(id);
    }
    // Painting must be finished before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}
