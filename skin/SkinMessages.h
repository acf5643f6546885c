#pragma once
// The private messages of the shared controls, sent to the owning dialog.

#include "platform/win/WinTypes.h"

// CProcessListCtrl, in this order within one click (wParam MAKELONG(item, sub-item)).
constexpr UINT WM_LISTCELL_CLICK = 0x619;      // first, on every click
constexpr UINT WM_LISTCELL_BUTTON2 = 0x540;    // before a check box toggles; non-zero cancels
constexpr UINT WM_LISTCELL_CHECK = 0x534;      // a check box toggled, lParam the new state
constexpr UINT WM_MONITOR_RUN_TASK = 0x541;    // as WM_LISTCELL_CHECK in list style 6
constexpr UINT WM_MONITOR_RUN_PLAN = 0x542;    // as WM_LISTCELL_CHECK in list style 7
constexpr UINT WM_LISTROW_CLICK = 0x535;       // a button cell was clicked
constexpr UINT WM_LISTICON_FIRST = 0x61F;      // style 5: left half of column 5
constexpr UINT WM_LISTICON_SECOND = 0x620;     // style 5: right half of column 5
constexpr UINT WM_SYSTEXT_ADD = 0x537;         // the clicked row has a text record
constexpr UINT WM_LISTCELL_BUTTON = 0x53B;     // last, on every click
constexpr UINT WM_LISTCOMBO_SELCHANGE = 0x61A; // a drop-down cell's selection changed
constexpr UINT WM_LISTEDIT_COMMIT = 0x621;     // a digit-mode-3600 cell editor lost the focus
// In-place column editors.
constexpr UINT WM_LISTEDIT_CHANGED = 0x629;    // a number editor wrote a valid value (row, column)
constexpr UINT WM_LISTEDIT_BEGIN = 0x7EA;      // opens an editor over (row wParam, column lParam)
