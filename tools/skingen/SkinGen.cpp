/*
 * Turns a JSON description into the bitmaps and layout files of a skin. GenerateDescription reads
 * the description, paints the dialogs once per state through DrawDialogBackground, writes their
 * layout text, and then paints the separate bitmaps through DrawBitmapRecipe. Both choose small
 * painters by the "kind" of an element; these take their colours from the palette and ButtonLook
 * and their symbols from Glyph, which asks several glyph functions in turn. Magenta marks the
 * pixels outside a shape, so it is painted without antialiasing. Saved paths and errors gather in
 * the Output that is handed through.
 */
#include "tools/skingen/SkinGen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace skingen {
namespace {

// The console palette: flat greys around RGB(45,45,46) with blue highlights.
const QColor kKey(255, 0, 255);
// LayoutFileText writes the same colour as the text "45,45,46" for control backgrounds, so both
// have to change together. Some glyphs also paint their inner openings in this colour.
const QColor kBody(45, 45, 46);
const QColor kTitleBar(32, 32, 34);
const QColor kTitleText(224, 224, 226);
const QColor kFrame(78, 78, 82);
const QColor kPanel(38, 38, 40);
const QColor kPanelEdge(60, 60, 64);
const QColor kField(27, 27, 29);
const QColor kFieldEdge(76, 76, 80);
const QColor kBlue(0, 122, 204);
const QColor kGlyph(214, 214, 216);
const QColor kGlyphDisabled(108, 108, 110);

// ---- the PTZ windows' glyphs and faced bitmaps (defined at the end of the file)
bool PtzGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c);
QImage DrawFacedRecipe(const QJsonObject& recipe, State state);
void DrawTab(QPainter& p, const QRect& r, State state);

// The colours of one button face. The edge is painted over the whole rectangle, the fill over all
// but its outer pixel, and the glyph on top.
struct Look {
    QColor fill;
    QColor edge;
    QColor glyph;
};

// The colours shared by buttons, menu highlights, slider thumbs and sprite glyphs, so a change
// here shows in all of these. Normal leaves the switch and takes the return at the end, which also
// gives a value for a state outside the four cases.
Look ButtonLook(State state)
{
    switch (state) {
    case State::Hover: return {QColor(0, 106, 182), QColor(38, 150, 232), QColor(255, 255, 255)};
    case State::Pressed: return {QColor(0, 78, 140), QColor(0, 106, 182), QColor(235, 235, 235)};
    // Disabled: sunk into the body, its glyph barely above it, so it reads as unavailable.
    case State::Disabled: return {QColor(48, 48, 50), QColor(56, 56, 58), QColor(80, 80, 82)};
    case State::Normal: break;
    }
    return {QColor(62, 62, 66), QColor(88, 88, 92), kGlyph};
}

// The edge of edit fields and combos. Pressed is a lighter blue than Hover, so the two bitmaps
// stay distinct although the field's fill is the same in both.
QColor FieldEdge(State state)
{
    switch (state) {
    case State::Hover: return kBlue;
    case State::Pressed: return QColor(38, 150, 232);
    case State::Disabled: return QColor(58, 58, 60);
    case State::Normal: break;
    }
    return kFieldEdge;
}

// A QRect from exclusive right/bottom coordinates, and back.
QRect Inner(const QRect& r, int d) { return r.adjusted(d, d, -d, -d); }

// An empty rectangle is skipped. Inner makes one from anything two pixels wide or less (left 0,
// right 1 becomes left 1, right 0), and RectFromJson returns one for a malformed entry.
void FillRect(QPainter& p, const QRect& r, const QColor& c)
{
    if (r.isValid())
        p.fillRect(r, c);
}

// A one-pixel frame inside r.
void Frame(QPainter& p, const QRect& r, const QColor& c)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    // Four filled strips do not depend on the painter's pen or antialiasing, so the lines stay
    // exactly one pixel wide. right() and bottom() of a QRect are the last pixels inside it, which
    // keeps the frame within r.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

// The size is set in pixels, not points, so the text fits the bitmap whatever the screen's
// resolution. The lower limit of 6 also keeps zero and negative sizes away from Qt, which rejects
// them.
QFont UiFont(int px, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(px, 6));
    font.setBold(bold);
    return font;
}

// Any direction but up, down or left points right. Pen and brush are left changed, so a caller
// that goes on drawing has to set its own.
void Triangle(QPainter& p, const QRectF& r, const QString& dir, const QColor& c)
{
    // The triangle's base is 2s wide and its height is s + 1. In a 20 by 20 box s is 6.4, so the
    // base measures 12.8 and the tip lies 4.2 from the centre.
    const double s = std::min(r.width(), r.height()) * 0.32;
    const QPointF m = r.center();
    QPolygonF poly;
    if (dir == QLatin1String("up"))
        poly << QPointF(m.x() - s, m.y() + s / 2) << QPointF(m.x() + s, m.y() + s / 2) << QPointF(m.x(), m.y() - s / 2 - 1);
    else if (dir == QLatin1String("down"))
        poly << QPointF(m.x() - s, m.y() - s / 2) << QPointF(m.x() + s, m.y() - s / 2) << QPointF(m.x(), m.y() + s / 2 + 1);
    else if (dir == QLatin1String("left"))
        poly << QPointF(m.x() + s / 2, m.y() - s) << QPointF(m.x() + s / 2, m.y() + s) << QPointF(m.x() - s / 2 - 1, m.y());
    else
        poly << QPointF(m.x() - s / 2, m.y() - s) << QPointF(m.x() - s / 2, m.y() + s) << QPointF(m.x() + s / 2 + 1, m.y());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

bool WorkspaceGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c);
bool PlaybackGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c);

// Glyphs of the side panes: list, star, clock, search. False for other names.
bool DrawPaneGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& c)
{
    const double s = std::min(r.width(), r.height());
    const QPointF m = r.center();
    // The line width grows with the box but has a lower limit: 18 pixels give a width of 2, while
    // 10 pixels would give 1.1 and are raised to 1.4.
    QPen pen(c, std::max(1.4, s / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (glyph == QLatin1String("list")) {
        p.setPen(pen);
        for (int i = -1; i <= 1; ++i) {
            const double y = m.y() + i * s * 0.28;
            p.drawPoint(QPointF(m.x() - s * 0.34, y));
            p.drawLine(QPointF(m.x() - s * 0.14, y), QPointF(m.x() + s * 0.38, y));
        }
    } else if (glyph == QLatin1String("star")) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, switch between the outer and the inner radius. The y
            // axis points down, so the start at -90 degrees puts the first tip at the top.
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double rad = (i % 2 ? 0.2 : 0.46) * s;
            star << QPointF(m.x() + rad * std::cos(a), m.y() + rad * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(star);
    } else if (glyph == QLatin1String("clock")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, s * 0.4, s * 0.4);
        p.drawLine(m, QPointF(m.x(), m.y() - s * 0.26));
        p.drawLine(m, QPointF(m.x() + s * 0.2, m.y()));
    } else if (glyph == QLatin1String("search")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(m.x() - s * 0.08, m.y() - s * 0.08), s * 0.26, s * 0.26);
        p.drawLine(QPointF(m.x() + s * 0.12, m.y() + s * 0.12), QPointF(m.x() + s * 0.36, m.y() + s * 0.36));
    } else {
        // Up to here the painter is untouched, so Glyph can pass the name on to the next function.
        return false;
    }
    return true;
}

// Finds the painter of a glyph name. PtzGlyph is asked first, then the names below, then
// WorkspaceGlyph (which passes on to LiveGlyph), DrawPaneGlyph and PlaybackGlyph. A name known to
// several goes to the first: "close" and "task" get their shape from PtzGlyph. An unknown or empty
// name draws nothing and raises no error.
void Glyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c)
{
    if (glyph.isEmpty() || PtzGlyph(p, box, glyph, c))
        return;
    // The glyph functions called below set pen, brush and antialiasing without putting them back.
    // This save, with the restore at the end, shields the caller from that.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(box);
    const double s = std::min(r.width(), r.height());
    const QPointF m = r.center();
    QPen pen(c, std::max(1.5, s / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (glyph == QLatin1String("up") || glyph == QLatin1String("down") || glyph == QLatin1String("left") ||
        glyph == QLatin1String("right")) {
        Triangle(p, r, glyph, c);
    } else if (glyph == QLatin1String("check")) {
        p.setPen(QPen(c, std::max(1.6, s / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(m.x() - s * 0.28, m.y()) << QPointF(m.x() - s * 0.08, m.y() + s * 0.22)
                                   << QPointF(m.x() + s * 0.3, m.y() - s * 0.24));
    } else if (glyph == QLatin1String("dot")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m, s * 0.2, s * 0.2);
    } else if (glyph == QLatin1String("chevron")) {
        p.setPen(pen);
        const double w = s * 0.22;
        for (double dy : {-s * 0.1, s * 0.12})
            p.drawPolyline(QPolygonF() << QPointF(m.x() - w, m.y() + dy - w / 2) << QPointF(m.x(), m.y() + dy + w / 2)
                                       << QPointF(m.x() + w, m.y() + dy - w / 2));
    } else if (glyph == QLatin1String("lock")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF body(m.x() - s * 0.22, m.y() - s * 0.02, s * 0.44, s * 0.3);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // 0 to 180 * 16 is the upper half. The ellipse's centre lies 0.1 s above m, where the two
        // side lines start that carry the shackle down to the body.
        p.drawArc(QRectF(m.x() - s * 0.14, m.y() - s * 0.3, s * 0.28, s * 0.4), 0, 180 * 16);
        p.drawLine(QPointF(m.x() - s * 0.14, m.y() - s * 0.1), QPointF(m.x() - s * 0.14, body.top()));
        p.drawLine(QPointF(m.x() + s * 0.14, m.y() - s * 0.1), QPointF(m.x() + s * 0.14, body.top()));
        p.setBrush(c);
        p.drawRoundedRect(body, 2, 2);
    } else if (glyph == QLatin1String("user")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(m.x(), m.y() - s * 0.12), s * 0.13, s * 0.13);
        QPainterPath path;
        path.moveTo(m.x() - s * 0.26, m.y() + s * 0.28);
        // Both control points share one height, which makes an even arch. Its top is at (2 * 0.28
        // + 6 * 0.02) / 8 = 0.085 s below the centre, just clear of the head, which ends at 0.01
        // s.
        path.cubicTo(m.x() - s * 0.26, m.y() + s * 0.02, m.x() + s * 0.26, m.y() + s * 0.02, m.x() + s * 0.26,
                     m.y() + s * 0.28);
        path.closeSubpath();
        p.drawPath(path);
    } else if (glyph == QLatin1String("power")) {
        p.setPen(QPen(c, std::max(2.0, s / 11.0), Qt::SolidLine, Qt::RoundCap));
        // From 120 degrees a sweep of 300 ends at 420, which is 60 degrees. The gap of 60 degrees
        // is centred on the top, where the upright stroke passes through.
        p.drawArc(QRectF(m.x() - s * 0.24, m.y() - s * 0.22, s * 0.48, s * 0.48), 120 * 16, 300 * 16);
        p.drawLine(QPointF(m.x(), m.y() - s * 0.3), QPointF(m.x(), m.y() - s * 0.02));
    } else if (glyph == QLatin1String("camera")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(m.x() - s * 0.34, m.y() - s * 0.16, s * 0.48, s * 0.32), 2, 2);
        p.drawPolygon(QPolygonF() << QPointF(m.x() + s * 0.16, m.y() - s * 0.04) << QPointF(m.x() + s * 0.34, m.y() - s * 0.16)
                                  << QPointF(m.x() + s * 0.34, m.y() + s * 0.16) << QPointF(m.x() + s * 0.16, m.y() + s * 0.04));
    } else if (glyph == QLatin1String("admin_in") || glyph == QLatin1String("admin_out")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath shield;
        shield.moveTo(m.x(), m.y() - s * 0.34);
        shield.lineTo(m.x() + s * 0.28, m.y() - s * 0.22);
        shield.cubicTo(m.x() + s * 0.28, m.y() + s * 0.1, m.x() + s * 0.1, m.y() + s * 0.28, m.x(), m.y() + s * 0.34);
        // Mirrors the right-hand curve of the line above, so a change to one needs the same change
        // with the sign of x turned.
        shield.cubicTo(m.x() - s * 0.1, m.y() + s * 0.28, m.x() - s * 0.28, m.y() + s * 0.1, m.x() - s * 0.28, m.y() - s * 0.22);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawLine(QPointF(m.x() - s * 0.12, m.y()), QPointF(m.x() + s * 0.12, m.y()));
        if (glyph == QLatin1String("admin_in"))
            p.drawLine(QPointF(m.x(), m.y() - s * 0.12), QPointF(m.x(), m.y() + s * 0.12));
    } else if (WorkspaceGlyph(p, box, glyph, c)) {
    } else if (DrawPaneGlyph(p, r, glyph, c)) {
    } else if (PlaybackGlyph(p, box, glyph, c)) {
    } else if (glyph == QLatin1String("grip_v") || glyph == QLatin1String("grip_h")) {
        // Without antialiasing the three one-pixel lines stay sharp. They lie at -2, 0 and 2 from
        // the centre, so one empty pixel separates them. grip_v stacks horizontal lines and grip_h
        // sets vertical ones side by side.
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int i = -1; i <= 1; ++i) {
            if (glyph == QLatin1String("grip_v"))
                p.fillRect(QRect(box.left() + 3, int(m.y()) + 2 * i, box.width() - 6, 1), c);
            else
                p.fillRect(QRect(int(m.x()) + 2 * i, box.top() + 3, 1, box.height() - 6), c);
        }
    }
    p.restore();
}

