/*
 * An owner-drawn report list whose cells can hold progress bars, check boxes, in-place edits,
 * combos and buttons besides plain text. These extras live in records kept beside the list items
 * and tied to them by row number, so deletions have to go through DeleteRow or DeleteAllRows to
 * keep the two in step. The Set and Add methods fill the records and repaint, DrawItem paints them
 * over the row, and HandleClick hit-tests the same geometry. Edits and combos are real child
 * windows that stay hidden until their cell is clicked and hide again on losing focus, while the
 * cell shows a painted copy of their text. Results go to the parent window as messages that carry
 * the row in the low word and the column in the high word.
 */
#include "skin/ProcessListCtrl.h"

#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/Text.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kRowHeight = 22;
constexpr UINT kEditId = 3;
constexpr UINT kComboId = 1;

// A column outside the mask reads as clear, which also keeps the shift count in range. SetBit
// below ignores such a column for the same reason.
bool Bit(DWORD mask, int column) { return column >= 0 && column < kListCells && (mask >> column) & 1u; }
void SetBit(DWORD& mask, int column, bool on)
{
    if (column < 0 || column >= kListCells)
        return;
    if (on)
        mask |= (1u << column);
    else
        mask &= ~(1u << column);
}

int NumberIn(const QString& text)
{
    // Empty text, text that is not a number and a number too large for an int all give 0.
    return text.trimmed().toInt();
}

}  // namespace

// ---- CListEdit

bool CListEdit::AcceptsDigit(QChar digit) const
{
    // The digit mode doubles as the upper limit: 3600 allows four digits up to 3600, otherwise
    // three digits up to 128.
    const int maxChars = m_nDigitMode == 3600 ? 4 : 3;
    const int maxValue = m_nDigitMode == 3600 ? 3600 : 128;
    int start = 0, end = 0;
    GetSel(start, end);
    QString text = GetWindowText();
    if (start > end)
        std::swap(start, end);
    // The selected characters are about to be replaced, so they do not count towards the length. A
    // full "128" with one digit selected still takes a new digit.
    if (text.size() - (end - start) >= maxChars)
        return false;
    // The digit is tried on a copy of the text and judged by the resulting value. With the caret
    // at the end, "12" takes 8 to give 128 but refuses 9, because 129 is over the limit. A first 0
    // is refused too, since values start at 1.
    text.replace(start, end - start, digit);
    const int value = text.toInt();
    return value >= 1 && value <= maxValue;
}

void CListEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Other modes take any character. In the two numeric modes backspace has to pass before the
    // digit test, which would otherwise swallow it along with the letters and the other control
    // characters.
    if (m_nDigitMode == 3600 || m_nDigitMode == 128) {
        if (nChar == VK_BACK)
            return CEdit::OnChar(nChar, nRepCnt, nFlags);
        if (nChar < '0' || nChar > '9' || !AcceptsDigit(QChar(char16_t(nChar))))
            return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CListEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (m_nDigitMode == 3600 && m_list) {
        // Typing passes through small values on the way to larger ones, so AcceptsDigit allows
        // anything from 1 and the lower limit of 10 is applied only once the edit is left.
        const int number = NumberIn(GetWindowText());
        if (number < 10)
            SetWindowText(m_strRemembered);
        // The edit does not know its own cell. The address sent is the last clicked cell, which
        // HandleClick stored before it opened the editor.
        m_list->SendToParent(WM_LISTEDIT_COMMIT, MAKELONG(WORD(m_list->m_nClickItem), WORD(m_list->m_nClickSubItem)),
                             number);
    }
    // The window is hidden, not destroyed, because its text is the cell's value: DrawEditorCells
    // and GetRowCellValues read it from there.
    ShowWindow(SW_HIDE);
    if (m_list)
        m_list->Invalidate(FALSE);
}

// ---- CListCombo

BOOL CListCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The combo's own notification is turned into a list message that names the clicked cell. The
    // base class still gets the original afterwards.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && m_list)
        m_list->SendToParent(WM_LISTCOMBO_SELCHANGE,
                             MAKELONG(WORD(m_list->m_nClickItem), WORD(m_list->m_nClickSubItem)));
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CListCombo::OnKillFocus(CWnd* pNewWnd)
{
    CComboBox::OnKillFocus(pNewWnd);
    // Hiding keeps the selection, which the cell then shows as painted text.
    ShowWindow(SW_HIDE);
    if (m_list)
        m_list->Invalidate(FALSE);
}

// ---- header

void CProcessHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis ? dis->hDC : nullptr;
    if (!dc)
        return;
    CRect r(dis->rcItem);
    dc->FillSolidRect(r, m_crBack);
    CBrush frame(0x505050);
    dc->FrameRect(r, &frame);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_crText);
    HDITEM item;
    item.mask = HDI_TEXT;
    item.cchTextMax = 256;
    GetItem(int(dis->itemID), &item);
    // Without a caption font the text keeps whatever font the device context came with.
    // FitColumnTexts sets one when some caption needs narrower letters.
    CFont* old = m_pCaptionFont ? dc->SelectObject(m_pCaptionFont) : nullptr;
    dc->DrawText(item.pszText.left(256), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old)
        dc->SelectObject(old);
}

