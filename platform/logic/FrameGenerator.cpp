/*
 * Draws the frames of a simulated camera channel. RenderChannelFrame makes a fresh image, fills it
 * with either a scrolling cell pattern or a cut-out of the panorama, and then paints cross-hair,
 * title, clock and PTZ read-out on top, so the background has to come first. The panorama is built
 * once, for the first PTZ view, and is just read afterwards. The sequence number in FrameSpec is
 * what makes the picture move from one frame to the next.
 */
#include "platform/logic/FrameGenerator.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kBand = 32;   // pattern cell size in pixels

QRgb BandColour(int band, int column)
{
    static const QRgb colours[] = {qRgb(24, 48, 72), qRgb(40, 72, 104), qRgb(32, 88, 64), qRgb(72, 56, 96)};
    return colours[(band + column) & 3];
}

// ---- the panorama a PTZ camera looks at: 4 pixels a degree, pan 0..360 across, tilt 90 at
//      the top to -90 at the bottom; blocks of their own colour and number every 15 degrees

constexpr int kWorldScale = 4;
constexpr int kWorldWidth = 360 * kWorldScale;
constexpr int kWorldHeight = 180 * kWorldScale;

QImage BuildWorld()
{
    QImage world(kWorldWidth, kWorldHeight, QImage::Format_RGB32);
    QPainter p(&world);
    const int horizon = 90 * kWorldScale;
    for (int y = 0; y < horizon; ++y)
        p.fillRect(0, y, kWorldWidth, 1, QColor(40 + y * 60 / horizon, 70 + y * 80 / horizon, 120 + y * 60 / horizon));
    for (int y = horizon; y < kWorldHeight; ++y)
        p.fillRect(0, y, kWorldWidth, 1, QColor(60 - (y - horizon) * 40 / horizon, 80 - (y - horizon) * 40 / horizon, 50));
    QFont font = p.font();
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    for (int block = 0; block < 24; ++block) {
        const int x = block * 15 * kWorldScale;
        // Heights run from 18 to 39 degrees: block 3 gives 18 + 21 % 22 = 39, which puts its roof
        // 156 pixels above the horizon.
        const int height = (18 + (block * 7) % 22) * kWorldScale;
        const QColor colour = QColor::fromHsv(block * 15, 150 + (block % 3) * 40, 170 + (block % 2) * 60);
        // Six pixels stay free on both sides of the 60 pixel block, and the foot reaches 8 degrees
        // below the horizon.
        const QRect building(x + 6, horizon - height, 15 * kWorldScale - 12, height + 8 * kWorldScale);
        p.fillRect(building, colour);
        p.fillRect(QRect(building.left(), building.top(), building.width(), 4), colour.darker(150));
        p.setPen(Qt::white);
        p.drawText(building.adjusted(0, 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(block * 15));
    }
    p.setPen(QColor(230, 230, 230));
    p.drawLine(0, horizon, kWorldWidth, horizon);
    p.end();
    return world;
}

// The local static is initialised once even when several threads ask for it first.
const QImage& World()
{
    static const QImage world = BuildWorld();
    return world;
}

// The camera's view of the panorama into the image, wrapping around at pan 0.
void DrawPtzView(QPainter& painter, int w, int h, const PtzPosition& ptz)
{
    const double fovX = PtzFieldOfView(ptz.zoom);
    // Keeps the pixels square: 60 degrees across a 704x576 picture give about 49 degrees down.
    const double fovY = fovX * h / w;
    // The double modulo brings a negative pan into 0..359, so -30 becomes 330. The left edge may
    // still be negative: pan 0 at 1.0x starts at -30 degrees, pixel -120.
    const double left = (((ptz.pan % 360) + 360) % 360 - fovX / 2) * kWorldScale;
    const double top = (90 - std::clamp(ptz.tilt, -90, 90) - fovY / 2) * kWorldScale;
    const double sw = fovX * kWorldScale;
    const double sh = fovY * kWorldScale;
    const QImage& world = World();
    // Stays visible where the view reaches past the top or bottom of the panorama, which wraps
    // sideways but not up and down.
    painter.fillRect(0, 0, w, h, QColor(16, 16, 18));
    // Tries the view as it is and moved by one full turn either way. For pan 0 at 1.0x the
    // unshifted pass sees pixels 0..120 and fills the right half, the pass at +1440 sees
    // 1320..1440 and fills the left half, and the remaining one is empty.
    for (double shift : {-double(kWorldWidth), 0.0, double(kWorldWidth)}) {
        const QRectF source(left + shift, top, sw, sh);
        const QRectF visible = source & QRectF(0, 0, kWorldWidth, kWorldHeight);
        if (visible.isEmpty())
            continue;
        const QRectF target((visible.left() - source.left()) * w / sw, (visible.top() - source.top()) * h / sh,
                            visible.width() * w / sw, visible.height() * h / sh);
        painter.drawImage(target, world, visible);
    }
}

}  // namespace

