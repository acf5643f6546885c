/*
 * Forwards creation to CreateControl, which also makes the video windows.
 */
#include "platform/videownd/Videowindowctrl1.h"

BOOL CVideowindowctrl1::Create(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(windowName, style, rect, parent, id);
}