void SetHeaderOwnerDraw(CHeaderCtrl* header)
{
    if (!header)
        return;
    // The format is read first so that the alignment and other flags survive. Only columns present
    // at the time of the call are marked, so columns added later need another call.
    for (int i = 0; i < header->GetItemCount(); ++i) {
        HDITEM item;
        item.mask = HDI_FORMAT;
        header->GetItem(i, &item);
        item.fmt |= HDF_OWNERDRAW;
        header->SetItem(i, &item);
    }
}

// ---- the list

namespace {

// The measuring font has to match the one DrawItem creates, in face, height and normal weight;
// otherwise the fitted widths would not suit the painted text.
LOGFONT CellLogFont()
{
    LOGFONT font;
    font.lfHeight = 15;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.SetFaceName(QStringLiteral("MS Shell Dlg"));
    return font;
}

}  // namespace

CProcessListCtrl::CProcessListCtrl()
{
    // One font serves the edits and combos of the whole list. A control does not own the font it
    // is given, so this one has to live as long as they do.
    m_editorFont.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("MS Shell Dlg"));
    m_cellFit.SetBase(CellLogFont());
}

void CProcessListCtrl::FitCellText(int row, int column)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!GetSafeHwnd() || !header || column < 0 || column >= header->GetItemCount() || !RowValid(row))
        return;
    CClientDC dc(this);
    const int width = GetColumnWidth(column);
    // The fitter answers with the width the column should have for this text. The column is
    // resized only if that differs from its present width.
    const int needed = m_cellFit.Take(&dc, column, GetItemText(row, column), width);
    if (needed != width)
        SetColumnWidth(column, needed);
}

void CProcessListCtrl::FitColumnTexts(int column)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!GetSafeHwnd() || !header || column < 0 || column >= header->GetItemCount())
        return;
    CClientDC dc(this);
    int width = GetColumnWidth(column);
    // Each row starts from the width the previous one ended with, so the result takes account of
    // the whole column and the column is resized once at the end.
    for (int row = 0; row < GetItemCount(); ++row)
        width = m_cellFit.Take(&dc, column, GetItemText(row, column), width);
    // The caption: the header has one font, the narrowest any of its captions needed.
    // Captions are drawn in the default font of the header's picture.
    if (!m_captionFit.Base().lfHeight) {
        // The caption base is set up on the first call, recognised by its zero height. If the
        // stock font cannot be described, the cell font stands in.
        LOGFONT base;
        if (!CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&base))
            base = CellLogFont();
        m_captionFit.SetBase(base);
    }
    HDITEM item;
    item.mask = HDI_TEXT;
    item.cchTextMax = 256;
    header->GetItem(column, &item);
    width = m_captionFit.Take(&dc, column, item.pszText, width);
    // A width of 0 means that the caption needs no narrower font and is skipped. Widths of 0, 6
    // and 5 give 5, since 0 also marks that nothing has been found yet.
    LONG narrowest = 0;
    for (int c = 0; c < header->GetItemCount(); ++c) {
        const LONG w = m_captionFit.FontWidthOf(c);
        if (w > 0 && (narrowest == 0 || w < narrowest))
            narrowest = w;
    }
    if (narrowest > 0) {
        LOGFONT caption = m_captionFit.Base();
        caption.lfWidth = narrowest;
        // The same font object is used again for each fit, so its old handle is released before a
        // new one is created. The header keeps a pointer to the object, not to the handle.
        m_captionFont.DeleteObject();
        if (m_captionFont.CreateFontIndirect(&caption)) {
            m_header.m_pCaptionFont = &m_captionFont;
            header->Invalidate();
        }
    }
    if (width != GetColumnWidth(column))
        SetColumnWidth(column, width);
}

CProcessListCtrl::~CProcessListCtrl()
{
    ClearCellData();
}

void CProcessListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // The list's own header window is attached to m_header so that CProcessHeaderCtrl paints the
    // captions. The tests make a second call harmless: a header already attached is left alone.
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && header != &m_header && !m_header.GetSafeHwnd())
        m_header.SubclassWindow(header->GetSafeHwnd());
}

// Returns null for a row without a record. The pointer holds only until a progress record is added
// or removed, so it should not be kept across such calls.
ListProgressRecord* CProcessListCtrl::Progress(int row)
{
    for (ListProgressRecord& r : m_progress)
        if (r.row == row)
            return &r;
    return nullptr;
}

ListCheckRecord* CProcessListCtrl::Check(int row)
{
    for (ListCheckRecord& r : m_checks)
        if (r.row == row)
            return &r;
    return nullptr;
}

ListEditorRecord* CProcessListCtrl::Editor(int row)
{
    // Editor records are held through owning pointers, so a record stays at its address while
    // others are added.
    for (auto& r : m_editors)
        if (r->row == row)
            return r.get();
    return nullptr;
}

ListEditorRecord& CProcessListCtrl::EditorFor(int row)
{
    // At most one record exists per row, because a new one is made only when the search finds
    // none. It serves all the columns of that row.
    if (ListEditorRecord* r = Editor(row))
        return *r;
    m_editors.push_back(std::make_unique<ListEditorRecord>());
    m_editors.back()->row = row;
    return *m_editors.back();
}

