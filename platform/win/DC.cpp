/*
 * Emulates GDI device contexts on top of QPainter. A context is bound to a selected bitmap, a
 * caller's QImage, a widget inside its paint event, a copy of a window's pixels or a throwaway
 * scratch image, and m_state holds its selected objects, colours, origins and clip. Drawing calls
 * fetch the one shared painter through PlainPainter or ShapePainter, which reset its mode, pen and
 * brush, while ApplyGeometry carries origin and clip over to it. What is drawn on a window outside
 * its paint event is compared with the window's own painting when the context is released, kept as
 * a widget property and laid over later paints. DeleteDC ends any binding, and the binding calls
 * run it first.
 */
#include "platform/win/DC.h"

#include "platform/win/Wnd.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace {

// Marks a widget while a context paints it.
constexpr char kPaintingProperty[] = "orvaGdiPainting";
// What client DCs drew on a window outside its paint (a QImage of the widget's size).
constexpr char kOutsideLayerProperty[] = "orvaOutsideLayer";

// The widget's outside layer; null when it has none or no longer matches its size.
QImage OutsideLayer(const QWidget* widget)
{
    QImage layer = widget->property(kOutsideLayerProperty).value<QImage>();
    // A layer of another size is only ignored here; PaintOutsideDrawing is what drops it from the
    // widget.
    return layer.size() == widget->size() ? layer : QImage();
}

// While the window's own painting is taken as the base of an outside layer.
bool g_renderingBase = false;

// The window as its own painting draws it (children and the outside layer left out); black
// where it draws nothing.
QImage RenderOwnPainting(QWidget* widget)
{
    // A QImage of zero width or height is null and cannot be painted on, hence at least one pixel
    // each way.
    QImage base(widget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    base.fill(Qt::black);
    // render() sends the widget a paint event. The flag keeps PaintOutsideDrawing from adding the
    // stored layer to it, which would make old outside drawing look like the window's own.
    g_renderingBase = true;
    // DrawWindowBackground is passed without DrawChildren, and that is what leaves the child
    // widgets out.
    widget->render(&base, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    g_renderingBase = false;
    return base;
}

// Keeps what a context changed against the window's own painting as the window's outside
// layer and asks for the repaint that shows it.
void StoreOutsideLayer(QWidget* widget, const QImage& base, const QImage& drawn)
{
    // Both images must be 32 bits per pixel and of equal size, since the rows of both are walked
    // with the width of base.
    QImage layer(base.size(), QImage::Format_ARGB32_Premultiplied);
    bool any = false;
    for (int y = 0; y < base.height(); ++y) {
        const auto* b = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        const auto* d = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < base.width(); ++x) {
            // Only the colour bits count: 0xFF102030 and 0x00102030 are the same RGB32 pixel.
            const bool changed = (b[x] ^ d[x]) & 0xFFFFFF;
            // A pixel is either fully opaque or fully zero, so it is valid premultiplied data
            // without any multiplication. Drawing that brings a pixel back to the window's own
            // colour, such as a second XOR, takes it out of the layer.
            out[x] = changed ? (d[x] | 0xFF000000u) : 0u;
            any = any || changed;
        }
    }
    const QVariant before = widget->property(kOutsideLayerProperty);
    // Nothing drawn and nothing stored before: the repaint is spared.
    if (!any && !before.isValid())
        return;
    // Drawing the same thing again leaves the stored layer equal, so it causes no further repaint.
    if (before.isValid() && before.value<QImage>() == layer)
        return;
    // Setting an invalid QVariant removes a dynamic property, so later isValid() tests see no
    // layer.
    widget->setProperty(kOutsideLayerProperty, any ? QVariant::fromValue(layer) : QVariant());
    widget->update();
}

// Gives the GDI code for a region's shape, which the clip methods return to their callers.
int Complexity(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Takes the corners in either order, so callers may pass x + width with a negative width.
QRect Normalized(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    return r.ToQRect();
}

// Maps the raster operations that Blit supports to painter modes. For others it returns false and
// leaves *mode unset, so the result must be tested before the mode is used.
bool CompositionForRop(DWORD rop, QPainter::CompositionMode* mode)
{
    switch (rop) {
    case SRCCOPY: *mode = QPainter::CompositionMode_Source; return true;
    case SRCAND: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCPAINT: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCINVERT: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    case NOTSRCCOPY: *mode = QPainter::RasterOp_NotSource; return true;
    default: return false;
    }
}

// Removes '&' mnemonics: "&&" is a literal ampersand.
QString StripPrefixes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // For "Save && &Exit" the doubled sign skips ahead and appends one '&', while the single one
    // is dropped, giving "Save & Exit". A lone '&' at the end is dropped too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                ++i;
            else
                continue;
        }
        result += text[i];
    }
    return result;
}

// Tab stops lie every 8 characters, counted in characters and not in pixels. In "ab\tc" the tab
// stands at column 2, becomes 6 spaces and puts "c" at column 8. A line break starts the count
// again.
QString ExpandTabs(const QString& text)
{
    QString result;
    int column = 0;
    for (QChar c : text) {
        if (c == u'\t') {
            const int spaces = 8 - column % 8;
            result += QString(spaces, u' ');
            column += spaces;
        } else {
            result += c;
            column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
        }
    }
    return result;
}

