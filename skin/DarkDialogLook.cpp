/*
 * Gives a dialog its dark look: Attach and Detach set and remove the skin property on its window,
 * and the other two methods answer its erase and control colour messages. Attach and Detach need
 * an existing window and otherwise do nothing.
 */
#include "skin/DarkDialogLook.h"

#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Controls.h"
#include "platform/win/DC.h"
#include "platform/win/Wnd.h"

void CDarkDialogLook::Attach(CWnd* dialog)
{
    if (dialog && dialog->GetSafeHwnd())
        SetSwndProp(dialog->GetSafeHwnd(), 1, 0);
}

void CDarkDialogLook::Detach(CWnd* dialog)
{
    if (dialog && dialog->GetSafeHwnd())
        RemoveSwndProp(dialog->GetSafeHwnd());
}

BOOL CDarkDialogLook::EraseBackground(CWnd* dialog, CDC* dc) const
{
    // FALSE tells the caller that nothing was painted.
    if (!dialog || !dc)
        return FALSE;
    CRect rc;
    dialog->GetClientRect(&rc);
    dc->FillSolidRect(&rc, kBack);
    return TRUE;
}

HBRUSH CDarkDialogLook::CtlColor(CDC* dc, UINT ctlColor) const
{
    switch (ctlColor) {
    case CTLCOLOR_DLG:
    case CTLCOLOR_STATIC:
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX: return m_colors.Apply(dc);
    // Other control types, such as buttons, get no brush from here.
    default: return nullptr;
    }
}
