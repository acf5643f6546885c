#pragma once
// Finding a node of a tree by part of its name: the entries of a tree's search index, the
// matches of a text, the cycle through them and the history of the texts searched.

#include "platform/win/TreeCtrl.h"

#include <QString>

#include <functional>
#include <vector>

// One entry of a tree's search index.
struct tagSearchItem {
    enum Kind : int { KindId = 1, KindName = 2, KindAddress = 3 };
    int kind = 0;
    HTREEITEM item = nullptr;
    QString text;
};

constexpr std::size_t kSearchHistoryLimit = 10;

// The items of the entries whose text contains the search text, in index order. The tree pane
// ignores case; `keep` (when given) may still drop an entry (a channel of an offline device).
std::vector<HTREEITEM> CollectSearchMatches(const std::vector<tagSearchItem>& index, const QString& text,
                                            Qt::CaseSensitivity cs,
                                            const std::function<bool(const tagSearchItem&)>& keep = {});
// The next match of the cycle: after the last the first comes again; the match found last is
// passed over. Advances the index and remembers the item; null ends the command silently.
HTREEITEM NextSearchMatch(const std::vector<HTREEITEM>& matches, int& matchIndex, HTREEITEM& lastFound);
// Appends a text not yet in the history (exact comparison); the oldest goes beyond 10.
void AddSearchHistory(std::vector<QString>& history, const QString& text);
