#pragma once
// In-place column editors of report lists: a click on an editable cell opens the editor
// registered for that list and column exactly over the cell; when it loses the focus its value
// is checked and written back into the cell text. Four editors share CListCtrlEditBase: a number
// within a range, a preset number (1..128 or the word for none), a time of day and a drop-down.

#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "skin/DateEdit.h"
#include "skin/SkinMessages.h"

#include <QString>

#include <vector>

// Which editor window edits which column of which list (columns 0..255).
class CListCtrlMap {
public:
    static constexpr int kColumns = 256;
    void Register(CListCtrl* list, int column, CWnd* editor);
    CWnd* Find(const CListCtrl* list, int column) const;
    void Remove(const CListCtrl* list);
    bool Empty() const { return m_nodes.empty(); }

private:
    struct Node {
        CListCtrl* list = nullptr;
        CWnd* editors[kColumns] = {};
    };
    std::vector<Node> m_nodes;  // newest first, as the chain's head
};

class CListCtrlEditBase {
public:
    virtual ~CListCtrlEditBase() = default;

    virtual void CommitText() = 0;
    virtual void ShowAtCell(int row, int column);
    // Keyboard and begin-edit handling before the window's own; TRUE when handled.
    virtual BOOL FilterMessage(MSG* pMsg);

    // A non-empty text.
    static BOOL CheckText(const QString* text);
    void RegisterColumn(CListCtrl* list, int column);

    int m_nRow = -1;
    int m_nColumn = -1;
    CListCtrl* m_pList = nullptr;
    CListCtrlMap m_registry;
    CWnd* m_pWnd = nullptr;

    // Escape: hides the editor, and the loss of focus that follows commits nothing until the
    // editor is opened again.
    void CancelEdit();

protected:
    // The commit on losing the focus, unless the edit was cancelled; then hides the editor.
    void CommitOnFocusLoss();
    // Hides the editor and sets the cell's text.
    void WriteCell(const QString& text);
    virtual void PlaceAt(const CRect& rectInParent, const QString& cellText);
    void Hide();

private:
    bool m_bCancelled = false;
};

// The cell of the click point (client coordinates of the list); FALSE outside every cell.
BOOL HitTestCell(CListCtrl* list, const NMITEMACTIVATE* click, int* row, int* column);
// Opens the editor when it is registered for the clicked cell's column of this list.
BOOL BeginCellEditAt(CListCtrl* list, CListCtrlEditBase* editor, const NMITEMACTIVATE* click);

class CListCtrlEdit : public CEdit, public CListCtrlEditBase {
public:
    BOOL CreateEditor(CWnd* parent, CListCtrl* list);
    void CommitText() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_nUpper = 0;
    int m_nLower = 0;

protected:
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnDestroy() override;
};

// The number editor with the preset rule: 1 to 128, or "Nothing".
class CListCtrlEditPos : public CListCtrlEdit {
public:
    void CommitText() override;
};

class CListCtrlDateEdit : public CDateEdit, public CListCtrlEditBase {
public:
    BOOL CreateEditor(CWnd* parent, CListCtrl* list);
    void CommitText() override;
    BOOL FilterMessage(MSG* pMsg) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The time a text becomes: "7:5" 07:05, "7" 07:00, "08:" 08:00, "" empty.
    static QString NormalizeTime(const QString& text);

protected:
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnDestroy() override;
};

class CListCtrlComboBox : public CComboBox, public CListCtrlEditBase {
public:
    BOOL CreateEditor(CWnd* parent, CListCtrl* list);
    void CommitText() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void PlaceAt(const CRect& rectInParent, const QString& cellText) override;
    void OnDestroy() override;
};