const ListProgressRecord* CProcessListCtrl::FindProgress(int row) const
{
    // The const lookups share the search loop with the plain ones. Casting const away is sound
    // here because the search changes nothing.
    return const_cast<CProcessListCtrl*>(this)->Progress(row);
}
const ListCheckRecord* CProcessListCtrl::FindCheck(int row) const
{
    return const_cast<CProcessListCtrl*>(this)->Check(row);
}
const ListEditorRecord* CProcessListCtrl::FindEditor(int row) const
{
    return const_cast<CProcessListCtrl*>(this)->Editor(row);
}
const ListTextRowRecord* CProcessListCtrl::FindTextRow(int row) const
{
    const auto it = m_textRows.find(row);
    return it == m_textRows.end() ? nullptr : &it->second;
}

CRect CProcessListCtrl::CellBounds(int row, int column) const
{
    CRect r;
    // For column 0 the list control reports the whole row as the bounds, so its label rectangle is
    // used instead. A failed query gives an empty rectangle, which callers test before they paint
    // or hit-test.
    if (!GetSubItemRect(row, column, column == 0 ? int(LVIR_LABEL) : int(LVIR_BOUNDS), r))
        return CRect(0, 0, 0, 0);
    return r;
}

void CProcessListCtrl::RepaintCell(int row, int column)
{
    const CRect r = CellBounds(row, column);
    // No background erase is asked for: DrawItem fills the whole row itself, and erasing first
    // would only flicker.
    if (!r.IsRectEmpty())
        InvalidateRect(&r, FALSE);
}

void CProcessListCtrl::RepaintRow(int row)
{
    CRect r;
    if (GetItemRect(row, &r, LVIR_BOUNDS))
        InvalidateRect(&r, FALSE);
}

void CProcessListCtrl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    AskParent(message, wParam, lParam);
}

LRESULT CProcessListCtrl::AskParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    // The message is sent synchronously, so the parent has dealt with it before the next step
    // here. A list without a parent gets 0, which HandleClick takes as leave to go on.
    return parent ? parent->SendMessage(message, wParam, lParam) : 0;
}

// ---- progress

void CProcessListCtrl::StartRowProgress(int row, int total)
{
    // The total must be positive because the drawing code divides by it. A row already in progress
    // keeps its running record; call StopRowProgress before starting it afresh.
    if (!RowValid(row) || total <= 0 || Progress(row))
        return;
    ListProgressRecord r;
    r.total = total;
    r.row = row;
    // The start time is the base for the first speed figure.
    r.lastTick = GetTickCount();
    m_progress.push_back(r);
    RepaintCell(row, m_nProgressColumn);
}

void CProcessListCtrl::ComputeSpeed(ListProgressRecord& record, int amount)
{
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps round to zero.
    const DWORD elapsed = now - record.lastTick;
    // Two updates within one tick would divide by zero, so the previous speed text and time are
    // kept.
    if (elapsed == 0)
        return;
    // Multiplying by 1000 turns a per-millisecond rate into a per-second one, in 64 bits because
    // an amount above about two million would overflow 32. An amount of 512 in 250 ms gives 2048,
    // shown as 2.00MB/s; 100 in 500 ms gives 200.00KB/s. The integer division drops the fraction.
    const float rate = float(std::int32_t(std::int64_t(amount) * 1000 / std::int64_t(elapsed)));
    record.speed = rate >= 1024 ? QString::asprintf("%.2fMB/s", double(rate / 1024))
                                : QString::asprintf("%.2fKB/s", double(rate));
    record.lastTick = now;
}

void CProcessListCtrl::UpdateRowSpeed(int row, int done)
{
    if (!RowValid(row))
        return;
    if (ListProgressRecord* r = Progress(row)) {
        // The argument is the amount done so far, not the increase. A figure below zero or above
        // the total leaves the record as it was.
        if (done < 0 || done > r->total)
            return;
        // The speed needs the increase since the last update, so it is worked out before the
        // stored amount is replaced.
        ComputeSpeed(*r, done - r->done);
        r->done = done;
    }
    RepaintCell(row, m_nProgressColumn);
}

void CProcessListCtrl::UpdateRowSpeed2(int row)
{
    if (!RowValid(row))
        return;
    if (ListProgressRecord* r = Progress(row)) {
        // Whatever is still missing counts as done in this last step, after which the cell reads
        // Finish. The record stays until StopRowProgress removes it.
        ComputeSpeed(*r, r->total - r->done);
        r->done = r->total;
    }
    RepaintCell(row, m_nProgressColumn);
}

void CProcessListCtrl::StopRowProgress(int row)
{
    if (!RowValid(row))
        return;
    m_progress.erase(std::remove_if(m_progress.begin(), m_progress.end(), [row](const auto& r) { return r.row == row; }),
                     m_progress.end());
    RepaintCell(row, m_nProgressColumn);
}

QString CProcessListCtrl::ProgressText(int row) const
{
    const ListProgressRecord* r = FindProgress(row);
    if (!r)
        return QString();
    if (r->done >= r->total)
        return QStringLiteral("Finish");
    const double ratio = double(r->done) / double(r->total);
    // The percentage is cut, not rounded, so 999 of 1000 still shows 99%. With 512 of 2048 done
    // and a speed of 2.00MB/s the text is 25%, two spaces and the speed.
    return QString::asprintf("%d%%", int(ratio * 100)) + QStringLiteral("  ") + r->speed;
}

// ---- check boxes

