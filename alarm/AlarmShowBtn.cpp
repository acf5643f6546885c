/*
 * Paints one owner-drawn tile for an alarm source and keeps what it shows. The setters store new
 * content, states or counts, return early when nothing changed, and otherwise invalidate the tile
 * or just its icon, though SetContent does so only when asked to repaint; DrawItem later paints
 * from the stored members. Free functions turn kind and state into an icon index, bevel colours
 * and tooltip text without touching a window. Tiles share one static image list, filled on first
 * use. Presses, and double clicks on a device tile, also reach the parent when it is a CAlarmDlg.
 */
#include "alarm/AlarmShowBtn.h"

#include "alarm/AlarmDlg.h"

#include "core/AlarmTypeNames.h"
#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"

#include <QFileInfo>
#include <QImage>

namespace {

// Types from 100 up have two icons each, laid out as consecutive pairs: type 203 in arm state 1
// gives 35 + 2 * 3 + 1 = 42. The four ranges fill indices 17 to 66 without a gap, so a longer
// range means moving the bases after it and raising the icon count. A type outside the ranges gets
// 12, the first icon of the external and zone family.
int TelvIcon(int type, int armState)
{
    const int second = (armState == 0 || armState == 2) ? 0 : 1;
    const struct {
        int first, last, base;
    } ranges[] = {{100, 108, 17}, {200, 211, 35}, {300, 301, 59}, {400, 401, 63}};
    for (const auto& r : ranges)
        if (type >= r.first && type <= r.last)
            return r.base + 2 * (type - r.first) + second;
    return 12;
}

}  // namespace

// The picture of an icon: a coloured square by family, brighter while alarmed.
COLORREF AlarmShowIconColour(int index)
{
    // The bases in TelvIcon are all odd, so an odd index is the first icon of its pair, the one
    // for arm states 0 and 2.
    if (index >= 17)
        return (index % 2) ? RGB(0, 200, 120) : RGB(0, 120, 80);
    static const COLORREF family[4] = {RGB(232, 232, 0), RGB(0, 232, 232), RGB(231, 130, 24), RGB(231, 0, 0)};
    const int phase = index % 4;
    // Index 16 lies past the four families of four and has its own colour; 16 % 4 is 0, so it is
    // drawn at a third, (66, 40, 85). Index 5 is family 1 at phase 1, two thirds of (0, 232, 232),
    // or (0, 154, 154).
    const COLORREF base = index == 16 ? RGB(200, 120, 255) : family[std::min(index / 4, 3)];
    if (phase == 0)
        return RGB(GetRValue(base) / 3, GetGValue(base) / 3, GetBValue(base) / 3);
    if (phase == 1)
        return RGB(GetRValue(base) * 2 / 3, GetGValue(base) * 2 / 3, GetBValue(base) * 2 / 3);
    return phase == 2 ? base : RGB(255, 255, 255);
}

