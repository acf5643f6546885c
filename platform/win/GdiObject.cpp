/*
 * Keeps pens, brushes, fonts and bitmaps as heap objects behind handles and turns their logical
 * descriptions into Qt ones, fonts when they are created, pens and brushes on request. A handle's
 * life hangs on three fields: the stock flag, the owning wrapper and the count of selections.
 * Wrappers take ownership through AdoptNew or Attach and give it up through Detach or
 * DeleteObject. Deleting cuts the link to the owner first; while the object is still selected, the
 * freeing is left to GdiReleaseSelection.
 */
#include "platform/win/GdiObject.h"

#include "platform/win/Bitmap.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetrics>

#include <array>
#include <cmath>
#include <cstring>

// The temporary wrapper is destroyed right after this body, and its destructor would otherwise
// look into the handle that is going away.
GdiHandleData::~GdiHandleData()
{
    if (temporary)
        temporary->m_hObject = nullptr;
}

// ---- LOGFONT ---------------------------------------------------------------------------------

void LOGFONT::SetFaceName(const QString& face)
{
    std::memset(lfFaceName, 0, sizeof(lfFaceName));
    // At most 31 units are copied, so the zeroed array keeps its terminator; a longer name is cut.
    const int units = std::min<int>(int(face.size()), LF_FACESIZE - 1);
    for (int i = 0; i < units; ++i)
        lfFaceName[i] = face.at(i).unicode();
}

QString LOGFONT::FaceName() const
{
    int units = 0;
    // The bound comes first: a LOGFONT filled elsewhere may use all 32 units without a terminator.
    while (units < LF_FACESIZE && lfFaceName[units] != 0)
        ++units;
    return QString::fromUtf16(lfFaceName, units);
}

// ---- colours and mapping ---------------------------------------------------------------------

QColor ColorFromRef(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The alpha of the colour is dropped, as a COLORREF made by RGB carries only the three channels.
COLORREF RefFromColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(0, 0, 0);
    }
}