void Text(QPainter& p, const QRect& r, const QString& text, int px, const QColor& c, const QString& align, bool bold)
{
    p.save();
    p.setFont(UiFont(px, bold));
    p.setPen(c);
    // The text stays on one line and is centred vertically. An alignment other than "center" or
    // "right", the empty string included, means left.
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= align == QLatin1String("center") ? Qt::AlignHCenter : align == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(r, flags, text);
    p.restore();
}

// Paints the face from the outside in: edge, fill, top light, glyph. An empty glyph name leaves a
// plain face, which DrawTab uses.
void DrawButton(QPainter& p, const QRect& r, State state, const QString& glyph)
{
    const Look look = ButtonLook(state);
    FillRect(p, r, look.edge);
    FillRect(p, Inner(r, 1), look.fill);
    if (state == State::Normal)  // a faint top light, flat otherwise
        FillRect(p, QRect(r.left() + 1, r.top() + 1, r.width() - 2, 1), QColor(76, 76, 80));
    // The margin around the glyph is a sixth of the shorter side, but at least 2. A button of 24
    // by 18 gets 3, which leaves 18 by 12 for the glyph.
    const int pad = std::max(2, std::min(r.width(), r.height()) / 6);
    Glyph(p, r.adjusted(pad, pad, -pad, -pad), glyph, look.glyph);
}

// The pressed picture is the ticked one: the tick or the dot is painted in that state alone, while
// Hover changes just the edge.
void DrawCheck(QPainter& p, const QRect& r, State state, bool radio)
{
    // The box is at most 14 pixels wide and sits in the middle: in a 20 by 16 rectangle it starts
    // 3 pixels from the left and 1 from the top.
    const int side = std::min({r.width(), r.height(), 14});
    const QRect box(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    const QColor edge = state == State::Hover || state == State::Pressed ? kBlue : FieldEdge(state);
    p.save();
    if (radio) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(edge, 1));
        p.setBrush(state == State::Disabled ? QColor(40, 40, 42) : kField);
        // Half a pixel inwards, the one-pixel pen runs along pixel centres, so the circle is even
        // and stays inside the box.
        p.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        if (state == State::Pressed)
            Glyph(p, box, QStringLiteral("dot"), QColor(38, 150, 232));
    } else {
        FillRect(p, box, edge);
        FillRect(p, Inner(box, 1), state == State::Disabled ? QColor(40, 40, 42) : kField);
        if (state == State::Pressed)
            Glyph(p, box, QStringLiteral("check"), QColor(38, 150, 232));
    }
    p.restore();
}

// The one-pixel edge lies inside r. DrawDialogBackground passes an edit's rectangle widened by one
// pixel, which puts the edge just outside the control.
void DrawField(QPainter& p, const QRect& r, State state)
{
    FillRect(p, r, FieldEdge(state));
    FillRect(p, Inner(r, 1), state == State::Disabled ? QColor(38, 38, 40) : kField);
}

void DrawCombo(QPainter& p, const QRect& r, State state)
{
    DrawField(p, r, state);
    // The arrow box ends one pixel before the right edge, so the field's border stays visible. In
    // a combo covering x 0 to 99 it takes 85 to 98.
    const QRect arrow(r.right() - 14, r.top() + 1, 14, r.height() - 2);
    FillRect(p, arrow, state == State::Hover || state == State::Pressed ? ButtonLook(state).fill : QColor(52, 52, 55));
    Glyph(p, arrow, QStringLiteral("down"), state == State::Disabled ? kGlyphDisabled : kGlyph);
}

// Paints the groove alone, the same for each state. The thumb is a bitmap of its own, made by
// DrawThumb and named in the layout's Slider section.
void DrawSliderChannel(QPainter& p, const QRect& r)
{
    const QRect groove(r.left() + 2, r.center().y() - 2, r.width() - 4, 4);
    FillRect(p, groove, kField);
    Frame(p, groove, kFieldEdge);
}

// An entry that is absent or not an array of three gives the fallback, so a recipe names just the
// colours it changes.
QColor StateColor(const QJsonObject& o, const char* key, const QColor& fallback)
{
    return ColorFromJson(o.value(QLatin1String(key)), fallback);
}

// A rectangle with magenta outside its rounded corners (radius r), without antialiasing so
// the key colour never blends.
void CutCorners(QImage& image, int radius, const QString& edges = QString())
{
    if (radius <= 0)
        return;
    // "top" or "bottom" cuts only that edge's two corners.
    const bool top = edges != QLatin1String("bottom");
    // An empty or unknown value leaves both flags set, and all four corners are cut.
    const bool bottom = edges != QLatin1String("top");
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < radius; ++y) {
        for (int x = 0; x < radius; ++x) {
            // Measures from the pixel's centre to the centre of the corner's circle. With radius
            // 4, pixel (1,0) gives 2.5² + 3.5² = 18.5, more than 16, and is cut; pixel (2,0) gives
            // 14.5 and stays. Three pixels go at each corner.
            const double dx = radius - x - 0.5;
            const double dy = radius - y - 0.5;
            if (dx * dx + dy * dy <= double(radius) * radius)
                continue;
            if (top) {
                // One quarter is computed and mirrored to the other corners, so they match
                // exactly. The pixels are set directly, so no painter may still be active on the
                // image.
                image.setPixelColor(x, y, kKey);
                image.setPixelColor(w - 1 - x, y, kKey);
            }
            if (bottom) {
                image.setPixelColor(x, h - 1 - y, kKey);
                image.setPixelColor(w - 1 - x, h - 1 - y, kKey);
            }
        }
    }
}

// Turns the keys of a bitmap's "names" object into states. An unknown key is drawn as Normal and
// not reported.
State StateFromName(const QString& name)
{
    if (name == QLatin1String("hover"))
        return State::Hover;
    if (name == QLatin1String("pressed"))
        return State::Pressed;
    if (name == QLatin1String("disabled"))
        return State::Disabled;
    return State::Normal;
}

// Indexed by the state's number, in the order normal, hover, pressed, disabled.
// GenerateDescription casts the same index to State, so the tables and the enum have to keep one
// order.
const char* kBackSuffix[] = {"_up.bmp", "_over.bmp", "_down.bmp", "_disable.bmp"};
// Used both for saving the thumbs and for naming them in the layout file, which keeps the two in
// step.
const char* kThumbSuffix[] = {"_thumb_normal.bmp", "_thumb_over.bmp", "_thumb_down.bmp", "_thumb_disable.bmp"};

// A dialog's background of a state: "<prefix>_up.bmp" …, or the name its "names" gives
// ({"normal", "hover", "pressed", "disabled"}), for skins that name their state bitmaps.
QString BackgroundName(const QJsonObject& dialog, const QString& prefix, int state)
{
    static const char* keys[] = {"normal", "hover", "pressed", "disabled"};
    const QString named = dialog.value(QLatin1String("names")).toObject().value(QLatin1String(keys[state])).toString();
    // Each state falls back by itself, so "names" may rename a single bitmap and leave the others
    // to the prefix.
    return named.isEmpty() ? prefix + QLatin1String(kBackSuffix[state]) : named;
}

// Each bitmap passes through here, so Output lists what was written and what failed. A failure is
// recorded and the caller goes on with the next one.
bool SaveBmp(const QImage& image, const QString& path, Output& out)
{
    // Saving an image does not create folders, so the target's folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // RGB32 has no alpha channel, so the file holds plain colours and the magenta stays an exact
    // value. A null image fails here too and is recorded as an error.
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) {
        out.errors << QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    out.bitmaps << path;
    return true;
}

QImage DrawThumb(const QSize& size, State state)
{
    QImage image(size, QImage::Format_RGB32);
    // The corners not painted below keep the key colour.
    image.fill(kKey);
    QPainter p(&image);
    const Look look = ButtonLook(state == State::Normal ? State::Normal : state);
    const QRect r(0, 0, size.width(), size.height());
    // A square-cornered pill, drawn without antialiasing to keep the key colour clean.
    FillRect(p, r.adjusted(1, 0, -1, 0), look.edge);
    // The two rectangles, one narrower and one lower by a pixel on each side, together cover
    // everything but the four corner pixels.
    FillRect(p, r.adjusted(0, 1, 0, -1), look.edge);
    // A normal thumb has a lighter grey than a normal button; the other states share the button's
    // fill.
    FillRect(p, Inner(r, 1), state == State::Normal ? QColor(150, 150, 154) : look.fill);
    p.end();
    return image;
}