// Drops the blanks at which a wrapped line broke, so that they do not count in its width when
// DrawText centres or right-aligns it.
QString TrimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Lines of a paragraph wrapped at word boundaries (and between ideographs) to width.
QStringList WrapParagraph(const QString& paragraph, const QFont& font, int width)
{
    QStringList lines;
    // An empty paragraph still yields one empty line, which keeps blank lines in the text at full
    // height.
    if (paragraph.isEmpty()) {
        lines << QString();
        return lines;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The box may have zero or negative width; the layout is given at least one pixel.
        line.setLineWidth(std::max(width, 1));
        lines << TrimRight(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// Bresenham's pixels from `from` up to, but not including, `to`.
QPolygon LinePixels(CPoint from, CPoint to)
{
    // From (0,0) to (3,1): dx is 3, dy is -1 and error starts at 2. The steps give (0,0), (1,0)
    // and (2,1), then reach (3,1) and stop without adding it. Equal end points give an empty list.
    QPolygon pixels;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    int x = from.x;
    int y = from.y;
    while (x != to.x || y != to.y) {
        pixels << QPoint(x, y);
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
    return pixels;
}

// A rectangle given by a corner and signed extents; a negative extent runs back from the
// corner pixel itself, as in a mirroring StretchBlt.
QRect ExtentRect(int x, int y, int width, int height)
{
    // With x = 10 and width = -4 the left edge is 7 and the rectangle covers pixels 7 to 10, so
    // the corner pixel stays inside.
    const int left = width < 0 ? x + width + 1 : x;
    const int top = height < 0 ? y + height + 1 : y;
    return QRect(left, top, std::abs(width), std::abs(height));
}

}  // namespace

// ---- life ------------------------------------------------------------------------------------

CDC::CDC()
{
    InitState();
}

CDC::~CDC()
{
    DeleteDC();
}

// Overwrites m_state without releasing what it held, so a state that holds objects must go through
// Release first, as DeleteDC does.
void CDC::InitState()
{
    m_state = State();
    m_state.pen = static_cast<HPEN>(::GetStockObject(BLACK_PEN));
    m_state.brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    m_state.font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    m_state.bitmap = static_cast<HBITMAP>(::GetStockObject(DEFAULT_BITMAP));
    Retain(m_state);
}

// The current state and each saved one own one selection hold on each of their four objects. The
// holds keep an object that its owner deletes alive until it is no longer selected.
void CDC::Retain(const State& state)
{
    GdiAddSelection(state.pen);
    GdiAddSelection(state.brush);
    GdiAddSelection(state.font);
    GdiAddSelection(state.bitmap);
}

void CDC::Release(const State& state)
{
    GdiReleaseSelection(state.pen);
    GdiReleaseSelection(state.brush);
    GdiReleaseSelection(state.font);
    GdiReleaseSelection(state.bitmap);
}

// The context has no painter until BindBitmap gives it a bitmap that can be drawn on; before that,
// drawing calls find no painter and do nothing. The reference is not needed, as the surfaces here
// share one 32-bit layout.
BOOL CDC::CreateCompatibleDC(CDC* /*reference*/)
{
    DeleteDC();
    m_kind = Kind::Memory;
    // The context object is its own handle, and a non-null m_hDC marks it as live.
    m_hDC = this;
    return TRUE;
}

// The image is borrowed, not copied: it must outlive the context or the next DeleteDC. A null
// image is refused before the old binding is given up.
BOOL CDC::AttachImage(QImage* image)
{
    if (!image || image->isNull())
        return FALSE;
    DeleteDC();
    m_kind = Kind::Image;
    m_image = image;
    m_hDC = this;
    BeginPainter(image);
    return TRUE;
}

void CDC::BeginOnWidget(QWidget* widget, bool outsideLayer)
{
    DeleteDC();
    m_widget = widget;
    m_hDC = this;
    // A widget takes one painter at a time, and only inside its paint event.
    const bool inPaint = widget && widget->testAttribute(Qt::WA_WState_InPaintEvent);
    // A second context opened on the widget during the same paint finds the mark set and ends up
    // on a scratch image, because Qt allows one active painter per device.
    if (inPaint && !widget->property(kPaintingProperty).toBool()) {
        m_kind = Kind::Widget;
        BeginPainter(widget);
        if (GetPainter()) {
            // The mark is set only once the painter has really begun, and DeleteDC removes it
            // under the same condition.
            widget->setProperty(kPaintingProperty, true);
            return;
        }
    }
    // Layers are kept only for widgets that carry CWndWidgetLink, whose PaintOutsideDrawing shows
    // them. A null widget fails the cast and gets a one-pixel scratch image.
    if (outsideLayer && !inPaint && dynamic_cast<CWndWidgetLink*>(widget)) {
        // The window's pixels are taken only when the context first draws or reads.
        m_kind = Kind::Layer;
        m_layerWidget = widget;
        // m_scratch is still empty here; TakeWindowPixels fills it on first use.
        m_image = &m_scratch;
        return;
    }
    // Drawing here works and can be read back, but it is thrown away on release. The widget's size
    // is kept so that clips and extents come out as they would on the widget.
    m_kind = Kind::Scratch;
    const QSize size = widget ? widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    m_scratch = QImage(size, QImage::Format_RGB32);
    m_scratch.fill(Qt::black);
    m_image = &m_scratch;
    BeginPainter(m_image);
}

// Also serves to reset the object before a new binding. The order matters: the painter ends first,
// then the layer is stored, then bitmaps and holds are given up.
BOOL CDC::DeleteDC()
{
    const bool had = m_hDC != nullptr;
    // Must be found out before EndPainter, after which GetPainter has nothing to return.
    const bool paintedWidget = m_kind == Kind::Widget && GetPainter();
    EndPainter();
    if (paintedWidget && m_widget)
        m_widget->setProperty(kPaintingProperty, QVariant());
    // m_layerBefore is null when the context never took the window's pixels; then nothing was
    // drawn and the stored layer stays as it is.
    if (m_kind == Kind::Layer && m_layerWidget && !m_layerBefore.isNull())
        StoreOutsideLayer(m_layerWidget, m_layerBefore, m_scratch);
    m_layerBefore = QImage();
    m_layerWidget.clear();
    // The bitmap's claim is cleared before Release, which may free a bitmap whose deletion was
    // waiting for it.
    if (m_state.bitmap && m_state.bitmap->drawingDC == this)
        m_state.bitmap->drawingDC = nullptr;
    for (const State& saved : m_saved)
        Release(saved);
    m_saved.clear();
    Release(m_state);
    // Takes fresh holds on the stock objects, so the object can be bound again after this call.
    InitState();
    m_kind = Kind::None;
    m_image = nullptr;
    m_scratch = QImage();
    m_widget = nullptr;
    m_hDC = nullptr;
    return had ? TRUE : FALSE;
}

// If the device refuses the painter, m_painter stays null and drawing calls fail through
// GetPainter.
void CDC::BeginPainter(QPaintDevice* device)
{
    EndPainter();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device))
        return;
    // The painter must be in place before ApplyGeometry: that calls GetPainter, which for a Layer
    // context without a painter would start taking the window's pixels again.
    m_painter = std::move(painter);
    ApplyGeometry();
}

void CDC::EndPainter()
{
    // Ending the painter completes the drawing and lets go of the device, so the image can be
    // read, replaced or freed afterwards.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

// The image behind the context, for reading pixels. A context painting straight on a widget has
// none, so GetPixel and blits from it fail and RepairAlpha does nothing.
const QImage* CDC::GetTargetImage() const
{
    switch (m_kind) {
    case Kind::Memory:
        return m_state.bitmap ? &m_state.bitmap->image : nullptr;
    case Kind::Image:
    case Kind::Scratch:
        return m_image;
    case Kind::Layer:
        // A read may come before any drawing, so it too has to fetch the window's pixels first.
        if (!m_painter)
            const_cast<CDC*>(this)->TakeWindowPixels();
        return m_image;
    default:
        return nullptr;
    }
}

QRect CDC::DeviceRect() const
{
    // Answers from the window's size instead of asking GetTargetImage, which would render the
    // window. GetDeviceCaps, GetClipBox and PtVisible therefore do not cost a rendering.
    if (m_kind == Kind::Layer)
        return m_layerWidget ? QRect(QPoint(), m_layerWidget->size().expandedTo(QSize(1, 1))) : QRect(0, 0, 1, 1);
    if (const QImage* image = GetTargetImage())
        return image->rect();
    if (m_widget)
        return m_widget->rect();
    return QRect();
}

QPainter* CDC::GetPainter() const
{
    // The method is const for its callers, yet the first call on a Layer context renders the
    // window and creates the painter.
    if (m_kind == Kind::Layer && !m_painter)
        const_cast<CDC*>(this)->TakeWindowPixels();
    return m_painter && m_painter->isActive() ? m_painter.get() : nullptr;
}

// A Layer context starts from what the window shows: its own painting with the outside layer
// over it. What it changes against the own painting becomes the new layer at release.
void CDC::TakeWindowPixels()
{
    // The window is gone: a single black pixel stands in for it, the size DeviceRect reports too.
    // m_layerBefore stays null, so DeleteDC stores nothing.
    if (!m_layerWidget) {
        m_scratch = QImage(1, 1, QImage::Format_RGB32);
        m_scratch.fill(Qt::black);
    } else {
        m_layerBefore = RenderOwnPainting(m_layerWidget);
        // The copy is what gets drawn on; m_layerBefore has to stay untouched for the comparison
        // at release.
        m_scratch = m_layerBefore.copy();
        const QImage layer = OutsideLayer(m_layerWidget);
        if (!layer.isNull()) {
            // This painter must end with the block, before BeginPainter opens another one on the
            // same image.
            QPainter over(&m_scratch);
            over.drawImage(0, 0, layer);
        }
    }
    BeginPainter(&m_scratch);
}

// ---- objects ---------------------------------------------------------------------------------

void CDC::ReplaceHandle(HGDIOBJ& slot, HGDIOBJ object)
{
    // The new object is held before the old one is let go. If both are the same object, the other
    // order could free it in between.
    GdiAddSelection(object);
    GdiReleaseSelection(slot);
    slot = object;
}

// Returns the object selected before. Null means a failure, or a swap that worked but freed the
// previous object.
HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    if (!object || !m_hDC)
        return nullptr;
    // An object its owner deleted while selected is freed by this swap: it cannot be handed back.
    const auto freedBySwap = [object](HGDIOBJ old) {
        // A count of 1 means that the slot about to change has the last hold. If a saved state
        // holds the object as well, the count is higher and the object survives the swap.
        return old && old != object && !old->stock && old->deletePending && old->selectCount == 1;
    };
    HGDIOBJ previous = nullptr;
    bool previousFreed = false;
    // Pens, brushes and fonts only change the slot of their kind.
    const auto selectInto = [&](auto& slot) {
        previous = slot;
        // Asked before the swap, since afterwards the object may be gone and must not be looked
        // at.
        previousFreed = freedBySwap(previous);
        // The slot has a derived pointer type and cannot bind to HGDIOBJ&, so the swap runs on a
        // copy that is cast back.
        HGDIOBJ handle = slot;
        ReplaceHandle(handle, object);
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(handle);
    };
    switch (object->objectType) {
    case OBJ_PEN: selectInto(m_state.pen); break;
    case OBJ_BRUSH: selectInto(m_state.brush); break;
    case OBJ_FONT: selectInto(m_state.font); break;
    case OBJ_BITMAP:
        previous = m_state.bitmap;
        previousFreed = freedBySwap(previous);
        // Bitmaps can fail to be selected, for example into a context that is not a memory
        // context; the current one then stays.
        if (!BindBitmap(static_cast<HBITMAP>(object)))
            return nullptr;
        break;
    default:
        return nullptr;
    }
    return previousFreed ? nullptr : previous;
}

// Moves a memory context to another bitmap together with its painter. On failure nothing has
// changed, because the checks come before the first step that alters state.
BOOL CDC::BindBitmap(HBITMAP bitmap)
{
    if (m_kind != Kind::Memory || !bitmap)
        return FALSE;
    if (bitmap == m_state.bitmap)
        return TRUE;
    if (bitmap->drawingDC && bitmap->drawingDC != this)
        return FALSE;  // a bitmap is selected into one context at a time
    // The painter must let go of the old image before the swap below, which may free that bitmap.
    EndPainter();
    if (m_state.bitmap && m_state.bitmap->drawingDC == this)
        m_state.bitmap->drawingDC = nullptr;
    HGDIOBJ slot = m_state.bitmap;
    ReplaceHandle(slot, bitmap);
    m_state.bitmap = bitmap;
    // The shared placeholder is never drawn on.
    if (!bitmap->stock && !bitmap->image.isNull()) {
        bitmap->drawingDC = this;
        BeginPainter(&bitmap->image);
    }
    return TRUE;
}

// The typed overloads take the handle out of the wrapper and wrap the previous object in turn; a
// null argument selects nothing.
CPen* CDC::SelectObject(CPen* pen)
{
    return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* font)
{
    return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject))) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return object ? CGdiObject::FromHandle(SelectObject(object->m_hObject)) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

