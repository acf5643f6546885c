/*
 * Mirrors an AlarmRowModel into list items and draws them. Arrivals enter through
 * SyncFromModelSoon, which either syncs at once or, in a storm, leaves the new top rows waiting
 * for a timer; SyncFromModel then takes the model's changes and either inserts rows on top or
 * refills the list. While rows wait, list and model indexes differ, so DrawItem shifts its model
 * index and SyncSelectionToModel syncs first. Column fitting runs with each sync, and DrawItem
 * reuses the font widths it settled.
 */
#include "alarm/AlarmInfoListCtrl.h"

#include "alarm/AlarmDlg.h"
#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Paths.h"
#include "skin/Legibility.h"

#include <QImage>

#include <algorithm>

namespace {

COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// The flag icon of the marked row ("Icon/AlarmShow/alarmflag.bmp"), its magenta made
// transparent; null when the file is missing.
const QImage& FlagIcon()
{
    // Loaded on first use and kept for the life of the process; a missing file is remembered too,
    // so it is not looked for at each paint.
    static const QImage icon = [] {
        QImage image(AppPath(QStringLiteral("Icon/AlarmShow/alarmflag.bmp")));
        if (image.isNull())
            return image;
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FFu)
                    image.setPixel(x, y, 0);
        return image;
    }();
    return icon;
}

// The flag of the marked row: the icon, or without it a small red pennant on a white pole.
void DrawFlag(CDC* dc, int x, int y)
{
    if (const QImage& icon = FlagIcon(); !icon.isNull()) {
        dc->DrawIcon(x, y, icon);
        return;
    }
    dc->FillSolidRect(CRect(x, y, x + 2, y + 16), RGB(255, 255, 255));
    dc->FillSolidRect(CRect(x + 2, y + 1, x + 13, y + 8), RGB(230, 30, 30));
}

LOGFONT RowLogFont()
{
    LOGFONT font;
    font.lfHeight = 15;
    font.lfWeight = 900;
    font.lfCharSet = DEFAULT_CHARSET;
    font.SetFaceName(QStringLiteral("MS Shell Dlg"));
    return font;
}

}  // namespace

void CAlarmInfoListCtrl::FitCellTexts(int item)
{
    // The base font is set at the first fit; a zero height means it has not been set yet.
    if (!m_cellFit.Base().lfHeight)
        m_cellFit.SetBase(RowLogFont());
    CClientDC dc(this);
    for (int column : kFittedColumns) {
        const int width = GetColumnWidth(column);
        const int needed = m_cellFit.Take(&dc, column, m_model->DrawnText(item, column), width);
        if (needed <= width)
            continue;
        SetColumnWidth(column, needed);
        const int giving = GetColumnWidth(kGivingColumn);
        // What one column gains the description loses: if the time needs 135 in a column of 120, a
        // description of 400 shrinks to 385. It stops at the narrowest width, after which the
        // columns together grow wider.
        SetColumnWidth(kGivingColumn, std::max(kNarrowestGivingWidth, giving - (needed - width)));
    }
}

CFont* CAlarmInfoListCtrl::CellFont(int column)
{
    // A negative column asks for the natural font, width 0. Fonts are made once per width and stay
    // in the map, whose elements do not move, so the returned pointer remains valid when other
    // widths are added.
    const LONG width = column < 0 ? 0 : m_cellFit.FontWidthOf(column);
    CFont& font = m_fonts[width];
    if (!font.GetSafeHandle()) {
        LOGFONT lf = RowLogFont();
        lf.lfWidth = width;
        font.CreateFontIndirect(&lf);
    }
    return &font;
}

void CAlarmInfoListCtrl::SyncFromModelSoon()
{
    // The timer already set will bring this row in too. If the model has changed in another way,
    // the call goes on to a sync that also takes in the waiting rows.
    if (m_bSyncPending && m_model && m_model->OnlyTopInserts())
        return;
    // Arrivals are counted over the batch time: from the one after kBurstSyncs on, a storm.
    if (!m_arrivalWindow.isValid() || m_arrivalWindow.elapsed() >= m_nBatchMs) {
        m_arrivalWindow.start();
        m_windowArrivals = 0;
    }
    ++m_windowArrivals;
    // Only new top rows wait: the rows already listed stay the model's rows below them.
    if (m_model && m_model->OnlyTopInserts() && m_windowArrivals > kBurstSyncs && GetSafeHwnd()) {
        m_bSyncPending = true;
        // The wait is what remains of the window: the ninth arrival, 30 ms after the first, waits
        // 70 ms. The lower bound of 1 covers a window that ran out since it was checked.
        SetTimer(kBatchTimer, UINT(std::max<qint64>(1, m_nBatchMs - m_arrivalWindow.elapsed())));
        return;
    }
    SyncFromModel();
}

void CAlarmInfoListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kBatchTimer) {
        CListCtrl::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kBatchTimer);
    if (m_bSyncPending)
        SyncFromModel();
}