// A frame piece of a pop-up ("frame": body colour, a one-pixel edge on the sides it names,
// magenta outside rounded corners on the sides it names, an optional blue title line).
void DrawFrame(QPainter& p, QImage& image, const QJsonObject& recipe)
{
    // The painter comes in active on the image and must go out active, because DrawBitmapRecipe
    // ends it afterwards. The early return leaves it as it is, and the corner step reopens it.
    const QRect r(QPoint(0, 0), image.size());
    image.fill(StateColor(recipe, "color", kBody));
    // Letters in whatever order: "lt" edges the left and the top side.
    const QString edges = recipe.value(QLatin1String("edges")).toString();
    if (edges.contains(QLatin1Char('l')))
        FillRect(p, QRect(0, 0, 1, r.height()), kFrame);
    if (edges.contains(QLatin1Char('r')))
        FillRect(p, QRect(r.width() - 1, 0, 1, r.height()), kFrame);
    if (edges.contains(QLatin1Char('t')))
        FillRect(p, QRect(0, 0, r.width(), 1), kFrame);
    if (edges.contains(QLatin1Char('b')))
        FillRect(p, QRect(0, r.height() - 1, r.width(), 1), kFrame);
    // Painted after the edges, the title line replaces a bottom edge in the same row.
    if (recipe.value(QLatin1String("titleLine")).toBool())
        FillRect(p, QRect(0, r.height() - 1, r.width(), 1), QColor(0, 96, 170));
    const int radius = recipe.value(QLatin1String("corner")).toInt(0);
    const QString round = recipe.value(QLatin1String("round")).toString();
    if (radius <= 0 || round.isEmpty())
        return;
    // The pixels are now read and written directly, which Qt allows safely only when no painter is
    // active on the image.
    p.end();
    // CutCorners works on a copy with four cut corners, from which the rows of the named sides are
    // taken back. With height 20, radius 4 and "t", rows 0 to 3 are copied and the lower corners
    // stay square.
    QImage corners = image.copy();
    CutCorners(corners, radius);
    const bool top = round.contains(QLatin1Char('t'));
    const bool bottom = round.contains(QLatin1Char('b'));
    for (int y = 0; y < r.height(); ++y) {
        if ((y < radius && top) || (y >= r.height() - radius && bottom))
            for (int x = 0; x < r.width(); ++x)
                image.setPixel(x, y, corners.pixel(x, y));
    }
    p.begin(&image);
}

}  // namespace

namespace {

// ---- the workspace's frame buttons and division icons

// The windows of a division as cells (col, row, cols, rows) of its grid, as the control shows them.
struct IconCell {
    int col, row, cols, rows;
};
// Gives the cells of a division and sets the size of the grid they lie on. The special counts mix
// large and single cells; other counts get a square grid.
std::vector<IconCell> DivisionIconCells(int count, int& gridCols, int& gridRows)
{
    std::vector<IconCell> cells;
    const auto grid = [&](int cols, int rows) {
        gridCols = cols;
        gridRows = rows;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                cells.push_back({c, r, 1, 1});
    };
    // One block of big by big cells in the upper left, with single cells around it. n = 3 and big
    // = 2 give 1 + 5 = 6 cells; n = 4 and big = 3 give 1 + 7 = 8.
    const auto largeTopLeft = [&](int n, int big) {
        gridCols = gridRows = n;
        cells.push_back({0, 0, big, big});
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (r >= big || c >= big)
                    cells.push_back({c, r, 1, 1});
    };
    switch (count) {
    case 6: largeTopLeft(3, 2); break;
    case 8: largeTopLeft(4, 3); break;
    case 10:
        gridCols = gridRows = 4;
        // Two blocks of 2 by 2 fill the upper half, and the loops add eight single cells below:
        // ten in all.
        cells = {{0, 0, 2, 2}, {2, 0, 2, 2}};
        for (int r = 2; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                cells.push_back({c, r, 1, 1});
        break;
    case 13:
        gridCols = gridRows = 4;
        // The 2 by 2 block in the middle is added when the loop reaches its upper left cell, and
        // its other three places are skipped. With the twelve cells of the border that makes 13,
        // listed in reading order.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (r == 1 && c == 1)
                    cells.push_back({1, 1, 2, 2});
                else if (!((r == 1 || r == 2) && (c == 1 || c == 2)))
                    cells.push_back({c, r, 1, 1});
        break;
    case 20: grid(5, 4); break;
    default: {
        int n = 1;
        // Finds the smallest square that holds the count: 9 gives 3 by 3, and so does 7, drawn
        // with nine cells. Zero or less gives a single cell.
        while (n * n < count)
            ++n;
        grid(n, n);
        break;
    }
    }
    return cells;
}

// A division drawn as its cells' outlines, in a square box.
void DivisionIcon(QPainter& p, const QRect& box, int count, const QColor& c)
{
    int cols = 1;
    int rows = 1;
    const std::vector<IconCell> cells = DivisionIconCells(count, cols, rows);
    const int side = std::min(box.width(), box.height());
    // One pixel is set aside for the closing line. A 16-pixel box with four columns gives (16 - 1)
    // / 4 = 3 per cell and 3 * 4 + 1 = 13 in total, so the icon starts 1 pixel in.
    const int unit = std::max(1, (side - 1) / std::max(cols, rows));
    const int w = unit * cols + 1;
    const int h = unit * rows + 1;
    const QRect area(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2, w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each outline is one pixel larger than its cells, so neighbours share a line. With a unit of
    // 3 the first cell covers x 0 to 3 and the second 3 to 6; without the extra pixel the inner
    // lines would be double.
    for (const IconCell& cell : cells)
        Frame(p, QRect(area.left() + cell.col * unit, area.top() + cell.row * unit, cell.cols * unit + 1, cell.rows * unit + 1), c);
    p.restore();
}

bool LiveGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c);

// Returns true when the name was drawn here or by LiveGlyph, which gets the names unknown here.
bool WorkspaceGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c)
{
    const QRectF r(box);
    const QPointF m = r.center();
    const double s = std::min(r.width(), r.height());
    QPen pen(c, std::max(1.5, s / 10.0), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // A prefix match: the digits after "div" are the window count, so "div16" draws a 4 by 4 grid.
    // Text that is no number counts as 0 and draws one cell. A new glyph whose name starts with
    // "div" would end up here as well.
    if (glyph.startsWith(QLatin1String("div"))) {
        DivisionIcon(p, box, glyph.mid(3).toInt(), c);
    } else if (glyph == QLatin1String("minimize")) {
        p.setPen(pen);
        p.drawLine(QPointF(m.x() - s * 0.3, m.y() + s * 0.25), QPointF(m.x() + s * 0.3, m.y() + s * 0.25));
    } else if (glyph == QLatin1String("maximize")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - s * 0.3, m.y() - s * 0.3, s * 0.6, s * 0.6));
    } else if (glyph == QLatin1String("close") || glyph == QLatin1String("closeall")) {
        p.setPen(pen);
        // The cross of "closeall" is smaller, so that it fits inside the square drawn around it.
        const double d = glyph == QLatin1String("close") ? s * 0.28 : s * 0.2;
        p.drawLine(QPointF(m.x() - d, m.y() - d), QPointF(m.x() + d, m.y() + d));
        p.drawLine(QPointF(m.x() - d, m.y() + d), QPointF(m.x() + d, m.y() - d));
        if (glyph == QLatin1String("closeall")) {
            p.setPen(QPen(c, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(m.x() - s * 0.36, m.y() - s * 0.36, s * 0.72, s * 0.72));
        }
    } else if (glyph == QLatin1String("first")) {
        p.setPen(pen);
        p.drawLine(QPointF(m.x() - s * 0.3, m.y() - s * 0.3), QPointF(m.x() - s * 0.3, m.y() + s * 0.3));
        // The triangle's box is centred 0.15 s to the right, which keeps the tip clear of the bar
        // at the left.
        Triangle(p, QRectF(m.x() - s * 0.35, m.y() - s * 0.5, s, s), QStringLiteral("left"), c);
    } else if (glyph == QLatin1String("full")) {
        p.setPen(pen);
        const double a = s * 0.34;
        const double l = s * 0.16;
        // The signs run through the four corners. Subtracting sx * l and sy * l turns both arms of
        // a bracket towards the middle.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                const QPointF corner(m.x() + sx * a, m.y() + sy * a);
                p.drawLine(corner, QPointF(corner.x() - sx * l, corner.y()));
                p.drawLine(corner, QPointF(corner.x(), corner.y() - sy * l));
            }
    } else if (glyph == QLatin1String("relate")) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(c, std::max(2.0, s / 12.0), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 60 degrees and sweeps 300, which leaves the upper right open. The
        // arrow head is placed near that start.
        p.drawArc(QRectF(m.x() - s * 0.28, m.y() - s * 0.28, s * 0.56, s * 0.56), 60 * 16, 300 * 16);
        Triangle(p, QRectF(m.x() - s * 0.05, m.y() - s * 0.5, s * 0.4, s * 0.4), QStringLiteral("right"), c);
    } else {
        return LiveGlyph(p, box, glyph, c);
    }
    return true;
}

// ---- the playback window's glyphs (names "pb_…") and flat sprite cells