// ---- attributes ------------------------------------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF color)
{
    // The top byte is dropped, so the stored colour holds only its three components. The previous
    // colour is returned for the caller to put back.
    return std::exchange(m_state.textColor, color & 0x00FFFFFF);
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    return std::exchange(m_state.bkColor, color & 0x00FFFFFF);
}

int CDC::SetBkMode(int mode)
{
    // An unknown mode returns 0 and leaves the current one in force; the other mode setters below
    // do the same.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_state.bkMode, mode);
}

UINT CDC::SetTextAlign(UINT flags)
{
    return std::exchange(m_state.textAlign, flags);
}

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_state.polyFillMode, mode);
}

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_state.stretchMode, mode);
}

int CDC::SetROP2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_state.rop2, mode);
}

// The resolution is the size of the drawing surface, not of a screen. Text resolution is fixed at
// 96 dpi, and an index not listed gives 0.
int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES: return DeviceRect().width();
    case VERTRES: return DeviceRect().height();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

// Returns the level for RestoreDC, counted from 1; 0 means that the context is not bound.
int CDC::SaveDC()
{
    if (!m_hDC)
        return 0;
    m_saved.push_back(m_state);
    // The saved copy needs holds of its own, or an object replaced later could be freed while the
    // saved state still names it.
    Retain(m_state);
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    const int count = int(m_saved.size());
    // A negative number counts back from the newest level: with 3 saved, -1 gives level 3 and -3
    // gives level 1. Zero or a level out of range fails without any change.
    const int target = savedDC < 0 ? count + savedDC + 1 : savedDC;
    if (target < 1 || target > count)
        return FALSE;
    // Levels above the target are discarded for good, so their holds are released here.
    while (int(m_saved.size()) > target) {
        Release(m_saved.back());
        m_saved.pop_back();
    }
    // The target is popped without Release because its holds move on to the current state.
    State restored = m_saved.back();
    m_saved.pop_back();
    // Pens, brushes and fonts: the saved state's holds pass to the current state. The bitmap
    // is rebound first and the saved hold dropped after, so neither is freed while in use.
    const HBITMAP savedBitmap = restored.bitmap;
    // The current bitmap stays in place for now, with its own hold and painter, so BindBitmap can
    // do the change properly.
    restored.bitmap = m_state.bitmap;
    GdiReleaseSelection(m_state.pen);
    GdiReleaseSelection(m_state.brush);
    GdiReleaseSelection(m_state.font);
    m_state = restored;
    // Binding can fail if another context has taken the bitmap since the save; then the present
    // one stays selected.
    if (m_kind == Kind::Memory && savedBitmap != m_state.bitmap)
        BindBitmap(savedBitmap);
    GdiReleaseSelection(savedBitmap);
    // BindBitmap sets up geometry only when it opens a new painter, so the restored origin and
    // clip are applied here for the remaining cases.
    ApplyGeometry();
    return TRUE;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint previous = m_state.viewportOrg;
    m_state.viewportOrg = CPoint(x, y);
    ApplyGeometry();
    return previous;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    return SetViewportOrg(m_state.viewportOrg.x + dx, m_state.viewportOrg.y + dy);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint previous = m_state.windowOrg;
    m_state.windowOrg = CPoint(x, y);
    ApplyGeometry();
    return previous;
}

