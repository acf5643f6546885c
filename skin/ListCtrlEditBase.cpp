/*
 * Edits the cells of a report list in place, with one editor window laid over the clicked cell.
 * BeginCellEditAt finds the cell, looks up the window registered for its column and posts
 * WM_LISTEDIT_BEGIN to it; the editor's message filter then calls ShowAtCell, which places the
 * window, loads the cell text and remembers the cell. Losing the focus runs the editor's own
 * CommitText, and WriteCell stores an accepted text in the remembered cell. CreateEditor has to
 * come before RegisterColumn and any edit, since it sets the list and window pointers the rest
 * works on.
 */
#include "skin/ListCtrlEditBase.h"

#include "platform/win/HeaderCtrl.h"
#include "skin/SkinText.h"

#include <algorithm>

namespace {

constexpr UINT kEditorId = 0xFFFF;

bool DigitsOnly(const QString& text)
{
    // Needed because all_of is true for an empty range.
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The number of a digits-only text, without overflow (long texts are out of every range).
long long DigitValue(const QString& text)
{
    // Length counts leading zeros, so thirteen zeros also give the large value and not 0.
    return text.size() > 12 ? 0x7FFFFFFFFFFFLL : text.toLongLong();
}

int HeaderCount(CListCtrl* list)
{
    CHeaderCtrl* header = list->GetHeaderCtrl();
    return header ? header->GetItemCount() : list->GetColumnCount();
}

void GiveParentFont(CWnd* editor, CWnd* parent)
{
    if (CFont* font = parent ? parent->GetFont() : nullptr)
        editor->SetFont(font);
}

// The begin message and the keys every editor handles; `space` is swallowed too for times.
BOOL FilterCommon(CListCtrlEditBase* base, MSG* pMsg, bool swallowSpace)
{
    // Messages that arrive while the window is still being created pass through untouched, as
    // CreateEditor sets both pointers only afterwards.
    if (!base->m_pList || !base->m_pWnd || !pMsg)
        return FALSE;
    // Row and column travel in wParam and lParam, as BeginCellEditAt packs them.
    if (pMsg->message == WM_LISTEDIT_BEGIN) {
        base->ShowAtCell(int(pMsg->wParam), int(pMsg->lParam));
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_RETURN:
        case VK_TAB:
        case VK_UP:
        case VK_DOWN: return TRUE;  // the commit comes with the loss of focus
        case VK_ESCAPE: base->CancelEdit(); return TRUE;
        case VK_SPACE: return swallowSpace ? TRUE : FALSE;
        default: break;
        }
    }
    return FALSE;
}

// Routes the begin message and key-downs of a sent or posted message through FilterMessage.
bool Intercept(CListCtrlEditBase* base, CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A sent message does not pass PreTranslateMessage, so WindowProc calls this as well; both
    // ways end in the same filter. Everything but these two messages goes on to the control.
    if (message != WM_LISTEDIT_BEGIN && message != WM_KEYDOWN)
        return false;
    MSG msg{};
    msg.hwnd = wnd->GetSafeHwnd();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (!base->FilterMessage(&msg))
        return false;
    *result = 0;
    return true;
}

}  // namespace

// ---- registry

void CListCtrlMap::Register(CListCtrl* list, int column, CWnd* editor)
{
    if (!list || column < 0 || column >= kColumns)
        return;
    // A list gets one node at its first registration; registering a column again replaces its
    // editor.
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [list](const Node& n) { return n.list == list; });
    if (it == m_nodes.end())
        it = m_nodes.insert(m_nodes.begin(), Node{list, {}});
    it->editors[column] = editor;
}

CWnd* CListCtrlMap::Find(const CListCtrl* list, int column) const
{
    if (column < 0 || column >= kColumns)
        return nullptr;
    for (const Node& n : m_nodes)
        if (n.list == list)
            return n.editors[column];
    // Null stands both for an unknown list and, above, for a column without an editor.
    return nullptr;
}

void CListCtrlMap::Remove(const CListCtrl* list)
{
    // Drops the editors of all columns of the list at once.
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(), [list](const Node& n) { return n.list == list; }),
                  m_nodes.end());
}

// ---- base

BOOL CListCtrlEditBase::CheckText(const QString* text)
{
    return text && !text->isEmpty();
}

