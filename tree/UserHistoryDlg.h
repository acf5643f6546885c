#pragma once
// CUserHistoryDlg: the "History" tab of the tree pane (dialog 221). Per day ("%Y-%m-%d", new
// days on top while the program runs) it records the departments, devices and channels whose
// live video was opened and the tasks and plans started, one entry per name and day, in
// "History/<user>_<server>.xml". A double click reopens an entry (a task or plan starts again);
// a day or an entry is deleted and everything cleared after a question. Loading it lets the
// workspace restore the windows of the last session when it asked before the history was there.

#include "tree/FavoriteTreePane.h"

#include <QString>

class CFLXmlNode;

// ---- dialog 221 and its controls
constexpr UINT IDD_USER_HISTORY = 221;
constexpr int IDC_HISTORY_TREE = 1247;
constexpr UINT IDC_HISTORY_DELETE = 145;
constexpr UINT IDC_HISTORY_CLEAR_ALL = 1228;

// The image list: 0 day, 1 the root, 2 department, 3 device, 4 IPC device, 5 channel, 6 (a
// second channel), 7 task, 8 plan, 9 offline device, 10 offline IPC device, 11 offline channel.
enum HistoryImageIndex : int { HistImageDay = 0, HistImageRoot = 1 };

class CUserHistoryDlg : public CFavoriteTreePane {
public:
    CUserHistoryDlg();
    ~CUserHistoryDlg() override;

    // Once after a successful login, after the favourites; then a waiting restore runs.
    void LoadHistory();
    // The opened department, device or channel in today's day; -1 for a null node, a channel
    // without device or an entry that was only updated, else 0.
    virtual int AddChannelEntry(CFLXmlNode* pNode);
    // A started task (kind 7) or plan (kind 8) in today's day; -1 for an empty name or one
    // already recorded today, else 0.
    int AddTaskEntry(const QString& name, int kind, int number);
    // On a device's online change (null: every device): the images of its entries in every day.
    virtual void RefreshStatus(const char* pszDeviceId);

    // ---- the buttons and the tree
    void OnDelete();
    void OnClearAll();
    void OnDblClick();
    void ReopenEntry(XMLFavorite* entry);

    // Today's day folder, made (on top of the tree, at the end of the document) when missing.
    XMLDirectory* TodayFolder(HTREEITEM* dayItem = nullptr);
    // The tree item of a day's child by its document item.
    HTREEITEM ChildItemOf(HTREEITEM dayItem, const XMLHistoryBase* item) const;

    BOOL m_bHistoryLoaded = FALSE;
    BOOL m_bRestorePending = FALSE;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void InsertBranch(XMLHistoryBase* item, HTREEITEM parent);
    int AddDayEntry(const QByteArray& name, const char* id, int kind, int number, bool update);
};

// The tool bar's record of a started task (7) or plan (8) in the registered history pane, when
// it has a window.
void RecordTaskInHistory(const QString& name, int kind, int id);