// The mapping is a pure shift without scaling. With window origin (10,0) and viewport origin
// (5,5), logical (12,3) becomes device (7,8).
CPoint CDC::ToDevice(int x, int y) const
{
    return CPoint(x - m_state.windowOrg.x + m_state.viewportOrg.x, y - m_state.windowOrg.y + m_state.viewportOrg.y);
}

// Brings the painter in line with the origin and clip in m_state, and must follow each change to
// them. On a Layer context without a painter, GetPainter takes the window's pixels at this point.
void CDC::ApplyGeometry()
{
    QPainter* painter = GetPainter();
    if (!painter)
        return;
    // The stored clip is in device coordinates, and setClipRegion reads its region through the
    // current transform. The shift must therefore be gone while the clip is set and come back
    // after it.
    painter->resetTransform();
    if (m_state.hasClip)
        painter->setClipRegion(m_state.clip);
    else
        painter->setClipping(false);
    const CPoint offset = ToDevice(0, 0);
    painter->setTransform(QTransform::fromTranslate(offset.x, offset.y));
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    // The corners are mapped with the origin in force now; later changes of origin do not move the
    // clip.
    const CPoint a = ToDevice(left, top);
    const CPoint b = ToDevice(right, bottom);
    const QRegion rect(Normalized(a.x, a.y, b.x, b.y));
    // The first clip is cut to the surface, and later ones can only narrow what is there.
    m_state.clip = m_state.hasClip ? m_state.clip.intersected(rect) : rect.intersected(DeviceRect());
    m_state.hasClip = true;
    ApplyGeometry();
    return Complexity(m_state.clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    const CPoint a = ToDevice(left, top);
    const CPoint b = ToDevice(right, bottom);
    // Without a clip the whole surface is visible, so that is what the rectangle is taken from.
    const QRegion base = m_state.hasClip ? m_state.clip : QRegion(DeviceRect());
    m_state.clip = base.subtracted(QRegion(Normalized(a.x, a.y, b.x, b.y)));
    m_state.hasClip = true;
    ApplyGeometry();
    return Complexity(m_state.clip);
}

int CDC::SelectClipRgn(const CRgn* region)
{
    // A null region removes the clip altogether, whereas an empty region hides everything.
    if (!region) {
        m_state.hasClip = false;
        m_state.clip = QRegion();
        ApplyGeometry();
        return SIMPLEREGION;
    }
    // The region is taken as device coordinates and replaces the old clip; it is neither shifted
    // by the origin nor cut to the surface.
    m_state.clip = region->GetRegion();
    m_state.hasClip = true;
    ApplyGeometry();
    return Complexity(m_state.clip);
}

int CDC::GetClipBox(RECT* rect) const
{
    const QRegion visible = m_state.hasClip ? m_state.clip : QRegion(DeviceRect());
    if (rect) {
        CRect box = visible.isEmpty() ? CRect() : CRect(visible.boundingRect());
        // The clip is kept in device coordinates, so the box is shifted back to logical ones. An
        // empty clip gives an empty rectangle and is not shifted.
        if (!visible.isEmpty()) {
            const CPoint origin = ToDevice(0, 0);
            box.OffsetRect(-origin.x, -origin.y);
        }
        *rect = box;
    }
    return Complexity(visible);
}

BOOL CDC::PtVisible(int x, int y) const
{
    const CPoint p = ToDevice(x, y);
    const QPoint q(p.x, p.y);
    // A clip set by SelectClipRgn may reach past the surface, so the surface is tested separately.
    // GetPixel relies on this to stay inside the image.
    if (!DeviceRect().contains(q))
        return FALSE;
    return (!m_state.hasClip || m_state.clip.contains(q)) ? TRUE : FALSE;
}

// ---- painters --------------------------------------------------------------------------------

QPainter* CDC::PlainPainter(QPainter::CompositionMode mode) const
{
    QPainter* painter = GetPainter();
    if (!painter)
        return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setCompositionMode(mode);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::NoBrush);
    return painter;
}

