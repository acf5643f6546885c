#pragma once
// The alarm centre's device grid (control 1088): a report list of icon cells, four rows per
// device and two per 16 zones of an alarm host, with a tooltip naming the cell under the
// mouse. The grid's 24 icons are drawn here.

#include "platform/win/ListCtrl.h"
#include "platform/win/ToolTipCtrl.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

// One icon of the grid's image list (0..23); a null icon for another index.
QIcon DevGridIconImage(int index);

class CAlarmDevInfoListCtrl : public CListCtrl {
public:
    CAlarmDevInfoListCtrl() = default;
    ~CAlarmDevInfoListCtrl() override;

    // The text of the cell (row, column); the alarm centre sets it.
    std::function<QString(int row, int column)> m_cellText;

    void OnMouseMove(UINT nFlags, CPoint point) override;
    // Creates the tooltip on first use, or updates its text.
    void SetTipText(const QString& text);
    void RelayMouseMove(UINT nFlags, CPoint point);
    QString TipText() const;
    CToolTipCtrl* ToolTip() const { return m_tip.get(); }

    // The cell's image, text and row data helpers of the device panel.
    void SetCellImage(int row, int column, int image);
    int CellImage(int row, int column) const;
    // (row, column) under a point in client coordinates; row -1 when none.
    void HitCell(CPoint point, int* row, int* column) const;

private:
    std::unique_ptr<CToolTipCtrl> m_tip;
};