void CProcessListCtrl::AddCheckRow(int row, int column, BOOL checked)
{
    if (!RowValid(row) || column < 0 || column >= kListCells)
        return;
    ListCheckRecord* r = Check(row);
    if (!r) {
        m_checks.push_back(ListCheckRecord());
        r = &m_checks.back();
        r->row = row;
    }
    // Being a check cell, being checked and being enabled are separate bits. This sets the first
    // two, leaves the third to SetCellCheck, and can be called again to change the tick.
    SetBit(r->checkColumns, column, true);
    SetBit(r->checkedColumns, column, checked);
    RepaintCell(row, column);
}

void CProcessListCtrl::SetCellCheck(int row, int column, BOOL enabled)
{
    if (!RowValid(row))
        return;
    // Despite the name, this switches the box between enabled and disabled and leaves the tick
    // alone. A disabled box is painted grey, ignores clicks and is not reported as a check cell by
    // GetRowCellValues. A row without a check record is merely repainted.
    if (ListCheckRecord* r = Check(row))
        SetBit(r->enabledColumns, column, enabled);
    RepaintCell(row, column);
}

// ---- editors

void CProcessListCtrl::SetCellEdit(int row, int column, const QString& text, int digitMode)
{
    if (!RowValid(row) || column < 0 || column >= kListCells)
        return;
    ListEditorRecord& r = EditorFor(row);
    if (r.kind[column] != ListCellNone)
        return;  // the cell keeps its editor and text
    auto edit = std::make_unique<CListEdit>(this);
    // The kind is recorded before the window exists. If creation fails, the cell stays an edit
    // cell with no window, so code that uses the window has to test for null.
    r.kind[column] = ListCellEdit;
    // The control starts with no size and without the visible style. ShowEditorOver gives it its
    // place when the cell is clicked.
    if (edit->Create(WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, kEditId)) {
        edit->SetFont(&m_editorFont);
        edit->SetWindowText(text);
        edit->m_nDigitMode = digitMode;
        r.cell[column] = std::move(edit);
    }
    RepaintCell(row, column);
}

void CProcessListCtrl::SetCellCombo(int row, const QString texts[2], const int values[2], int selectedValue)
{
    // Combos go into column 3 only, with exactly two choices, so both arrays must hold two
    // elements.
    constexpr int column = 3;
    if (!RowValid(row))
        return;
    ListEditorRecord& r = EditorFor(row);
    if (r.kind[column] != ListCellNone)
        return;
    auto combo = std::make_unique<CListCombo>(this);
    r.kind[column] = ListCellCombo;
    if (combo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(0, 0, 0, 0), this, kComboId)) {
        combo->SetFont(&m_editorFont);
        int selected = 0;
        for (int i = 0; i < 2; ++i) {
            const int index = combo->AddString(texts[i]);
            // Going through an unsigned 32-bit value keeps a negative number intact: -5 is stored
            // as 4294967291, and GetRowCellValues casts it back to -5.
            combo->SetItemData(index, DWORD_PTR(std::uint32_t(values[i])));
            // If neither value matches, the choice stays at index 0; if both match, the second one
            // wins.
            if (values[i] == selectedValue)
                selected = index;
        }
        combo->SetCurSel(selected);
        r.cell[column] = std::move(combo);
    }
    RepaintCell(row, column);
}

void CProcessListCtrl::SetCellButton(int row, int column, const QString& label, const QString& buttonText)
{
    if (!RowValid(row) || column < 0 || column >= kListCells)
        return;
    ListEditorRecord& r = EditorFor(row);
    // A button has no window of its own, just two texts painted by DrawEditorCells. Unlike an
    // edit, it can be set again to change those texts. A cell that is already an edit or combo
    // keeps its kind.
    if (r.kind[column] == ListCellNone)
        r.kind[column] = ListCellButton;
    CopyTextToField(r.label[column], sizeof r.label[column], label);
    CopyTextToField(r.button[column], sizeof r.button[column], buttonText);
    RepaintCell(row, column);
}

void CProcessListCtrl::DestroyEditors(ListEditorRecord& record)
{
    for (auto& cell : record.cell) {
        // The window is destroyed before the object that wraps it. The cell kinds are not reset,
        // so callers drop the record straight afterwards.
        if (cell && cell->GetSafeHwnd())
            cell->DestroyWindow();
        cell.reset();
    }
}

void CProcessListCtrl::HideCellEditors()
{
    // Scrolling or dragging a column edge moves the cells but not an open editor, which would be
    // left over the wrong cell. Hiding it loses nothing, since the text or selection stays in the
    // control.
    for (auto& r : m_editors)
        for (int c = 0; c < kListCells; ++c)
            if ((r->kind[c] == ListCellEdit || r->kind[c] == ListCellCombo) && r->cell[c] && r->cell[c]->GetSafeHwnd())
                r->cell[c]->ShowWindow(SW_HIDE);
}

// ---- text rows

void CProcessListCtrl::InsertTextRow(int row, const QString& text, COLORREF colour, BOOL bold)
{
    // A row equal to the item count is allowed and appends. A row number that already has a text
    // record is refused.
    if (row < 0 || row > GetItemCount() || m_textRows.count(row))
        return;
    const int item = InsertItem(row, text);
    if (item < 0)
        return;
    ListTextRowRecord r;
    // The record is filed under the number the list returned, which may differ from the one asked
    // for, as in a sorted list.
    r.row = item;
    r.colour[0] = colour;
    r.bold = bold ? 1 : 0;
    m_textRows[item] = r;
    RepaintRow(item);
}

