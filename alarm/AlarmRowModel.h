#pragma once
// The rows of the alarm list without a widget. Rows are inserted at the top (item 0); a row's
// key is its insertion number, so the row at item i has key count - 1 - i and the bottom row
// key 0. Deleting renumbers the keys and keeps the marked key on its row.

#include <QColor>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <vector>

struct AlarmRowRecord {
    std::array<QColor, 32> colours{};
    std::array<int, 32> values{};
    bool unconfirmed = false;
    bool marked = false;
};

class AlarmRowModel {
public:
    static constexpr int kColumns = 5;

    int Count() const { return static_cast<int>(m_items.size()); }
    int KeyOfItem(int item) const { return Count() - 1 - item; }
    int ItemOfKey(int key) const { return Count() - 1 - key; }
    bool HasKey(int key) const { return m_records.count(key) != 0; }

    // Adds a row at the top under key; nothing when the key is taken.
    bool InsertRow(int key, const QString& text0, const QColor& colour, int value, bool unconfirmed,
                   bool marked);
    // Sets a cell of item 0 when key has a record.
    void SetRowCell(int key, int column, const QString& text, const QColor& colour, int value);
    void DeleteRow(int item);
    void SetMarkedRow(int item, bool clear);
    void Clear();

    // Item data: the alarm's serial.
    void SetItemData(int item, int serial);
    int ItemData(int item) const;
    // The item of a serial (from the top), -1 when none.
    int ItemOfSerial(int serial) const;

    QString CellText(int item, int column) const;
    // Column 0 is drawn from the position: count - item.
    QString DrawnText(int item, int column) const;
    QColor RowColour(int item) const;
    bool IsMarked(int item) const;
    int MarkedKey() const { return m_markedKey; }

    // Selection of the list (kept here so the confirmation rules run without a widget).
    void SetSelected(int item, bool on);
    bool IsSelected(int item) const;
    void ClearSelection();

    // What changed since the last call, so a view mirrors only that: rows added at the top
    // alone, or a rebuild; and whether marks or the selection changed.
    struct Changes {
        int topInserts = 0;
        bool rebuilt = false;
        bool restyled = false;
        std::vector<int> selectionKeys;  // rows whose selection changed, by key
    };
    Changes TakeChanges();
    // Whether the changes not yet taken are rows added at the top and nothing else.
    bool OnlyTopInserts() const
    {
        return !m_changes.rebuilt && !m_changes.restyled && m_changes.selectionKeys.empty();
    }

private:
    Changes m_changes;
    struct Item {
        std::array<QString, kColumns> texts;
        int data = 0;
        bool selected = false;
    };
    std::map<int, AlarmRowRecord> m_records;
    std::deque<Item> m_items;  // item order, top first (rows come at the top)
    int m_markedKey = -1;
};
