/*
 * Keeps the rows of the alarm list in two containers that must stay in step: a map of records by
 * key for colours and marks, and a deque of items, top first, for texts, serials and selection.
 * KeyOfItem ties the two together, which holds only while the keys run from 0 to Count() - 1
 * without gaps. What a view has to mirror gathers in m_changes until TakeChanges hands it over and
 * starts afresh.
 */
#include "alarm/AlarmRowModel.h"

// The key has to be Count() as it stands before the call, since the new item 0 is looked up as
// Count() - 1 afterwards.
bool AlarmRowModel::InsertRow(int key, const QString& text0, const QColor& colour, int value, bool unconfirmed,
                              bool marked)
{
    if (HasKey(key))
        return false;
    AlarmRowRecord record;
    record.colours[0] = colour;
    record.values[0] = value;
    record.unconfirmed = unconfirmed;
    record.marked = marked;
    m_records[key] = record;
    if (marked)
        m_markedKey = key;
    Item item;
    item.texts[0] = text0;
    m_items.insert(m_items.begin(), item);
    ++m_changes.topInserts;
    return true;
}

// The text goes to item 0 whatever the key, the colour and value to the key's record, so this
// belongs right after InsertRow with the same key. It notes no change of its own.
void AlarmRowModel::SetRowCell(int key, int column, const QString& text, const QColor& colour, int value)
{
    auto it = m_records.find(key);
    if (it == m_records.end() || m_items.empty() || column < 0 || column >= kColumns)
        return;
    m_items.front().texts[column] = text;
    it->second.colours[column] = colour;
    it->second.values[column] = value;
}

void AlarmRowModel::DeleteRow(int item)
{
    if (item < 0 || item >= Count())
        return;
    // Taken before anything is erased, because the key is worked out from Count().
    const int key = KeyOfItem(item);
    m_records.erase(key);
    if (m_markedKey == key)
        m_markedKey = -1;
    else if (m_markedKey > key)
        --m_markedKey;
    // Closes the gap in the keys: of keys 0..3, deleting item 1 removes key 2, and old key 3
    // becomes 2, as does a mark on it.
    std::map<int, AlarmRowRecord> renumbered;
    int next = 0;
    for (auto& [k, record] : m_records)
        renumbered[next++] = std::move(record);
    m_records = std::move(renumbered);
    m_items.erase(m_items.begin() + item);
    m_changes.rebuilt = true;
}

void AlarmRowModel::SetMarkedRow(int item, bool clear)
{
    if (item < 0 || item >= Count())
        return;
    const int key = KeyOfItem(item);
    auto it = m_records.find(key);
    if (it == m_records.end())
        return;
    m_changes.restyled = true;
    if (clear) {
        if (m_markedKey == key) {
            it->second.marked = false;
            m_markedKey = -1;
        }
        return;
    }
    // The old mark goes first, so marking the marked row again leaves it marked.
    if (m_markedKey >= 0 && m_records.count(m_markedKey))
        m_records[m_markedKey].marked = false;
    it->second.marked = true;
    m_markedKey = key;
}

void AlarmRowModel::Clear()
{
    m_changes.rebuilt = true;
    m_records.clear();
    m_items.clear();
    m_markedKey = -1;
}

void AlarmRowModel::SetItemData(int item, int serial)
{
    if (item >= 0 && item < Count())
        m_items[item].data = serial;
}

int AlarmRowModel::ItemData(int item) const
{
    return item >= 0 && item < Count() ? m_items[item].data : 0;
}

int AlarmRowModel::ItemOfSerial(int serial) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].data == serial)
            return i;
    return -1;
}

QString AlarmRowModel::CellText(int item, int column) const
{
    if (item < 0 || item >= Count() || column < 0 || column >= kColumns)
        return {};
    return m_items[item].texts[column];
}

// With three rows, item 0 shows 3 and item 2 shows 1, so the numbers follow a deletion by
// themselves. Column 1 draws no text, though CellText still returns what it holds.
QString AlarmRowModel::DrawnText(int item, int column) const
{
    if (column == 0)
        return QString::number(Count() - item);
    if (column == 1)
        return {};
    return CellText(item, column);
}

QColor AlarmRowModel::RowColour(int item) const
{
    auto it = m_records.find(KeyOfItem(item));
    return it == m_records.end() ? QColor(Qt::black) : it->second.colours[0];
}

bool AlarmRowModel::IsMarked(int item) const
{
    auto it = m_records.find(KeyOfItem(item));
    return it != m_records.end() && it->second.marked;
}

void AlarmRowModel::SetSelected(int item, bool on)
{
    if (item >= 0 && item < Count() && m_items[item].selected != on) {
        m_items[item].selected = on;
        m_changes.restyled = true;
        // Noted by key, since rows added at the top later shift the items but not the keys.
        m_changes.selectionKeys.push_back(KeyOfItem(item));
    }
}

bool AlarmRowModel::IsSelected(int item) const
{
    return item >= 0 && item < Count() && m_items[item].selected;
}

void AlarmRowModel::ClearSelection()
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].selected) {
            m_items[i].selected = false;
            m_changes.restyled = true;
            m_changes.selectionKeys.push_back(KeyOfItem(i));
        }
    }
}

AlarmRowModel::Changes AlarmRowModel::TakeChanges()
{
    const Changes taken = m_changes;
    m_changes = Changes {};
    return taken;
}