void CProcessListCtrl::SetTextRowCell(int row, int column, const QString& text, COLORREF colour)
{
    const auto it = m_textRows.find(row);
    if (!RowValid(row) || it == m_textRows.end() || column < 0 || column >= kListCells)
        return;
    SetItemText(row, column, text);
    it->second.colour[column] = colour;
    RepaintCell(row, column);
}

void CProcessListCtrl::ClearTextRowFlag(int row)
{
    const auto it = m_textRows.find(row);
    if (!RowValid(row) || it == m_textRows.end())
        return;
    // Without the bold mark the row is drawn in normal weight and may again use the narrower
    // column fonts, which bold rows do without.
    it->second.bold = 0;
    RepaintRow(row);
}

// ---- values

BOOL CProcessListCtrl::GetRowCellValues(int row, ListRowValues* out)
{
    if (!RowValid(row) || !out)
        return FALSE;
    // The output is cleared first because the later passes fill in only what applies. The last
    // pass finds untouched cells by their kind, and short texts leave no old bytes behind them.
    std::fill(std::begin(out->kind), std::end(out->kind), std::uint16_t(0));
    std::fill(std::begin(out->value), std::end(out->value), 0);
    for (auto& t : out->text)
        std::fill(std::begin(t), std::end(t), '\0');
    // The output arrays have a fixed number of cells, so further columns are not reported.
    const int columns = std::min(GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : GetColumnCount(), kListCells);
    if (ListEditorRecord* r = Editor(row)) {
        for (int c = 0; c < columns; ++c) {
            switch (r->kind[c]) {
            case ListCellCombo: {
                out->kind[c] = ListCellCombo;
                auto* combo = static_cast<CListCombo*>(r->cell[c].get());
                const int sel = combo ? combo->GetCurSel() : -1;
                // The value is the number attached to the choice, not its position. It is -1 when
                // nothing is selected or the combo has no window.
                out->value[c] = sel >= 0 ? std::int32_t(combo->GetItemData(sel)) : -1;
                break;
            }
            case ListCellEdit:
                out->kind[c] = ListCellEdit;
                if (r->cell[c])
                    CopyTextToField(out->text[c], sizeof out->text[c], r->cell[c]->GetWindowText());
                break;
            case ListCellButton:
                out->kind[c] = ListCellButton;
                CopyTextToField(out->text[c], sizeof out->text[c], FieldBytes(r->label[c], sizeof r->label[c]));
                break;
            default: break;
            }
        }
    }
    // Check boxes come after the editors, so an enabled one replaces the kind and value of an
    // editor in the same cell. A disabled one is passed over and the cell is reported by its
    // editor or its text.
    if (ListCheckRecord* r = Check(row)) {
        for (int c = 0; c < columns; ++c) {
            if (Bit(r->checkColumns, c) && Bit(r->enabledColumns, c)) {
                out->kind[c] = ListCellCheck;
                out->value[c] = Bit(r->checkedColumns, c) ? 1 : 0;
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        if (out->kind[c] == ListCellNone) {
            out->kind[c] = ListCellText;
            CopyTextToField(out->text[c], sizeof out->text[c], GetItemText(row, c));
        }
    }
    // Only the low 32 bits of the item data are passed on.
    out->itemData = std::uint32_t(GetItemData(row));
    return TRUE;
}

// ---- deleting

void CProcessListCtrl::DeleteRow(int row, BOOL deleteItem)
{
    if (!RowValid(row))
        return;
    m_progress.erase(std::remove_if(m_progress.begin(), m_progress.end(), [row](const auto& r) { return r.row == row; }),
                     m_progress.end());
    m_checks.erase(std::remove_if(m_checks.begin(), m_checks.end(), [row](const auto& r) { return r.row == row; }),
                   m_checks.end());
    // Editor windows are children of the list and have to be destroyed along with their record, or
    // they would stay behind without a cell.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if ((*it)->row == row) {
            DestroyEditors(**it);
            it = m_editors.erase(it);
        } else {
            ++it;
        }
    }
    m_textRows.erase(row);
    // Without deleteItem the row stays in the list as a plain one, so no other row changes its
    // number.
    if (!deleteItem)
        return;
    // The comparison counts as 1 or 0, so rows after the deleted one move up by one. Deleting row
    // 2 turns the records of rows 3 and 5 into 2 and 4 and leaves row 1 as it is.
    for (auto& r : m_progress)
        r.row -= r.row > row;
    for (auto& r : m_checks)
        r.row -= r.row > row;
    for (auto& r : m_editors)
        r->row -= r->row > row;
    // The text rows are keyed by row number: later rows move down under their new number.
    std::map<int, ListTextRowRecord> renumbered;
    // Map keys cannot be changed in place, hence the second map. Two records cannot meet on one
    // number, because the deleted row's own record is already gone.
    for (auto& [key, record] : m_textRows) {
        const int number = key > row ? key - 1 : key;
        record.row = number;
        renumbered[number] = record;
    }
    m_textRows.swap(renumbered);
    DeleteItem(row);
}

void CProcessListCtrl::ClearCellData()
{
    m_progress.clear();
    m_checks.clear();
    // Editor windows are destroyed before their records are dropped. The list items are untouched,
    // which is why DeleteAllRows removes them separately.
    for (auto& r : m_editors)
        DestroyEditors(*r);
    m_editors.clear();
    m_textRows.clear();
}

