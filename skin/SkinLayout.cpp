/*
 * Reads skin layout values from profile files and turns image key colours into window shapes. The
 * Read functions fetch a string by control name and key suffix and pass it to the Parse functions,
 * which accept malformed text and yield numbers regardless. Range checks are separate, so a caller
 * has to apply the limit functions itself to what it has read. The image functions work on pixels
 * compared without their alpha byte.
 */
#include "skin/SkinLayout.h"

#include "platform/win/Profile.h"
#include "platform/win/Rgn.h"
#include "skin/SkinText.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

// Skips leading white space, takes one optional sign and stops at the first non-digit: " -12px"
// gives -12, "abc" gives 0. Larger values stop at 2147483647 in either direction.
int SkinNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Clamped inside the loop, so the next multiplication by ten stays within 64 bits.
        if (value > 0x7FFFFFFFLL)
            value = 0x7FFFFFFFLL;
    }
    return int(negative ? -value : value);
}

// Splits at the commas and returns exactly count numbers. Text between commas goes through
// SkinNumber, so an empty field gives 0.
std::vector<int> ParseSkinNumberList(const QString& text, int count)
{
    std::vector<int> numbers(std::size_t(std::max(count, 0)), 0);
    if (count <= 0)
        return numbers;
    const QString value = text.trimmed();
    std::vector<qsizetype> commas;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char(','))
            commas.push_back(i);
    }
    auto comma = [&](int index) -> qsizetype { return index < int(commas.size()) ? commas[std::size_t(index)] : -1; };
    for (int i = 0; i + 1 < count; ++i) {
        const qsizetype end = comma(i);
        // A number without a comma after it keeps its initial 0.
        if (end < 0)
            continue;
        const qsizetype begin = i == 0 ? 0 : comma(i - 1) + 1;
        numbers[std::size_t(i)] = SkinNumber(value.mid(begin, end - begin));
    }
    const qsizetype lastComma = comma(count - 2);
    // The last number starts after comma count - 1 and ignores further fields: "1,2,3,4,5" read as
    // four gives 1, 2, 3, 4. When that comma is absent it is read from the start of the text, so
    // "10,20" read as four gives 10, 0, 0, 10.
    numbers[std::size_t(count - 1)] = SkinNumber(count >= 2 && lastComma >= 0 ? value.mid(lastComma + 1) : value);
    return numbers;
}

SIZE ParseSkinSize(const QString& text)
{
    const auto n = ParseSkinNumberList(text, 2);
    return SIZE{n[0], n[1]};
}

CRect ParseSkinRect(const QString& text)
{
    const auto n = ParseSkinNumberList(text, 4);
    return CRect(n[0], n[1], n[2], n[3]);
}

COLORREF ParseSkinColor(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const auto n = ParseSkinNumberList(text, 3);
    // Only the low byte of each number counts: 300 becomes 44 and -1 becomes 255.
    return RGB(BYTE(n[0] & 0xFF), BYTE(n[1] & 0xFF), BYTE(n[2] & 0xFF));
}

QString ReadSkinString(const QString& section, const QString& key, const QString& file, int bufferChars)
{
    return GetPrivateProfileString(section, key, QString(), file, bufferChars);
}

CRect ReadSkinControlRect(const QString& name, const QString& section, const QString& file)
{
    // A missing visibility key reads as 0, so a control not mentioned in the layout gets an empty
    // rectangle.
    if (GetPrivateProfileInt(section, name + skinlayout::kIsVisible, 0, file) == 0)
        return CRect(0, 0, 0, 0);
    return ParseSkinRect(ReadSkinString(section, name + skinlayout::kPosition, file));
}

QString ReadSkinTipText(const QString& name, const QString& section, const QString& file)
{
    return ReadSkinString(section, name + skinlayout::kTipText, file);
}

COLORREF ReadSkinTextColor(const QString& name, const QString& section, const QString& file)
{
    return ParseSkinColor(ReadSkinString(section, name + skinlayout::kTextColor, file));
}

SIZE ReadSkinMainWindowSize(const QString& file)
{
    return ParseSkinSize(
        ReadSkinString(skinlayout::kMainSettings, skinlayout::kMainWindowSize, file, skinlayout::kSizeChars));
}

bool SkinRectWithinLimits(const RECT& rect)
{
    using skinlayout::kMaxExtent;
    // The edges are checked before the extents, which keeps the subtractions below from
    // overflowing on extreme values. Both tests are needed: edges at -kMaxExtent and kMaxExtent
    // pass this one but are too far apart.
    for (const int v : {rect.left, rect.top, rect.right, rect.bottom}) {
        if (v < -kMaxExtent || v > kMaxExtent)
            return false;
    }
    return rect.right - rect.left <= kMaxExtent && rect.bottom - rect.top <= kMaxExtent;
}

