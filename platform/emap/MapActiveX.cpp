/*
 * Forwards window creation to the base control, which adds the child style.
 */
#include "platform/emap/MapActiveX.h"

BOOL CMapActiveX::Create(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(windowName, style, rect, parent, id);
}
