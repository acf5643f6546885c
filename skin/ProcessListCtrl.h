#pragma once
// CProcessListCtrl: the owner-drawn report list of most dialogs. Besides the item texts it
// keeps per-row records that turn cells into progress bars with a transfer speed, check boxes,
// in-cell editors (digit edit, two-entry drop-down, a drawn button cell with two texts) and
// coloured, bold (unread) text rows; clicks become private messages to the parent.

#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/GdiObject.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/ListCtrl.h"
#include "skin/CellTextFit.h"
#include "skin/SkinMessages.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

constexpr int kListCells = 32;

enum ListCellKind { ListCellNone = 0, ListCellCheck = 2, ListCellCombo = 3, ListCellEdit = 4, ListCellButton = 5,
                    ListCellText = 6 };

struct ListProgressRecord {
    int done = 0;
    int total = 0;
    int row = 0;
    QString speed = QStringLiteral("0");
    DWORD lastTick = 0;
};

struct ListCheckRecord {
    DWORD checkColumns = 0;
    DWORD enabledColumns = 0;
    DWORD checkedColumns = 0;
    DWORD redColumns = 0;
    int row = 0;
};

struct ListEditorRecord {
    int kind[kListCells] = {};
    std::unique_ptr<CWnd> cell[kListCells];
    int row = 0;
    char label[kListCells][32] = {};
    char button[kListCells][32] = {};
};

struct ListTextRowRecord {
    COLORREF colour[kListCells] = {};
    int row = 0;
    int bold = 0;
};

struct ListRowValues {
    std::uint16_t kind[kListCells];
    std::uint32_t itemData;
    std::int32_t value[kListCells];
    char text[kListCells][256];
};

class CProcessListCtrl;

// The edit cell's editor: digits only in modes 128 and 3600 (values 1..128, 1..3600).
class CListEdit : public CEdit {
public:
    explicit CListEdit(CProcessListCtrl* list) : m_list(list) {}
    // Whether a digit typed now (replacing the selection) is accepted.
    bool AcceptsDigit(QChar digit) const;

    QString m_strRemembered;
    int m_nDigitMode = 0;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    CProcessListCtrl* m_list;
};

// The drop-down cell's editor.
class CListCombo : public CComboBox {
public:
    explicit CListCombo(CProcessListCtrl* list) : m_list(list) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    CProcessListCtrl* m_list;
};

class CProcessHeaderCtrl : public CHeaderCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    COLORREF m_crBack = GetSysColor(COLOR_GRAYTEXT);
    COLORREF m_crText = GetSysColor(COLOR_BTNTEXT);
    CFont* m_pCaptionFont = nullptr;  // a narrower font for captions too wide for their columns
};

// Marks every item of the header owner-drawn.
void SetHeaderOwnerDraw(CHeaderCtrl* header);

class CProcessListCtrl : public CListCtrl {
public:
    CProcessListCtrl();
    ~CProcessListCtrl() override;

    void StartRowProgress(int row, int total);
    void UpdateRowSpeed(int row, int done);
    void UpdateRowSpeed2(int row);
    void StopRowProgress(int row);
    void AddCheckRow(int row, int column, BOOL checked);
    void SetCellCheck(int row, int column, BOOL enabled);
    void SetCellEdit(int row, int column, const QString& text, int digitMode);
    void SetCellCombo(int row, const QString texts[2], const int values[2], int selectedValue);
    void SetCellButton(int row, int column, const QString& label, const QString& buttonText);
    void InsertTextRow(int row, const QString& text, COLORREF colour, BOOL bold);
    void SetTextRowCell(int row, int column, const QString& text, COLORREF colour);
    void ClearTextRowFlag(int row);
    BOOL GetRowCellValues(int row, ListRowValues* out);
    void DeleteRow(int row, BOOL deleteItem);
    void ClearCellData();
    void DeleteAllRows();
    void HideCellEditors();
    // Fits the texts of a column (its rows and its caption): a narrower font for its cells or
    // the header, and a wider column where the narrowest is not enough.
    void FitColumnTexts(int column);
    // The same for one cell (a row just added).
    void FitCellText(int row, int column);

    // The click of the reflected NM_CLICK, at a client point (public for the owners' tests).
    void HandleClick(CPoint clientPoint);
    // The text a progress cell shows.
    QString ProgressText(int row) const;

    const ListProgressRecord* FindProgress(int row) const;
    const ListCheckRecord* FindCheck(int row) const;
    const ListEditorRecord* FindEditor(int row) const;
    const ListTextRowRecord* FindTextRow(int row) const;
    const std::map<int, ListTextRowRecord>& TextRows() const { return m_textRows; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_nProgressColumn = 0;
    COLORREF m_crGrid = 0xC2C2C2;
    COLORREF m_crText = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF m_crRowBack = 0xDBDBDB;
    // The text colour of a selected row without a text record of its own; 0xFFFFFFFF (none):
    // the list's text colour, as on every other row.
    COLORREF m_crSelectedText = 0xFFFFFFFF;
    int ListStyle = 1;
    int m_nClickItem = -1;
    int m_nClickSubItem = 0;
    CProcessHeaderCtrl m_header;
    CFont m_editorFont;
    CColumnTextFit m_cellFit;
    CColumnTextFit m_captionFit;

protected:
    void PreSubclassWindow() override;

private:
    friend class CListEdit;
    friend class CListCombo;
    bool RowValid(int row) const { return row >= 0 && row < GetItemCount(); }
    ListProgressRecord* Progress(int row);
    ListCheckRecord* Check(int row);
    ListEditorRecord* Editor(int row);
    ListEditorRecord& EditorFor(int row);
    CRect CellBounds(int row, int column) const;
    void RepaintCell(int row, int column);
    void RepaintRow(int row);
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam = 0);
    LRESULT AskParent(UINT message, WPARAM wParam, LPARAM lParam = 0);
    void ComputeSpeed(ListProgressRecord& record, int amount);
    bool LeftAligned() const { return ListStyle >= 2 && ListStyle <= 8; }
    void DrawProgressCell(CDC* dc, int row, const CRect& cell, bool selected);
    void DrawCheckCells(CDC* dc, int row);
    void DrawEditorCells(CDC* dc, int row);
    void ShowEditorOver(CWnd* editor, int row, int column);
    static void DestroyEditors(ListEditorRecord& record);

    std::vector<ListProgressRecord> m_progress;
    std::vector<ListCheckRecord> m_checks;
    std::vector<std::unique_ptr<ListEditorRecord>> m_editors;
    std::map<int, ListTextRowRecord> m_textRows;
    std::map<LONG, CFont> m_cellFonts;  // the cells' font by its width (0 natural)
    CFont m_captionFont;
};
