#pragma once
// The alarm list of the alarm centre: an owner-drawn report list that shows the rows of an
// AlarmRowModel (the model keeps the key rule; this control only mirrors and draws it), and
// its header.

#include "alarm/AlarmRowModel.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"
#include "skin/ProcessListCtrl.h"

class CAlarmInfoHeaderCtrl : public CProcessHeaderCtrl {};

class CAlarmInfoListCtrl : public CListCtrl {
public:
    static constexpr COLORREF kGrid = 0xFFFFFF;
    static constexpr COLORREF kRowBack = 0x343434;

    void SetModel(AlarmRowModel* model) { m_model = model; }
    // Rebuilds the items from the model (texts, item data, selection).
    void SyncFromModel();
    // Copies the list's selection into the model (before a confirmation reads it).
    void SyncSelectionToModel();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CAlarmInfoHeaderCtrl m_header;

private:
    AlarmRowModel* m_model = nullptr;
};