bool SkinSizeWithinLimits(const SIZE& size)
{
    using skinlayout::kMaxExtent;
    return size.cx >= 0 && size.cy >= 0 && size.cx <= kMaxExtent && size.cy <= kMaxExtent;
}

CRect BoundSkinControlRect(const CRect& rect, const QSize& background)
{
    // An out-of-range rectangle becomes empty rather than being clipped, while one that merely
    // overhangs is cut: 90 to 130 on a background 100 wide becomes 90 to 100.
    if (!SkinRectWithinLimits(rect))
        return CRect(0, 0, 0, 0);
    // Without a background there is nothing to clip against.
    if (background.isEmpty())
        return rect;
    CRect clipped;
    clipped.IntersectRect(rect, CRect(0, 0, background.width(), background.height()));
    return clipped;
}

QString SkinLimitMessage(const QString& file, const QString& section, const QString& key, const QString& value)
{
    // The arguments are substituted in a single pass, so a "%1" inside the file name or value is
    // left as text.
    return QStringLiteral("%1: %2 [%3] %4=%5")
        .arg(SkinTranslate(QStringLiteral("Skin layout value out of range")), file, section, key, value);
}

QRegion MaskRegionFromImage(const QImage& image, int width, int height, COLORREF key)
{
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    if (w <= 0 || h <= 0)
        return QRegion();
    CRgn rgn;
    // Cropped first, so the region can't reach beyond the requested size.
    rgn.CreateFromImageKey(image.copy(0, 0, w, h), key);
    return rgn.GetRegion();
}

namespace {

QRgb KeyRgb(COLORREF key)
{
    // COLORREF has red in its low byte and QRgb has blue there, so the channels must be reordered
    // before pixels are compared.
    return qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
}

}  // namespace

bool HasKeyColour(const QImage& image, COLORREF key)
{
    // Fixes the layout at four bytes a pixel, which the cast of each scan line depends on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb k = KeyRgb(key) & 0xFFFFFF;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xFFFFFF) == k)
                return true;
    }
    return false;
}

// Replaces key pixels with neighbouring colours in two passes, first along each row, then from row
// to row. With K as key, the row K K A K B becomes A A A A B.
QImage FillKeyColour(const QImage& image, COLORREF key)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    const QRgb k = KeyRgb(key) & 0xFFFFFF;
    const int w = out.width();
    const int h = out.height();
    std::vector<bool> rowFilled(std::size_t(std::max(h, 0)), false);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto isKey = [&](int x) { return (line[x] & 0xFFFFFF) == k; };
        int first = 0;
        while (first < w && isKey(first))
            ++first;
        if (first == w)
            continue;  // all key: taken from a neighbouring row below
        rowFilled[std::size_t(y)] = true;
        for (int x = 0; x < first; ++x)
            line[x] = line[first];
        // Going left to right lets a run of key pixels repeat the colour before it, since each
        // pixel copies one already filled.
        for (int x = first + 1; x < w; ++x)
            if (isKey(x))
                line[x] = line[x - 1];
    }
    // Rows of key colour only take the nearest row that was filled.
    for (int y = 0; y < h; ++y) {
        // Rows copied in this pass are not marked as filled, so sources are only rows that had
        // colours of their own.
        if (rowFilled[std::size_t(y)])
            continue;
        int from = -1;
        // Searches outwards one row at a time; at equal distance the row above wins.
        for (int d = 1; d < h && from < 0; ++d) {
            if (y - d >= 0 && rowFilled[std::size_t(y - d)])
                from = y - d;
            else if (y + d < h && rowFilled[std::size_t(y + d)])
                from = y + d;
        }
        // If the whole image is key colour no source exists and the rows stay unchanged.
        if (from >= 0)
            std::memcpy(out.scanLine(y), out.constScanLine(from), std::size_t(out.bytesPerLine()));
    }
    return out;
}

// Combines the image's keyed region with the client area the image doesn't cover. For an image 100
// by 50 in a client area 120 by 50, the 20-pixel strip on the right is added whole, so the window
// isn't cut off where the background ends.
QRegion WindowShapeFromImage(const QImage& image, const QSize& client, COLORREF key)
{
    const QRect background = QRect(QPoint(0, 0), image.size()) & QRect(QPoint(0, 0), client);
    QRegion shape = MaskRegionFromImage(image, background.width(), background.height(), key);
    return shape.united(QRegion(QRect(QPoint(0, 0), client)).subtracted(QRegion(background)));
}
