#pragma once
// Pixels of a synthetic live picture away from its overlays (name and clock at the top, the
// position text and the moving marker at the bottom, the cross-hair in the middle), for tests
// that compare what a camera shows.

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testsupport {

inline std::vector<QRgb> ViewSamples(const QImage& image)
{
    std::vector<QRgb> samples;
    const int w = image.width();
    const int h = image.height();
    for (int y = h / 5; y < h * 4 / 5; y += std::max(1, h / 12))
        for (int x = w / 10; x < w * 9 / 10; x += std::max(1, w / 14))
            if (std::abs(x - w / 2) > std::max(24, w / 16) && std::abs(y - h / 2) > std::max(24, h / 16))
                samples.push_back(image.pixel(x, y));
    return samples;
}

}  // namespace testsupport