namespace {

// The state icons in table order: program resources drawn by the skin generator
// ("Icon/AlarmShow"), one image list for every button. An icon whose file is missing is its
// colour drawn here.
constexpr UINT kAlarmShowIconId = 0x7B00;

CImageList& AlarmShowIcons()
{
    static CImageList icons;
    // The initialiser of this static runs the fill once, on the first call. Both branches of the
    // loop call Add once per index, because Draw finds a picture by its position in the list;
    // skipping one would shift all the icons after it.
    static const bool filled = [] {
        icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
        for (int i = 0; i < kAlarmShowIconCount; ++i) {
            const QString file =
                AppPath(QStringLiteral("Icon/AlarmShow/alarmshow_%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
            if (QFileInfo(file).isFile()) {
                // The file has to be registered under the id before LoadIcon asks for that same
                // id.
                RegisterIconResource(kAlarmShowIconId + UINT(i), file);
                icons.Add(LoadIcon(0, kAlarmShowIconId + UINT(i)));
            } else {
                QImage square(16, 16, QImage::Format_ARGB32);
                const COLORREF c = AlarmShowIconColour(i);
                square.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
                icons.Add(square);
            }
        }
        return true;
    }();
    (void)filled;
    return icons;
}

}  // namespace

int AlarmShowBtnIcon(int kind, int alarmState, int armState)
{
    // For these kinds the alarm state plays no part; only the arm state picks the icon.
    if (kind >= 100)
        return TelvIcon(kind, armState);
    int base = -1;
    switch (kind) {
    case kShowBtnMotion: base = 0; break;
    case kShowBtnCover: base = 4; break;
    case kShowBtnVideoLoss: base = 8; break;
    case kShowBtnExternal:
    case kShowBtnZone: base = 12; break;
    default: return -1;
    }
    // An alarm state other than 0 wins over the arm state: a cover tile in alarm state 1 shows 4 +
    // 2 = 6 whether armed or not.
    if (alarmState == 1)
        return base + 2;
    if (alarmState == 2)
        return base + 3;
    if (alarmState != 0)
        return -1;
    if (armState == 0)
        return base;
    // Arm state 2 has a picture of its own only for external inputs and zones; the other kinds
    // look as in arm state 0.
    if (armState == 2)
        return base == 12 ? 16 : base;
    return base + 1;
}

std::array<COLORREF, 9> AlarmShowBtnPalette(int kind, bool selected)
{
    // The tables are written as 0xRRGGBB, while a COLORREF keeps red in its low byte, so the
    // channels are taken apart and put together again.
    auto rgb = [](unsigned v) { return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); };
    auto make = [&](std::array<unsigned, 9> v) {
        std::array<COLORREF, 9> out{};
        for (std::size_t i = 0; i < 9; ++i)
            out[i] = rgb(v[i]);
        return out;
    };
    // Tested before the selection, so a device tile keeps its colours when selected.
    if (kind == kShowBtnDevice)
        return make({0x305192, 0x143A84, 0x5D77AA, 0x24478C, 0x001D55, 0x00256E, 0x001640, 0x002366, 0x002979});
    if (selected)
        return make({0x4A87C5, 0x266FBA, 0x89B1D9, 0x3579BF, 0x0A335D, 0x125AA4, 0x05192E, 0x115398, 0x1463B4});
    return make({0x595959, 0x424242, 0x7B7B7B, 0x4D4D4D, 0x262626, 0x2E2E2E, 0x1D1D1D, 0x2B2B2B, 0x343434});
}

QString AlarmShowBtnTip(int kind, const QString& text1)
{
    if (kind == kShowBtnDevice)
        return text1;
    QString type;
    switch (kind) {
    case kShowBtnVideoLoss: type = TranslateText(QStringLiteral("Video Lose")); break;
    case kShowBtnExternal: type = TranslateText(QStringLiteral("OuterAlarm")); break;
    case kShowBtnMotion: type = TranslateText(QStringLiteral("Motion Detect")); break;
    case kShowBtnCover: type = TranslateText(QStringLiteral("VideoCover")); break;
    case kShowBtnZone: type = TranslateText(QStringLiteral("HostAlarm")); break;
    default:
        if (kind >= 100)
            TelvAlarmTypeName(type, kind);
        break;
    }
    return text1 + QStringLiteral("(") + type + QStringLiteral(")");
}

CAlarmShowBtn::~CAlarmShowBtn() = default;

void CAlarmShowBtn::SetContent(int kind, const QString& text1, const QString& text2, const QString& text3,
                               BOOL online, BOOL repaint)
{
    const int offline = online ? 0 : 1;
    // The test for m_tip lets the first call through even when the content equals the member
    // defaults; without it such a tile would never get a tooltip.
    if (kind == m_kind && text1 == m_text1 && text2 == m_text2 && text3 == m_text3 && offline == m_offline && m_tip)
        return;
    m_kind = kind;
    m_text1 = text1;
    m_text2 = text2;
    m_text3 = text3;
    m_offline = offline;
    const QString tip = AlarmShowBtnTip(kind, text1);
    // The tooltip window is created only on the first call that gets here, so the tile's own
    // window must exist by then. Later calls just change the text.
    if (!m_tip) {
        m_tip = std::make_unique<CToolTipCtrl>();
        if (GetSafeHwnd() && m_tip->Create(this, 0)) {
            if (m_tip->AddTool(this, tip))
                m_tip->Activate(TRUE);
            m_tip->SetDelayTime(TTDT_INITIAL, 0);
        }
    } else if (m_tip->GetSafeHwnd()) {
        m_tip->UpdateTipText(tip, this);
    }
    if (repaint && GetSafeHwnd())
        Invalidate(TRUE);
}

void CAlarmShowBtn::SetAlarmState(int state)
{
    if (state == m_alarmState)
        return;
    m_alarmState = state;
    if (GetSafeHwnd())
    {
        // The 16 x 16 icon at (6, 3), where DrawItem puts it. Repainting only this part keeps a
        // state change from redrawing the texts; move both together.
        CRect icon(6, 3, 22, 19);
        InvalidateRect(&icon, FALSE);
    }
}

void CAlarmShowBtn::SetArmState(int state)
{
    if (state == m_armState)
        return;
    m_armState = state;
    if (GetSafeHwnd())
    {
        CRect icon(6, 3, 22, 19);
        InvalidateRect(&icon, FALSE);
    }
}

void CAlarmShowBtn::SetCounts(int channels, int alarms, int armed)
{
    // Only a device tile draws these three numbers.
    if (channels == m_channels && alarms == m_alarms && armed == m_armed)
        return;
    m_channels = channels;
    m_alarms = alarms;
    m_armed = armed;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CAlarmShowBtn::SetOpenAlarmCount(int count)
{
    if (count == m_openAlarms)
        return;
    m_openAlarms = count;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

BOOL CAlarmShowBtn::OnEraseBkgnd(CDC*)
{
    // DrawItem covers the whole tile, so erasing first would only add flicker.
    return TRUE;
}

void CAlarmShowBtn::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_kind == kShowBtnDevice) {
        // The new state is stored before the centre lays its tiles out, so that the layout can
        // already take it into account.
        m_expanded = m_expanded ? 0 : 1;
        if (auto* centre = dynamic_cast<CAlarmDlg*>(GetParent()))
            centre->LayoutInfoButtons();
    }
    CButton::OnLButtonDblClk(nFlags, point);
}

// Presses go to the alarm centre, which selects the button and, on a right press, opens the
// menu of its source at the screen point.
void CAlarmShowBtn::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A left press passes -1, -1 where a right press passes its screen point.
    if (auto* centre = dynamic_cast<CAlarmDlg*>(GetParent()))
        centre->OnInfoButton(nullptr, -1, -1, this, -1, -1, 1);
    CButton::OnLButtonDown(nFlags, point);
}

