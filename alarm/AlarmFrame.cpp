/*
 * Keeps one drawn-ready copy of each frame piece and copies only the parts a repaint asks for.
 * Paint works out where the pieces go, gets from ReadyPiece a bitmap of exactly that place's size,
 * and blits its overlap with the clip. A piece that can't be had is skipped and the others are
 * still drawn.
 */
#include "alarm/AlarmFrame.h"

#include "platform/win/DC.h"
#include "skin/SkinLayout.h"

const CBitmap* CAlarmFrame::ReadyPiece(int piece, const QSize& size)
{
    if (piece < 0 || piece >= kAlarmFramePieces || size.isEmpty())
        return nullptr;
    const CBitmap* source = LoadAlarmSkinBitmap(piece);
    if (!source)
        return nullptr;
    Piece& p = m_pieces[std::size_t(piece)];
    const QImage& image = source->GetImage();
    // The cache key is compared as well as the pointer, because a changed image gets a new key
    // while its CBitmap may stay at the same address.
    if (p.source == source && p.sourceKey == image.cacheKey() && p.ready.GetSafeHandle() &&
        p.ready.GetImage().size() == size)
        return &p.ready;
    QImage ready = HasKeyColour(image, kSkinKeyColour) ? FillKeyColour(image, kSkinKeyColour)
                                                      : image.convertToFormat(QImage::Format_RGB32);
    // Scaling comes after the key colour is filled in, so no key-coloured pixel is stretched along
    // with the piece.
    if (ready.size() != size)
        ready = ready.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    p.ready.DeleteObject();
    if (!p.ready.CreateFromImage(ready))
        return nullptr;
    p.source = source;
    p.sourceKey = image.cacheKey();
    return &p.ready;
}

void CAlarmFrame::Paint(CDC* dc, BOOL stretched, const RECT& frame, const RECT& clip)
{
    if (!dc)
        return;
    const CRect wanted(clip);
    const std::array<CRect, kAlarmFramePieces> places = AlarmFramePlaces(stretched, frame);
    for (int piece = 0; piece < kAlarmFramePieces; ++piece) {
        const CRect to = places[std::size_t(piece)];
        if (to.Width() <= 0 || to.Height() <= 0)
            continue;
        CRect part = to;
        if (!wanted.IsRectEmpty() && !part.IntersectRect(to, wanted))
            continue;
        const CBitmap* ready = ReadyPiece(piece, QSize(to.Width(), to.Height()));
        if (!ready)
            continue;
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(ready));
        // The source offset is the clipped part's distance into the piece: a piece at left 100
        // clipped from 130 is read from its column 30.
        dc->BitBlt(part.left, part.top, part.Width(), part.Height(), &memory, part.left - to.left, part.top - to.top,
                   SRCCOPY);
        // The cached bitmap outlives this DC, so it is taken out before the DC goes.
        memory.SelectObject(old);
    }
}
