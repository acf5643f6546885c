#pragma once
// CHeaderCtrl: the column header of a list control (a QHeaderView). Items can be owner-drawn
// (HDF_OWNERDRAW: DrawItem with a DRAWITEMSTRUCT); dragging a divider sends HDN_BEGINTRACK
// (both forms) and HDN_ENDTRACK to the list, which is the header's parent.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class QHeaderView;

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

constexpr UINT HDN_FIRST = UINT(-300);
constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;
constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
constexpr UINT HDN_ITEMCHANGEDW = HDN_FIRST - 21;
constexpr UINT HDN_ITEMCLICKW = HDN_FIRST - 22;
constexpr UINT HDN_BEGINTRACKW = HDN_FIRST - 26;
constexpr UINT HDN_ENDTRACKW = HDN_FIRST - 27;
constexpr UINT HDN_BEGINTRACK = HDN_BEGINTRACKW;
constexpr UINT HDN_ENDTRACK = HDN_ENDTRACKW;

struct HDITEM {
    UINT mask = 0;
    int cxy = 0;
    QString pszText;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
};

struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
    HDITEM* pitem = nullptr;
};

class CHeaderCtrl : public CWnd {
public:
    CHeaderCtrl() = default;

    int GetItemCount() const;
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    BOOL GetItemRect(int nIndex, RECT* lpRect) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    QHeaderView* GetHeaderView() const;
    bool IsOwnerDrawn(int nPos) const;
    int Format(int nPos) const;
    LPARAM Param(int nPos) const;

protected:
    // Under a list control the header replaces the list's own one (its sections kept).
    QWidget* CreateWidget(QWidget* parent) override;
};
