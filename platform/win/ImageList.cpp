/*
 * Holds equally sized ARGB32 images in a vector and hands them out by index as images, icons or
 * drawing. Each picture coming in passes through Fit(), which brings it to the list's size and
 * clears the mask colour, so readers can rely on one size and format. Changes to the images end in
 * Changed(), which asks the attached views to repaint.
 */
#include "platform/win/ImageList.h"

#include "platform/win/DC.h"

// Calling this on a list in use drops its images. A bad size fails before anything is altered,
// which keeps m_cx and m_cy positive for the division in Add().
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_flags = nFlags;
    m_images.clear();
    m_created = true;
    Changed();
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_created)
        return FALSE;
    m_images.clear();
    m_created = false;
    Changed();
    return TRUE;
}

QImage CImageList::Fit(const QImage& image, COLORREF crMask) const
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Larger pictures are scaled down with their proportions kept and smaller ones keep their
    // size; both sit at the top left with the rest transparent. In a 16 x 16 list a 32 x 20
    // picture becomes 16 x 10 with six clear rows below.
    if (img.size() != QSize(m_cx, m_cy)) {
        QImage sized(m_cx, m_cy, QImage::Format_ARGB32);
        sized.fill(Qt::transparent);
        const QImage part = img.width() > m_cx || img.height() > m_cy
                                ? img.scaled(m_cx, m_cy, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                : img;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                sized.setPixel(x, y, part.pixel(x, y));
        img = sized;
    }
    if ((m_flags & ILC_MASK) && crMask != CLR_NONE) {
        // COLORREF has red in its low byte and QRgb has blue there, so the key is rebuilt channel
        // by channel. Alpha is masked off in the comparison, and a match becomes 0, fully
        // transparent.
        const QRgb key = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    return img;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!m_created || !pbmImage || !pbmImage->GetSafeHandle())
        return -1;
    const QImage& source = pbmImage->GetImage();
    if (source.isNull())
        return -1;
    const int first = int(m_images.size());
    // A strip 50 wide in a list of width 16 gives three images and its last two columns are
    // dropped; one narrower than 16 still gives one.
    const int count = std::max(1, source.width() / m_cx);
    for (int i = 0; i < count; ++i)
        m_images.push_back(Fit(source.copy(i * m_cx, 0, m_cx, std::min(m_cy, source.height())), crMask));
    Changed();
    return first;
}

int CImageList::Add(HICON hIcon)
{
    const QImage image = IconImage(hIcon);
    return image.isNull() ? -1 : Add(image);
}

int CImageList::Add(const QImage& image, COLORREF crMask)
{
    if (!m_created || image.isNull())
        return -1;
    m_images.push_back(Fit(image, crMask));
    Changed();
    return int(m_images.size()) - 1;
}

int CImageList::Add(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    // pixmap() may return a smaller picture than asked for; Fit() pads it.
    return Add(icon.pixmap(m_cx, m_cy).toImage());
}

BOOL CImageList::Replace(int nImage, HICON hIcon)
{
    const QImage image = IconImage(hIcon);
    return image.isNull() ? FALSE : Replace(nImage, image);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, COLORREF crMask)
{
    if (!pbmImage || pbmImage->GetImage().isNull() || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    // Just the top left cell of the bitmap is used; a larger one is cropped, not scaled or split.
    m_images[std::size_t(nImage)] = Fit(pbmImage->GetImage().copy(0, 0, m_cx, m_cy), crMask);
    Changed();
    return TRUE;
}

BOOL CImageList::Replace(int nImage, const QImage& image)
{
    if (image.isNull() || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    m_images[std::size_t(nImage)] = Fit(image, CLR_NONE);
    Changed();
    return TRUE;
}

BOOL CImageList::Remove(int nImage)
{
    if (nImage == -1) {
        m_images.clear();
    } else {
        if (nImage < 0 || nImage >= GetImageCount())
            return FALSE;
        // Later images move down by one, so indexes held elsewhere above nImage must be adjusted.
        m_images.erase(m_images.begin() + nImage);
    }
    Changed();
    return TRUE;
}

HICON CImageList::ExtractIcon(int nImage) const
{
    const QImage image = GetImage(nImage);
    return image.isNull() ? nullptr : CreateIconFromImage(image);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const
{
    QImage image = GetImage(nImage);
    if (!pDC || image.isNull())
        return FALSE;
    // The background fills the whole cell first and shows through the transparent pixels. With
    // CLR_NONE, the initial value, the target shows through instead.
    if (!(nStyle & ILD_TRANSPARENT) && m_bkColor != CLR_NONE)
        pDC->FillSolidRect(pt.x, pt.y, m_cx, m_cy, m_bkColor);
    return pDC->DrawImage(pt.x, pt.y, image);
}

// Does not repaint attached views; the colour takes effect at the next Draw().
COLORREF CImageList::SetBkColor(COLORREF cr)
{
    const COLORREF previous = m_bkColor;
    m_bkColor = cr;
    return previous;
}

QImage CImageList::GetImage(int nImage) const
{
    if (nImage < 0 || nImage >= GetImageCount())
        return QImage();
    return m_images[std::size_t(nImage)];
}

QIcon CImageList::GetIcon(int nImage) const
{
    const QImage image = GetImage(nImage);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void CImageList::AttachView(QWidget* view)
{
    // A view attached twice is kept once.
    for (const auto& v : m_views)
        if (v == view)
            return;
    m_views.emplace_back(view);
}

void CImageList::Changed()
{
    // The QPointer turns null when its view is destroyed, so views need not detach.
    for (const auto& v : m_views)
        if (v)
            v->update();
}
