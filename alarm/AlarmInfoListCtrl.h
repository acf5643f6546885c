#pragma once
// The alarm list of the alarm centre: an owner-drawn report list that shows the rows of an
// AlarmRowModel (the model keeps the key rule; this control only mirrors and draws it), and
// its header.

#include "alarm/AlarmRowModel.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"
#include "skin/CellTextFit.h"
#include "skin/ProcessListCtrl.h"

#include <QElapsedTimer>

#include <map>

class CAlarmInfoHeaderCtrl : public CProcessHeaderCtrl {};

class CAlarmInfoListCtrl : public CListCtrl {
public:
    static constexpr COLORREF kGrid = 0xFFFFFF;
    static constexpr COLORREF kRowBack = 0x343434;

    void SetModel(AlarmRowModel* model) { m_model = model; }
    // Rebuilds the items from the model (texts, item data, selection).
    void SyncFromModel();
    // SyncFromModel for rows that just arrived: at once, unless kBurstSyncs arrivals came
    // within the last kBatchMs already (an alarm storm); then once that time is over, with
    // every row that came meanwhile, so a storm's rows join the list a few at a time instead
    // of the list laying itself out for each. Other updates of the list do not count.
    void SyncFromModelSoon();
    bool SyncPending() const { return m_bSyncPending; }
    // Copies the list's selection into the model (before a confirmation reads it); rows
    // waiting for SyncFromModelSoon join the list first.
    void SyncSelectionToModel();

    static constexpr int kBurstSyncs = 8;
    static constexpr int kBatchMs = 100;
    static constexpr UINT_PTR kBatchTimer = 0x41A1;
    void SetBatchMsForTest(int ms) { m_nBatchMs = ms; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    CAlarmInfoHeaderCtrl m_header;
    // The columns whose texts are fitted (time and state): a narrower font, then a wider
    // column taken from the description's.
    static constexpr int kFittedColumns[] = {2, 3};
    static constexpr int kGivingColumn = 4;
    static constexpr int kNarrowestGivingWidth = 200;

private:
    void FitCellTexts(int item);
    CFont* CellFont(int column);

    AlarmRowModel* m_model = nullptr;
    QElapsedTimer m_arrivalWindow;  // since the first arrival of the current kBatchMs
    int m_windowArrivals = 0;
    int m_nBatchMs = kBatchMs;
    bool m_bSyncPending = false;
    CColumnTextFit m_cellFit;
    std::map<LONG, CFont> m_fonts;  // the cells' font by its width (0 natural)
};
