#pragma once
// A label of the slice analysis page that also shows video: the main play window, a slice
// window or a zoom window. Its handle is the play handle the logic module draws into; without a
// picture it is the filled label of its skin.

#include "platform/videownd/VideoPane.h"
#include "skin/StaticEx.h"

#include <memory>

class CSliceVideoWnd : public CStaticEx {
public:
    CSliceVideoWnd() = default;
    ~CSliceVideoWnd() override;

    // Whether a picture is shown now.
    bool HasFrame() const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Clicks go on to the page, as through a plain label.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void Unregister();
    void Forward(UINT message, UINT flags, CPoint point);

    std::shared_ptr<CVideoFrameSlot> m_slot;
    HWND m_registered = 0;
};
