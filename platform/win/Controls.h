#pragma once
// What the stock controls share: their style bits, the owner-draw records, the notification
// records of WM_NOTIFY, and the helpers a control uses to tell its parent about itself
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM).

#include "platform/win/GdiObject.h"
#include "platform/win/Geometry.h"
#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QString>

class CDC;
class CWnd;
class QWidget;

using DWORD_PTR = std::uintptr_t;
using SHORT = std::int16_t;

// ---- button styles and states ----
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;

constexpr int BST_UNCHECKED = 0x0;
constexpr int BST_CHECKED = 0x1;
constexpr int BST_INDETERMINATE = 0x2;
constexpr int BST_PUSHED = 0x4;
constexpr int BST_FOCUS = 0x8;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;

// ---- static styles ----
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_WHITERECT = 0x6;
constexpr DWORD SS_SIMPLE = 0xB;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD SS_ENDELLIPSIS = 0x4000;

// ---- edit styles and messages ----
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;

// ---- combo box styles, messages and results ----
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x20;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400;

constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETCOUNT = 0x0146;

// ---- list box styles and results ----
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;
constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;

// ---- owner draw ----
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT ODT_HEADER = 100;

constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;

constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_FOCUS = 0x10;
constexpr UINT ODS_DEFAULT = 0x20;
constexpr UINT ODS_HOTLIGHT = 0x40;
constexpr UINT ODS_NOFOCUSRECT = 0x200;

// lParam of WM_DRAWITEM. hDC draws in the control's client coordinates.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = 0;
    CDC* hDC = nullptr;
    RECT rcItem;
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// lParam of WM_MEASUREITEM: the control asks for its item height.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    DWORD_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// nCtlColor of OnCtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// ---- custom draw (NM_CUSTOMDRAW) ----
constexpr DWORD CDDS_PREPAINT = 0x1;
constexpr DWORD CDDS_POSTPAINT = 0x2;
constexpr DWORD CDDS_ITEM = 0x10000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x0;
constexpr LRESULT CDRF_NEWFONT = 0x2;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x4;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    CDC* hdc = nullptr;
    RECT rc;
    DWORD_PTR dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};

// ---- helpers of the controls ----

// Sends WM_COMMAND(MAKEWPARAM(id, code), hwnd) to the control's parent; 0 without parent.
LRESULT NotifyParentCommand(CWnd* control, WORD code);
// Fills hdr (sender, id, code) and sends WM_NOTIFY to the control's parent; returns its answer.
LRESULT NotifyParent(CWnd* control, NMHDR* hdr, UINT code);
// Asks the parent for the colours of a control before it paints: WM_CTLCOLOR* goes to the
// parent (the control's own CtlColor, reflected, comes first); dc receives the text and
// background colours set by the handler. Returns the brush to fill the background with, or null.
HBRUSH AskCtlColor(CWnd* control, CDC* dc, UINT nCtlColor);
// Applies the colours a parent chose (text colour, background brush) to a Qt widget's palette
// when they differ from what it has; no brush leaves the background alone.
void ApplyCtlColors(QWidget* widget, CDC* dc, HBRUSH brush, bool textOnly = false);
// Sends WM_DRAWITEM to the parent; when no handler took it, the control's own DrawItem is called
// through drawFallback.
void SendDrawItem(CWnd* control, DRAWITEMSTRUCT* dis, void (*drawFallback)(CWnd*, DRAWITEMSTRUCT*));
// Sends WM_MEASUREITEM to the parent (the control's MeasureItem, reflected, or the parent
// answers; else measureFallback); returns the item height chosen.
UINT SendMeasureItem(CWnd* control, MEASUREITEMSTRUCT* mis, void (*measureFallback)(CWnd*, MEASUREITEMSTRUCT*));

// The font a window was given with SetFont/WM_SETFONT, null when none.
HFONT GetWindowFontHandle(const CWnd* wnd);
// Stores the font for GetFont and sets its Qt font on the widget.
void SetWindowFontHandle(CWnd* wnd, HFONT font, BOOL redraw);
// Handles WM_SETFONT and WM_GETFONT for a control's DefWindowProc; true when handled.
bool HandleFontMessage(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Qt's alignment for the horizontal alignment bits 0..2 shared by SS_, ES_ styles (left,
// centre, right).
int AlignmentFromStyle(DWORD style);

// A control's OnChildNotify calls this when it drew or measured the item of a record sent
// with SendDrawItem, so the sender does not draw it a second time.
void NoteRecordHandled(const void* record);

// The parent's OnCtlColor for a control (used when the control's own CtlColor gave nothing).
HBRUSH ParentCtlColor(CWnd* control, CDC* dc, UINT nCtlColor);

// The reflected messages every control handles the same way in OnChildNotify: WM_CTLCOLOR*
// (the control's CtlColor, else its parent's OnCtlColor), WM_DRAWITEM and WM_MEASUREITEM about
// this control (its DrawItem / MeasureItem, when the class has them).
template <class Control>
BOOL ReflectToControl(Control* ctl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        const UINT kind = message - WM_CTLCOLORMSGBOX;
        HBRUSH brush = ctl->CtlColor(dc, kind);
        if (!brush)
            brush = ParentCtlColor(ctl, dc, kind);
        *pResult = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    if constexpr (requires { ctl->DrawItem(static_cast<DRAWITEMSTRUCT*>(nullptr)); }) {
        if (message == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (!dis || dis->hwndItem != ctl->GetSafeHwnd())
                return FALSE;
            ctl->DrawItem(dis);
            NoteRecordHandled(dis);
            *pResult = TRUE;
            return TRUE;
        }
    }
    if constexpr (requires { ctl->MeasureItem(static_cast<MEASUREITEMSTRUCT*>(nullptr)); }) {
        if (message == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (!mis || mis->CtlID != UINT(ctl->GetDlgCtrlID()))
                return FALSE;
            ctl->MeasureItem(mis);
            NoteRecordHandled(mis);
            *pResult = TRUE;
            return TRUE;
        }
    }
    return FALSE;
}

// The string search of combo and list boxes: the first of `count` items after `startAfter`
// (from the top when it is out of range), wrapping round, for which matches(index) holds;
// -1 (CB_ERR, LB_ERR) when none does.
template <class Match>
int FindListItem(int count, int startAfter, Match matches)
{
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (matches(i))
            return i;
    }
    return -1;
}