void CAlarmInfoListCtrl::SyncFromModel()
{
    // Any sync brings in the waiting rows, so the pending flag and its timer are cleared whoever
    // called.
    if (m_bSyncPending) {
        m_bSyncPending = false;
        if (GetSafeHwnd())
            KillTimer(kBatchTimer);
    }
    if (!m_model || !GetSafeHwnd())
        return;
    // Taken only after the checks above, so changes are not used up while there is no window to
    // show them.
    const AlarmRowModel::Changes changes = m_model->TakeChanges();
    const int count = m_model->Count();
    auto fill = [this](int item) {
        for (int column = 0; column < AlarmRowModel::kColumns; ++column)
            SetItemText(item, column, m_model->DrawnText(item, column));
        SetItemData(item, DWORD_PTR(m_model->ItemData(item)));
        SetItemState(item, m_model->IsSelected(item) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        FitCellTexts(item);
    };
    // The short way is right only if the counts add up: 40 listed rows and 3 new ones must make 43
    // in the model. If old rows were dropped meanwhile, the sum fails and the list is refilled.
    if (!changes.rebuilt && GetItemCount() + changes.topInserts == count) {
        // Only new rows on top, the usual arrival: inserted together, each made whole first.
        std::vector<LVROW> rows(std::size_t(changes.topInserts));
        for (int item = 0; item < changes.topInserts; ++item) {
            LVROW& row = rows[std::size_t(item)];
            for (int column = 0; column < AlarmRowModel::kColumns; ++column)
                row.texts.push_back(m_model->DrawnText(item, column));
            row.data = DWORD_PTR(m_model->ItemData(item));
        }
        InsertRows(0, rows);
        for (int item = 0; item < changes.topInserts; ++item) {
            if (m_model->IsSelected(item))
                SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
            FitCellTexts(item);
        }
        // Selection changes come as keys because row numbers move with the inserts; a key that has
        // no listed row is skipped.
        for (int key : changes.selectionKeys) {
            const int item = m_model->ItemOfKey(key);
            if (item >= 0 && item < count)
                SetItemState(item, m_model->IsSelected(item) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    } else {
        // The list is first brought to the model's length at its end, then each row is rewritten,
        // since any of them may now show another alarm.
        while (GetItemCount() > count)
            DeleteItem(GetItemCount() - 1);
        while (GetItemCount() < count)
            InsertItem(GetItemCount(), QString());
        for (int item = 0; item < count; ++item)
            fill(item);
    }
    Invalidate();
}

void CAlarmInfoListCtrl::SyncSelectionToModel()
{
    if (!m_model)
        return;
    // The copy below goes by row number, so with rows still waiting each selection would land on a
    // different, newer alarm.
    if (m_bSyncPending)
        SyncFromModel();
    for (int item = 0; item < m_model->Count() && item < GetItemCount(); ++item)
        m_model->SetSelected(item, (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0);
}

void CAlarmInfoListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // The header is subclassed only if it is not ours already, as this method may run again for
    // the same control.
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && header != &m_header && !m_header.GetSafeHwnd())
        m_header.SubclassWindow(header->GetSafeHwnd());
}

void CAlarmInfoListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = 20;
}

BOOL CAlarmInfoListCtrl::PreTranslateMessage(MSG* pMsg)
{
    // The centre is told first and the message still goes on to the list, so the usual handling is
    // kept.
    if (pMsg && pMsg->message == WM_LBUTTONDBLCLK) {
        if (auto* centre = dynamic_cast<CAlarmDlg*>(GetParent()))
            centre->OnAlarmRowDoubleClick();
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CAlarmInfoListCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis ? dis->hDC : nullptr;
    if (!dc)
        return;
    const int row = int(dis->itemID);
    const CRect rect(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(rect, selected ? GetSysColor(COLOR_HIGHLIGHT) : kRowBack);
    CBrush grid(kGrid);
    dc->FrameRect(rect, &grid);
    if (dis->itemState & ODS_FOCUS) {
        CBrush red(0x0000FF);
        dc->FrameRect(rect, &red);
    }
    if (!(dis->itemAction & ODA_DRAWENTIRE))
        return;
    // Rows waiting to join the list are the model's top rows: the list's rows follow them.
    const int waiting = m_model && m_bSyncPending ? std::max(0, m_model->Count() - GetItemCount()) : 0;
    const int item = row + waiting;
    const bool known = m_model && item < m_model->Count();
    const COLORREF rowColour = known ? ToColorRef(m_model->RowColour(item)) : GetSysColor(COLOR_WINDOWTEXT);
    // A row colour that would not stand out from the selection gives way to one that does.
    const COLORREF colour =
        selected ? LegibleTextColour(rowColour, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)) : rowColour;
    const bool marked = known && m_model->IsMarked(item);
    CFont* oldFont = dc->SelectObject(CellFont(-1));
    CPen pen(PS_SOLID, 1, kGrid);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : AlarmRowModel::kColumns;
    for (int c = 0; c < columns; ++c) {
        CRect cell;
        if (!GetSubItemRect(row, c, int(LVIR_LABEL), cell))
            continue;
        CRect text(cell.left + 5, cell.top, cell.right, cell.bottom - 1);
        if (c == 1) {
            if (marked)
                DrawFlag(dc, cell.left + 12, cell.top + 2);
        } else {
            // Column 0 numbers the rows from the bottom: of 50 rows the top one shows 50 and the
            // last shows 1. The other texts come from the list's own items, which still fit the
            // row while new ones wait.
            const QString s = c == 0 ? QString::number(GetItemCount() - row) : GetItemText(row, c);
            dc->SelectObject(CellFont(c));
            dc->DrawText(s, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (c == 4 ? DT_LEFT : DT_CENTER));
        }
        dc->MoveTo(cell.right - 1, cell.top);
        dc->LineTo(cell.right - 1, cell.bottom);
    }
    // The pen is a local object and must be out of the DC before it is destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}
