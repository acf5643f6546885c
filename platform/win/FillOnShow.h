#pragma once
// CFillOnShow: the fill of a hidden window's content kept until the window is shown. A window
// nobody sees need not be filled at once: the fill runs when the window (or an ancestor) is
// next shown, synchronously inside the show, so it is done before the window paints and before
// the code that showed it goes on. The owner decides what may wait (typically: a fill of an
// empty window) and runs a kept fill at once where it reads the content while hidden.
// User-interface thread only.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CWnd;

class CFillOnShow {
public:
    CFillOnShow();
    ~CFillOnShow();
    CFillOnShow(const CFillOnShow&) = delete;
    CFillOnShow& operator=(const CFillOnShow&) = delete;

    // Runs `fill` now when `wnd` has no window or is visible; otherwise keeps it in place of a
    // fill kept before and returns false.
    bool RunOrKeep(CWnd& wnd, std::function<void()> fill);
    // Whether a fill is kept.
    bool Pending() const { return bool(m_fill); }
    // Runs the kept fill now; nothing without one.
    void RunPending();
    // Forgets the kept fill (the owner fills in another way).
    void Drop();

private:
    class CWatch;
    std::unique_ptr<CWatch> m_watch;
    QPointer<QWidget> m_watched;
    std::function<void()> m_fill;
};
