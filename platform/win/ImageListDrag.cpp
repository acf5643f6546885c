// The image drag of CImageList: one drag image at a time in a top-level window that stays above
// the others and takes no input, placed in screen coordinates from the lock window's corner.

#include "platform/win/ImageList.h"

#include "platform/win/Wnd.h"

#include <QFontMetrics>
#include <QPainter>

#include <memory>

namespace {

// A window without a parent, sized to the picture, so it can be moved anywhere on the screen
// independently of the window being dragged over.
class CDragImageWindow : public QWidget {
public:
    explicit CDragImageWindow(const QImage& image)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          m_image(image)
    {
        setObjectName(QStringLiteral("orvaDragImage"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        // Keeps this window from counting as an open one when Qt decides whether the last window
        // has closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        setFocusPolicy(Qt::NoFocus);
        resize(image.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(0.7);  // the window under the image shows through, as with a system drag
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

// The one drag shared by the static functions. BeginDrag() fills it and EndDrag() clears it; a
// non-null window is what the functions in between take as a drag in progress.
struct DragState {
    std::unique_ptr<CImageList> list;  // the dragged image, a copy
    QPointer<CDragImageWindow> window;  // deleted by EndDrag
    CPoint hotSpot;
    CPoint origin;    // screen position of the lock window's corner
    CPoint position;  // last position, lock window coordinates
    // Set by DragEnter() and cleared by DragLeave(). The image is visible only while this and
    // shown are both true.
    bool entered = false;
    bool shown = false;
};

DragState& Drag()
{
    static DragState state;
    return state;
}

void Place()
{
    DragState& d = Drag();
    if (!d.window)
        return;
    // With the lock window at (100, 50), position (20, 10) and hot spot (8, 8) the window goes to
    // (112, 52), which puts the hot spot at screen point (120, 60). It is moved even while hidden,
    // so it reappears in the right place.
    d.window->move((d.origin + d.position - d.hotSpot).ToQPoint());
    if (d.shown && d.entered) {
        d.window->show();
        d.window->raise();
    } else {
        d.window->hide();
    }
}

}  // namespace

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    const QImage image = GetImage(nImage);
    // A bad index fails before EndDrag(), so a drag already running goes on.
    if (image.isNull())
        return FALSE;
    EndDrag();
    DragState& d = Drag();
    d.list = std::make_unique<CImageList>();
    d.list->Create(m_cx, m_cy, m_flags, 1, 0);
    // Added without a mask colour, since the stored image already has its transparency.
    d.list->Add(image);
    d.window = new CDragImageWindow(image);
    d.hotSpot = ptHotSpot;
    d.position = CPoint();
    d.entered = false;
    d.shown = false;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    DragState& d = Drag();
    if (!d.window)
        return FALSE;
    // Stays all zero for a null window, which makes point a screen position.
    CRect frame;
    if (pWndLock)
        pWndLock->GetWindowRect(&frame);
    d.origin = frame.TopLeft();
    d.position = point;
    d.entered = true;
    // Entering also undoes an earlier DragShowNolock(FALSE).
    d.shown = true;
    Place();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt)
{
    DragState& d = Drag();
    if (!d.window)
        return FALSE;
    // Recorded while hidden too, so the next show uses the latest point.
    d.position = pt;
    Place();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    DragState& d = Drag();
    if (!d.window)
        return FALSE;
    // Before DragEnter() this sets the flag without making the image visible.
    d.shown = bShow != FALSE;
    Place();
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    DragState& d = Drag();
    if (!d.window)
        return FALSE;
    d.entered = false;
    Place();
    return TRUE;
}

void CImageList::EndDrag()
{
    DragState& d = Drag();
    // Deleting null does nothing, so this may be called without a drag. The QPointer becomes null
    // by itself, after which DragMove() and the others return FALSE.
    delete d.window.data();
    d.list.reset();
    d.entered = false;
    d.shown = false;
}

// The list stays valid until EndDrag() or the next BeginDrag(), and the caller must not delete it.
// Without a drag the two output points are left as they were.
CImageList* CImageList::GetDragImage(POINT* lpPoint, POINT* lpPointHotSpot)
{
    DragState& d = Drag();
    if (!d.list)
        return nullptr;
    if (lpPoint)
        *lpPoint = d.position;
    if (lpPointHotSpot)
        *lpPointHotSpot = d.hotSpot;
    return d.list.get();
}

QWidget* CImageList::GetDragImageWindow() { return Drag().window.data(); }

CImageList* CreateItemDragImage(const QWidget* view, const QString& text, const CImageList* images,
                                const QVariant& image)
{
    // A missing list, an invalid variant or a bad index all lead to a picture with text alone.
    const QIcon icon = images && image.isValid() ? images->GetIcon(image.toInt()) : QIcon();
    const QSize iconSize = icon.isNull() ? QSize() : images->GetIconSize().ToQSize();
    const QFontMetrics fm(view->font());
    const int gap = icon.isNull() ? 0 : 4;
    // A 16 pixel icon and text 40 wide give 16 + 4 + 40 + 4 = 64, with the text starting at 20.
    const int width = std::max(1, iconSize.width() + gap + fm.horizontalAdvance(text) + 4);
    const int height = std::max({1, iconSize.height(), fm.height() + 2});
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(view->palette().color(QPalette::Base));
    {
        // The painter must be finished before the picture is copied into the list, hence the inner
        // scope.
        QPainter p(&picture);
        if (!icon.isNull())
            icon.paint(&p, QRect(QPoint(0, (height - iconSize.height()) / 2), iconSize));
        p.setFont(view->font());
        p.setPen(view->palette().color(QPalette::Text));
        const int textLeft = iconSize.width() + gap;
        p.drawText(QRect(textLeft, 0, width - textLeft, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    auto list = std::make_unique<CImageList>();
    // The list has exactly the picture's size, so Fit() stores it unscaled. On failure the
    // unique_ptr frees the list and the caller gets null.
    if (!list->Create(width, height, ILC_COLOR32, 1, 0) || list->Add(picture) < 0)
        return nullptr;
    return list.release();
}
