#pragma once
// The TV-wall picture of the linkage outputs page: any number of target screens of a rule, a
// saved selection (as handed in) and the current one (changed by clicks).

#include "alarmcfg/AlarmRelate.h"
#include "tvwall/TvWallPictureWnd.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

using ScreenSelection = std::map<QString, AlarmRelateTv>;

// Whether two selections differ in their keys (the values are not compared).
bool SelectionsDiffer(const ScreenSelection& a, const ScreenSelection& b);

class CAlarmOutTvWnd : public CTvWallPictureWnd {
public:
    CAlarmOutTvWnd() : CTvWallPictureWnd(TvWallTarget::AlarmOut) {}
    ~CAlarmOutTvWnd() override;

    void SetSelectedScreens(std::vector<AlarmRelateTv> screens);
    // The targets: marked and enabled screens of walls laid out since they were set, then the
    // chosen screens of walls not laid out (from the selection), so none is dropped.
    void GetSelectedScreens(std::vector<AlarmRelateTv>& out) const;
    BOOL IsSelectionModified() const { return SelectionsDiffer(m_current, m_saved) ? TRUE : FALSE; }
    void ClearSelection();

    ScreenSelection m_current;
    ScreenSelection m_saved;

protected:
    void RegisterSlot() override;
    bool MarkAtLayout(int wallKey, int channelKey, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                      bool available) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnVmsChannelLButtonDown(int wallKey, int channelKey);
    std::set<int> m_laidOut;
};