void CProcessListCtrl::DeleteAllRows()
{
    ClearCellData();
    DeleteAllItems();
}

// ---- clicks

void CProcessListCtrl::ShowEditorOver(CWnd* editor, int row, int column)
{
    if (!editor || !editor->GetSafeHwnd())
        return;
    // The cell is measured at the moment of opening, since scrolling or resizing may have moved it
    // since the last time.
    const CRect cell = CellBounds(row, column);
    editor->MoveWindow(cell.left, cell.top, cell.Width(), cell.Height(), TRUE);
    editor->ShowWindow(SW_SHOW);
    // The editor has to take the focus, because losing it is what hides the editor again and, for
    // an edit in mode 3600, sends the number.
    editor->SetFocus();
}

void CProcessListCtrl::HandleClick(CPoint pt)
{
    LVHITTESTINFO hit;
    hit.pt = pt;
    SubItemHitTest(&hit);
    const int item = hit.iItem;
    const int sub = hit.iSubItem;
    // The cell is stored before any message goes out, because the editors later report their
    // changes under this address.
    m_nClickItem = item;
    m_nClickSubItem = sub;
    const WPARAM cell = MAKELONG(WORD(item), WORD(sub));
    // The parent hears of the click first here and last through WM_LISTCELL_BUTTON, even for a
    // click outside the rows. In that case the row is -1 and arrives as 65535 in the low word.
    SendToParent(WM_LISTCELL_CLICK, cell);
    const CRect bounds = item >= 0 ? CellBounds(item, sub) : CRect(0, 0, 0, 0);
    if (!bounds.IsRectEmpty()) {
        const int centre = (bounds.left + bounds.right) / 2;
        // The square follows the box painted by DrawCheckCells and has to be changed with it. In a
        // cell from 100 to 200 it covers 150 to 165; in style 8 it covers 130 to 145, which leaves
        // room for the button at 155 to 170.
        const CRect square = ListStyle == 8 ? CRect(centre - 20, bounds.top + 1, centre - 5, bounds.bottom - 2)
                                            : CRect(centre, bounds.top + 1, centre + 15, bounds.bottom - 2);
        if (square.PtInRect(pt)) {
            // The parent can forbid the change by answering other than 0. The check record is
            // looked up only after the answer, since the parent may alter the rows meanwhile.
            const LRESULT cancel = AskParent(WM_LISTCELL_BUTTON2, cell);
            ListCheckRecord* r = Check(item);
            if (cancel == 0 && r && Bit(r->enabledColumns, sub) && Bit(r->checkColumns, sub)) {
                const bool now = !Bit(r->checkedColumns, sub);
                // The new state is stored before the parent is told, so that a parent reading the
                // row's values in its handler gets the new one.
                SetBit(r->checkedColumns, sub, now);
                RepaintCell(item, sub);
                const UINT message = ListStyle == 6 ? WM_MONITOR_RUN_TASK
                                   : ListStyle == 7 ? WM_MONITOR_RUN_PLAN
                                                    : WM_LISTCELL_CHECK;
                SendToParent(message, cell, now ? 1 : 0);
            }
        }
        // The column is checked against the size of the record's arrays, because the list may have
        // more columns than a record has cells.
        if (ListEditorRecord* r = Editor(item); r && sub >= 0 && sub < kListCells) {
            const CRect inner(bounds.left, bounds.top + 2, bounds.right, bounds.bottom - 2);
            bool done = false;
            if (ListStyle == 5 && sub == 5) {
                // In style 5 the halves of column 5 act as two separate targets. A point rectangle
                // excludes its right edge, so with the centre at 150 the pixels 149 and 150 belong
                // to neither half and fall through to the ordinary handling below.
                const CRect left(bounds.left, bounds.top + 2, centre - 1, bounds.bottom - 2);
                const CRect right(centre + 1, bounds.top + 2, bounds.right, bounds.bottom - 2);
                // This is the usual packing of row and column, with the column fixed at 5.
                const WPARAM code = (WPARAM(5) << 16) | WPARAM(WORD(item));
                if (left.PtInRect(pt)) {
                    SendToParent(WM_LISTICON_FIRST, code);
                    done = true;
                } else if (right.PtInRect(pt)) {
                    SendToParent(WM_LISTICON_SECOND, code);
                    done = true;
                }
            }
            if (!done) {
                switch (r->kind[sub]) {
                case ListCellButton: {
                    // In style 8 the button is the small box right of the centre; otherwise the
                    // cell's full width counts.
                    const CRect box = ListStyle == 8 ? CRect(centre + 5, bounds.top + 1, centre + 20, bounds.bottom - 1) : inner;
                    if (box.PtInRect(pt))
                        SendToParent(WM_LISTROW_CLICK, cell);
                    break;
                }
                case ListCellEdit:
                    if (inner.PtInRect(pt))
                        ShowEditorOver(r->cell[sub].get(), item, sub);
                    break;
                case ListCellCombo:
                    if (!(ListStyle == 3 && sub == 1) &&
                        CRect(bounds.left, bounds.top, bounds.right, bounds.bottom - 1).PtInRect(pt))
                        ShowEditorOver(r->cell[sub].get(), item, sub);
                    break;
                default: break;
                }
            }
        }
    }
    // A click on a text row sends its own message in addition to the others, whichever column was
    // hit.
    if (item >= 0 && m_textRows.count(item)) {
        SendToParent(WM_SYSTEXT_ADD, cell);
        RepaintRow(item);
    }
    SendToParent(WM_LISTCELL_BUTTON, cell);
}

