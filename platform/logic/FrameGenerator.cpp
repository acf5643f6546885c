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

}  // namespace

void FillFramePattern(QImage& image, std::uint32_t sequence)
{
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0)
        return;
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
        std::memcpy(image.scanLine(y), row.data() + shift, size_t(w) * sizeof(QRgb));
    }
}

std::shared_ptr<const QImage> RenderChannelFrame(const FrameSpec& spec)
{
    auto image = std::make_shared<QImage>(std::max(spec.width, 16), std::max(spec.height, 16), QImage::Format_RGB32);
    FillFramePattern(*image, spec.sequence);

    QPainter painter(image.get());
    const int w = image->width();
    const int h = image->height();
    // Cross-hair where the camera points: pan across, tilt up and down.
    const int cx = (spec.ptz.pan % 360 + 360) % 360 * w / 360;
    const int cy = h / 2 - std::clamp(spec.ptz.tilt, -90, 90) * (h / 2) / 90;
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