bool PlaybackGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c)
{
    // Draws the "pb_" names and returns false for others before anything is painted. Pen and brush
    // stay changed afterwards; Glyph restores them.
    const QRectF r(box);
    const QPointF m = r.center();
    const double s = std::min(r.width(), r.height());
    const auto bar = [&](double x, double w, double h) {
        p.fillRect(QRectF(x, m.y() - h / 2, w, h), c);
    };
    // "left" is the triangle's left side in both directions, and "right" merely decides where the
    // tip lies. Fast and slow can therefore share the same positions.
    const auto tri = [&](double left, double w, double h, bool right) {
        QPolygonF poly;
        if (right)
            poly << QPointF(left, m.y() - h / 2) << QPointF(left, m.y() + h / 2) << QPointF(left + w, m.y());
        else
            poly << QPointF(left + w, m.y() - h / 2) << QPointF(left + w, m.y() + h / 2) << QPointF(left, m.y());
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(poly);
    };
    const double h = s * 0.62;
    if (glyph == QLatin1String("pb_play")) {
        tri(m.x() - h * 0.35, h * 0.75, h, true);
    } else if (glyph == QLatin1String("pb_pause")) {
        // The bars run from -0.36 h to -0.12 h and from 0.12 h to 0.36 h, so the pair is centred.
        bar(m.x() - h * 0.36, h * 0.24, h);
        bar(m.x() + h * 0.12, h * 0.24, h);
    } else if (glyph == QLatin1String("pb_stop")) {
        p.fillRect(QRectF(m.x() - h * 0.4, m.y() - h * 0.4, h * 0.8, h * 0.8), c);
    } else if (glyph == QLatin1String("pb_allstop")) {
        p.fillRect(QRectF(m.x() - h * 0.5, m.y() - h * 0.5, h * 0.6, h * 0.6), c);
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - h * 0.2, m.y() - h * 0.2, h * 0.65, h * 0.65));
    } else if (glyph == QLatin1String("pb_fast") || glyph == QLatin1String("pb_slow")) {
        const bool right = glyph == QLatin1String("pb_fast");
        // The triangles cover -0.55 h to 0 and 0 to 0.55 h, so they touch at the centre.
        tri(m.x() - h * 0.55, h * 0.55, h * 0.8, right);
        tri(m.x(), h * 0.55, h * 0.8, right);
    } else if (glyph == QLatin1String("pb_nextframe")) {
        tri(m.x() - h * 0.45, h * 0.6, h * 0.8, true);
        bar(m.x() + h * 0.25, h * 0.2, h * 0.8);
    } else if (glyph == QLatin1String("pb_record")) {
        p.setPen(Qt::NoPen);
        // The dot has a fixed red and does not use c; the state shows in the face around it.
        p.setBrush(QColor(214, 48, 40));
        p.drawEllipse(m, h * 0.38, h * 0.38);
    } else if (glyph == QLatin1String("pb_capture")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(m.x() - h * 0.5, m.y() - h * 0.3, h, h * 0.7), 1.5, 1.5);
        p.fillRect(QRectF(m.x() - h * 0.18, m.y() - h * 0.45, h * 0.36, h * 0.2), c);
        // The lens is a disc in the body colour and not an opening, so on a highlighted face it
        // stays dark grey.
        p.setBrush(kBody);
        p.drawEllipse(QPointF(m.x(), m.y() + h * 0.05), h * 0.2, h * 0.2);
    } else if (glyph == QLatin1String("pb_synplay")) {
        tri(m.x() - h * 0.45, h * 0.5, h * 0.7, true);
        tri(m.x() + h * 0.05, h * 0.5, h * 0.7, true);
        bar(m.x() - h * 0.5, h * 1.05, 1.2);
        p.fillRect(QRectF(m.x() - h * 0.5, m.y() + h * 0.45, h * 1.05, 1.2), c);
    } else if (glyph == QLatin1String("pb_volume") || glyph == QLatin1String("pb_mute")) {
        QPolygonF speaker;
        speaker << QPointF(m.x() - s * 0.42, m.y() - s * 0.16) << QPointF(m.x() - s * 0.2, m.y() - s * 0.16)
                << QPointF(m.x() + s * 0.05, m.y() - s * 0.4) << QPointF(m.x() + s * 0.05, m.y() + s * 0.4)
                << QPointF(m.x() - s * 0.2, m.y() + s * 0.16) << QPointF(m.x() - s * 0.42, m.y() + s * 0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(speaker);
        p.setPen(QPen(c, 1.2));
        p.setBrush(Qt::NoBrush);
        if (glyph == QLatin1String("pb_mute")) {
            p.drawLine(QPointF(m.x() + s * 0.15, m.y() - s * 0.2), QPointF(m.x() + s * 0.45, m.y() + s * 0.2));
            p.drawLine(QPointF(m.x() + s * 0.15, m.y() + s * 0.2), QPointF(m.x() + s * 0.45, m.y() - s * 0.2));
        } else {
            // A sweep of 100 degrees from -50 is centred on three o'clock, so the sound wave opens
            // evenly above and below the middle.
            p.drawArc(QRectF(m.x() - s * 0.1, m.y() - s * 0.3, s * 0.5, s * 0.6), -50 * 16, 100 * 16);
        }
    } else if (glyph == QLatin1String("pb_find")) {
        p.setPen(QPen(c, std::max(1.5, s / 9.0), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(m.x() - s * 0.08, m.y() - s * 0.08), s * 0.24, s * 0.24);
        p.drawLine(QPointF(m.x() + s * 0.1, m.y() + s * 0.1), QPointF(m.x() + s * 0.32, m.y() + s * 0.32));
    } else {
        return false;
    }
    return true;
}

// A cell of a sprite: "blank" leaves the body colour; a "flat" sprite draws the glyph on a
// plain tint of the state, so any part of a cell may be cut out; else a button face.
void DrawSpriteCell(QPainter& p, const QRect& r, State state, const QJsonObject& recipe, const QJsonObject& cell)
{
    // The strip is already filled with the body colour, so a blank cell needs no painting. It
    // still takes up its width.
    if (cell.value(QLatin1String("blank")).toBool())
        return;
    const QString glyph = cell.value(QLatin1String("glyph")).toString();
    if (!recipe.value(QLatin1String("flat")).toBool()) {
        DrawButton(p, r, state, glyph);
        return;
    }
    // A disabled cell keeps the body colour, as a normal one does. The dimmer glyph from
    // ButtonLook tells them apart.
    const QColor tint = state == State::Hover     ? QColor(0, 96, 170)
                        : state == State::Pressed ? QColor(0, 70, 128)
                                                  : kBody;
    FillRect(p, r, tint);
    Glyph(p, r.adjusted(3, 3, -3, -3), glyph, ButtonLook(state).glyph);
}

// A strip of button faces side by side, each with its own glyph.
QImage DrawSprite(const QJsonObject& recipe, State state)
{
    // The cells are passed twice: first to sum the widths for the image, then to paint. Widths of
    // 30, 20 and 30 give an image 80 wide with cells at 0, 30 and 50.
    const QJsonArray cells = recipe.value(QLatin1String("cells")).toArray();
    int width = 0;
    for (const QJsonValue& v : cells)
        width += v.toObject().value(QLatin1String("w")).toInt();
    const int height = std::max(1, recipe.value(QLatin1String("h")).toInt());
    // A QImage with a side of zero is null and cannot be painted on, so a recipe without cells or
    // height still gets one pixel.
    QImage image(std::max(1, width), height, QImage::Format_RGB32);
    image.fill(kBody);
    QPainter p(&image);
    int x = 0;
    for (const QJsonValue& v : cells) {
        const QJsonObject cell = v.toObject();
        const int w = cell.value(QLatin1String("w")).toInt();
        DrawSpriteCell(p, QRect(x, 0, w, height), state, recipe, cell);
        // The position moves on for blank cells as well, which keeps the later cells at their
        // places in the strip.
        x += w;
    }
    p.end();
    return image;
}

// The alarm lamp: lit red, or dark.
QImage DrawLamp(const QJsonObject& recipe)
{
    const QJsonArray size = recipe.value(QLatin1String("size")).toArray();
    // at() on a missing element gives a value that reads as 0, so a recipe without "size" yields a
    // 1 by 1 image.
    QImage image(std::max(1, size.at(0).toInt()), std::max(1, size.at(1).toInt()), QImage::Format_RGB32);
    image.fill(QColor(30, 30, 32));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool on = recipe.value(QLatin1String("on")).toBool();
    const QRectF r = QRectF(image.rect()).adjusted(3, 4, -3, -4);
    // The lamp is a circle as large as the margins allow: an image of 20 by 20 leaves 14 by 12, so
    // the diameter is 12.
    const double d = std::min(r.width(), r.height());
    const QRectF lamp(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    // "lit" gives the colour of a lit lamp (red by default); "dim" draws an unavailable one.
    const QColor lit = ColorFromJson(recipe.value(QLatin1String("lit")), QColor(224, 40, 32));
    const bool dim = recipe.value(QLatin1String("dim")).toBool();
    // "on" goes before "dim": a lamp with both flags is drawn lit. The rim of a lit lamp is half
    // as bright again as its fill.
    p.setPen(QPen(on ? lit.lighter(150) : dim ? QColor(52, 52, 54) : QColor(80, 80, 84), 1));
    p.setBrush(on ? lit : dim ? QColor(38, 38, 40) : QColor(56, 56, 60));
    p.drawEllipse(lamp);
    p.end();
    return image;
}

// ---- the live pop-ups: the window menu's items, the state lamps and their glyphs

// Glyphs of the window menu, the window tool bar and the state lamps. False for other names.
bool LiveGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c)
{
    const QRectF r(box);
    const QPointF m = r.center();
    const double s = std::min(r.width(), r.height());
    // The hint is set before the name is known and stays set even when false is returned. Glyph's
    // save and restore take care of it.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(c, std::max(1.3, s / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // These helpers hold the parts that several names share. Each sets its own pen and brush, so
    // they can be combined in whatever order, as the crossed-out variants do.
    const auto slash = [&] {
        p.setPen(QPen(c, std::max(1.5, s / 9.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m.x() - s * 0.4, m.y() + s * 0.4), QPointF(m.x() + s * 0.4, m.y() - s * 0.4));
    };
    const auto speaker = [&] {
        QPolygonF body;
        body << QPointF(m.x() - s * 0.4, m.y() - s * 0.14) << QPointF(m.x() - s * 0.2, m.y() - s * 0.14)
             << QPointF(m.x(), m.y() - s * 0.36) << QPointF(m.x(), m.y() + s * 0.36)
             << QPointF(m.x() - s * 0.2, m.y() + s * 0.14) << QPointF(m.x() - s * 0.4, m.y() + s * 0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(body);
    };
    const auto microphone = [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(m.x() - s * 0.13, m.y() - s * 0.42, s * 0.26, s * 0.5), s * 0.13, s * 0.13);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // From 200 degrees a sweep of 140 ends at 340, so the arc is the cradle below the
        // microphone, open at the top.
        p.drawArc(QRectF(m.x() - s * 0.26, m.y() - s * 0.3, s * 0.52, s * 0.5), 200 * 16, 140 * 16);
        p.drawLine(QPointF(m.x(), m.y() + s * 0.2), QPointF(m.x(), m.y() + s * 0.4));
        p.drawLine(QPointF(m.x() - s * 0.16, m.y() + s * 0.4), QPointF(m.x() + s * 0.16, m.y() + s * 0.4));
    };
    const auto disk = [&] {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(m.x() - s * 0.36, m.y() - s * 0.26, s * 0.72, s * 0.52), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(m.x() + s * 0.2, m.y() + s * 0.1), s * 0.05, s * 0.05);
    };
    if (glyph == QLatin1String("window")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - s * 0.38, m.y() - s * 0.32, s * 0.76, s * 0.64));
        p.drawLine(QPointF(m.x() - s * 0.38, m.y() - s * 0.14), QPointF(m.x() + s * 0.38, m.y() - s * 0.14));
    } else if (glyph == QLatin1String("talk") || glyph == QLatin1String("talk_off")) {
        microphone();
        if (glyph == QLatin1String("talk_off"))
            slash();
    } else if (glyph == QLatin1String("record")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m, s * 0.3, s * 0.3);
    } else if (glyph == QLatin1String("record_stop")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(m.x() - s * 0.26, m.y() - s * 0.26, s * 0.52, s * 0.52));
    } else if (glyph == QLatin1String("speaker") || glyph == QLatin1String("speaker_off")) {
        speaker();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (glyph == QLatin1String("speaker")) {
            p.drawArc(QRectF(m.x() - s * 0.2, m.y() - s * 0.22, s * 0.44, s * 0.44), -50 * 16, 100 * 16);
            p.drawArc(QRectF(m.x() - s * 0.32, m.y() - s * 0.38, s * 0.76, s * 0.76), -50 * 16, 100 * 16);
        } else {
            p.drawLine(QPointF(m.x() + s * 0.12, m.y() - s * 0.14), QPointF(m.x() + s * 0.4, m.y() + s * 0.14));
            p.drawLine(QPointF(m.x() + s * 0.12, m.y() + s * 0.14), QPointF(m.x() + s * 0.4, m.y() - s * 0.14));
        }
    } else if (glyph == QLatin1String("palette")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, s * 0.38, s * 0.38);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int i = 0; i < 3; ++i) {
            // The three dots lie at 162, 243 and 324 degrees, so one quarter of the ring stays
            // empty.
            const double a = M_PI * (0.9 + 0.45 * i);
            p.drawEllipse(QPointF(m.x() + s * 0.18 * std::cos(a), m.y() + s * 0.18 * std::sin(a)), s * 0.07, s * 0.07);
        }
    } else if (glyph == QLatin1String("save")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF f(m.x() - s * 0.36, m.y() - s * 0.36, s * 0.72, s * 0.72);
        p.drawRect(f);
        p.drawRect(QRectF(f.left() + s * 0.16, f.top(), s * 0.36, s * 0.22));
        // The label starts at 0.42 s and is 0.3 s high, which brings it exactly to the lower edge
        // of the 0.72 s square.
        p.drawRect(QRectF(f.left() + s * 0.12, f.top() + s * 0.42, s * 0.48, s * 0.3));
    } else if (glyph == QLatin1String("pin")) {
        QPainterPath path;
        path.moveTo(m.x(), m.y() + s * 0.44);
        path.cubicTo(m.x() - s * 0.1, m.y() + s * 0.2, m.x() - s * 0.34, m.y() + s * 0.02, m.x() - s * 0.3, m.y() - s * 0.16);
        // The negative sweep runs clockwise, from 190 degrees over the top to -10. It joins the
        // two curves that meet in the tip below; a positive sweep would go round the bottom and
        // spoil the outline.
        path.arcTo(QRectF(m.x() - s * 0.3, m.y() - s * 0.44, s * 0.6, s * 0.56), 190, -200);
        path.cubicTo(m.x() + s * 0.34, m.y() + s * 0.02, m.x() + s * 0.1, m.y() + s * 0.2, m.x(), m.y() + s * 0.44);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(path);
        p.setBrush(kBody);
        p.drawEllipse(QPointF(m.x(), m.y() - s * 0.16), s * 0.1, s * 0.1);
    } else if (glyph == QLatin1String("tv")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - s * 0.4, m.y() - s * 0.3, s * 0.8, s * 0.5));
        p.drawLine(QPointF(m.x() - s * 0.18, m.y() + s * 0.36), QPointF(m.x() + s * 0.18, m.y() + s * 0.36));
    } else if (glyph == QLatin1String("task")) {
        p.setPen(pen);
        for (int i = -1; i <= 1; ++i) {
            const double y = m.y() + i * s * 0.28;
            p.drawLine(QPointF(m.x() - s * 0.38, y), QPointF(m.x() - s * 0.26, y));
            p.drawLine(QPointF(m.x() - s * 0.12, y), QPointF(m.x() + s * 0.38, y));
        }
    } else if (glyph == QLatin1String("favstar")) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double radius = (i % 2 ? 0.19 : 0.44) * s;
            star << QPointF(m.x() + radius * std::cos(a), m.y() + radius * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(star);
    } else if (glyph == QLatin1String("play") || glyph == QLatin1String("sendplay")) {
        const bool send = glyph == QLatin1String("sendplay");
        // With the arrow at its right, the triangle moves 0.1 s to the left to make room.
        Triangle(p, QRectF(m.x() - s * (send ? 0.6 : 0.5), m.y() - s * 0.5, s, s), QStringLiteral("right"), c);
        if (send) {
            p.setPen(pen);
            p.drawLine(QPointF(m.x() + s * 0.08, m.y()), QPointF(m.x() + s * 0.42, m.y()));
            p.drawLine(QPointF(m.x() + s * 0.28, m.y() - s * 0.14), QPointF(m.x() + s * 0.42, m.y()));
            p.drawLine(QPointF(m.x() + s * 0.28, m.y() + s * 0.14), QPointF(m.x() + s * 0.42, m.y()));
        }
    } else if (glyph == QLatin1String("unlink")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // From 90 degrees a half turn gives the left half of an ellipse, and the next line gives
        // the right half of another. The open sides face each other, with the stroke running
        // between them.
        p.drawArc(QRectF(m.x() - s * 0.44, m.y() - s * 0.16, s * 0.4, s * 0.32), 90 * 16, 180 * 16);
        p.drawArc(QRectF(m.x() + s * 0.04, m.y() - s * 0.16, s * 0.4, s * 0.32), -90 * 16, 180 * 16);
        slash();
    } else if (glyph == QLatin1String("disk") || glyph == QLatin1String("diskfull")) {
        disk();
        // Both names share the disk outline: a full one gets a filled bar, and plain "disk" gets
        // the stroke across it.
        if (glyph == QLatin1String("diskfull")) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(QRectF(m.x() - s * 0.26, m.y() - s * 0.16, s * 0.36, s * 0.14));
        } else {
            slash();
        }
    } else {
        return false;
    }
    return true;
}

