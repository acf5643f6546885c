#pragma once
// GDI objects: pens, brushes and fonts behind handles, with the MFC wrappers CGdiObject,
// CPen, CBrush and CFont. A handle points at the object's data; a wrapper owns the handle it
// created or attached and deletes it when destroyed. Stock objects are never deleted.
// An object still selected into a device context is freed when the last context lets go.
// Like the widgets, GDI objects belong to the UI thread; a worker draws only on objects of
// its own (stock objects excepted, which are shared read-only).

#include "platform/win/Geometry.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QString>

#include <memory>

class CGdiObject;

// Object kinds, as GetObjectType reports them.
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;

struct GdiHandleData {
    explicit GdiHandleData(int kind) : objectType(kind) {}
    virtual ~GdiHandleData();
    GdiHandleData(const GdiHandleData&) = delete;
    GdiHandleData& operator=(const GdiHandleData&) = delete;

    const int objectType;
    bool stock = false;
    bool deletePending = false;      // deleted by its owner while still selected
    int selectCount = 0;             // device contexts (and their saved states) holding it
    CGdiObject* owner = nullptr;     // the wrapper that owns the handle, if any
    std::unique_ptr<CGdiObject> temporary;  // wrapper handed out by FromHandle for unowned handles
};

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;

// Hatch styles.
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;  // x is the width
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;
constexpr BYTE FF_SWISS = 0x20;

constexpr int LF_FACESIZE = 32;

// Logical font. A zero-initialised LOGFONT is valid; the face name is UTF-16.
struct LOGFONT {
    LONG lfHeight = 0;       // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth = 0;        // average character width; 0: natural
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};

    void SetFaceName(const QString& face);
    QString FaceName() const;
};

struct GdiPenData : GdiHandleData {
    GdiPenData() : GdiHandleData(OBJ_PEN) {}
    LOGPEN log;
};

struct GdiBrushData : GdiHandleData {
    GdiBrushData() : GdiHandleData(OBJ_BRUSH) {}
    LOGBRUSH log;
};

struct GdiFontData : GdiHandleData {
    GdiFontData() : GdiHandleData(OBJ_FONT) {}
    LOGFONT log;
    QFont font;
};

struct GdiBitmapData : GdiHandleData {
    GdiBitmapData() : GdiHandleData(OBJ_BITMAP) {}
    QImage image;               // Format_RGB32
    const void* drawingDC = nullptr;  // the device context currently drawing into it
};

using HGDIOBJ = GdiHandleData*;
using HPEN = GdiPenData*;
using HBRUSH = GdiBrushData*;
using HFONT = GdiFontData*;
using HBITMAP = GdiBitmapData*;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DEFAULT_BITMAP = 100;  // the 1x1 bitmap of a fresh memory DC

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectType(HGDIOBJ object);
// Copies the object's LOGPEN, LOGBRUSH, LOGFONT or BITMAP into buffer when it is large enough;
// returns the bytes written, or the size needed when buffer is null, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* buffer);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);

// System colours (the classic scheme).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Qt equivalents of a COLORREF and of the handles' logical descriptions.
QColor ColorFromRef(COLORREF color);
COLORREF RefFromColor(const QColor& color);
QPen QPenFromHandle(HPEN pen);        // Qt::NoPen for null pens
QBrush QBrushFromHandle(HBRUSH brush);  // Qt::NoBrush for hollow brushes
// The installed family a Windows face name is drawn with.
QString MapFontFace(const QString& windowsFace);
// The Qt font a logical font describes.
QFont QFontFromLogFont(const LOGFONT& logFont);

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // A wrapper for the handle: its owner, or a temporary that lives as long as the handle.
    static CGdiObject* FromHandle(HGDIOBJ handle);
    BOOL Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int size, void* buffer) const { return ::GetObject(m_hObject, size, buffer); }
    int GetObjectType() const { return ::GetObjectType(m_hObject); }
    explicit operator bool() const { return m_hObject != nullptr; }

protected:
    // Becomes the owner of a freshly made handle, deleting the handle it held before.
    BOOL AdoptNew(HGDIOBJ handle);
    // Creates a non-owning wrapper of the right class for a handle.
    static std::unique_ptr<CGdiObject> MakeTemporary(HGDIOBJ handle);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* logPen);
    int GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }
    HPEN GetHandle() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN handle) { return static_cast<CPen*>(CGdiObject::FromHandle(handle)); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    int GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }
    HBRUSH GetHandle() const { return static_cast<HBRUSH>(m_hObject); }
    operator HBRUSH() const { return GetHandle(); }
    static CBrush* FromHandle(HBRUSH handle) { return static_cast<CBrush*>(CGdiObject::FromHandle(handle)); }
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const QString& faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // pointSize in tenths of a point, at 96 pixels per inch.
    BOOL CreatePointFont(int pointSize, const QString& faceName);
    int GetLogFont(LOGFONT* logFont) const { return GetObject(sizeof(LOGFONT), logFont); }
    // The Qt font drawn with; the default GUI font when empty.
    QFont GetQFont() const;
    HFONT GetHandle() const { return static_cast<HFONT>(m_hObject); }
    operator HFONT() const { return GetHandle(); }
    static CFont* FromHandle(HFONT handle) { return static_cast<CFont*>(CGdiObject::FromHandle(handle)); }
};

// Internal to the layer: marks a handle selected into a device context (or a saved state of
// one) and releases it, freeing an object whose owner deleted it in the meantime.
void GdiAddSelection(HGDIOBJ object);
void GdiReleaseSelection(HGDIOBJ object);
