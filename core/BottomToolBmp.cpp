/*
 * Creates the main bar's skinned buttons from the layout file and treats them as one group for
 * showing and hiding. CreateControls makes the page, Quit and division buttons; AllButtons gathers
 * these and the three fixed ones, which are created elsewhere, so ShowAllButtons and
 * HideAllButtons must cope with buttons that have no window yet.
 */
#include "core/BottomToolBmp.h"

#include "core/InitLanguage.h"
#include "skin/SkinLayout.h"

namespace {

const char* const kDivisionKeys[kDivisionButtonCount] = {"FromOne", "One", "Four", "Six", "Eight", "Nine", "Ten",
                                                         "Thirteen", "Sixteen", "Twenty", "Twentyfive", "Thirtysix",
                                                         "Full"};

}  // namespace

void CBottomToolBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButtons({{"Alarm", m_btnAlarm, ID_TB_ALARM, LANG_KEY("AlarmConfigB")},
                       {"Playback", m_btnPlayback, ID_TB_PLAYBACK, LANG_KEY("PlaybackS")},
                       {"Emp", m_btnEmp, ID_TB_EMAP, LANG_KEY("ElectricMapS")},
                       {"State", m_btnState, ID_TB_STATE, LANG_KEY("DevStateS")},
                       {"TvWall", m_btnTvWall, ID_TB_TVWALL, LANG_KEY("TvWallS")},
                       {"Quit", m_btnQuit, ID_TB_QUIT, ""}},
                      kMainButtons, RGB(255, 255, 255), &TranslateText);
    m_btnTvWall.EnableWindow(FALSE);
    for (int i = 0; i < kDivisionButtonCount; ++i) {
        // The key's place in kDivisionKeys sets the command id: index 0 gets 5023 and index 12,
        // Full, gets 5035, so reordering the keys changes what each button does.
        CreateSkinButton(QLatin1String(kDivisionKeys[i]), kMainButtons, file, m_btnDivision[std::size_t(i)],
                         ID_TB_FROMONE + UINT(i));
        m_btnDivision[std::size_t(i)].m_crCaption = RGB(255, 255, 255);
    }
}

std::array<CxSkinButton*, 22> CBottomToolBmp::AllButtons()
{
    // 6 + 13 + 3 buttons fill the array exactly; a button added to these lists needs a larger
    // size, or n runs past the end.
    std::array<CxSkinButton*, 22> all {};
    std::size_t n = 0;
    for (CxSkinButton* b : {&m_btnAlarm, &m_btnPlayback, &m_btnEmp, &m_btnState, &m_btnTvWall, &m_btnQuit})
        all[n++] = b;
    for (CxSkinButton& b : m_btnDivision)
        all[n++] = &b;
    for (CxSkinButton* b : {&m_btnCloseAll, &m_btnLampOn, &m_btnLampOff})
        all[n++] = b;
    return all;
}

void CBottomToolBmp::ShowAllButtons()
{
    for (CxSkinButton* b : AllButtons()) {
        if (b->GetSafeHwnd() && !b->IsWindowVisible())
            b->ShowWindow(SW_SHOW);
    }
}

void CBottomToolBmp::HideAllButtons()
{
    for (CxSkinButton* b : AllButtons()) {
        if (b->GetSafeHwnd() && b->IsWindowVisible())
            b->ShowWindow(SW_HIDE);
    }
}