// One item of a skinned pop-up menu over its rectangle: a highlight while hovered or
// pressed, the glyph in a box at the left (the item's caption is drawn from x 45 by the
// program), a triangle at the right for an item that opens a sub-menu. "title" items do
// not light up; "glyphColor" colours the glyph of an item that shows a running action.
void DrawMenuItem(QPainter& p, const QRect& r, State state, const QJsonObject& item)
{
    const bool title = item.value(QLatin1String("title")).toBool();
    // A title ignores Hover and Pressed, so its pictures for these states equal the normal one.
    const bool lit = !title && (state == State::Hover || state == State::Pressed);
    FillRect(p, r, lit ? ButtonLook(state).fill : kBody);
    if (title)
        FillRect(p, QRect(r.left() + 4, r.bottom(), r.width() - 8, 1), kPanelEdge);
    QColor glyph = ColorFromJson(item.value(QLatin1String("glyphColor")), lit ? QColor(255, 255, 255) : kGlyph);
    // Comes after "glyphColor" has been read, so a disabled item is grey even when the recipe
    // gives its glyph a colour.
    if (state == State::Disabled)
        glyph = kGlyphDisabled;
    // The glyph box is at most 15 pixels and leaves two above and below in low items. In an item
    // 24 high it starts 4 from the top. It spans x 16 to 30, clear of the caption.
    const int side = std::min(15, r.height() - 4);
    Glyph(p, QRect(r.left() + 16, r.top() + (r.height() - side) / 2, side, side), item.value(QLatin1String("glyph")).toString(),
          glyph);
    if (item.value(QLatin1String("arrow")).toBool())
        Triangle(p, QRectF(r.right() - 14, r.top(), 12, r.height()), QStringLiteral("right"),
                 state == State::Disabled ? kGlyphDisabled : glyph);
}

// A device lamp: the glyph on a dark tile, lit in its "lit" colour when down, greyed when
// disabled.
QImage DrawLampButton(const QJsonObject& recipe, State state)
{
    const QJsonArray size = recipe.value(QLatin1String("size")).toArray();
    QImage image(std::max(1, size.at(0).toInt()), std::max(1, size.at(1).toInt()), QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter p(&image);
    const QRect r(QPoint(0, 0), image.size());
    const QColor lit = ColorFromJson(recipe.value(QLatin1String("lit")), QColor(224, 40, 32));
    // Hover has no case of its own here and looks like Normal.
    const bool down = state == State::Pressed;
    const bool off = state == State::Disabled;
    const QRect tile = r.adjusted(3, 3, -3, -3);
    FillRect(p, tile, down ? lit : off ? QColor(58, 58, 60) : QColor(96, 96, 100));
    // darker(260) divides the brightness by 2.6: the default red falls from 224 to about 86, dark
    // enough for the lighter glyph to stand out, while the edge keeps the full colour.
    FillRect(p, Inner(tile, 1), down ? lit.darker(260) : off ? QColor(40, 40, 42) : QColor(56, 56, 60));
    const QColor glyph = down ? lit.lighter(130) : off ? QColor(86, 86, 88) : QColor(176, 176, 180);
    // The tile's margin of 3 and this one of 7 take 20 pixels off each dimension, so a lamp of 40
    // by 40 has a glyph box of 20 by 20.
    Glyph(p, tile.adjusted(7, 7, -7, -7), recipe.value(QLatin1String("glyph")).toString(), glyph);
    p.end();
    return image;
}

// The workspace frame drawn whole at its design size and cut into its nine pieces: the
// corners, the 1-pixel middles between them, and the 1-pixel centre.
void SaveFramePieces(const QJsonObject& recipe, const QString& bmpDir, Output& out)
{
    // The frame is painted once in its normal state, and the pieces are cut from that one image,
    // so their edges fit together.
    const QImage frame = DrawDialogBackground(recipe.value(QLatin1String("frame")).toObject(), State::Normal);
    // Named pieces: [name, [left, top, right, bottom]] each, cut from the frame as they stand.
    if (recipe.contains(QLatin1String("pieces"))) {
        for (const QJsonValue& v : recipe.value(QLatin1String("pieces")).toArray()) {
            // The rectangle has exclusive right and bottom edges. When it is malformed,
            // RectFromJson gives a null one, for which QImage::copy returns the whole frame.
            const QJsonArray piece = v.toArray();
            SaveBmp(frame.copy(RectFromJson(piece.at(1))), QDir(bmpDir).filePath(piece.at(0).toString()), out);
        }
        return;
    }
    const QJsonArray cut = recipe.value(QLatin1String("cut")).toArray();
    // The cut point is the column and the row that become the one-pixel middles. With a width of
    // 100 and cx = 40 the left pieces take x 0 to 39, the middle 40, and the right ones 41 to 99.
    const int cx = cut.at(0).toInt();
    const int cy = cut.at(1).toInt();
    const int w = frame.width();
    const int h = frame.height();
    // "names" has to follow this order: the corners top left, bottom left, top right and bottom
    // right, then the middles left, right, top and bottom, then the centre.
    const QRect pieces[9] = {QRect(0, 0, cx, cy),           QRect(0, cy + 1, cx, h - cy - 1),
                             QRect(cx + 1, 0, w - cx - 1, cy), QRect(cx + 1, cy + 1, w - cx - 1, h - cy - 1),
                             QRect(0, cy, cx, 1),           QRect(cx + 1, cy, w - cx - 1, 1),
                             QRect(cx, 0, 1, cy),           QRect(cx, cy + 1, 1, h - cy - 1),
                             QRect(cx, cy, 1, 1)};
    const QJsonArray names = recipe.value(QLatin1String("names")).toArray();
    for (int i = 0; i < 9 && i < names.size(); ++i)
        SaveBmp(frame.copy(pieces[i]), QDir(bmpDir).filePath(names.at(i).toString()), out);
}

}  // namespace

