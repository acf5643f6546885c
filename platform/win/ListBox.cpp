/*
 * Gives a Windows-style list box its behaviour on top of a QListWidget, which holds the strings,
 * the selection and the item data. Methods fetch that widget through GetListWidget and report
 * failure or an empty result when there is none. The user's actions reach the parent through two
 * Qt signals connected in CreateWidget. Changes made by code raise m_programmatic while they run,
 * so the selection signals they cause are not passed on.
 */
#include "platform/win/ListBox.h"

#include <QListWidget>

#include <algorithm>

namespace {
constexpr int kDataRole = Qt::UserRole;
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("ListBox"), QString(), style, rect, parent, id);
}

QListWidget* CListBox::GetListWidget() const { return qobject_cast<QListWidget*>(GetQWidget()); }

QWidget* CListBox::CreateWidget(QWidget* parent)
{
    auto* list = new TWndWidget<QListWidget>(this, parent);
    // LBS_EXTENDEDSEL wins when both selection styles are set.
    list->setSelectionMode((m_dwStyle & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                           : (m_dwStyle & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                           : QAbstractItemView::SingleSelection);
    if (!(m_dwStyle & WS_HSCROLL))
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape((m_dwStyle & WS_BORDER) || (m_dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                      : QFrame::NoFrame);
    // The list is also the context of the connections, so they end together with the widget.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
        if (!m_programmatic && (m_dwStyle & LBS_NOTIFY))
            NotifyParentCommand(this, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem*) {
        if (m_dwStyle & LBS_NOTIFY)
            NotifyParentCommand(this, LBN_DBLCLK);
    });
    return list;
}

int CListBox::GetCount() const
{
    QListWidget* l = GetListWidget();
    return l ? l->count() : LB_ERR;
}

int CListBox::AddString(const QString& text)
{
    QListWidget* l = GetListWidget();
    if (!l)
        return LB_ERR;
    int index = l->count();
    // Goes past equal strings, so a duplicate lands after those already there: "b" added to A, B,
    // C gets index 2. The scan relies on the rows being in order already, which InsertString does
    // not enforce.
    if (m_dwStyle & LBS_SORT) {
        index = 0;
        while (index < l->count() && l->item(index)->text().compare(text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    return InsertString(index, text);
}

int CListBox::InsertString(int nIndex, const QString& text)
{
    QListWidget* l = GetListWidget();
    // An index equal to the count is allowed and appends, as does -1.
    if (!l || nIndex > l->count() || nIndex < -1)
        return LB_ERR;
    const int index = nIndex < 0 ? l->count() : nIndex;
    // A counter rather than a flag, so that the end of a nested change does not switch
    // notifications back on too early.
    ++m_programmatic;
    auto* item = new QListWidgetItem(text);
    item->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
    l->insertItem(index, item);
    --m_programmatic;
    return index;
}

int CListBox::DeleteString(UINT nIndex)
{
    QListWidget* l = GetListWidget();
    if (!l || int(nIndex) >= l->count())
        return LB_ERR;
    ++m_programmatic;
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete l->takeItem(int(nIndex));
    --m_programmatic;
    return l->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* l = GetListWidget()) {
        ++m_programmatic;
        l->clear();
        --m_programmatic;
    }
}

int CListBox::SetCurSel(int nSelect)
{
    QListWidget* l = GetListWidget();
    if (!l)
        return LB_ERR;
    ++m_programmatic;
    // With three rows, 2 selects the last one, while -1 and 3 both clear the selection and return
    // LB_ERR.
    const bool ok = nSelect >= 0 && nSelect < l->count();
    if (ok)
        l->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    else
        l->clearSelection();
    --m_programmatic;
    return ok ? nSelect : LB_ERR;
}

int CListBox::GetCurSel() const
{
    QListWidget* l = GetListWidget();
    // Asks for the selection and not the current row, because clearSelection leaves the current
    // row in place.
    if (!l || l->selectedItems().isEmpty())
        return LB_ERR;
    return l->row(l->selectedItems().first());
}

int CListBox::GetText(int nIndex, QString& text) const
{
    QListWidget* l = GetListWidget();
    if (!l || nIndex < 0 || nIndex >= l->count()) {
        // Cleared so that a failed call does not leave the caller's old text behind.
        text.clear();
        return LB_ERR;
    }
    text = l->item(nIndex)->text();
    return int(text.size());
}

QString CListBox::GetText(int nIndex) const
{
    QString t;
    GetText(nIndex, t);
    return t;
}

int CListBox::GetTextLen(int nIndex) const
{
    QString t;
    return GetText(nIndex, t);
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QListWidget* l = GetListWidget();
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    // Stored in a fixed 64-bit type, which GetItemData reads back. Only the value is kept, so
    // whatever a pointer refers to stays the caller's to free.
    l->item(nIndex)->setData(kDataRole, QVariant::fromValue<qulonglong>(dwItemData));
    return LB_OKAY;
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    QListWidget* l = GetListWidget();
    // The error comes back as an unsigned value, so callers must compare with LB_ERR cast the same
    // way.
    if (!l || nIndex < 0 || nIndex >= l->count())
        return DWORD_PTR(LB_ERR);
    return DWORD_PTR(l->item(nIndex)->data(kDataRole).toULongLong());
}

int CListBox::FindString(int nStartAfter, const QString& text) const
{
    QListWidget* l = GetListWidget();
    if (!l)
        return LB_ERR;
    // Matches the start of a string: "ab" finds "Abc" here but not in FindStringExact.
    return FindListItem(l->count(), nStartAfter,
                        [&](int i) { return l->item(i)->text().startsWith(text, Qt::CaseInsensitive); });
}

int CListBox::FindStringExact(int nStartAfter, const QString& text) const
{
    QListWidget* l = GetListWidget();
    if (!l)
        return LB_ERR;
    return FindListItem(l->count(), nStartAfter,
                        [&](int i) { return l->item(i)->text().compare(text, Qt::CaseInsensitive) == 0; });
}

int CListBox::SelectString(int nStartAfter, const QString& text)
{
    const int i = FindString(nStartAfter, text);
    // When nothing is found, the present selection stays as it is.
    if (i != LB_ERR)
        SetCurSel(i);
    return i;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    QListWidget* l = GetListWidget();
    if (!l || l->selectionMode() == QAbstractItemView::SingleSelection)
        return LB_ERR;
    ++m_programmatic;
    // An index of -1 sets or clears the selection of all rows.
    if (nIndex == -1) {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(bSelect);
    } else if (nIndex >= 0 && nIndex < l->count()) {
        l->item(nIndex)->setSelected(bSelect);
    } else {
        // This early return has to lower the counter too, or selection notifications would stay
        // off for good.
        --m_programmatic;
        return LB_ERR;
    }
    --m_programmatic;
    return LB_OKAY;
}

int CListBox::GetSel(int nIndex) const
{
    QListWidget* l = GetListWidget();
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    return l->item(nIndex)->isSelected() ? 1 : 0;
}

int CListBox::GetSelCount() const
{
    QListWidget* l = GetListWidget();
    if (!l || l->selectionMode() == QAbstractItemView::SingleSelection)
        return LB_ERR;
    return int(l->selectedItems().size());
}

int CListBox::GetTopIndex() const
{
    QListWidget* l = GetListWidget();
    if (!l || l->count() == 0)
        return 0;
    // Looks up the item just inside the top left corner of the visible area, so a partly scrolled
    // row counts as the top one.
    QListWidgetItem* item = l->itemAt(1, 1);
    return item ? l->row(item) : 0;
}

int CListBox::SetTopIndex(int nIndex)
{
    QListWidget* l = GetListWidget();
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    // Rows near the end may not reach the top, because scrolling stops at the last row;
    // GetTopIndex can then give a smaller index.
    l->scrollToItem(l->item(nIndex), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

void CListBox::SetHorizontalExtent(int cxExtent)
{
    m_horizontalExtent = std::max(0, cxExtent);
}

HBRUSH CListBox::CtlColor(CDC*, UINT) { return nullptr; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectToControl(this, message, wParam, lParam, pResult);
}
