#pragma once
// CDC: a GDI device context over a QPainter. It draws on a CBitmap selected into a memory DC,
// on an image, or on a widget during its paint (CPaintDC). Coordinates are device pixels;
// rectangles exclude their right and bottom edges; colours are COLORREF (0x00BBGGRR).

#include "platform/win/Bitmap.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CDC;
class QWidget;
using HDC = CDC*;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_INTERNAL = 0x1000;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_MODIFYSTRING = 0x10000;
constexpr UINT DT_RTLREADING = 0x20000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_HIDEPREFIX = 0x100000;

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Mixing of pens (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Stretch modes (the polygon fill modes are in Rgn.h).
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// GetDeviceCaps indices.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;  // this, while the context can draw

    static CDC* FromHandle(HDC dc) { return dc; }
    HDC GetSafeHdc() const { return m_hDC; }

    // A memory DC holding a 1x1 placeholder bitmap until a CBitmap is selected.
    BOOL CreateCompatibleDC(CDC* reference);
    // Draws straight onto an image owned by the caller, which must outlive the context.
    BOOL AttachImage(QImage* image);
    BOOL DeleteDC();
    // The pixels drawn on, or null when the context draws on a widget.
    const QImage* GetTargetImage() const;

    // ---- objects
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // Memory DCs only; null when the bitmap is being drawn by another context.
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return CPen::FromHandle(m_state.pen); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle(m_state.brush); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(m_state.font); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(m_state.bitmap); }

    // ---- attributes
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetPolyFillMode(int mode);
    int SetStretchBltMode(int mode);
    int SetROP2(int mode);
    int GetDeviceCaps(int index) const;

    int SaveDC();
    // savedDC > 0 restores that state (and drops later ones); < 0 counts back from the latest.
    BOOL RestoreDC(int savedDC);

    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(const POINT& p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(const POINT& p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { return m_state.windowOrg; }

    // Clipping; the results are NULLREGION, SIMPLEREGION, COMPLEXREGION or RGN_ERROR.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT& rect) { return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const RECT& rect) { return ExcludeClipRect(rect.left, rect.top, rect.right, rect.bottom); }
    // The region is in device coordinates and copied; null removes the clipping.
    int SelectClipRgn(const CRgn* region);
    int GetClipBox(RECT* rect) const;
    BOOL PtVisible(int x, int y) const;

    // ---- shapes
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(const POINT& p) { return MoveTo(p.x, p.y); }
    // Like GDI, the end point itself is not drawn.
    BOOL LineTo(int x, int y);
    BOOL LineTo(const POINT& p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    BOOL Rectangle(const RECT* rect) { return rect && Rectangle(*rect); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT& rect) { return Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    BOOL Ellipse(const RECT* rect) { return rect && Ellipse(*rect); }
    BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL RoundRect(const RECT& rect, const POINT& ellipse)
    {
        return RoundRect(rect.left, rect.top, rect.right, rect.bottom, ellipse.x, ellipse.y);
    }

    // ---- fills. FillSolidRect also makes the colour the background colour, as MFC does.
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillSolidRect(const RECT* rect, COLORREF color) { if (rect) FillSolidRect(*rect, color); }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) { FillSolidRect(CRect(x, y, x + cx, y + cy), color); }
    void FillRect(const RECT& rect, CBrush* brush);
    void FillRect(const RECT* rect, CBrush* brush) { if (rect) FillRect(*rect, brush); }
    void FillRect(const RECT& rect, HBRUSH brush);
    void FrameRect(const RECT& rect, CBrush* brush);
    void FrameRect(const RECT* rect, CBrush* brush) { if (rect) FrameRect(*rect, brush); }
    void InvertRect(const RECT& rect);
    void DrawFocusRect(const RECT& rect);
    void DrawFocusRect(const RECT* rect) { if (rect) DrawFocusRect(*rect); }
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) { if (rect) Draw3dRect(*rect, topLeft, bottomRight); }
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL FillRgn(const CRgn* region, CBrush* brush);

    // ---- pixels and blits. A widget context cannot be a source.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(const POINT& p) const { return GetPixel(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(const POINT& p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    // Nearest-pixel scaling, smooth in HALFTONE mode; negative sizes mirror.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);
    // Copies the source, skipping its pixels of the key colour.
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, UINT transparent);
    // Draws an image with its alpha channel at its own size or into the given size.
    BOOL DrawImage(int x, int y, const QImage& image, int cx = 0, int cy = 0);
    BOOL DrawIcon(int x, int y, const QIcon& icon, int cx = 32, int cy = 32);
    BOOL DrawIcon(const POINT& p, const QIcon& icon) { return DrawIcon(p.x, p.y, icon); }
    BOOL DrawIcon(int x, int y, const QImage& image) { return DrawImage(x, y, image); }

    // ---- text
    // Returns the text's height; with DT_SINGLELINE and DT_VCENTER or DT_BOTTOM the offset from
    // the rectangle's top to the bottom of the text. DT_CALCRECT fits the rectangle instead.
    int DrawText(const QString& text, RECT* rect, UINT format);
    int DrawText(const QString& text, RECT& rect, UINT format) { return DrawText(text, &rect, format); }
    int DrawText(const QString& text, int count, RECT* rect, UINT format);
    BOOL TextOut(int x, int y, const QString& text);
    BOOL TextOut(int x, int y, const QString& text, int count) { return TextOut(x, y, count < 0 ? text : text.left(count)); }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const QString& text);
    CSize GetTextExtent(const QString& text) const;
    CSize GetTextExtent(const QString& text, int count) const { return GetTextExtent(count < 0 ? text : text.left(count)); }
    CSize GetOutputTextExtent(const QString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    // The painter drawing this context, for layer code that needs Qt directly; null when the
    // context cannot draw.
    QPainter* GetPainter() const;

protected:
    // Begins drawing on a widget inside its paint event; outside it on the window's outside
    // layer when asked and the widget is a window's, else on a scratch image of its size.
    void BeginOnWidget(QWidget* widget, bool outsideLayer = false);
    // Rectangle of the device in device pixels.
    QRect DeviceRect() const;

private:
    struct State {
        HPEN pen = nullptr;
        HBRUSH brush = nullptr;
        HFONT font = nullptr;
        HBITMAP bitmap = nullptr;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int polyFillMode = ALTERNATE;
        int stretchMode = BLACKONWHITE;
        int rop2 = R2_COPYPEN;
        CPoint viewportOrg;
        CPoint windowOrg;
        CPoint position;
        bool hasClip = false;
        QRegion clip;  // device coordinates
    };

    void InitState();
    static void Retain(const State& state);
    static void Release(const State& state);
    void ReplaceHandle(HGDIOBJ& slot, HGDIOBJ object);
    void BeginPainter(QPaintDevice* device);
    void EndPainter();
    void TakeWindowPixels();
    BOOL BindBitmap(HBITMAP bitmap);
    void ApplyGeometry();
    CPoint ToDevice(int x, int y) const;
    QPainter* ShapePainter(bool withPen, bool withBrush) const;
    QPainter* PlainPainter(QPainter::CompositionMode mode) const;
    const QImage* SourceImage() const;
    QImage SourcePiece(int xSrc, int ySrc, int width, int height) const;
    BOOL Blit(const QRect& target, const QImage& piece, DWORD rop);
    void RepairAlpha(const QRect& logical);
    QFont CurrentFont() const;
    void DrawTextLine(int x, int y, int width, const QString& line, const QFontMetrics& metrics);

    enum class Kind { None, Memory, Image, Widget, Scratch, Layer };
    Kind m_kind = Kind::None;
    QImage* m_image = nullptr;     // target of Image, Scratch and Layer contexts
    QImage m_scratch;
    QImage m_layerBefore;          // the window's own painting under a Layer context
    QPointer<QWidget> m_layerWidget;  // the window of a Layer context, which may go first
    QWidget* m_widget = nullptr;
    std::unique_ptr<QPainter> m_painter;
    State m_state;
    std::vector<State> m_saved;
};