// Right and bottom are exclusive in the descriptions but inclusive in a QRect, hence the minus
// one: [10, 20, 30, 50] becomes 20 wide and 30 high. Anything but four numbers gives an empty
// rectangle, which FillRect and Frame skip.
QRect RectFromJson(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return QRect();
    return QRect(QPoint(a[0].toInt(), a[1].toInt()), QPoint(a[2].toInt() - 1, a[3].toInt() - 1));
}

// Needs exactly three components, each from 0 to 255. Another length, or a value that is no array,
// gives the fallback.
QColor ColorFromJson(const QJsonValue& value, const QColor& fallback)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 3)
        return fallback;
    return QColor(a[0].toInt(), a[1].toInt(), a[2].toInt());
}

// Paints in layers, and later ones cover earlier ones: title, panels, separators, glyphs, texts,
// controls, then the outer frame and the corners. The state reaches the controls alone, so the
// backgrounds of a dialog differ just there.
QImage DrawDialogBackground(const QJsonObject& dialog, State state)
{
    const QJsonArray size = dialog.value(QLatin1String("size")).toArray();
    // The size is not raised to a minimum here. A dialog without one gives a null image, which
    // SaveBmp then records as an error.
    const QSize sz(size.at(0).toInt(), size.at(1).toInt());
    QImage image(sz, QImage::Format_RGB32);
    image.fill(kBody);
    QPainter p(&image);
    const QRect all(QPoint(0, 0), sz);
    const int titleHeight = dialog.value(QLatin1String("titleHeight")).toInt(0);
    if (titleHeight > 0) {
        FillRect(p, QRect(0, 0, sz.width(), titleHeight), kTitleBar);
        FillRect(p, QRect(0, titleHeight, sz.width(), 1), QColor(0, 96, 170));
        int textLeft = 12;
        const QString titleGlyph = dialog.value(QLatin1String("titleGlyph")).toString();
        if (!titleGlyph.isEmpty()) {
            // The glyph is centred in the bar: a height of 30 puts it at y 6. It ends at x 26, so
            // the title's start moves from 12 to 32.
            Glyph(p, QRect(8, (titleHeight - 18) / 2, 18, 18), titleGlyph, kBlue);
            textLeft = 32;
        }
        Text(p, QRect(textLeft, 0, sz.width() - textLeft - 8, titleHeight), dialog.value(QLatin1String("title")).toString(),
             13, kTitleText, QStringLiteral("left"), true);
    }
    for (const QJsonValue& v : dialog.value(QLatin1String("panels")).toArray()) {
        const QRect r = RectFromJson(v);
        FillRect(p, r, kPanelEdge);
        FillRect(p, Inner(r, 1), kPanel);
    }
    for (const QJsonValue& v : dialog.value(QLatin1String("separators")).toArray()) {
        const QJsonArray a = v.toArray();
        // A separator is [left, y, right], with the right end exclusive. A light line with a dark
        // one right below it reads as a groove.
        FillRect(p, QRect(a[0].toInt(), a[1].toInt(), a[2].toInt() - a[0].toInt(), 1), kPanelEdge);
        FillRect(p, QRect(a[0].toInt(), a[1].toInt() + 1, a[2].toInt() - a[0].toInt(), 1), QColor(30, 30, 31));
    }
    for (const QJsonValue& v : dialog.value(QLatin1String("glyphs")).toArray()) {
        const QJsonObject g = v.toObject();
        Glyph(p, RectFromJson(g.value(QLatin1String("rect"))), g.value(QLatin1String("glyph")).toString(),
              StateColor(g, "color", kBlue));
    }
    for (const QJsonValue& v : dialog.value(QLatin1String("texts")).toArray()) {
        const QJsonObject t = v.toObject();
        Text(p, RectFromJson(t.value(QLatin1String("rect"))), t.value(QLatin1String("text")).toString(),
             t.value(QLatin1String("px")).toInt(12), StateColor(t, "color", QColor(179, 179, 179)),
             t.value(QLatin1String("align")).toString(), t.value(QLatin1String("bold")).toBool());
    }
    for (const QJsonValue& v : dialog.value(QLatin1String("controls")).toArray()) {
        const QJsonObject c = v.toObject();
        // A hidden control is not painted, but LayoutFileText still lists it, marked invisible.
        if (c.value(QLatin1String("hidden")).toBool())
            continue;
        const QString kind = c.value(QLatin1String("kind")).toString();
        const QRect r = RectFromJson(c.value(QLatin1String("rect")));
        // A kind that is not in this chain leaves the background as it is, though the control can
        // still have its place in the layout. An edit keeps its normal field in each state, drawn
        // one pixel outside its rectangle.
        if (kind == QLatin1String("button"))
            DrawButton(p, r, state, c.value(QLatin1String("glyph")).toString());
        else if (kind == QLatin1String("tab"))
            DrawTab(p, r, state);
        else if (kind == QLatin1String("check"))
            DrawCheck(p, r, state, false);
        else if (kind == QLatin1String("radio"))
            DrawCheck(p, r, state, true);
        else if (kind == QLatin1String("combo"))
            DrawCombo(p, r, state);
        else if (kind == QLatin1String("edit"))
            DrawField(p, r.adjusted(-1, -1, 1, 1), State::Normal);
        else if (kind == QLatin1String("slider"))
            DrawSliderChannel(p, r);
        else if (kind == QLatin1String("menuitem"))
            DrawMenuItem(p, r, state, c);
    }
    // The frame is the default, and a dialog has to switch it off with "frame": false.
    if (dialog.value(QLatin1String("frame")).toBool(true))
        Frame(p, all, kFrame);
    // The painter has to finish before CutCorners sets pixels directly. The cut comes last so that
    // it also goes through the frame line and leaves pure key colour.
    p.end();
    CutCorners(image, dialog.value(QLatin1String("corner")).toInt(0), dialog.value(QLatin1String("cornerEdges")).toString());
    return image;
}

// Kinds that build their own image return early; the rest paint on one shared image with one
// painter. The order counts: "dialog" and "lampButton" win over a "face" entry, and a "face" wins
// over the kinds below it. An unknown kind gives a plain area in the recipe's colour.
QImage DrawBitmapRecipe(const QJsonObject& recipe, State state)
{
    const QJsonArray size = recipe.value(QLatin1String("size")).toArray();
    const QSize sz(std::max(1, size.at(0).toInt()), std::max(1, size.at(1).toInt()));
    const QString kind = recipe.value(QLatin1String("kind")).toString();
    const QString glyph = recipe.value(QLatin1String("glyph")).toString();
    // A piece drawn like a dialog background (panels, controls, texts) under a name of its own.
    if (kind == QLatin1String("dialog"))
        return DrawDialogBackground(recipe, state);
    if (kind == QLatin1String("lampButton"))
        return DrawLampButton(recipe, state);
    if (recipe.contains(QLatin1String("face")))
        return DrawFacedRecipe(recipe, state);
    QImage image(sz, QImage::Format_RGB32);
    image.fill(StateColor(recipe, "color", kBody));
    if (kind == QLatin1String("menuitem")) {
        QPainter p(&image);
        DrawMenuItem(p, QRect(QPoint(0, 0), sz), state, recipe);
        p.end();
        return image;
    }
    if (kind == QLatin1String("thumbSlider"))
        return DrawThumb(sz, state);
    if (kind == QLatin1String("sprite"))
        return DrawSprite(recipe, state);
    if (kind == QLatin1String("lamp"))
        return DrawLamp(recipe);
    // The state plays no part here. The pennant spans x 2 to 12 and y 1 to 7, so the bitmap has to
    // be at least 13 by 8 to show it whole.
    if (kind == QLatin1String("flag")) {
        // The alarm list's mark: a white pole and a red pennant on the magenta key colour.
        image.fill(kKey);
        QPainter flag(&image);
        FillRect(flag, QRect(0, 0, 2, sz.height()), QColor(255, 255, 255));
        FillRect(flag, QRect(2, 1, 11, 7), QColor(230, 30, 30));
        return image;
    }
    // Unlike the kind "dialog", which is itself the description, this one keeps it in a nested
    // "frame" object. The size comes from there too.
    if (kind == QLatin1String("panel"))  // a bitmap drawn like a dialog background
        return DrawDialogBackground(recipe.value(QLatin1String("frame")).toObject(), state);
    QPainter p(&image);
    const QRect r(QPoint(0, 0), sz);
    if (kind == QLatin1String("button")) {
        DrawButton(p, r, state, glyph);
    } else if (kind == QLatin1String("groove")) {
        // A scroll-bar groove piece: a dark trough with a side line.
        image.fill(QColor(34, 34, 36));
        const QString edge = recipe.value(QLatin1String("edge")).toString();
        // "v" puts the line in the left column; another value, or none, puts it in the top row.
        if (edge == QLatin1String("v"))
            FillRect(p, QRect(0, 0, 1, sz.height()), QColor(56, 56, 60));
        else
            FillRect(p, QRect(0, 0, sz.width(), 1), QColor(56, 56, 60));
    } else if (kind == QLatin1String("thumb")) {
        // A scroll-bar thumb piece: part "start", "mid" or "end" of a rounded bar.
        image.fill(QColor(34, 34, 36));
        const QColor body = state == State::Hover ? QColor(0, 106, 182) : state == State::Pressed ? QColor(0, 122, 204)
                                                                                                : QColor(88, 88, 94);
        const bool vertical = recipe.value(QLatin1String("orientation")).toString() == QLatin1String("v");
        const QString part = recipe.value(QLatin1String("part")).toString();
        // The bar keeps 2 pixels free on its long sides and runs the full length of the piece, so
        // that pieces laid end to end join without a gap. A vertical piece 16 wide gets a bar from
        // x 2 to 13.
        QRect bar = vertical ? QRect(2, 0, sz.width() - 4, sz.height()) : QRect(0, 2, sz.width(), sz.height() - 4);
        // Just the end pieces give up a pixel, at the outer end of the bar.
        if (part == QLatin1String("start"))
            bar = vertical ? bar.adjusted(0, 1, 0, 0) : bar.adjusted(1, 0, 0, 0);
        else if (part == QLatin1String("end"))
            bar = vertical ? bar.adjusted(0, 0, 0, -1) : bar.adjusted(0, 0, -1, 0);
        FillRect(p, bar, body);
        if (part == QLatin1String("mid") && !glyph.isEmpty())
            Glyph(p, r, glyph, QColor(170, 170, 174));
    } else if (kind == QLatin1String("splash")) {
        image.fill(kBody);
        FillRect(p, QRect(0, 0, sz.width(), 4), kBlue);
        // With a height of 300 the camera takes y 54 to 133, the title 138 to 171 and the subtitle
        // 174 to 193. The offsets are fixed, so a lower splash cuts off the parts instead of
        // moving them closer.
        Glyph(p, QRect(sz.width() / 2 - 40, sz.height() / 2 - 96, 80, 80), QStringLiteral("camera"), kBlue);
        Text(p, QRect(0, sz.height() / 2 - 12, sz.width(), 34), recipe.value(QLatin1String("title")).toString(), 24,
             kTitleText, QStringLiteral("center"), true);
        Text(p, QRect(0, sz.height() / 2 + 24, sz.width(), 20), recipe.value(QLatin1String("subtitle")).toString(), 13,
             QColor(150, 150, 154), QStringLiteral("center"), false);
        Frame(p, r, kFrame);
    } else if (kind == QLatin1String("progress")) {
        image.fill(kField);
        FillRect(p, QRect(0, 1, sz.width(), sz.height() - 2), kBlue);
        // The top and bottom rows stay in the field colour. An end piece also gets one such
        // column: the first for "left", the last for another name. A middle piece has none, so it
        // can be repeated without seams.
        if (recipe.value(QLatin1String("part")).toString() != QLatin1String("mid"))
            FillRect(p, QRect(recipe.value(QLatin1String("part")).toString() == QLatin1String("left") ? 0 : sz.width() - 1, 0, 1,
                              sz.height()),
                     kField);
    } else if (kind == QLatin1String("solid")) {
        Frame(p, r, kFrame);
    } else if (kind == QLatin1String("frame")) {
        // Takes the image as well as the painter, because it has to end the painter for a while to
        // change single pixels.
        DrawFrame(p, image, recipe);
    }
    p.end();
    return image;
}