BOOL CProcessListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The list's own notifications to its parent are offered to it here first. The sender is
    // compared with the list's handle so that only its own clicks are acted on.
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == GetSafeHwnd() && hdr->code == NM_CLICK) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            HandleClick(CPoint(click->ptAction));
            if (pResult)
                *pResult = 0;
            return FALSE;  // the parent still hears of the click
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CProcessListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL)
        HideCellEditors();
    // The header is a child of the list, so its notifications arrive here and not in
    // OnChildNotify. Dragging may be announced in the ANSI or the Unicode form, so both are
    // tested.
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW))
            HideCellEditors();
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

void CProcessListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis)
        mis->itemHeight = kRowHeight;
}

// ---- drawing

void CProcessListCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis ? dis->hDC : nullptr;
    if (!dc)
        return;
    const int row = int(dis->itemID);
    const CRect rect(dis->rcItem);
    // Painting goes from back to front: background, grid, focus frame, texts, then the progress
    // bar, check boxes and editor cells, each covering what lies under it.
    dc->FillSolidRect(rect, (dis->itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT) : m_crRowBack);
    CBrush grid(m_crGrid);
    dc->FrameRect(rect, &grid);
    if (dis->itemState & ODS_FOCUS) {
        CBrush red(0x0000FF);
        dc->FrameRect(rect, &red);
    }
    if (dis->itemAction & ODA_DRAWENTIRE) {
        const ListTextRowRecord* text = FindTextRow(row);
        CFont font;
        font.CreateFont(15, 0, 0, 0, text && text->bold ? FW_HEAVY : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        QStringLiteral("MS Shell Dlg"));
        CFont* oldFont = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        const bool selected = dis->itemState & ODS_SELECTED;
        // A text row keeps its own colour even when selected. Other selected rows use the
        // selection colour unless it is 0xFFFFFFFF, which stands for none set; then the normal
        // text colour applies.
        dc->SetTextColor(text ? text->colour[0] : selected && m_crSelectedText != 0xFFFFFFFF ? m_crSelectedText : m_crText);
        CPen gridPen(PS_SOLID, 1, m_crGrid);
        CPen* oldPen = dc->SelectObject(&gridPen);
        const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : GetColumnCount();
        for (int c = 0; c < columns; ++c) {
            CRect cell;
            // The label rectangle keeps column 0 to its own cell, for the reason given at
            // CellBounds.
            if (!GetSubItemRect(row, c, int(LVIR_LABEL), cell))
                continue;
            LVCOLUMN column;
            column.mask = LVCF_FMT;
            GetColumn(c, &column);
            const int justify = column.fmt & LVCFMT_JUSTIFYMASK;
            // Right-aligned columns are centred as well. A left-aligned list overrides the setting
            // of the column.
            const bool centre = !LeftAligned() && (justify == LVCFMT_CENTER || justify == LVCFMT_RIGHT);
            CRect textRect(cell.left + 5, cell.top, cell.right, cell.bottom - 1);
            // A column whose texts need a narrower font than the row's gets its own.
            const LONG narrow = text && text->bold ? 0 : m_cellFit.FontWidthOf(c);
            CFont* cellFont = nullptr;
            if (narrow > 0) {
                // Narrow fonts are kept by letter width and created on first use, so columns that
                // need the same width share one and repaints do not create it again.
                CFont& f = m_cellFonts[narrow];
                if (!f.GetSafeHandle()) {
                    const LOGFONT lf = m_cellFit.FontOf(c);
                    f.CreateFontIndirect(&lf);
                }
                cellFont = dc->SelectObject(&f);
            }
            dc->DrawText(GetItemText(row, c), textRect,
                         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (centre ? DT_CENTER : DT_LEFT));
            // The row's font goes back before the next column, which may not need a narrow one.
            if (cellFont)
                dc->SelectObject(cellFont);
            dc->MoveTo(cell.right - 1, cell.top);
            dc->LineTo(cell.right - 1, cell.bottom);
        }
        // The pen and font are local objects, so the previous ones are selected again before these
        // are destroyed.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldFont);
    }
    CRect progress;
    if (GetSubItemRect(row, m_nProgressColumn, int(LVIR_LABEL), progress))
        DrawProgressCell(dc, row, progress, dis->itemState & ODS_SELECTED);
    DrawCheckCells(dc, row);
    DrawEditorCells(dc, row);
}

