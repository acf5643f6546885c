/*
 * Filters a tree's search index by text, steps through the resulting items and keeps a short list
 * of past searches. The caller owns the position and the last item found, and passes them to each
 * step.
 */
#include "tree/TreeSearch.h"

#include <QStringMatcher>

#include <algorithm>

std::vector<HTREEITEM> CollectSearchMatches(const std::vector<tagSearchItem>& index, const QString& text,
                                            Qt::CaseSensitivity cs,
                                            const std::function<bool(const tagSearchItem&)>& keep)
{
    std::vector<HTREEITEM> matches;
    const QStringMatcher matcher(text, cs);
    for (const tagSearchItem& entry : index)
        if (matcher.indexIn(entry.text) >= 0 && (!keep || keep(entry)))
            matches.push_back(entry.item);
    return matches;
}

// One item can match through several index entries, so repeats are skipped. For matches A, A, B
// the calls give A, then B, then A again.
HTREEITEM NextSearchMatch(const std::vector<HTREEITEM>& matches, int& matchIndex, HTREEITEM& lastFound)
{
    if (matches.empty())
        return nullptr;
    const int count = int(matches.size());
    if (matchIndex < 0 || matchIndex >= count) {
        matchIndex = 0;
        lastFound = nullptr;
    }
    while (matches[std::size_t(matchIndex)] == lastFound && lastFound) {
        if (++matchIndex >= count) {
            matchIndex = 0;
            // Clearing lastFound at the wrap ends the loop even if every match is the same item.
            lastFound = nullptr;
        }
    }
    HTREEITEM item = matches[std::size_t(matchIndex)];
    if (!item)
        return nullptr;
    ++matchIndex;
    lastFound = item;
    return item;
}

void AddSearchHistory(std::vector<QString>& history, const QString& text)
{
    // A repeated text keeps its old place in the history.
    if (std::find(history.begin(), history.end(), text) != history.end())
        return;
    history.push_back(text);
    if (history.size() > kSearchHistoryLimit)
        history.erase(history.begin());
}