// Collects the lines by section first and joins them at the end, so controls of the same section
// that stand apart in the description still share one header.
QByteArray LayoutFileText(const QJsonObject& dialog, const QString& prefix)
{
    QStringList sections;
    // A QMap sorts its keys, so the order in which sections first appear is kept in the list
    // beside it.
    QMap<QString, QStringList> lines;
    auto add = [&](const QString& section, const QString& key, const QString& value) {
        if (!lines.contains(section))
            sections << section;
        // This access creates the section's entry, which is why the test for a new section comes
        // before it.
        lines[section] << key + QLatin1Char('=') + value;
    };
    for (int s = 0; s < 4; ++s) {
        static const char* keys[] = {"BackImage_Up", "BackImage_Over", "BackImage_Down", "BackImage_Disable"};
        add(QStringLiteral("MainSettings"), QLatin1String(keys[s]), prefix + QLatin1String(kBackSuffix[s]));
    }
    const QJsonArray size = dialog.value(QLatin1String("size")).toArray();
    // "window" gives the window a size other than that of its bitmap; without it the two are
    // equal.
    const QJsonArray window = dialog.contains(QLatin1String("window")) ? dialog.value(QLatin1String("window")).toArray() : size;
    add(QStringLiteral("MainSettings"), QStringLiteral("MainWindow_Size"),
        QStringLiteral("%1,%2").arg(window.at(0).toInt()).arg(window.at(1).toInt()));
    // The mask is switched on exactly when the dialog has cut corners, whose magenta pixels are
    // meant to be left out.
    add(QStringLiteral("MainSettings"), QStringLiteral("IsUseMask"), dialog.value(QLatin1String("corner")).toInt() > 0 ? "1" : "0");
    add(QStringLiteral("MainSettings"), QStringLiteral("IsFullScreen"), QStringLiteral("0"));
    bool slider = false;
    for (const QJsonValue& v : dialog.value(QLatin1String("controls")).toArray()) {
        const QJsonObject c = v.toObject();
        const QString section = c.value(QLatin1String("section")).toString();
        const QString name = c.value(QLatin1String("name")).toString();
        // A control without a section or a name is decoration: it is painted into the background
        // and does not appear in the layout.
        if (section.isEmpty() || name.isEmpty())
            continue;
        const QJsonArray r = c.value(QLatin1String("rect")).toArray();
        const bool hidden = c.value(QLatin1String("hidden")).toBool();
        add(section, name + QLatin1String("_IsVisible"), hidden ? QStringLiteral("0") : QStringLiteral("1"));
        // The four numbers are written as they stand, with exclusive right and bottom edges. They
        // do not pass through RectFromJson, so nothing is subtracted.
        add(section, name + QLatin1String("_Position"),
            QStringLiteral("%1,%2,%3,%4").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toInt()));
        // The tooltip is written untranslated, since it serves as the language key.
        if (c.contains(QLatin1String("tip")))
            add(section, name + QLatin1String("_TipText"), c.value(QLatin1String("tip")).toString());
        if (c.contains(QLatin1String("color"))) {
            const QColor color = ColorFromJson(c.value(QLatin1String("color")), QColor(179, 179, 179));
            add(section, name + QLatin1String("_TextColor"),
                QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue()));
            // Has to match kBody, or the control's text would stand on a visible patch.
            add(section, name + QLatin1String("_BackColor"), QStringLiteral("45,45,46"));
        }
        slider = slider || c.value(QLatin1String("kind")).toString() == QLatin1String("slider");
    }
    // One section serves the sliders of a dialog together, since GenerateDescription saves a
    // single set of thumbs per prefix.
    if (slider) {
        static const char* keys[] = {"BackImage_Normal", "BackImage_Over", "BackImage_Down", "BackImage_Disable"};
        for (int s = 0; s < 4; ++s)
            add(QStringLiteral("Slider"), QLatin1String(keys[s]), prefix + QLatin1String(kThumbSuffix[s]));
    }
    QByteArray text;
    for (const QString& section : sections) {
        // Puts an empty line between sections but none before the first. The text is UTF-8 with
        // Windows line ends and has no byte order mark.
        if (!text.isEmpty())
            text += "\r\n";
        text += "[" + section.toUtf8() + "]\r\n";
        for (const QString& line : lines[section])
            text += line.toUtf8() + "\r\n";
    }
    return text;
}

// Runs one description from file to output. A file that cannot be read or parsed ends the run with
// an error in out; a later failure to write is recorded and the rest still follows.
void GenerateDescription(const QString& descriptionPath, const QString& outDir, Output& out)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly)) {
        out.errors << QStringLiteral("cannot read %1").arg(descriptionPath);
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        out.errors << QStringLiteral("%1: %2").arg(descriptionPath, error.errorString());
        return;
    }
    const QJsonObject root = doc.object();
    const QString folder = root.value(QLatin1String("folder")).toString(QStringLiteral("bmp"));
    const QString bmpDir = QDir(outDir).filePath(folder);

    for (const QJsonValue& v : root.value(QLatin1String("dialogs")).toArray()) {
        const QJsonObject base = v.toObject();
        // A dialog without variants gets one empty variant, so the loop below serves both cases.
        QJsonArray variants = base.value(QLatin1String("variants")).toArray();
        if (variants.isEmpty())
            variants.append(QJsonObject());
        for (const QJsonValue& variantValue : variants) {
            // The variant's members replace those of the base whole, not merged: a variant with
            // its own "controls" has to list them all. Each needs its own prefix or names, or it
            // overwrites the bitmaps of the one before.
            QJsonObject dialog = base;
            const QJsonObject variant = variantValue.toObject();
            for (auto it = variant.begin(); it != variant.end(); ++it)
                dialog.insert(it.key(), it.value());
            const QString prefix = dialog.value(QLatin1String("prefix")).toString();
            bool slider = false;
            for (const QJsonValue& c : dialog.value(QLatin1String("controls")).toArray())
                slider = slider || c.toObject().value(QLatin1String("kind")).toString() == QLatin1String("slider");
            // The index stands for the state here and picks the file name too, which relies on
            // State counting from 0 in the order of the suffix tables.
            for (int s = 0; s < 4; ++s) {
                SaveBmp(DrawDialogBackground(dialog, State(s)), QDir(bmpDir).filePath(BackgroundName(dialog, prefix, s)), out);
                if (slider) {
                    // A dialog with a slider but no "thumb" size gets thumbs of 10 by 14.
                    const QJsonArray t = dialog.value(QLatin1String("thumb")).toArray();
                    SaveBmp(DrawThumb(QSize(t.at(0).toInt(10), t.at(1).toInt(14)), State(s)),
                            QDir(bmpDir).filePath(prefix + QLatin1String(kThumbSuffix[s])), out);
                }
            }
            const QString layout = dialog.value(QLatin1String("layout")).toString();
            // Without a "layout" name just the bitmaps are made. Layouts go into "Interface" below
            // the output folder and not into the bitmap folder.
            if (!layout.isEmpty()) {
                const QString path = QDir(outDir).filePath(QStringLiteral("Interface/") + layout);
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile ini(path);
                // write returns -1 on failure, so an empty text would still count as written.
                if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(LayoutFileText(dialog, prefix)) >= 0)
                    out.layouts << path;
                else
                    out.errors << QStringLiteral("cannot write %1").arg(path);
            }
        }
    }

    for (const QJsonValue& v : root.value(QLatin1String("bitmaps")).toArray()) {
        const QJsonObject recipe = v.toObject();
        // Tested first because its "names" is a list of pieces, which the string and object cases
        // below cannot read.
        if (recipe.value(QLatin1String("kind")).toString() == QLatin1String("framePieces")) {
            SaveFramePieces(recipe, bmpDir, out);
            continue;
        }
        const QJsonValue names = recipe.value(QLatin1String("names"));
        // A string names one bitmap in its normal state. An object maps states to file names, so a
        // recipe makes just the states it lists; when "names" is missing, nothing is saved and no
        // error is recorded.
        if (names.isString()) {
            SaveBmp(DrawBitmapRecipe(recipe, State::Normal), QDir(bmpDir).filePath(names.toString()), out);
            continue;
        }
        const QJsonObject byState = names.toObject();
        for (auto it = byState.begin(); it != byState.end(); ++it)
            SaveBmp(DrawBitmapRecipe(recipe, StateFromName(it.key())), QDir(bmpDir).filePath(it.value().toString()), out);
    }
}

