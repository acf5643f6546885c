#pragma once
// One tile of the alarm centre's device information panel: a bevelled owner-drawn button with
// a state icon and up to five text lines, for one alarm source (a device, a channel's video
// loss, motion or cover, an alarm input, a host zone or a Telv type). Presses go to the centre.

#include "platform/win/Button.h"
#include "platform/win/ToolTipCtrl.h"

#include <QString>

#include <array>
#include <memory>

// Kinds of source a tile stands for.
constexpr int kShowBtnVideoLoss = 1;
constexpr int kShowBtnExternal = 2;
constexpr int kShowBtnMotion = 3;
constexpr int kShowBtnCover = 4;
constexpr int kShowBtnDevice = 7;
constexpr int kShowBtnZone = 8;
constexpr int kShowBtnIcons = 67;

// The state icon (index into the 67-icon table) for a kind, alarm state and arm state; -1 none.
int AlarmShowBtnIcon(int kind, int alarmState, int armState);
constexpr int kAlarmShowIconCount = 67;
// The picture of icon `index` of the table: the colour of its square (the skin generator draws
// the same squares as the program's icon resources, "Icon/AlarmShow/alarmshow_NN.bmp").
COLORREF AlarmShowIconColour(int index);
// The nine bevel colours (outer left, inner left, outer top, inner top, outer right, inner
// right, outer bottom, inner bottom, interior), RGB: selected, device or normal palette.
std::array<COLORREF, 9> AlarmShowBtnPalette(int kind, bool selected);
// The tooltip: text 1 alone for a device, else text 1 and the source's type in brackets.
QString AlarmShowBtnTip(int kind, const QString& text1);

class CAlarmShowBtn : public CButton {
public:
    CAlarmShowBtn() = default;
    ~CAlarmShowBtn() override;

    void SetContent(int kind, const QString& text1, const QString& text2, const QString& text3, BOOL online,
                    BOOL repaint);
    void SetAlarmState(int state);
    void SetArmState(int state);
    void SetCounts(int channels, int alarms, int armed);
    void SetOpenAlarmCount(int count);
    // The blink's and the arming's names from the centre's other half.
    void SetAlarm(int state) { SetAlarmState(state); }
    void SetArmed(int state) { SetArmState(state); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    QString m_text1, m_text2, m_text3;
    int m_kind = 0;
    int m_alarmState = 0;
    int m_armState = 0;
    int m_offline = 0;
    int m_selected = 0;
    int m_channels = 0, m_alarms = 0, m_armed = 0;
    int m_openAlarms = 0;
    int m_page = 0;
    int m_expanded = 0;
    std::unique_ptr<CToolTipCtrl> m_tip;
};
