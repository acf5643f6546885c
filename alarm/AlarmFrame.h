#pragma once
// CAlarmFrame: the alarm centre's frame of fifteen skin pieces, each made ready to draw once:
// its key colour (what the window's shape cuts away) filled in as its neighbours, so it never
// shows where the window system keeps no shape, and scaled to the place it fills. A piece is
// made again only when the store's bitmap or its place's size changes; a paint draws only the
// pieces, and the parts of them, that its rectangle needs.

#include "alarm/AlarmSkin.h"
#include "platform/win/Bitmap.h"
#include "platform/win/Geometry.h"

#include <QImage>

#include <array>

class CDC;

class CAlarmFrame {
public:
    // Draws the frame of the rectangle (x, y, w, h) where it meets `clip` (an empty clip: all).
    void Paint(CDC* dc, BOOL stretched, const RECT& frame, const RECT& clip);
    // A piece as it is drawn at `size`; null when the store has no bitmap for it.
    const CBitmap* ReadyPiece(int piece, const QSize& size);

private:
    struct Piece {
        const CBitmap* source = nullptr;
        qint64 sourceKey = 0;
        CBitmap ready;
    };
    std::array<Piece, kAlarmFramePieces> m_pieces;
};