namespace {

// ---- the PTZ windows: the panel's pad and lens glyphs, the keypad, the strip and the
//      pop-up video window's icons, and bitmaps whose face is drawn inside a larger image

// A filled triangle pointing from the centre towards (dx, dy), each -1, 0 or 1.
void PointingTriangle(QPainter& p, const QRectF& r, int dx, int dy, const QColor& c)
{
    const double s = std::min(r.width(), r.height()) * 0.3;
    const QPointF m = r.center();
    // Scales diagonal and straight directions to the same length: (1, -1) has length 1.41 and
    // becomes (0.71, -0.71). dx and dy must not both be zero, since the division would have no
    // meaning.
    const double len = std::sqrt(double(dx * dx + dy * dy));
    const QPointF dir(dx / len, dy / len);
    const QPointF side(-dir.y(), dir.x());
    QPolygonF poly;
    // The tip lies s ahead of the centre, and the base half of s behind it and 2s wide. "side" is
    // the direction turned by 90 degrees.
    poly << m + dir * s << m - dir * (s * 0.5) + side * s << m - dir * (s * 0.5) - side * s;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

void Gear(QPainter& p, const QPointF& m, double s, const QColor& c)
{
    QPainterPath path;
    const int teeth = 8;
    // Sixteen points, 22.5 degrees apart, switch between the outer and the inner radius, which
    // gives eight pointed teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = 3.14159265358979 * i / teeth;
        const double radius = (i % 2 == 0) ? s * 0.34 : s * 0.26;
        const QPointF q(m.x() + radius * std::cos(a), m.y() + radius * std::sin(a));
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    path.addEllipse(m, s * 0.1, s * 0.1);
    // With the odd-even rule the circle inside the outline is left unfilled, so the background
    // shows through the hub in whatever colour it has.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// The first function Glyph asks, so a name added here hides the same name in the others. It saves
// and restores the painter itself, which leaves it unchanged when the name is unknown.
bool PtzGlyph(QPainter& p, const QRect& box, const QString& glyph, const QColor& c)
{
    static const struct {
        const char* name;
        int dx, dy;
    } diagonals[] = {{"upleft", -1, -1}, {"upright", 1, -1}, {"downleft", -1, 1}, {"downright", 1, 1}};
    const QRectF r(box);
    const QPointF m = r.center();
    const double s = std::min(r.width(), r.height());
    QPen pen(c, std::max(1.5, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    bool drawn = true;
    // The diagonals are looked up in a table outside the chain below. Without this flag such a
    // name would run on to the last branch and be reported as not drawn, and Glyph would go on
    // searching.
    bool diagonal = false;
    for (const auto& d : diagonals)
        if (glyph == QLatin1String(d.name)) {
            PointingTriangle(p, r, d.dx, d.dy, c);
            diagonal = true;
        }
    if (diagonal) {
    } else if (glyph == QLatin1String("plus") || glyph == QLatin1String("minus")) {
        p.setPen(QPen(c, std::max(2.0, s / 8.0), Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(m.x() - s * 0.22, m.y()), QPointF(m.x() + s * 0.22, m.y()));
        if (glyph == QLatin1String("plus"))
            p.drawLine(QPointF(m.x(), m.y() - s * 0.22), QPointF(m.x(), m.y() + s * 0.22));
    } else if (glyph == QLatin1String("close")) {
        p.setPen(QPen(c, std::max(1.6, s / 9.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m.x() - s * 0.2, m.y() - s * 0.2), QPointF(m.x() + s * 0.2, m.y() + s * 0.2));
        p.drawLine(QPointF(m.x() + s * 0.2, m.y() - s * 0.2), QPointF(m.x() - s * 0.2, m.y() + s * 0.2));
    } else if (glyph == QLatin1String("hand")) {
        // Simulated PTZ: a cross of four arrows.
        p.setPen(pen);
        p.drawLine(QPointF(m.x() - s * 0.3, m.y()), QPointF(m.x() + s * 0.3, m.y()));
        p.drawLine(QPointF(m.x(), m.y() - s * 0.3), QPointF(m.x(), m.y() + s * 0.3));
        // One square is moved to four places. Shifted by -0.45 s, its centre lies at -0.3 s, which
        // is where the cross line ends, so each arrow head sits on the end of its arm.
        const QRectF head(0, 0, s * 0.3, s * 0.3);
        PointingTriangle(p, head.translated(m.x() - s * 0.45, m.y() - s * 0.15), -1, 0, c);
        PointingTriangle(p, head.translated(m.x() + s * 0.15, m.y() - s * 0.15), 1, 0, c);
        PointingTriangle(p, head.translated(m.x() - s * 0.15, m.y() - s * 0.45), 0, -1, c);
        PointingTriangle(p, head.translated(m.x() - s * 0.15, m.y() + s * 0.15), 0, 1, c);
    } else if (glyph == QLatin1String("box3d")) {
        // 3D positioning: a dashed box with a plus inside.
        QPen dashed(c, std::max(1.2, s / 16.0), Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - s * 0.32, m.y() - s * 0.26, s * 0.64, s * 0.52));
        p.setPen(pen);
        p.drawLine(QPointF(m.x() - s * 0.12, m.y()), QPointF(m.x() + s * 0.12, m.y()));
        p.drawLine(QPointF(m.x(), m.y() - s * 0.12), QPointF(m.x(), m.y() + s * 0.12));
    } else if (glyph == QLatin1String("dome")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(m.x() - s * 0.3, m.y() - s * 0.22, s * 0.6, s * 0.1));
        // Half a turn from 180 degrees is the lower half of the ellipse, and a chord closes it
        // with a straight line: the bowl under the mounting plate.
        p.drawChord(QRectF(m.x() - s * 0.24, m.y() - s * 0.36, s * 0.48, s * 0.56), 180 * 16, 180 * 16);
        // The lens has a fixed blue and does not follow c.
        p.setBrush(QColor(0, 122, 204));
        p.drawEllipse(QPointF(m.x(), m.y() + s * 0.02), s * 0.07, s * 0.07);
    } else if (glyph == QLatin1String("send")) {
        // Send to the grid: four windows and an arrow.
        p.setPen(QPen(c, std::max(1.2, s / 16.0)));
        p.setBrush(Qt::NoBrush);
        const double g = s * 0.16;
        // i % 2 gives the column and i / 2 the row, so four squares form a 2 by 2 grid with 2
        // pixels between them.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(m.x() - s * 0.04 + (i % 2) * (g + 2), m.y() - s * 0.3 + (i / 2) * (g + 2), g, g));
        p.setPen(pen);
        p.drawLine(QPointF(m.x() - s * 0.34, m.y() + s * 0.22), QPointF(m.x() - s * 0.08, m.y() - s * 0.02));
        PointingTriangle(p, QRectF(m.x() - s * 0.2, m.y() - s * 0.16, s * 0.24, s * 0.24), 1, -1, c);
    } else if (glyph == QLatin1String("mic")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(m.x() - s * 0.1, m.y() - s * 0.32, s * 0.2, s * 0.4), s * 0.1, s * 0.1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(m.x() - s * 0.2, m.y() - s * 0.18, s * 0.4, s * 0.36), 180 * 16, 180 * 16);
        p.drawLine(QPointF(m.x(), m.y() + s * 0.18), QPointF(m.x(), m.y() + s * 0.32));
    } else if (glyph == QLatin1String("tree")) {
        p.setPen(pen);
        const double x0 = m.x() - s * 0.3;
        p.drawLine(QPointF(x0, m.y() - s * 0.26), QPointF(x0 + s * 0.5, m.y() - s * 0.26));
        p.drawLine(QPointF(x0 + s * 0.14, m.y()), QPointF(x0 + s * 0.6, m.y()));
        p.drawLine(QPointF(x0 + s * 0.14, m.y() + s * 0.26), QPointF(x0 + s * 0.6, m.y() + s * 0.26));
        p.drawLine(QPointF(x0 + s * 0.04, m.y() - s * 0.18), QPointF(x0 + s * 0.04, m.y() + s * 0.26));
    } else if (glyph == QLatin1String("task")) {
        p.setPen(pen);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(m.x() - s * 0.3, m.y() + (i - 1) * s * 0.22), QPointF(m.x() + s * 0.02, m.y() + (i - 1) * s * 0.22));
        PointingTriangle(p, QRectF(m.x() + s * 0.04, m.y() - s * 0.18, s * 0.34, s * 0.36), 1, 0, c);
    } else if (glyph == QLatin1String("setting")) {
        Gear(p, m, s, c);
    } else if (glyph == QLatin1String("remote")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(m.x() - s * 0.18, m.y() - s * 0.36, s * 0.36, s * 0.72), s * 0.08, s * 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Six dots in two columns and three rows: i = 3 is the right dot of the second row. The
        // larger dot is drawn above them.
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(QPointF(m.x() + ((i % 2) ? s * 0.07 : -s * 0.07), m.y() - s * 0.12 + (i / 2) * s * 0.13), s * 0.035,
                          s * 0.035);
        p.drawEllipse(QPointF(m.x(), m.y() - s * 0.25), s * 0.05, s * 0.05);
    } else {
        // Reported to the caller after the restore, so the early setup of the painter leaves no
        // trace.
        drawn = false;
    }
    p.restore();
    return drawn;
}

// A page button: a flat tab; pressed, it is the page's dark face with a blue line under it,
// so a blue caption stays readable on it.
void DrawTab(QPainter& p, const QRect& r, State state)
{
    // Normal, Hover and Disabled share the button's face without a glyph.
    if (state != State::Pressed) {
        DrawButton(p, r, state, QString());
        return;
    }
    FillRect(p, r, kPanelEdge);
    FillRect(p, Inner(r, 1), kPanel);
    // The line covers the two rows above the bottom edge: in a tab with rows 0 to 23 these are 21
    // and 22, and the edge in row 23 stays visible.
    FillRect(p, QRect(r.left() + 1, r.bottom() - 2, r.width() - 2, 2), kBlue);
}

// A bitmap of the recipe's size in the body colour with a button or combo face drawn in its
// "face" rectangle, for skins cut from a source rectangle of a shared bitmap.
QImage DrawFacedRecipe(const QJsonObject& recipe, State state)
{
    const QJsonArray size = recipe.value(QLatin1String("size")).toArray();
    QImage image(QSize(std::max(1, size.at(0).toInt()), std::max(1, size.at(1).toInt())), QImage::Format_RGB32);
    image.fill(kBody);
    QPainter p(&image);
    // The face uses exclusive right and bottom edges like the other rectangles and is placed
    // within the full bitmap. The area around it keeps the body colour in each state.
    const QRect face = RectFromJson(recipe.value(QLatin1String("face")));
    // Only "combo" is told apart; a recipe of another kind that reaches this point gets a button
    // face.
    if (recipe.value(QLatin1String("kind")).toString() == QLatin1String("combo"))
        DrawCombo(p, face, state);
    else
        DrawButton(p, face, state, recipe.value(QLatin1String("glyph")).toString());
    p.end();
    return image;
}

}  // namespace

}  // namespace skingen
