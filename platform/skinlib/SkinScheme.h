#pragma once
// The skin library stand-in: windows registered with SetSwndProp get their scroll bars drawn
// from the bitmaps the application's scheme (a CSkinScheme) answers, through a proxy style, and
// their lists, list boxes, trees and text panes the skinned dialogs' dark palette (unless the
// owner set colours of its own).

#include "platform/win/GdiObject.h"
#include "platform/win/WinTypes.h"

#include <QBrush>

// Scroll-bar part identifiers the scheme is asked for.
namespace skinpart {
constexpr int VBgTop = 111, VBgMid = 112, VBgBottom = 113;
constexpr int VBtTopNormal = 114, VBtBottomNormal = 117;  // + 1 over, + 2 down
constexpr int VTmTopNormal = 120, VTmMidNormal = 123, VTmBottomNormal = 126;
constexpr int HBgLeft = 129, HBgMid = 130, HBgRight = 131;
constexpr int HBtLeftNormal = 132, HBtRightNormal = 135;
constexpr int HTmLeftNormal = 138, HTmMidNormal = 141, HTmRightNormal = 144;
constexpr int First = 111, Last = 146;
}  // namespace skinpart

class CSkinScheme {
public:
    virtual ~CSkinScheme() = default;
    virtual COLORREF GetColor(int sysColorIndex) = 0;
    virtual HBRUSH GetColorBrush(int sysColorIndex) = 0;
    // The bitmap of a part (not owned), or null.
    virtual HBITMAP GetBitmap(int partId) = 0;
    // A pattern brush of the part's bitmap (kept by the scheme), or null.
    virtual const QBrush* GetPatternBrush(int partId) = 0;
    virtual int Reserved() = 0;
};

BOOL InitSkinDll();
void UnInitSkinDll();
// The scheme is not owned; null stops the skinning.
void SetSkinScheme(CSkinScheme* scheme);
CSkinScheme* GetSkinScheme();
// Registers a window whose scroll bars (and those of its descendants, also later ones) are
// drawn from the scheme and whose lists take the dark palette; RemoveSwndProp gives them back
// their plain look.
BOOL SetSwndProp(HWND hWnd, int kind, int flags);
BOOL RemoveSwndProp(HWND hWnd);
bool IsSwndSkinned(HWND hWnd);
