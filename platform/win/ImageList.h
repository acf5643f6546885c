#pragma once
// CImageList: equal-sized images (16x16 icons by default) with transparency from a mask colour,
// appended, replaced and removed by index. Views showing a list repaint when it changes.
// The image drag (BeginDrag … EndDrag) shows one image in a window of its own above every
// window, which takes no input, so WindowFromPoint finds the window under it.

#include "platform/win/Bitmap.h"
#include "platform/win/Resource.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class CDC;
class CWnd;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CImageList {
public:
    CImageList() = default;
    ~CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    CImageList* GetSafeHandle() { return m_created ? this : nullptr; }

    // Cuts the bitmap into images of the list's width; pixels of crMask become transparent
    // (with ILC_MASK). Returns the index of the first image added, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    int Add(const QImage& image, COLORREF crMask = CLR_NONE);
    int Add(const QIcon& icon);
    BOOL Replace(int nImage, HICON hIcon);
    BOOL Replace(int nImage, CBitmap* pbmImage, COLORREF crMask = CLR_NONE);
    BOOL Replace(int nImage, const QImage& image);
    // -1 removes every image.
    BOOL Remove(int nImage);
    int GetImageCount() const { return int(m_images.size()); }
    CSize GetIconSize() const { return CSize(m_cx, m_cy); }
    // A new icon (DestroyIcon) of one image; null for a bad index.
    HICON ExtractIcon(int nImage) const;
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_bkColor; }

    // The image (ARGB32, the list's size); null for a bad index.
    QImage GetImage(int nImage) const;
    QIcon GetIcon(int nImage) const;
    // A view that draws from this list and is repainted when it changes.
    void AttachView(QWidget* view);

    // ---- the image drag (one at a time, interface thread) ----
    // Takes a copy of image nImage for the drag; ptHotSpot is the point of the image that
    // follows the positions given later.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    // Shows the image at point, relative to the upper-left corner of pWndLock's window
    // rectangle (null or the desktop window: screen coordinates). FALSE without BeginDrag.
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    // Moves the image (coordinates as for DragEnter).
    static BOOL DragMove(CPoint pt);
    static BOOL DragShowNolock(BOOL bShow);
    // Hides the image; the drag goes on until EndDrag.
    static BOOL DragLeave(CWnd* pWndLock);
    static void EndDrag();
    // The drag's image list (owned by the layer), position and hot spot; null when no drag.
    static CImageList* GetDragImage(POINT* lpPoint, POINT* lpPointHotSpot);
    // The window showing the drag image (for tests and diagnostics); null when no drag.
    static QWidget* GetDragImageWindow();

private:
    QImage Fit(const QImage& image, COLORREF crMask) const;
    void Changed();

    bool m_created = false;
    int m_cx = 16;
    int m_cy = 16;
    UINT m_flags = ILC_COLOR32 | ILC_MASK;
    COLORREF m_bkColor = CLR_NONE;
    std::vector<QImage> m_images;
    std::vector<QPointer<QWidget>> m_views;
};

// A drag image of an item of a view (a tree or list): its icon (image `image` of `images`, when
// both are given) and its text in the view's font and colours, as CreateDragImage makes them.
// The caller owns the list.
CImageList* CreateItemDragImage(const QWidget* view, const QString& text, const CImageList* images,
                                const QVariant& image);