double PtzFieldOfView(int zoom)
{
    // The clamp keeps the divisor at 10 or more, so zoom 0 counts as 1.0x; 20 gives 30 degrees and
    // 300 gives 2.
    return 60.0 * 10.0 / std::clamp(zoom, 10, 300);
}

// Needs an image of 32 bits a pixel, because whole rows of QRgb are copied into it.
void FillFramePattern(QImage& image, std::uint32_t sequence)
{
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0)
        return;
    // Moves 4 pixels a frame and repeats after 32 frames: sequence 33 gives 132 % 128 = 4.
    // Overflow of the 32-bit product causes no jump, since 2^32 is a multiple of 128.
    const int shift = int((sequence * 4u) % (kBand * 4u));
    // One pattern row per band parity, wide enough to start anywhere within four cells.
    std::vector<QRgb> rows[2];
    for (int parity = 0; parity < 2; ++parity) {
        rows[parity].resize(size_t(w + kBand * 4));
        for (int x = 0; x < w + kBand * 4; ++x)
            rows[parity][size_t(x)] = BandColour(parity, x / kBand);
    }
    for (int y = 0; y < h; ++y) {
        const std::vector<QRgb>& row = rows[(y / kBand) & 1];
        // The shift is at most 124, so w pixels read from there stay inside the w + 128 that were
        // built.
        std::memcpy(image.scanLine(y), row.data() + shift, size_t(w) * sizeof(QRgb));
    }
}

std::shared_ptr<const QImage> RenderChannelFrame(const FrameSpec& spec)
{
    auto image = std::make_shared<QImage>(std::max(spec.width, 16), std::max(spec.height, 16), QImage::Format_RGB32);
    if (!spec.showPtz)
        FillFramePattern(*image, spec.sequence);

    QPainter painter(image.get());
    const int w = image->width();
    const int h = image->height();
    if (spec.showPtz) {
        DrawPtzView(painter, w, h, spec.ptz);
        // The picture still moves: a marker runs along the bottom edge.
        const int x = int((spec.sequence * 8u) % std::uint32_t(std::max(w - 24, 1)));
        // The start wraps at w - 24 so that the whole marker stays in the picture: at width 704 it
        // begins again after 85 frames.
        painter.fillRect(x, h - 6, 24, 4, QColor(255, 200, 0));
        if (spec.ptz.light)
            painter.fillRect(QRect(w - 34, h / 8 + 4, 24, 24), QColor(255, 240, 150));
        // With AUX2 alone the text starts with the separating blank, which the trim below removes.
        const QString aux = QStringLiteral("%1 %2").arg(spec.ptz.aux1 ? QStringLiteral("AUX1") : QString(),
                                                       spec.ptz.aux2 ? QStringLiteral("AUX2") : QString());
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, h / 8, w - 50, 24), Qt::AlignLeft | Qt::AlignVCenter, aux.trimmed());
    }
    // Cross-hair where the camera points: in the middle of a PTZ view, else pan across and
    // tilt up and down.
    const int cx = spec.showPtz ? w / 2 : (spec.ptz.pan % 360 + 360) % 360 * w / 360;
    // Image rows count downwards, so the tilt is subtracted: tilt 45 at height 576 gives 288 - 144
    // = 144.
    const int cy = spec.showPtz ? h / 2 : h / 2 - std::clamp(spec.ptz.tilt, -90, 90) * (h / 2) / 90;
    painter.setPen(QColor(255, 200, 0));
    painter.drawLine(cx - 20, cy, cx + 20, cy);
    painter.drawLine(cx, cy - 20, cx, cy + 20);

    QFont font = painter.font();
    font.setPixelSize(std::max(12, h / 24));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 8, w - 20, h / 8), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(spec.title));
    const QString clock =
        QDateTime::fromMSecsSinceEpoch(spec.wallMs).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    painter.drawText(QRect(10, 8, w - 20, h / 8), Qt::AlignRight | Qt::AlignTop, clock);
    if (spec.showPtz) {
        // Zoom is in tenths, so 25 is split into 2 and 5 and shown as 2.5x.
        const QString ptz = QStringLiteral("P %1  T %2  Z %3.%4x")
                                .arg(spec.ptz.pan)
                                .arg(spec.ptz.tilt)
                                .arg(spec.ptz.zoom / 10)
                                .arg(spec.ptz.zoom % 10);
        painter.drawText(QRect(10, h - h / 8, w - 20, h / 8 - 8), Qt::AlignLeft | Qt::AlignBottom, ptz);
    }
    painter.end();
    return image;
}
