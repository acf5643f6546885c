/*
 * Creates the controls of the slice analysis page from keys in one layout file and gives them
 * their captions, tips, colours and start values. Buttons go through a local helper, while labels
 * and video windows get a solid background from another. The window handles made here are the ones
 * the dialog later moves, enables and passes to the player, so the page calls nothing on a control
 * before the skin has loaded. Placing the slice windows is left to the dialog.
 */
#include "playback/SliceAnalyseBmp.h"

#include "skin/SkinLayout.h"
#include "skin/SkinText.h"
#include "platform/win/LangKey.h"

namespace {

// Takes the CStaticEx base, so one helper serves both the small labels and the video windows.
void Fill(CStaticEx& label, COLORREF back, COLORREF text)
{
    label.m_bFilled = TRUE;
    label.m_crBack = back;
    label.m_crText = text;
    label.SetStaticText(QString());
}

}  // namespace

void CSliceAnalyseBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    const COLORREF grey = RGB(179, 179, 179);
    // A null tip leaves the button without a tool tip, as for the two buttons that carry a caption
    // instead.
    const auto button = [&](const char* key, CxSkinButton& b, UINT id, const char* tip) {
        CreateSkinButton(QLatin1String(key), kMainButtons, file, b, id);
        if (tip)
            b.SetToolTipText(SkinTranslate(QLatin1String(tip)));
    };
    button("StartAnalyse", m_btnAnalyse, IDC_SLICE_ANALYSE, nullptr);
    // This is the idle caption; the dialog's UpdateButtons swaps it for "Stop" while an analysis
    // runs.
    m_btnAnalyse.SetButtonText(SkinTranslate(QStringLiteral("Slice")));
    m_btnAnalyse.m_crCaption = grey;
    button("Mute", m_btnMute, IDC_SLICE_MUTE, LANG_KEY("Mute"));
    button("Snapshot", m_btnSnapshot, IDC_SLICE_SNAPSHOT, LANG_KEY("Snapshot"));
    button("Pause", m_btnPause, IDC_SLICE_PAUSE, LANG_KEY("Pause"));
    button("Play", m_btnPlay, IDC_SLICE_PLAY, LANG_KEY("Play"));
    button("Fast", m_btnFast, IDC_SLICE_FAST, LANG_KEY("Fast"));
    button("Slow", m_btnSlow, IDC_SLICE_SLOW, LANG_KEY("Slow"));
    button("NextF", m_btnNextFrame, IDC_SLICE_NEXT_FRAME, LANG_KEY("FrameForward"));
    button("Stop", m_btnStop, IDC_SLICE_STOP, LANG_KEY("Stop"));
    button("Exit", m_btnExit, IDC_SLICE_EXIT, nullptr);
    m_btnExit.SetButtonText(SkinTranslate(QStringLiteral("Exit")));
    m_btnExit.m_crCaption = grey;
    // Neither shows whatever the layout says.
    m_btnMute.ShowWindow(SW_HIDE);
    m_btnExit.ShowWindow(SW_HIDE);

    CreateSkinStatic(QStringLiteral("PlayWnd"), kStaticText, file, m_PlayWnd);
    Fill(m_PlayWnd, RGB(0, 0, 0), RGB(255, 255, 255));

    LOGFONT lf {};
    lf.lfHeight = 15;
    lf.SetFaceName(QStringLiteral("MS Shell Dlg"));
    // The three combo boxes share this font by pointer, so it is a member and is created once.
    if (!m_comboFont.GetSafeHandle())
        m_comboFont.CreateFontIndirect(&lf);
    const struct {
        const char* key;
        CSkinCbx& combo;
        UINT id;
    } combos[] = {{"BeforTime", m_cbxBefore, IDC_SLICE_BEFORE},
                  {"AfterTime", m_cbxAfter, IDC_SLICE_AFTER},
                  {"Interval", m_cbxInterval, IDC_SLICE_INTERVAL}};
    for (const auto& c : combos) {
        c.combo.SetSkinFont(&m_comboFont);
        c.combo.m_crText = RGB(160, 160, 160);
        CreateSkinCombo(QLatin1String(c.key), kCombo, file, c.combo, c.id, TRUE);
        c.combo.Invalidate(FALSE);
    }

    const struct {
        const char* key;
        const char* text;
    } labels[] = {{"Before", LANG_KEY("Before")}, {"After", LANG_KEY("After")},
                  {"Interval", LANG_KEY("Interval")}, {"Time", LANG_KEY("Time")}};
    // The row number picks the member of m_Labels, which has four places, so a new row needs a
    // larger array too.
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        CStaticEx& label = m_Labels[i];
        CreateSkinStatic(QLatin1String(labels[i].key), kStaticText, file, label);
        label.SetStaticText(SkinTranslate(QLatin1String(labels[i].text)));
    }
    // The layout keys count from 1 and the arrays from 0: "FlagTime1" belongs to m_FlagTime[0].
    for (int i = 0; i < 8; ++i) {
        CreateSkinStatic(QStringLiteral("FlagTime%1").arg(i + 1), kStaticText, file, m_FlagTime[std::size_t(i)]);
        Fill(m_FlagTime[std::size_t(i)], RGB(27, 27, 27), RGB(255, 255, 255));
        CreateSkinStatic(QStringLiteral("FlagNum%1").arg(i + 1), kStaticText, file, m_FlagNum[std::size_t(i)]);
        Fill(m_FlagNum[std::size_t(i)], RGB(27, 27, 27), RGB(255, 255, 255));
    }
    for (int i = 0; i < 3; ++i) {
        CreateSkinStatic(QStringLiteral("ZoomWnd%1").arg(i + 1), kStaticText, file, m_ZoomWnd[std::size_t(i)]);
        Fill(m_ZoomWnd[std::size_t(i)], RGB(112, 112, 112), RGB(255, 255, 255));
    }
    // The slice windows share one layout key and so start at the same place; LayoutSliceWindows in
    // the dialog spreads them over the slots.
    for (CSliceVideoWnd& slice : m_NormalWnd) {
        CreateSkinStatic(QStringLiteral("NormalWnd"), kStaticText, file, slice);
        Fill(slice, RGB(112, 112, 112), RGB(255, 255, 255));
    }
    CreateSkinSlider(QStringLiteral("PlayControl"), kSlider, file, m_sldPlay, IDC_SLICE_POSITION);
    // The range is a percentage of the playing slice, which OnPlayProgress computes and
    // OnSliderPos turns back into a time.
    m_sldPlay.m_nMin = 0;
    m_sldPlay.m_nMax = 100;
    m_sldPlay.SetPos(0);
    button("Left", m_btnLeft, IDC_SLICE_PREV, LANG_KEY("LastOne"));
    button("Right", m_btnRight, IDC_SLICE_NEXT, LANG_KEY("NextOne"));
}