void CProcessListCtrl::DrawProgressCell(CDC* dc, int row, const CRect& cell, bool selected)
{
    const ListProgressRecord* r = FindProgress(row);
    if (!r || cell.IsRectEmpty())
        return;
    CRect bar = cell;
    bar.DeflateRect(1, 1);
    const double ratio = double(r->done) / double(r->total);
    // The filled part is cut to whole pixels. With 512 of 2048 done, a bar 98 pixels wide is
    // filled for 24. The division is sound because StartRowProgress refuses a total of 0.
    const CRect filled(bar.left, bar.top, bar.left + int(bar.Width() * ratio), bar.bottom);
    CBrush green(0x00FF00);
    dc->FrameRect(bar, &green);
    dc->FillRect(filled, &green);
    dc->SetBkMode(TRANSPARENT);
    // The text is dark where it stands on the filled part and keeps the row's colour beyond
    // (the highlight's text colour on a selected row), so a figure half over the bar stays
    // readable.
    const QString text = ProgressText(row);
    const COLORREF oldColour = dc->GetTextColor();
    // The same text is drawn twice in the same place, first clipped to the filled part and then to
    // the rest. Each saved state undoes the clip and the colour; without the first restore, the
    // second pass would have no area left to draw in.
    int saved = dc->SaveDC();
    dc->IntersectClipRect(filled);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(text, bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->RestoreDC(saved);
    saved = dc->SaveDC();
    dc->ExcludeClipRect(filled);
    dc->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : oldColour);
    dc->DrawText(text, bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->RestoreDC(saved);
    dc->SetTextColor(oldColour);
}

void CProcessListCtrl::DrawCheckCells(CDC* dc, int row)
{
    const ListCheckRecord* r = FindCheck(row);
    if (!r)
        return;
    for (int c = 0; c < kListCells; ++c) {
        if (!Bit(r->checkColumns, c))
            continue;
        const CRect cell = CellBounds(row, c);
        if (cell.IsRectEmpty())
            continue;
        const int centre = (cell.left + cell.right) / 2;
        // The box is 15 pixels wide and starts at the cell's centre, or stands left of it in style
        // 8, where the button takes the right side. HandleClick tests the same columns of pixels.
        CRect box = ListStyle == 8 ? CRect(centre - 20, cell.top + 2, centre - 5, cell.bottom - 3)
                                   : CRect(centre, cell.top + 2, centre + 15, cell.bottom - 3);
        dc->FillSolidRect(box, Bit(r->enabledColumns, c) ? RGB(255, 255, 255) : 0xA0A0A0);
        if (Bit(r->checkedColumns, c)) {
            CRect mark = box;
            mark.DeflateRect(2, 2);
            CPen red(PS_SOLID, 1, RGB(255, 0, 0));
            CPen black(PS_SOLID, 1, RGB(0, 0, 0));
            CPen* old = dc->SelectObject(Bit(r->redColumns, c) ? &red : &black);
            // The tick is two strokes. For a box from 150 to 165 across and 2 to 19 down, it runs
            // from 152,9 to 155,17 and up to 163,4.
            dc->MoveTo(mark.left, mark.top + 5);
            dc->LineTo(mark.left + mark.Width() / 3, mark.bottom);
            dc->LineTo(mark.right, mark.top);
            // The old pen goes back before the two local pens are destroyed.
            dc->SelectObject(old);
            CBrush frame(RGB(0, 0, 0));
            dc->FrameRect(box, &frame);
        }
    }
}

void CProcessListCtrl::DrawEditorCells(CDC* dc, int row)
{
    const ListEditorRecord* r = FindEditor(row);
    if (!r)
        return;
    dc->SetBkMode(TRANSPARENT);
    const UINT align = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (LeftAligned() ? DT_LEFT : DT_CENTER);
    for (int c = 0; c < kListCells; ++c) {
        if (r->kind[c] == ListCellNone)
            continue;
        const CRect cell = CellBounds(row, c);
        if (cell.IsRectEmpty())
            continue;
        const int centre = (cell.left + cell.right) / 2;
        switch (r->kind[c]) {
        case ListCellCombo:
        case ListCellEdit: {
            const bool combo = r->kind[c] == ListCellCombo;
            // The white area covers the item text that DrawItem has already painted there, so that
            // only the editor's text shows.
            dc->FillSolidRect(combo ? CRect(cell.left + 2, cell.top, cell.right, cell.bottom - 1)
                                    : CRect(cell.left + 2, cell.top + 2, cell.right, cell.bottom - 2),
                              RGB(255, 255, 255));
            QString text;
            // The text comes from the hidden control, so the cell follows what was typed or chosen
            // without a second copy. A cell whose control could not be created stays blank.
            if (CWnd* editor = r->cell[c].get())
                text = combo ? static_cast<CComboBox*>(editor)->GetWindowText() : editor->GetWindowText();
            CRect textRect(cell.left + 5, cell.top, cell.right, cell.bottom - 1);
            dc->DrawText(text, textRect, align);
            break;
        }
        case ListCellButton: {
            // The split divides the cell into label and button. A cell from 100 to 200 normally
            // has the label up to 150 and the button after it. In styles 3 and 5 the button takes
            // the whole cell, and in style 4 all but two pixels, except in column 7.
            int split = centre;
            if (ListStyle == 3 || ListStyle == 5)
                split = cell.left;
            else if (ListStyle == 4 && c != 7)
                split = cell.left + 2;
            CRect label(cell.left, cell.top + 2, split, cell.bottom - 2);
            CRect button(split, cell.top + 2, cell.right, cell.bottom - 2);
            if (ListStyle == 8)
                button = CRect(centre + 5, cell.top + 2, centre + 20, cell.bottom - 2);
            dc->SetTextColor(m_crText);
            dc->DrawText(FieldText(r->label[c], sizeof r->label[c]), label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc->FillSolidRect(button, 0x00FF00);
            dc->DrawText(FieldText(r->button[c], sizeof r->button[c]), button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            break;
        }
        default: break;
        }
    }
}
