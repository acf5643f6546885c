#pragma once
// The program's resources: string table, icons by resource id, dialog templates and menus.
// res/ registers its tables here at start-up (RegisterResources there); the layer looks them up
// by id. Icons are handles to 32-bit images; a stale or null handle draws nothing.

#include "platform/win/GdiObject.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <vector>

struct IconData;
using HICON = IconData*;
using HANDLE = void*;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// ---- icons ----
// A new icon holding a copy of the image (32-bit with alpha); free it with DestroyIcon.
HICON CreateIconFromImage(const QImage& image);
// Shared icons (from LoadIcon) are never freed; FALSE for null and stale handles.
BOOL DestroyIcon(HICON icon);
// The icon's pixels; a null image for null and stale handles.
QImage IconImage(HICON icon);
QIcon IconToQIcon(HICON icon);

// Registers the file (a path or a ":/" resource of a .qrc) of the icon with a resource id.
void RegisterIconResource(UINT id, const QString& file);
// The shared icon of a resource id. An id that is not registered, or whose file cannot be read,
// gives the fallback icon (a plain framed square), so a missing icon file never leaves a null.
HICON LoadIcon(HINSTANCE instance, UINT id);
// A bitmap (IMAGE_BITMAP, owned by the caller: DeleteObject) or an icon (IMAGE_ICON: DestroyIcon)
// from a file with LR_LOADFROMFILE, or from a resource id otherwise; cx/cy 0 keep the image's
// size. Null when the file cannot be read (no fallback: callers test it).
HANDLE LoadImage(HINSTANCE instance, const QString& name, UINT type, int cx, int cy, UINT flags);
HANDLE LoadImage(HINSTANCE instance, UINT id, UINT type, int cx, int cy, UINT flags);

// ---- string table ----
void RegisterStringResource(UINT id, const QString& text);
// The text of an id; empty when there is none.
QString LoadResString(UINT id);
// Copies the text into buffer; returns its length (0 when there is none).
int LoadString(HINSTANCE instance, UINT id, QString& buffer);

// ---- dialog templates ----
// One control of a template. Rectangles are in pixels of the dialog's client area.
struct DlgItemTemplate {
    QString className;  // "Button", "Static", "Edit", "ComboBox", "ListBox", "SysListView32", …
    int id = 0;
    CRect rect;
    DWORD style = 0;    // WS_CHILD is implied
    QString text;
    DWORD exStyle = 0;
};

struct DlgTemplate {
    UINT id = 0;
    QString caption;
    CRect rect;          // client size; a top-level dialog is centred on its owner when shown modally
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<DlgItemTemplate> items;
    QString fontFace = QStringLiteral("MS Shell Dlg");
    int fontHeight = 12;  // pixels
};

void RegisterDialogTemplate(const DlgTemplate& dlgTemplate);
// Null for an id that is not registered.
const DlgTemplate* FindDialogTemplate(UINT id);

// ---- menus ----
struct MenuTemplateItem {
    UINT flags = 0;   // MF_STRING, MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, …
    UINT id = 0;
    QString text;
    std::vector<MenuTemplateItem> popup;  // the items of an MF_POPUP entry
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuTemplateItem> items;
};

void RegisterMenuTemplate(const MenuTemplate& menuTemplate);
const MenuTemplate* FindMenuTemplate(UINT id);