void CListCtrlEditBase::RegisterColumn(CListCtrl* list, int column)
{
    // Stores the window pointer as it is now, so CreateEditor must have succeeded before.
    m_registry.Register(list, column, m_pWnd);
}

BOOL CListCtrlEditBase::FilterMessage(MSG* pMsg)
{
    return FilterCommon(this, pMsg, false);
}

void CListCtrlEditBase::CancelEdit()
{
    // Set before hiding: hiding the focused editor moves the focus away at once.
    m_bCancelled = true;
    Hide();
}

void CListCtrlEditBase::CommitOnFocusLoss()
{
    // A text that CommitText rejects leaves the cell as it was; the editor closes in either case.
    if (!m_bCancelled)
        CommitText();
    Hide();
}

void CListCtrlEditBase::Hide()
{
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        m_pWnd->ShowWindow(SW_HIDE);
}

void CListCtrlEditBase::WriteCell(const QString& text)
{
    Hide();
    // Row and column are those ShowAtCell remembered last, not the list's current selection.
    if (m_pList && m_nRow >= 0 && m_nColumn >= 0)
        m_pList->SetItemText(m_nRow, m_nColumn, text);
}

void CListCtrlEditBase::PlaceAt(const CRect& rect, const QString& cellText)
{
    m_pWnd->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    // The window is shown before it is given the focus, because a hidden window cannot take
    // keyboard input.
    m_pWnd->ShowWindow(SW_SHOW);
    m_pWnd->SetWindowText(cellText);
    m_pWnd->SetFocus();
    // Selects the whole text, so that typing replaces the old value.
    if (auto* edit = dynamic_cast<CEdit*>(m_pWnd))
        edit->SetSel(0, -1);
}

void CListCtrlEditBase::ShowAtCell(int row, int column)
{
    if (!m_pList || !m_pWnd || row < 0 || column < 0 || column >= HeaderCount(m_pList))
        return;
    const int width = m_pList->GetColumnWidth(column);
    // A column this narrow counts as hidden and is not edited.
    if (width < 5)
        return;
    // With widths 100, 80 and 60, column 2 starts 180 pixels from the row's left edge.
    int offset = 0;
    for (int c = 0; c < column; ++c)
        offset += m_pList->GetColumnWidth(c);
    CRect bounds;
    if (!m_pList->GetItemRect(row, &bounds, LVIR_BOUNDS))
        return;
    CRect client;
    m_pList->GetClientRect(&client);
    const int left = bounds.left + offset;
    // The cell begins outside the visible part, so the list scrolls by that distance, to the left
    // if it is negative. The row rectangle is read again because scrolling moves its left edge.
    if (left < 0 || left > client.right) {
        m_pList->Scroll(CSize(left, 0));
        m_pList->GetItemRect(row, &bounds, LVIR_BOUNDS);
    }
    CRect rect(bounds.left + offset + 1, bounds.top, bounds.left + offset + 1 + width, bounds.bottom);
    // A cell running past the right edge gets an editor cut to the visible part.
    rect.right = std::min(rect.right, client.right);
    // The rectangle is in the list's coordinates, but the editor is placed in those of its own
    // parent; screen coordinates link the two.
    m_pList->ClientToScreen(&rect);
    if (CWnd* parent = m_pWnd->GetParent())
        parent->ScreenToClient(&rect);
    // Without this, an earlier Escape would keep the new edit from being committed.
    m_bCancelled = false;
    PlaceAt(rect, m_pList->GetItemText(row, column));
    m_nRow = row;
    m_nColumn = column;
}