namespace {

bool IsChineseFace(const QString& face)
{
    static const char16_t* const kFaces[] = {
        u"宋体", u"新宋体", u"黑体", u"楷体", u"仿宋", u"微软雅黑", u"SimSun", u"NSimSun",
        u"SimHei", u"KaiTi", u"FangSong", u"Microsoft YaHei", u"Microsoft YaHei UI",
        u"Microsoft JhengHei", u"MingLiU", u"PMingLiU", u"DengXian", u"等线"};
    for (const char16_t* name : kFaces) {
        if (face.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsFixedFace(const QString& face)
{
    static const char* const kFaces[] = {"Courier", "Courier New", "Consolas", "Lucida Console",
                                         "Fixedsys", "Terminal"};
    for (const char* name : kFaces) {
        if (face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The order of the list is the preference: the first family found wins, whatever its case in the
// font database. The result is empty when none is installed.
QString FirstInstalled(std::initializer_list<const char*> families)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* family : families) {
        if (installed.contains(QLatin1String(family), Qt::CaseInsensitive))
            return QLatin1String(family);
    }
    return QString();
}

constexpr int kDefaultPixelHeight = 12;

}  // namespace

QString MapFontFace(const QString& windowsFace)
{
    struct Families {
        QString chinese, sans, fixed;
    };
    // Looked up once a GUI application exists (the font database needs one).
    static const auto lookUp = [] {
        return Families{FirstInstalled({"WenQuanYi Zen Hei", "DejaVu Sans"}),
                        FirstInstalled({"DejaVu Sans", "WenQuanYi Zen Hei"}),
                        FirstInstalled({"DejaVu Sans Mono", "WenQuanYi Zen Hei Mono", "DejaVu Sans"})};
    };
    // Returning before the static below is reached keeps an early call from fixing the families;
    // the first call with an application does the lookup, and its result stays for the rest of the
    // run.
    if (!QGuiApplication::instance())
        return QStringLiteral("DejaVu Sans");
    static const Families families = lookUp();
    const QString face = windowsFace.trimmed();
    if (IsChineseFace(face))
        return families.chinese;
    if (IsFixedFace(face))
        return families.fixed;
    return families.sans;
}

QFont QFontFromLogFont(const LOGFONT& logFont)
{
    QFont font(MapFontFace(logFont.FaceName()));
    font.setStyleStrategy(QFont::PreferDefault);
    font.setKerning(false);
    int pixels = kDefaultPixelHeight;
    if (logFont.lfHeight < 0) {
        pixels = -logFont.lfHeight;
    } else if (logFont.lfHeight > 0) {
        // A positive height is the cell height: ascent plus descent.
        font.setPixelSize(logFont.lfHeight);
        const int cell = QFontMetrics(font).height();
        // Scales the size by the ratio of wanted to measured cell. For a height of 16 whose font
        // measures 19 at 16 pixels, 16 * 16 / 19 = 13.47 gives 13 pixels, so that the cell comes
        // out near 16.
        pixels = cell > 0 ? int(std::lround(double(logFont.lfHeight) * logFont.lfHeight / cell)) : logFont.lfHeight;
    }
    // QFont accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, pixels));
    // A weight of 0 leaves QFont's own default; others are held to 100 to 900 before the cast.
    if (logFont.lfWeight > 0)
        font.setWeight(QFont::Weight(std::clamp<int>(logFont.lfWeight, 100, 900)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    if (logFont.lfWidth > 0) {
        // Measured only now, since the average width depends on the size, weight and slant set
        // above. With an average of 6, a wanted width of 9 gives a stretch of 150 percent.
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(int(std::lround(100.0 * logFont.lfWidth / average)), 1, 4000));
    }
    return font;
}

QPen QPenFromHandle(HPEN pen)
{
    if (!pen || pen->log.lopnStyle == PS_NULL)
        return QPen(Qt::NoPen);
    QPen result(ColorFromRef(pen->log.lopnColor));
    // Widths of 0 are drawn one pixel wide; a QPen of width 0 would be cosmetic and ignore the
    // painter's scaling.
    result.setWidth(std::max<int>(1, pen->log.lopnWidth.x));
    switch (pen->log.lopnStyle) {
    case PS_DASH: result.setStyle(Qt::DashLine); break;
    case PS_DOT: result.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: result.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: result.setStyle(Qt::DashDotDotLine); break;
    // PS_INSIDEFRAME also ends up here and is drawn as a plain solid line.
    default: result.setStyle(Qt::SolidLine); break;
    }
    // Qt's default square cap would carry a line half the pen width past its end points.
    result.setCapStyle(Qt::FlatCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

QBrush QBrushFromHandle(HBRUSH brush)
{
    if (!brush || brush->log.lbStyle == BS_NULL)
        return QBrush(Qt::NoBrush);
    const QColor color = ColorFromRef(brush->log.lbColor);
    if (brush->log.lbStyle == BS_HATCHED) {
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const auto index = brush->log.lbHatch;
        // The table has entries for 0 to 5; a larger hatch value is painted solid instead of
        // reading past the end.
        return QBrush(color, index < std::size(kHatch) ? kHatch[index] : Qt::SolidPattern);
    }
    return QBrush(color);
}

// ---- handles ---------------------------------------------------------------------------------

namespace {

// The stock flag is what keeps these objects alive: DeleteObject refuses them and the selection
// functions do not count them, so a pointer to one stays valid.
template <class Data>
Data* MakeStock()
{
    auto* data = new Data;  // stock objects live for the whole run
    data->stock = true;
    return data;
}

HPEN MakeStockPen(int style, COLORREF color)
{
    HPEN pen = MakeStock<GdiPenData>();
    pen->log.lopnStyle = UINT(style);
    pen->log.lopnWidth.x = 1;
    pen->log.lopnColor = color;
    return pen;
}

HBRUSH MakeStockBrush(UINT style, COLORREF color)
{
    HBRUSH brush = MakeStock<GdiBrushData>();
    brush->log.lbStyle = style;
    brush->log.lbColor = color;
    return brush;
}

HFONT MakeStockFont(int height, const char* face)
{
    HFONT font = MakeStock<GdiFontData>();
    font->log.lfHeight = height;
    font->log.lfWeight = FW_NORMAL;
    font->log.SetFaceName(QLatin1String(face));
    // The Qt font is built here once, with the family MapFontFace gives at this moment.
    font->font = QFontFromLogFont(font->log);
    return font;
}

HBITMAP MakeStockBitmap()
{
    HBITMAP bitmap = MakeStock<GdiBitmapData>();
    bitmap->image = QImage(1, 1, QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
    return bitmap;
}

void FreeHandle(HGDIOBJ object)
{
    delete object;
}

}  // namespace

// Brushes and pens sit in a table indexed by their constants; slot 9 has no object and stays null.
// Fonts and the bitmap have numbers beyond the table, so the switch takes them first and makes
// each on first request. An unknown index gives null.
HGDIOBJ GetStockObject(int index)
{
    static const std::array<HGDIOBJ, 10> shapes = [] {
        std::array<HGDIOBJ, 10> s{};
        s[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
        s[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
        s[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
        s[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
        s[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
        s[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
        s[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
        s[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
        s[NULL_PEN] = MakeStockPen(PS_NULL, 0);
        return s;
    }();
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: {
        static const HFONT fixed = MakeStockFont(-12, "Courier New");
        return fixed;
    }
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: {
        static const HFONT gui = MakeStockFont(-11, "MS Shell Dlg");
        return gui;
    }
    case DEFAULT_BITMAP: {
        static const HBITMAP bitmap = MakeStockBitmap();
        return bitmap;
    }
    default:
        if (index < 0 || index >= int(shapes.size()))
            return nullptr;
        return shapes[std::size_t(index)];
    }
}

HBRUSH GetSysColorBrush(int index)
{
    // One slot for each index from 0 to COLOR_INFOBK (24), filled on first use, so repeated calls
    // return the same handle. An index GetSysColor does not list, such as 2, gets a black brush.
    static std::array<HBRUSH, 25> brushes{};
    if (index < 0 || index >= int(brushes.size()))
        return nullptr;
    HBRUSH& brush = brushes[std::size_t(index)];
    if (!brush)
        brush = MakeStockBrush(BS_SOLID, GetSysColor(index));
    return brush;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object || object->stock)
        return FALSE;
    // The owner is cut off before anything is freed, so the wrapper's destructor finds no handle
    // and cannot delete it again.
    if (object->owner) {
        object->owner->m_hObject = nullptr;
        object->owner = nullptr;
    }
    if (object->selectCount > 0) {
        object->deletePending = true;  // freed when the last device context lets go
        return TRUE;
    }
    FreeHandle(object);
    return TRUE;
}

// Stock objects are shared by every context and never freed, so they are not counted.
void GdiAddSelection(HGDIOBJ object)
{
    if (object && !object->stock)
        ++object->selectCount;
}

void GdiReleaseSelection(HGDIOBJ object)
{
    if (!object || object->stock)
        return;
    // Each release must match one GdiAddSelection. With two selections and a delete in between,
    // the count goes 2, 1, 0 and the object is freed at 0; the caller must not use the pointer
    // after that.
    if (--object->selectCount == 0 && object->deletePending)
        FreeHandle(object);
}

int GetObjectType(HGDIOBJ object)
{
    return object ? object->objectType : 0;
}

namespace {

template <class T>
int CopyOut(const T& value, int size, void* buffer)
{
    if (!buffer)
        return int(sizeof(T));
    // All or nothing: a buffer that is too small is left untouched.
    if (size < int(sizeof(T)))
        return 0;
    std::memcpy(buffer, &value, sizeof(T));
    return int(sizeof(T));
}

}  // namespace

int GetObject(HGDIOBJ object, int size, void* buffer)
{
    if (!object)
        return 0;
    // The casts rely on objectType, which each data struct's constructor sets and which is const.
    // A bitmap stores no description, so it is derived from the image at each call.
    switch (object->objectType) {
    case OBJ_PEN: return CopyOut(static_cast<HPEN>(object)->log, size, buffer);
    case OBJ_BRUSH: return CopyOut(static_cast<HBRUSH>(object)->log, size, buffer);
    case OBJ_FONT: return CopyOut(static_cast<HFONT>(object)->log, size, buffer);
    case OBJ_BITMAP: return CopyOut(BitmapInfoOf(static_cast<HBITMAP>(object)->image), size, buffer);
    default: return 0;
    }
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* brush = new GdiBrushData;
    brush->log.lbStyle = BS_SOLID;
    brush->log.lbColor = color;
    return brush;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // The style constants run from 0 to 6 without gaps, so a range check is enough. A negative
    // width is stored as 0.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    auto* pen = new GdiPenData;
    pen->log.lopnStyle = UINT(style);
    pen->log.lopnWidth.x = std::max(width, 0);
    pen->log.lopnColor = color;
    return pen;
}

// ---- CGdiObject ------------------------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// The owner comes first, so callers get the real wrapper where there is one. Otherwise the
// temporary is made once and kept in the handle: later calls return the same pointer, which dies
// with the handle and must not be deleted by the caller.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    if (handle->owner)
        return handle->owner;
    if (!handle->temporary)
        handle->temporary = MakeTemporary(handle);
    return handle->temporary.get();
}

std::unique_ptr<CGdiObject> CGdiObject::MakeTemporary(HGDIOBJ handle)
{
    std::unique_ptr<CGdiObject> wrapper;
    // The class must match the kind, because the FromHandle of CPen, CBrush and CFont casts the
    // result down without a check.
    switch (handle->objectType) {
    case OBJ_PEN: wrapper = std::make_unique<CPen>(); break;
    case OBJ_BRUSH: wrapper = std::make_unique<CBrush>(); break;
    case OBJ_FONT: wrapper = std::make_unique<CFont>(); break;
    case OBJ_BITMAP: wrapper = std::make_unique<CBitmap>(); break;
    default: wrapper = std::make_unique<CGdiObject>(); break;
    }
    // Not the owner: the temporary never deletes the handle (see DeleteObject).
    wrapper->m_hObject = handle;
    return wrapper;
}

BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    // Refuses to replace a handle already held, to take one from another wrapper, or to revive one
    // that waits to be freed.
    if (!handle || m_hObject || handle->owner || handle->deletePending)
        return FALSE;
    m_hObject = handle;
    // A stock handle gets no owner, so several wrappers can hold it at once and none of them frees
    // it.
    if (!handle->stock)
        handle->owner = this;
    return TRUE;
}

// Afterwards the handle has no owner, so the caller must delete it or attach it elsewhere. A
// wrapper that did not own it just forgets it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    if (handle && handle->owner == this)
        handle->owner = nullptr;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    HGDIOBJ handle = m_hObject;
    if (handle->owner != this) {
        // A temporary wrapper or a stock object: forget the handle, never free it.
        m_hObject = nullptr;
        return FALSE;
    }
    // The global function sets m_hObject to null through the owner link, so nothing is left to
    // clear here.
    return ::DeleteObject(handle);
}

BOOL CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ handle = ::GetStockObject(index);
    if (!handle)
        return FALSE;
    // The old object goes only after the lookup has succeeded; a bad index leaves the wrapper as
    // it was. The owner is not set, which makes a later DeleteObject only forget the stock handle.
    DeleteObject();
    m_hObject = handle;
    return TRUE;
}

// A failed creation passes null and keeps the old object. The handle must be new and unowned, as
// its owner is overwritten without a check.
BOOL CGdiObject::AdoptNew(HGDIOBJ handle)
{
    if (!handle)
        return FALSE;
    DeleteObject();
    m_hObject = handle;
    handle->owner = this;
    return TRUE;
}

// ---- CPen, CBrush, CFont ---------------------------------------------------------------------

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return AdoptNew(::CreatePen(style, width, color));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen)
{
    if (!logPen)
        return FALSE;
    return CreatePen(int(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return AdoptNew(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color)
{
    LOGBRUSH log;
    log.lbStyle = BS_HATCHED;
    log.lbColor = color;
    // A negative index becomes 0, horizontal lines. One above 5 is stored as given and painted
    // solid by QBrushFromHandle.
    log.lbHatch = std::uintptr_t(std::max(index, 0));
    return CreateBrushIndirect(&log);
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush || logBrush->lbStyle > BS_HATCHED)
        return FALSE;
    auto* brush = new GdiBrushData;
    brush->log = *logBrush;
    return AdoptNew(brush);
}

// QFontFromLogFont reads only the height, width, weight, italic, underline, strike-out and face
// name; the other values are stored for GetLogFont to report.
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const QString& faceName)
{
    LOGFONT log;
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = italic;
    log.lfUnderline = underline;
    log.lfStrikeOut = strikeOut;
    log.lfCharSet = charSet;
    log.lfOutPrecision = outPrecision;
    log.lfClipPrecision = clipPrecision;
    log.lfQuality = quality;
    log.lfPitchAndFamily = pitchAndFamily;
    log.SetFaceName(faceName);
    return CreateFontIndirect(&log);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return FALSE;
    auto* font = new GdiFontData;
    font->log = *logFont;
    // Drawing uses this font, while GetObject reports the log, so the two must be set together.
    font->font = QFontFromLogFont(*logFont);
    return AdoptNew(font);
}

BOOL CFont::CreatePointFont(int pointSize, const QString& faceName)
{
    LOGFONT log;
    // Tenths of a point at 96 pixels per inch, rounded like MulDiv.
    log.lfHeight = -LONG(std::lround(pointSize * 96.0 / 720.0));
    log.lfWeight = FW_NORMAL;
    log.SetFaceName(faceName);
    return CreateFontIndirect(&log);
}

QFont CFont::GetQFont() const
{
    if (const HFONT font = GetHandle())
        return font->font;
    // This index always yields a font object, so the result needs no null check before the cast.
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))->font;
}