// Gives the painter the selected pen and brush, as far as asked for, and the mode for the current
// ROP2. Null means there is nothing to draw on.
QPainter* CDC::ShapePainter(bool withPen, bool withBrush) const
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    QPen pen = withPen ? QPenFromHandle(m_state.pen) : QPen(Qt::NoPen);
    QBrush brush = withBrush ? QBrushFromHandle(m_state.brush) : QBrush(Qt::NoBrush);
    switch (m_state.rop2) {
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_BLACK:
        if (pen.style() != Qt::NoPen) pen.setColor(Qt::black);
        break;
    case R2_WHITE:
        if (pen.style() != Qt::NoPen) pen.setColor(Qt::white);
        break;
    default: break;
    }
    // PlainPainter clears pen and brush, so they can only be set after it.
    QPainter* painter = PlainPainter(mode);
    if (!painter)
        return nullptr;
    // LineTo recognises thin pens by this zero width.
    if (pen.style() != Qt::NoPen && pen.width() <= 1)
        pen.setWidth(0);  // cosmetic: exactly one pixel
    painter->setPen(pen);
    painter->setBrush(brush);
    return painter;
}

// RGB32 pixels must keep an opaque alpha byte after raster operations.
void CDC::RepairAlpha(const QRect& logical)
{
    const QImage* target = GetTargetImage();
    if (!target)
        return;
    const CPoint origin = ToDevice(0, 0);
    // Moves the area to device coordinates and cuts it to the image, which keeps the row and
    // column loops within its memory.
    const QRect area = logical.translated(origin.x, origin.y).intersected(target->rect());
    auto* image = const_cast<QImage*>(target);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            row[x] |= 0xFF000000u;
    }
}

// ---- shapes ----------------------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_state.position, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y)
{
    const CPoint from = m_state.position;
    // The position moves on even if there is no painter and the call fails.
    m_state.position = CPoint(x, y);
    QPainter* painter = ShapePainter(true, false);
    if (!painter)
        return FALSE;
    // The end point is not part of a line, so a line of no length draws nothing.
    if (from == CPoint(x, y))
        return TRUE;
    const QPen pen = painter->pen();
    if (pen.style() == Qt::SolidLine && pen.width() == 0) {
        // Pixel by pixel, so the end point is left out whatever the direction, as GDI does.
        painter->drawPoints(LinePixels(from, CPoint(x, y)));
    } else if (pen.style() != Qt::NoPen) {
        painter->drawLine(from.ToQPoint(), QPoint(x, y));
    }
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    // LineTo moves the current position, which a polyline must leave as it was. With a thin solid
    // pen each segment leaves out its end, the next one starts there, and the last point stays
    // undrawn.
    const CPoint saved = m_state.position;
    MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        LineTo(points[i]);
    m_state.position = saved;
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    QPainter* painter = ShapePainter(true, true);
    if (!painter)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    // The painter closes the figure itself. The fill mode matters only where the outline crosses
    // itself or overlaps.
    painter->drawPolygon(polygon, m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    const QRect r = Normalized(left, top, right, bottom);
    // With less than two pixels either way there is no room for an outline, and the call fails.
    if (r.width() < 2 || r.height() < 2)
        return FALSE;
    QPainter* painter = ShapePainter(true, true);
    if (!painter)
        return FALSE;
    // Outline on left..right-1 and top..bottom-1; without a pen only the inside is filled.
    const QRect shape(r.left(), r.top(), r.width() - 1, r.height() - 1);
    // For Rectangle(0, 0, 10, 5) the shape is 9 by 4. drawRect with a thin pen reaches one pixel
    // further and covers 0..9 and 0..4, while fillRect covers only 0..8 and 0..3.
    if (painter->pen().style() == Qt::NoPen)
        painter->fillRect(shape, painter->brush());
    else
        painter->drawRect(shape);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    const QRect r = Normalized(left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2)
        return FALSE;
    QPainter* painter = ShapePainter(true, true);
    if (!painter)
        return FALSE;
    // One less each way, as in Rectangle, because the outline adds a pixel on the right and at the
    // bottom.
    painter->drawEllipse(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const QRect r = Normalized(left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2)
        return FALSE;
    QPainter* painter = ShapePainter(true, true);
    if (!painter)
        return FALSE;
    // The caller gives the full width and height of the corner ellipse, the painter wants radii;
    // hence the halves.
    painter->drawRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1), ellipseWidth / 2.0,
                             ellipseHeight / 2.0);
    return TRUE;
}

// ---- fills -----------------------------------------------------------------------------------

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    // The background colour stays changed after the call, which later opaque text will show.
    SetBkColor(color);
    if (QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver))
        painter->fillRect(Normalized(rect.left, rect.top, rect.right, rect.bottom), ColorFromRef(color));
}

void CDC::FillRect(const RECT& rect, CBrush* brush)
{
    FillRect(rect, brush ? brush->GetHandle() : nullptr);
}

void CDC::FillRect(const RECT& rect, HBRUSH brush)
{
    const QBrush fill = QBrushFromHandle(brush);
    // A hollow brush leaves the area as it is.
    if (fill.style() == Qt::NoBrush)
        return;
    if (QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver))
        painter->fillRect(CRect(rect).ToQRect(), fill);
}

// The frame is one pixel thick and lies inside the rectangle, so it ends at right - 1 and bottom -
// 1. An empty rectangle draws nothing.
void CDC::FrameRect(const RECT& rect, CBrush* brush)
{
    const CRect r(rect);
    if (r.IsRectEmpty())
        return;
    FillRect(CRect(r.left, r.top, r.right, r.top + 1), brush);
    FillRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), brush);
    FillRect(CRect(r.left, r.top, r.left + 1, r.bottom), brush);
    FillRect(CRect(r.right - 1, r.top, r.right, r.bottom), brush);
}

void CDC::InvertRect(const RECT& rect)
{
    const QRect r = CRect(rect).ToQRect();
    if (QPainter* painter = PlainPainter(QPainter::RasterOp_NotDestination)) {
        // The mode looks only at the destination, so the colour given does not matter. A second
        // call on the same area brings the old pixels back.
        painter->fillRect(r, Qt::black);
        RepairAlpha(r);
    }
}