BOOL HitTestCell(CListCtrl* list, const NMITEMACTIVATE* click, int* row, int* column)
{
    if (!list || !click || (list->GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return FALSE;
    const CPoint pt(click->ptAction);
    const int top = list->GetTopIndex();
    // The end is exclusive and limited to existing rows, so a click below the last row finds
    // nothing.
    const int last = std::min(top + list->GetCountPerPage(), list->GetItemCount());
    const int columns = HeaderCount(list);
    for (int r = std::max(top, 0); r < last; ++r) {
        CRect bounds;
        if (!list->GetItemRect(r, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(pt))
            continue;
        // Starting from the row's own left edge takes horizontal scrolling into account.
        int left = bounds.left;
        for (int c = 0; c < columns; ++c) {
            const int width = list->GetColumnWidth(c);
            // Both edges count, so a shared border belongs to the left column: with a first width
            // of 100 and no scrolling, x = 100 is column 0.
            if (pt.x >= left && pt.x <= left + width) {
                if (row)
                    *row = r;
                if (column)
                    *column = c;
                return TRUE;
            }
            left += width;
        }
    }
    return FALSE;
}

BOOL BeginCellEditAt(CListCtrl* list, CListCtrlEditBase* editor, const NMITEMACTIVATE* click)
{
    int row = -1, column = -1;
    if (!editor || !HitTestCell(list, click, &row, &column) || column > 255)
        return FALSE;
    // The window that opens is the one registered for the column, which need not be the editor
    // passed in.
    CWnd* window = editor->m_registry.Find(list, column);
    if (!window)
        return FALSE;
    // Posted rather than sent, so the list finishes handling the click before the editor moves and
    // takes the focus.
    window->PostMessage(WM_LISTEDIT_BEGIN, WPARAM(row), LPARAM(column));
    return TRUE;
}

// ---- number editor

BOOL CListCtrlEdit::CreateEditor(CWnd* parent, CListCtrl* list)
{
    // Created without size and without WS_VISIBLE; it first appears when a cell is edited.
    if (!Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0), parent, kEditorId))
        return FALSE;
    m_pList = list;
    m_pWnd = this;
    GiveParentFont(this, parent);
    return TRUE;
}

void CListCtrlEdit::CommitText()
{
    const QString text = GetWindowText();
    // Each rejection returns before WriteCell, so the old cell text stays.
    if (!CheckText(&text) || text.contains(QLatin1Char('.')) || !DigitsOnly(text))
        return;
    const long long value = DigitValue(text);
    // Both limits are themselves allowed. An accepted text is written as typed, leading zeros
    // included.
    if (value < m_nLower || value > m_nUpper)
        return;
    WriteCell(text);
    // Sent after the cell is written, so the list's parent can already read the new text. The
    // other editors here do not send this message.
    if (m_pList)
        if (CWnd* parent = m_pList->GetParent())
            parent->SendMessage(WM_LISTEDIT_CHANGED, WPARAM(m_nRow), LPARAM(m_nColumn));
}

BOOL CListCtrlEdit::PreTranslateMessage(MSG* pMsg)
{
    // The filter runs first, so a swallowed key does not reach the edit control.
    return FilterMessage(pMsg) || CEdit::PreTranslateMessage(pMsg);
}

LRESULT CListCtrlEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (Intercept(this, this, message, wParam, lParam, &r))
        return r;
    return CEdit::WindowProc(message, wParam, lParam);
}

void CListCtrlEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    CommitOnFocusLoss();
}

void CListCtrlEdit::OnDestroy()
{
    // Once removed, a later click on the list can no longer find this window in the registry.
    m_registry.Remove(m_pList);
    CEdit::OnDestroy();
}

// ---- preset editor

void CListCtrlEditPos::CommitText()
{
    // The comparison uses the translated word, the same one that is written to the cell.
    const QString nothing = SkinTranslate(QStringLiteral("Nothing"));
    const QString text = GetWindowText();
    if (text.isEmpty() || text == nothing) {
        WriteCell(nothing);
        return;
    }
    if (text.contains(QLatin1Char('.')) || !DigitsOnly(text))
        return;
    const long long value = DigitValue(text);
    if (value > 128)
        return;
    // "0" is stored as the word and "5" as typed, while "129" has already returned above and
    // leaves the cell alone.
    WriteCell(value == 0 ? nothing : text);
}

// ---- time editor

BOOL CListCtrlDateEdit::CreateEditor(CWnd* parent, CListCtrl* list)
{
    if (!Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0), parent, kEditorId))
        return FALSE;
    m_pList = list;
    m_pWnd = this;
    GiveParentFont(this, parent);
    return TRUE;
}

