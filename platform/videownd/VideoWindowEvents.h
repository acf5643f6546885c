#pragma once
// The events of the video-window control, one method per event with its parameters. A host
// window implements this interface and passes its own handle to SetOwner; the control finds
// the host by that handle each time it raises an event, so a host that went is never called.

class IVideoWindowEvents {
public:
    virtual ~IVideoWindowEvents() = default;

    // The mouse moved over a window: its index, the MK_ button flags, client coordinates.
    virtual void MouseMove(short /*index*/, short /*buttons*/, long /*x*/, long /*y*/) {}
    virtual void DblClick() {}
    // A window was clicked; it is the selected one by now.
    virtual void Click() {}
    // A window was right-clicked and selected: its index and the cursor in screen coordinates.
    virtual void ContextMenu(long /*index*/, long /*x*/, long /*y*/) {}
    // The pictures of two windows were exchanged by dragging one onto the other.
    virtual void WindowsSwapped(long /*from*/, long /*to*/) {}
    // A box drawn in 3D positioning mode, corners in the window's client coordinates.
    virtual void BoxZoom(long /*index*/, long /*x1*/, long /*y1*/, long /*x2*/, long /*y2*/, short /*zoomOut*/) {}
    // A key went down in a focused window; the VK_ code may be changed by the host.
    virtual void KeyDown(long& /*key*/, long /*shift*/) {}
    // Steering in simulated PTZ mode: direction 1 up, 2 down, 3 left, 4 right, 5 left-up,
    // 6 left-down, 7 right-up, 8 right-down; speed 1 to the control's speed steps.
    virtual void PtzDirection(long /*index*/, short /*direction*/, short /*speed*/) {}
};
