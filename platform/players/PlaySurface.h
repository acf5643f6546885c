#pragma once
// Where a player paints: a child window laid over the play window the page hands in, showing
// the latest picture stretched over it on the player's background colour. The player's thread
// publishes pictures into the surface's slot; the surface paints each one as soon as the
// interface thread takes its message and tells the slot which one reached the screen.

#include "platform/win/Wnd.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// Posted to the surface when a picture was published (at most one pending).
constexpr UINT WM_PLAYSURFACE_FRAME = WM_USER + 0x2F3;

class CPlayFrameSlot {
public:
    explicit CPlayFrameSlot(std::function<void(std::uint64_t)> painted) : m_painted(std::move(painted)) {}

    // Any thread: the newest picture, numbered by the publisher.
    void Publish(std::shared_ptr<const QImage> image, std::uint64_t number);
    void SetWindow(HWND hWnd);
    struct Latest {
        std::shared_ptr<const QImage> image;
        std::uint64_t number = 0;
    };
    Latest Take() const;
    // Interface thread: the message was taken; a picture reached the screen.
    void PostHandled() { m_posted.store(false); }
    void Painted(std::uint64_t number);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const QImage> m_image;
    std::uint64_t m_number = 0;
    HWND m_hWnd = 0;
    std::atomic<bool> m_posted {false};
    const std::function<void(std::uint64_t)> m_painted;
};

class CPlaySurface : public CWnd {
public:
    CPlaySurface(std::shared_ptr<CPlayFrameSlot> slot, COLORREF background)
        : m_slot(std::move(slot)), m_background(background) {}

    // A child of the play window, as large as its client area.
    BOOL CreateOver(CWnd* playWindow);
    std::uint64_t FramesPainted() const { return m_framesPainted; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    void FitToParent();

    std::shared_ptr<CPlayFrameSlot> m_slot;
    COLORREF m_background;
    std::uint64_t m_lastPainted = 0;
    std::uint64_t m_framesPainted = 0;
};