// Draws by XOR, so a second call with the same rectangle removes the frame.
void CDC::DrawFocusRect(const RECT& rect)
{
    const CRect r(rect);
    if (r.IsRectEmpty())
        return;
    QPainter* painter = PlainPainter(QPainter::RasterOp_SourceXorDestination);
    if (!painter)
        return;
    const QBrush dots(Qt::white, Qt::Dense4Pattern);
    // A fixed origin makes the dots fall on the same pixels in both calls; otherwise the second
    // would not cancel the first.
    painter->setBrushOrigin(0, 0);
    // The side edges leave out the first and last row, which the horizontal edges already cover.
    // XORing the corners twice would undo them.
    const QRect edges[] = {QRect(r.left, r.top, r.Width(), 1), QRect(r.left, r.bottom - 1, r.Width(), 1),
                           QRect(r.left, r.top + 1, 1, r.Height() - 2),
                           QRect(r.right - 1, r.top + 1, 1, r.Height() - 2)};
    for (const QRect& edge : edges)
        painter->fillRect(edge, dots);
    RepairAlpha(r.ToQRect());
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const CRect r(rect);
    Draw3dRect(r.left, r.top, r.Width(), r.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // Top and left stop one pixel short, leaving the top right and bottom left corners to the
    // other colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A negative extent runs back from the far edge: with x = 0 and cx = 10 it covers column 9.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::FillRgn(const CRgn* region, CBrush* brush)
{
    if (!region || !brush)
        return FALSE;
    const QBrush fill = QBrushFromHandle(brush->GetHandle());
    QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver);
    if (!painter)
        return FALSE;
    // A hollow brush fills nothing but still counts as success.
    if (fill.style() != Qt::NoBrush) {
        // The rectangles pass through the painter's shift, so the region is in logical coordinates
        // here, unlike in SelectClipRgn.
        for (const QRect& r : region->GetRegion())
            painter->fillRect(r, fill);
    }
    return TRUE;
}

// ---- pixels and blits ------------------------------------------------------------------------

COLORREF CDC::GetPixel(int x, int y) const
{
    const QImage* image = GetTargetImage();
    // CLR_INVALID is returned for points outside the surface or the clip, and for contexts that
    // paint straight on a widget.
    if (!image || !PtVisible(x, y))
        return CLR_INVALID;
    const CPoint p = ToDevice(x, y);
    return RefFromColor(QColor::fromRgb(image->pixel(p.x, p.y)));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!PtVisible(x, y))
        return CLR_INVALID;
    QPainter* painter = PlainPainter(QPainter::CompositionMode_Source);
    if (!painter)
        return CLR_INVALID;
    painter->fillRect(QRect(x, y, 1, 1), ColorFromRef(color));
    return color & 0x00FFFFFF;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // Negative extents are allowed: x = 10 with width -4 covers columns 6 to 9, without the
    // starting column that ExtentRect would include.
    const QRect r = Normalized(x, y, x + width, y + height);
    QPainter* painter = nullptr;
    switch (rop) {
    case PATCOPY:
        if ((painter = PlainPainter(QPainter::CompositionMode_Source)))
            painter->fillRect(r, QBrushFromHandle(m_state.brush));
        break;
    case PATINVERT:
        if ((painter = PlainPainter(QPainter::RasterOp_SourceXorDestination)))
            painter->fillRect(r, QBrushFromHandle(m_state.brush));
        break;
    case DSTINVERT:
        if ((painter = PlainPainter(QPainter::RasterOp_NotDestination)))
            painter->fillRect(r, Qt::black);
        break;
    case BLACKNESS:
    case WHITENESS:
        if ((painter = PlainPainter(QPainter::CompositionMode_Source)))
            painter->fillRect(r, rop == BLACKNESS ? Qt::black : Qt::white);
        break;
    // Only operations that need no source are handled; others fail without drawing.
    default:
        return FALSE;
    }
    if (!painter)
        return FALSE;
    RepairAlpha(r);
    return TRUE;
}

const QImage* CDC::SourceImage() const
{
    const QImage* image = GetTargetImage();
    // A selected bitmap can hold a null image, which counts as having no source.
    return image && !image->isNull() ? image : nullptr;
}

// The source's pixels of a rectangle in its logical coordinates; black where it lies outside.
QImage CDC::SourcePiece(int xSrc, int ySrc, int width, int height) const
{
    const QImage* image = SourceImage();
    // Null is the failure value; Blit and the stretching calls test for it.
    if (!image || width <= 0 || height <= 0)
        return QImage();
    // The source's own origin applies here, not that of the context drawn to.
    const CPoint origin = ToDevice(xSrc, ySrc);
    const QRect wanted(origin.x, origin.y, width, height);
    // The result is a separate copy, so a context can be blitted onto itself even where the areas
    // overlap.
    if (image->rect().contains(wanted))
        return image->copy(wanted).convertToFormat(QImage::Format_RGB32);
    QImage piece(width, height, QImage::Format_RGB32);
    piece.fill(Qt::black);
    const QRect inside = wanted.intersected(image->rect());
    if (!inside.isEmpty()) {
        QPainter painter(&piece);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // With a device x of -2 and a width of 5, the available part starts at 0 and lands at
        // column 2 of the piece; the first two columns stay black.
        painter.drawImage(inside.topLeft() - wanted.topLeft(), image->copy(inside));
    }
    return piece;
}

BOOL CDC::Blit(const QRect& target, const QImage& piece, DWORD rop)
{
    QPainter::CompositionMode mode;
    if (piece.isNull() || !CompositionForRop(rop, &mode))
        return FALSE;
    QPainter* painter = PlainPainter(mode);
    if (!painter)
        return FALSE;
    // The piece is drawn in its own size; target gives the position and the area to repair, so
    // callers must have scaled it already.
    painter->drawImage(target.topLeft(), piece);
    // A plain copy of an RGB32 piece already writes opaque pixels.
    if (rop != SRCCOPY)
        RepairAlpha(target);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // These operations use no source and must come before the null test, as callers may pass none.
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(x, y, width, height, rop);
    if (!source)
        return FALSE;
    // The pixels are copied out before anything is drawn, which is what makes overlapping moves
    // within one context work.
    const QImage piece = source->SourcePiece(xSrc, ySrc, width, height);
    return Blit(QRect(x, y, width, height), piece, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    if (!source || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    // Reduced to a positive rectangle; the signs come back only as mirroring below.
    const QRect src = ExtentRect(xSrc, ySrc, srcWidth, srcHeight);
    QImage piece = source->SourcePiece(src.x(), src.y(), src.width(), src.height());
    if (piece.isNull())
        return FALSE;
    // Opposite signs mirror the picture, while two negative extents cancel out.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    if (mirrorX || mirrorY)
        piece = piece.mirrored(mirrorX, mirrorY);
    const QRect target = ExtentRect(x, y, width, height);
    if (piece.size() != target.size()) {
        const auto mode = m_state.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
        // HALFTONE blends neighbouring pixels, other modes pick the nearest. Scaling may change
        // the format, so the piece is brought back to the RGB32 that Blit relies on for plain
        // copies.
        piece = piece.scaled(target.size(), Qt::IgnoreAspectRatio, mode).convertToFormat(QImage::Format_RGB32);
    }
    return Blit(target, piece, rop);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, UINT transparent)
{
    if (!source || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    QImage piece = source->SourcePiece(xSrc, ySrc, srcWidth, srcHeight);
    if (piece.isNull())
        return FALSE;
    // Nearest-pixel scaling keeps the colours exact. Blending would mix the key into its
    // neighbours, and those pixels would no longer match it.
    if (piece.size() != QSize(width, height))
        piece = piece.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    piece = piece.convertToFormat(QImage::Format_ARGB32);
    // A COLORREF has red in its lowest byte, a QRgb has it above green and blue: 0x000000FF
    // becomes 0xFF0000. Alpha is masked off on both sides of the comparison.
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent)) & 0x00FFFFFF;
    for (int row = 0; row < piece.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(piece.scanLine(row));
        for (int col = 0; col < piece.width(); ++col) {
            // Zero is fully transparent, so drawing with SourceOver leaves the destination as it
            // is there.
            if ((line[col] & 0x00FFFFFF) == key)
                line[col] = 0;
        }
    }
    QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver);
    if (!painter)
        return FALSE;
    painter->drawImage(QPoint(x, y), piece);
    return TRUE;
}