void CAlarmShowBtn::OnRButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    // Converts the copy only; CButton below still needs the client point.
    ClientToScreen(&screen);
    if (auto* centre = dynamic_cast<CAlarmDlg*>(GetParent()))
        centre->OnInfoButton(nullptr, -1, -1, this, screen.x, screen.y, 1);
    CButton::OnRButtonDown(nFlags, point);
}

void CAlarmShowBtn::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis ? dis->hDC : nullptr;
    if (!dc)
        return;
    const CRect r(dis->rcItem);
    const int W = r.Width();
    const int H = r.Height();
    const auto palette = AlarmShowBtnPalette(m_kind, m_selected != 0);
    // In the order of the palette: a 2-pixel outer edge, a 1-pixel inner edge, then the interior.
    // Where edges meet in a corner the later one covers the earlier, so the order also decides the
    // corner colours.
    const CRect parts[9] = {{0, 0, 2, H},         {2, 2, 3, H - 2},     {0, 0, W, 2},
                            {2, 2, W - 2, 3},     {W - 2, 0, W, H},     {W - 3, 2, W - 2, H - 2},
                            {0, H - 2, W, H},     {2, H - 3, W - 2, H - 2}, {3, 3, W - 3, H - 3}};
    for (int i = 0; i < 9; ++i)
        dc->FillSolidRect(parts[i], palette[std::size_t(i)]);
    if (const int icon = AlarmShowBtnIcon(m_kind, m_alarmState, m_armState); icon >= 0)
        AlarmShowIcons().Draw(dc, icon, CPoint(6, 3), ILD_TRANSPARENT);
    dc->SetBkMode(TRANSPARENT);
    // Lines are 15 pixels high and 15 apart. DT_NOPREFIX keeps an ampersand in a name from turning
    // into an underline.
    auto line = [&](const QString& text, int top, COLORREF colour) {
        CRect box(6, top, W - 6, top + 15);
        dc->SetTextColor(colour);
        dc->DrawText(text, box, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
    };
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF red = RGB(255, 0, 0);
    if (m_kind == kShowBtnDevice) {
        // A device has no icon, so its text starts at 6 rather than 21. Being offline reddens text
        // 1 here, but text 2 on the other kinds.
        line(m_text1, 6, m_offline ? red : white);
        line(m_text3, 21, white);
        line(TranslateText(QStringLiteral("Channel")) + QString::number(m_channels), 36, RGB(127, 127, 127));
        line(TranslateText(QStringLiteral("AlarmArm")) + QString::number(m_armed), 51, RGB(0, 255, 0));
        line(TranslateText(QStringLiteral("Alarm")) + QString::number(m_alarms), 66, red);
        return;
    }
    line(m_text1, 21, white);
    line(m_text2, 36, m_offline ? red : white);
    line(m_text3, 51, white);
    if (m_kind >= 100 && m_openAlarms > 0) {
        // Starts right of the icon, which ends at x = 22, and stays above the first text line at
        // 21.
        CRect count(30, 3, W - 6, 19);
        dc->SetTextColor(red);
        dc->DrawText(QString::number(m_openAlarms), count, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
    }
}