// Pads each part on the left to two digits: "7" becomes "07:00", "7:5" becomes "07:05" and ":30"
// becomes "00:30". It only pads; digits and ranges are not examined here.
QString CListCtrlDateEdit::NormalizeTime(const QString& text)
{
    if (text.isEmpty())
        return QString();
    auto two = [](QString part) {
        if (part.isEmpty())
            return QStringLiteral("00");
        if (part.size() == 1)
            part.prepend(QLatin1Char('0'));
        return part;
    };
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        return two(text.left(colon)) + QLatin1Char(':') + two(text.mid(colon + 1));
    return (text.size() == 1 ? QStringLiteral("0") + text : text) + QStringLiteral(":00");
}

void CListCtrlDateEdit::CommitText()
{
    // An empty text stays empty and so clears the cell.
    WriteCell(NormalizeTime(GetWindowText()));
}

BOOL CListCtrlDateEdit::FilterMessage(MSG* pMsg)
{
    // True makes the filter swallow the space key as well, in addition to the shared keys.
    return FilterCommon(this, pMsg, true);
}

BOOL CListCtrlDateEdit::PreTranslateMessage(MSG* pMsg)
{
    return FilterMessage(pMsg) || CDateEdit::PreTranslateMessage(pMsg);
}

LRESULT CListCtrlDateEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (Intercept(this, this, message, wParam, lParam, &r))
        return r;
    return CDateEdit::WindowProc(message, wParam, lParam);
}

void CListCtrlDateEdit::OnKillFocus(CWnd* pNewWnd)
{
    CDateEdit::OnKillFocus(pNewWnd);
    // Runs after the base class has handled the focus change; the same order is kept in the number
    // editor.
    CommitOnFocusLoss();
}

void CListCtrlDateEdit::OnDestroy()
{
    m_registry.Remove(m_pList);
    CDateEdit::OnDestroy();
}

// ---- drop-down editor

BOOL CListCtrlComboBox::CreateEditor(CWnd* parent, CListCtrl* list)
{
    // Visible from the start, but without size until PlaceAt gives it a cell.
    if (!Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), parent, kEditorId))
        return FALSE;
    m_pList = list;
    m_pWnd = this;
    GiveParentFont(this, parent);
    return TRUE;
}

void CListCtrlComboBox::PlaceAt(const CRect& rect, const QString& cellText)
{
    const int rowHeight = rect.Height();
    // The height of a drop-down control includes its opened list, hence twelve rows; the closed
    // field is sized separately by the item height for index -1.
    MoveWindow(rect.left, rect.top, rect.Width(), rowHeight * 12, TRUE);
    SetItemHeight(-1, 13);
    ShowWindow(SW_SHOW);
    const int index = FindStringExact(-1, cellText);
    // FindStringExact ignores case, so the found entry is compared again exactly. A text that is
    // not in the list opens on the first entry.
    SetCurSel(index >= 0 && GetLBText(index) == cellText ? index : 0);
    SetFocus();
}

void CListCtrlComboBox::CommitText()
{
    const int selected = GetCurSel();
    // With no selection, as in an empty list, the cell is left alone.
    if (selected >= 0)
        WriteCell(GetLBText(selected));
}

BOOL CListCtrlComboBox::PreTranslateMessage(MSG* pMsg)
{
    return FilterMessage(pMsg) || CComboBox::PreTranslateMessage(pMsg);
}

LRESULT CListCtrlComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (Intercept(this, this, message, wParam, lParam, &r))
        return r;
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CListCtrlComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The control's own notifications come back to it here, with the notification code in the high
    // word of wParam.
    if (message == WM_COMMAND) {
        switch (HIWORD(wParam)) {
        case CBN_KILLFOCUS: CommitOnFocusLoss(); break;
        case CBN_SELCHANGE:
            // A choice is written at once, without waiting for the focus to leave; then the editor
            // closes and its parent gets the focus.
            CommitText();
            Hide();
            if (CWnd* parent = GetParent())
                parent->SetFocus();
            break;
        case CBN_SELENDCANCEL:
            Hide();
            if (CWnd* parent = GetParent())
                parent->SetFocus();
            break;
        default: break;
        }
    }
    // The base class still receives the notification after it has been handled here.
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CListCtrlComboBox::OnDestroy()
{
    // Clears the list's registrations before the base class finishes the destruction.
    m_registry.Remove(m_pList);
    CComboBox::OnDestroy();
}