BOOL CDC::DrawImage(int x, int y, const QImage& image, int cx, int cy)
{
    if (image.isNull())
        return FALSE;
    QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver);
    if (!painter)
        return FALSE;
    // Width and height fall back to the image's own size independently when not positive.
    const QSize size(cx > 0 ? cx : image.width(), cy > 0 ? cy : image.height());
    // Smoothing is wanted only when the size changes; the next PlainPainter call turns it off
    // again.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, size != image.size());
    painter->drawImage(QRect(QPoint(x, y), size), image);
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, const QIcon& icon, int cx, int cy)
{
    if (icon.isNull())
        return FALSE;
    QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver);
    if (!painter)
        return FALSE;
    icon.paint(painter, QRect(x, y, cx, cy));
    return TRUE;
}

// ---- text ------------------------------------------------------------------------------------

QFont CDC::CurrentFont() const
{
    if (m_state.font)
        return m_state.font->font;
    return static_cast<HFONT>(::GetStockObject(SYSTEM_FONT))->font;
}

CSize CDC::GetTextExtent(const QString& text) const
{
    // The text is measured as one line with the selected font, the same way TextOut does it.
    const QFontMetrics metrics(CurrentFont());
    return CSize(metrics.horizontalAdvance(text), metrics.height());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return FALSE;
    const QFont font = CurrentFont();
    const QFontMetrics fm(font);
    *metrics = TEXTMETRIC();
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // The part of the line height beyond the font's pixel size: a 16-pixel font with a height of
    // 19 has 3. It is never reported as negative.
    metrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    metrics->tmExternalLeading = std::max(0, fm.leading());
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = m_state.font ? m_state.font->log.lfWeight : FW_NORMAL;
    metrics->tmItalic = font.italic() ? 1 : 0;
    metrics->tmUnderlined = font.underline() ? 1 : 0;
    metrics->tmStruckOut = font.strikeOut() ? 1 : 0;
    return TRUE;
}

// One line whose cell starts at (x, y) and is width pixels wide.
void CDC::DrawTextLine(int x, int y, int width, const QString& line, const QFontMetrics& metrics)
{
    QPainter* painter = PlainPainter(QPainter::CompositionMode_SourceOver);
    if (!painter)
        return;
    // The background has to be filled before the text. It covers the whole cell height, not just
    // the inked part.
    if (m_state.bkMode == OPAQUE && width > 0)
        painter->fillRect(QRect(x, y, width, metrics.height()), ColorFromRef(m_state.bkColor));
    painter->setFont(CurrentFont());
    painter->setPen(ColorFromRef(m_state.textColor));
    // drawText places the baseline, so the ascent is added to the cell's top: y = 10 with an
    // ascent of 12 gives 22.
    painter->drawText(QPoint(x, y + metrics.ascent()), line);
}

int CDC::DrawText(const QString& text, int count, RECT* rect, UINT format)
{
    // A negative count means the whole text, and one beyond its length does no harm.
    return DrawText(count < 0 ? text : text.left(count), rect, format);
}

