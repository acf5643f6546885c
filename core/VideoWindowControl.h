#pragma once
// What the core needs of a video-window control: the window index of a handle and two
// operations by index. The control of the video windows implements it.

#include "platform/win/WinTypes.h"

class IVideoWindowControl {
public:
    virtual ~IVideoWindowControl() = default;
    // Index of the video window that owns the handle, -1 when none.
    virtual int GetWindowIndex(HWND hWnd) = 0;
    virtual void SetWindowBusy(int nIndex, int bBusy) = 0;
    virtual void ClearWindow(int nIndex) = 0;
};