// The widget of a window: any class with GetQWidget() (CWnd and its subclasses).
template <class Window>
using WindowWidgetOf = decltype(std::declval<Window*>()->GetQWidget());

// A context on a widget for its paint event. Outside one it draws on a scratch image.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(QWidget* widget);
    template <class Window, class = WindowWidgetOf<Window>>
    explicit CPaintDC(Window* wnd) : CPaintDC(wnd ? static_cast<QWidget*>(wnd->GetQWidget()) : nullptr) {}
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;
};

// A context on a widget's client area. Inside the widget's paint event (while no other context
// paints it) it draws on the widget. Outside it, on a window's widget, it draws on the window's
// outside layer. It starts from what the window shows (its own painting, children left out,
// with the layer over it), taken when the context first draws or reads; what it changes
// against the window's own painting is shown over that painting from the repaint its release
// asks for, until the program invalidates that part of the window (Invalidate, InvalidateRect,
// InvalidateRgn, RedrawWindow) or the window changes size, as drawing outside WM_PAINT does on
// the system's screen. So XOR outlines and inversions act on the window's real colours and
// drawing one twice erases it. A context that only measures costs nothing. Other widgets get
// a scratch image (for measuring and as the reference of compatible bitmaps) not shown.
class CClientDC : public CDC {
public:
    explicit CClientDC(QWidget* widget);
    template <class Window, class = WindowWidgetOf<Window>>
    explicit CClientDC(Window* wnd) : CClientDC(wnd ? static_cast<QWidget*>(wnd->GetQWidget()) : nullptr) {}
    ~CClientDC() override;
};

class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(QWidget* widget) : CClientDC(widget) {}
    template <class Window, class = WindowWidgetOf<Window>>
    explicit CWindowDC(Window* wnd) : CClientDC(wnd) {}
};

// Forgets what client DCs drew outside a paint on the widget, in rect (client coordinates) or
// everywhere; the window's next paint shows only its own drawing there.
void ClearOutsideDrawing(QWidget* widget, const QRect* rect = nullptr);

// Free functions over handles, for code that passes an HDC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
