#pragma once
// CResizableLayout: keeps the controls of a resizable window anchored to its client area. Each
// control's corners follow an anchor point given in percent of the client size (0,0 the top
// left, 100,100 the bottom right); the control keeps its distance to that point from the size
// it had when it was anchored. The owner calls ArrangeLayout from its WM_SIZE.

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <vector>

class CWnd;

struct ANCHOR {
    int cx;  // percent of the client width
    int cy;  // percent of the client height
};
constexpr ANCHOR TOP_LEFT {0, 0};
constexpr ANCHOR TOP_CENTER {50, 0};
constexpr ANCHOR TOP_RIGHT {100, 0};
constexpr ANCHOR MIDDLE_LEFT {0, 50};
constexpr ANCHOR MIDDLE_CENTER {50, 50};
constexpr ANCHOR MIDDLE_RIGHT {100, 50};
constexpr ANCHOR BOTTOM_LEFT {0, 100};
constexpr ANCHOR BOTTOM_CENTER {50, 100};
constexpr ANCHOR BOTTOM_RIGHT {100, 100};
// As the second anchor: the bottom-right corner follows the first anchor (the size is kept).
constexpr ANCHOR NOANCHOR {-1, -1};

// Where a control anchored at `from` (its rectangle in a client area of size `fromClient`)
// goes in a client area of size `client`.
CRect AnchoredRect(const CRect& from, CSize fromClient, ANCHOR topLeft, ANCHOR bottomRight, CSize client);

class CResizableLayout {
public:
    // The window whose client area the anchors refer to.
    void SetLayoutWindow(CWnd* window) { m_pWindow = window; }
    CWnd* GetLayoutWindow() const { return m_pWindow; }

    // Anchors a child (by handle, or by control id: HWND is a number here) at its present rectangle; a second anchor of
    // one child replaces the first.
    void AddAnchor(HWND hWnd, ANCHOR topLeft, ANCHOR bottomRight = NOANCHOR);
    void AddAnchorByID(UINT nID, ANCHOR topLeft, ANCHOR bottomRight = NOANCHOR);
    BOOL RemoveAnchor(HWND hWnd);
    void RemoveAllAnchors() { m_anchors.clear(); }
    int GetAnchorCount() const { return int(m_anchors.size()); }

    // Moves every anchored child that still exists for the window's present client size.
    void ArrangeLayout() const;

private:
    struct Anchor {
        HWND hWnd;
        CRect rect;        // in the client area at anchoring time
        CSize client;      // the client size at anchoring time
        ANCHOR topLeft;
        ANCHOR bottomRight;
    };
    CWnd* m_pWindow = nullptr;
    std::vector<Anchor> m_anchors;
};