// Prepares the text, breaks it into lines, shortens them if asked, and then either measures or
// draws. Returns the height used, or 0 without a rectangle.
int CDC::DrawText(const QString& text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    const QFont font = CurrentFont();
    const QFontMetrics metrics(font);
    // Mnemonic signs go before anything is measured, so they take no part in wrapping or
    // alignment.
    QString shown = (format & DT_NOPREFIX) ? text : StripPrefixes(text);
    if (format & DT_EXPANDTABS)
        shown = ExpandTabs(shown);

    const CRect box(*rect);
    const int boxWidth = box.Width();
    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString line = shown;
        // The pair is replaced before the single characters, or one line break would turn into two
        // spaces.
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        line.replace(u'\n', u' ');
        line.replace(u'\r', u' ');
        lines << line;
    } else {
        QString normalised = shown;
        // Again the pair goes first, so that "\r\n" does not become two line breaks. An empty text
        // splits into one empty paragraph and so still has the height of one line.
        normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        normalised.replace(u'\r', u'\n');
        for (const QString& paragraph : normalised.split(u'\n')) {
            if (format & DT_WORDBREAK)
                lines << WrapParagraph(paragraph, font, boxWidth);
            else
                lines << paragraph;
        }
    }
    const UINT ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    // When measuring, the full width is wanted, so lines are not shortened.
    if (ellipsis && !(format & DT_CALCRECT)) {
        // Paths lose their middle, which keeps the file name at the end readable; other text loses
        // its end.
        const Qt::TextElideMode mode = (ellipsis & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
        for (QString& line : lines) {
            if (metrics.horizontalAdvance(line) > boxWidth)
                line = metrics.elidedText(line, mode, std::max(boxWidth, 0));
        }
    }

    const int lineHeight = metrics.height();
    const int totalHeight = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Only right and bottom change; the top left corner stays, and nothing is drawn.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    int top = box.top;
    const bool single = (format & DT_SINGLELINE) != 0;
    // With a box top of 10, a height of 30 and a line height of 16, the line starts at 17. Both
    // vertical flags work for single lines only, and centring wins if both are set.
    if (single && (format & DT_VCENTER))
        top = box.top + (box.Height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = box.bottom - lineHeight;

    QPainter* painter = GetPainter();
    if (painter) {
        // Saving and restoring confines the narrower clip below to this call. DrawTextLine works
        // on the same painter and so is held to that clip as well.
        painter->save();
        if (!(format & DT_NOCLIP))
            painter->setClipRect(box.ToQRect(), Qt::IntersectClip);
        int y = top;
        for (const QString& line : lines) {
            const int width = metrics.horizontalAdvance(line);
            int x = box.left;
            // A line wider than the box gets a negative offset and sticks out evenly on both
            // sides.
            if (format & DT_CENTER)
                x = box.left + (boxWidth - width) / 2;
            else if (format & DT_RIGHT)
                x = box.right - width;
            DrawTextLine(x, y, width, line, metrics);
            y += lineHeight;
        }
        painter->restore();
    }
    // Measured from the top of the box to the bottom of the line: an offset of 7 and a line height
    // of 16 give 23.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - box.top + lineHeight;
    return totalHeight;
}

BOOL CDC::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(CurrentFont());
    const int width = metrics.horizontalAdvance(text);
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    // The current position replaces the arguments passed in.
    if (updateCp) {
        x = m_state.position.x;
        y = m_state.position.y;
    }
    int left = x;
    // The alignment values share bits: TA_CENTER includes the bit of TA_RIGHT. It therefore serves
    // as the mask, and the result is compared for equality instead of testing single bits.
    const UINT horizontal = m_state.textAlign & TA_CENTER;
    if (horizontal == TA_CENTER)
        left = x - width / 2;
    else if (horizontal == TA_RIGHT)
        left = x - width;
    int top = y;
    // TA_BASELINE includes the bit of TA_BOTTOM and is used as the mask in the same way.
    const UINT vertical = m_state.textAlign & TA_BASELINE;
    if (vertical == TA_BASELINE)
        top = y - metrics.ascent();
    else if (vertical == TA_BOTTOM)
        top = y - metrics.height();
    // Leaving here also keeps the current position unchanged when nothing can be drawn.
    if (!GetPainter())
        return FALSE;
    DrawTextLine(left, top, width, text, metrics);
    // Only left-aligned text moves the position on, by its width, so the next call continues where
    // this one ended.
    if (updateCp && horizontal == TA_LEFT)
        m_state.position.x = x + width;
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const QString& text)
{
    QPainter* painter = GetPainter();
    if (!painter)
        return FALSE;
    // The rectangle is filled even for an empty text, which makes the call usable as a plain fill.
    if (rect && (options & ETO_OPAQUE)) {
        if (QPainter* fill = PlainPainter(QPainter::CompositionMode_SourceOver))
            fill->fillRect(CRect(*rect).ToQRect(), ColorFromRef(m_state.bkColor));
    }
    if (text.isEmpty())
        return TRUE;
    // Undoes the clip set below; TextOut draws with this same painter in between.
    painter->save();
    if (rect && (options & ETO_CLIPPED))
        painter->setClipRect(CRect(*rect).ToQRect(), Qt::IntersectClip);
    const int mode = m_state.bkMode;
    if (rect && (options & ETO_OPAQUE))
        m_state.bkMode = TRANSPARENT;  // the rectangle already holds the background
    const BOOL done = TextOut(x, y, text);
    // painter->save() does not cover m_state, so the background mode is put back by hand.
    m_state.bkMode = mode;
    painter->restore();
    return done;
}

// ---- widget contexts -------------------------------------------------------------------------

CPaintDC::CPaintDC(QWidget* widget)
{
    BeginOnWidget(widget);
    m_ps.hdc = GetSafeHdc();
    // The whole surface is the paint area unless the paint engine reports a system clip, whose
    // bounds are then used.
    QRect area = DeviceRect();
    if (QPainter* painter = GetPainter()) {
        if (QPaintEngine* engine = painter->paintEngine()) {
            const QRegion system = engine->systemClip();
            if (!system.isEmpty())
                area = system.boundingRect();
        }
    }
    m_ps.rcPaint = CRect(area);
}

CPaintDC::~CPaintDC()
{
    // Ends the painter and takes the painting mark off the widget, so a later paint can open a
    // context again.
    DeleteDC();
}

CClientDC::CClientDC(QWidget* widget)
{
    // Passing true permits the Layer kind, so drawing outside a paint event is kept instead of
    // being lost.
    BeginOnWidget(widget, true);
}

void CWndWidgetLink::PaintOutsideDrawing(QWidget* self, QEvent* event)
{
    // While RenderOwnPainting collects the base, the layer must stay out of it.
    if (event->type() != QEvent::Paint || g_renderingBase)
        return;
    const QVariant stored = self->property(kOutsideLayerProperty);
    if (!stored.isValid())
        return;
    const QImage layer = OutsideLayer(self);
    if (layer.isNull()) {
        self->setProperty(kOutsideLayerProperty, QVariant());  // the window changed size
        return;
    }
    // The painter is opened on the widget itself, so this must run during its paint event and
    // after other painters on it have ended.
    QPainter painter(self);
    if (!painter.isActive())
        return;
    // Drawing is held to the part that this event repaints.
    painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
    painter.drawImage(0, 0, layer);
}

// Removes the outside drawing within a rectangle, or all of it when rect is null. It does not ask
// for a repaint, so the caller has to see to that.
void ClearOutsideDrawing(QWidget* widget, const QRect* rect)
{
    if (!widget || !widget->property(kOutsideLayerProperty).isValid())
        return;
    QImage layer = OutsideLayer(widget);
    // A layer that no longer fits the window's size is dropped whole, as is one that the rectangle
    // covers completely.
    if (!rect || layer.isNull() || rect->contains(layer.rect())) {
        widget->setProperty(kOutsideLayerProperty, QVariant());
        return;
    }
    {
        // The block ends the painter before the layer is stored below.
        QPainter painter(&layer);
        // With the usual SourceOver mode, filling with a transparent colour would change nothing;
        // Clear really erases.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(*rect, Qt::transparent);
    }
    widget->setProperty(kOutsideLayerProperty, QVariant::fromValue(layer));
}

CClientDC::~CClientDC()
{
    // At this point the changes of a Layer context are stored and the window is asked to repaint.
    DeleteDC();
}

// ---- free functions --------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    // These handle-based functions forward to the methods; a null context gives each one's failure
    // value.
    return dc ? dc->SelectObject(object) : nullptr;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    // Unlike the method, this one reports missing arguments; otherwise it returns 1 whether or not
    // anything could be drawn.
    if (!dc || !rect || !brush)
        return 0;
    dc->FillRect(*rect, brush);
    return 1;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return dc ? dc->SetTextColor(color) : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return dc ? dc->SetBkColor(color) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    return dc ? dc->SetBkMode(mode) : 0;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    // source may be null for the operations that BitBlt passes on to PatBlt.
    return dc ? dc->BitBlt(x, y, width, height, source, xSrc, ySrc, rop) : FALSE;
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop)
{
    return dc ? dc->StretchBlt(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop) : FALSE;
}
