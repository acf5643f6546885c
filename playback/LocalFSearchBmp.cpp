/*
 * Builds the controls of a page for finding and playing recorded files, and destroys their windows
 * again. CreateControls takes names from small tables, has the skin helpers create each control
 * from one layout file, and then sets texts and colours in code. The tables hold references, so
 * the loops work on the member controls themselves.
 */
#include "playback/LocalFSearchBmp.h"

#include "core/InitLanguage.h"
#include "platform/win/LangKey.h"
#include "skin/SkinLayout.h"

namespace {

// The key is read as Latin-1, so keys have to stay within that character set.
QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

}  // namespace

CLocalFSearchBmp::CLocalFSearchBmp() : m_crBack(RGB(27, 27, 27)) {}

// Runs while the members still exist, so the combo boxes' windows are gone before the fonts they
// were given are destroyed. Controls without a window, because they were never created or have
// already been destroyed, are skipped. A control added to CreateControls belongs in this list too.
CLocalFSearchBmp::~CLocalFSearchBmp()
{
    for (CWnd* control : std::initializer_list<CWnd*> {
             &m_btnOpenFile, &m_btnMute, &m_btnSnapshot, &m_btnSearchTree, &m_btnPause, &m_btnPlay, &m_btnRecyclePlay,
             &m_btnFast, &m_btnSlow, &m_btnFirstFrame, &m_btnLastFrame, &m_btnStop, &m_btnDelete, &m_btnSearch,
             &m_cbxFileType, &m_cbxUser, &m_cbxSearch, &m_stStartTime, &m_stEndTime, &m_stFileType, &m_stUser,
             &m_stPlayInfo, &m_stPlayBackground, &m_sldPlay})
        if (control->GetSafeHwnd())
            control->DestroyWindow();
}

void CLocalFSearchBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    // The name selects the layout entry and can differ from the tooltip key, as with FirstF and
    // FrameBackward. A null tip means no tooltip.
    const struct {
        const char* name;
        CxSkinButton& button;
        UINT id;
        const char* tip;
    } buttons[] = {
        {"OpenFile", m_btnOpenFile, IDC_LF_OPENFILE, LANG_KEY("OpenFile")},
        {"Mute", m_btnMute, IDC_LF_MUTE, LANG_KEY("Mute")},
        {"Snapshot", m_btnSnapshot, IDC_LF_SNAPSHOT, LANG_KEY("Snapshot")},
        {"SearchTree", m_btnSearchTree, IDC_LF_SEARCHTREE, nullptr},
        {"Pause", m_btnPause, IDC_LF_PAUSE, LANG_KEY("Pause")},
        {"Play", m_btnPlay, IDC_LF_PLAY, LANG_KEY("Play")},
        {"RecyclePlay", m_btnRecyclePlay, IDC_LF_PLAYALL, LANG_KEY("RecyclePlay")},
        {"Fast", m_btnFast, IDC_LF_FAST, LANG_KEY("Fast")},
        {"Slow", m_btnSlow, IDC_LF_SLOW, LANG_KEY("Slow")},
        {"FirstF", m_btnFirstFrame, IDC_LF_FIRSTFRAME, LANG_KEY("FrameBackward")},
        {"LastF", m_btnLastFrame, IDC_LF_LASTFRAME, LANG_KEY("FrameForward")},
        {"Stop", m_btnStop, IDC_LF_STOP, LANG_KEY("Stop")},
        {"DelFile", m_btnDelete, IDC_LF_DELETE, nullptr},
        {"Search", m_btnSearch, IDC_LF_SEARCH, nullptr},
    };
    for (const auto& b : buttons) {
        CreateSkinButton(QLatin1String(b.name), kMainButtons, file, b.button, b.id);
        if (b.tip)
            b.button.SetToolTipText(Tr(b.tip));
    }
    // These two buttons carry a caption in place of a tooltip.
    m_btnDelete.SetButtonText(Tr(LANG_KEY("DeleteFile")));
    m_btnDelete.m_crCaption = RGB(179, 179, 179);
    m_btnSearch.SetButtonText(Tr(LANG_KEY("Search")));
    m_btnSearch.m_crCaption = RGB(179, 179, 179);

    CreateSkinStatic(QStringLiteral("PlayBackground"), kStaticText, file, m_stPlayBackground);
    m_stPlayBackground.SetStaticText(QString());
    m_stPlayBackground.m_crBack = m_crBack;
    m_stPlayBackground.m_bFilled = TRUE;
    // The colour and fill flag are set after the control was created, so it's asked to repaint
    // with them.
    m_stPlayBackground.Invalidate();

    const struct {
        const char* name;
        CSkinCbx& combo;
        UINT id;
        BOOL listOnly;
    } combos[] = {
        {"FileType", m_cbxFileType, IDC_LF_FILETYPE, TRUE},
        {"User", m_cbxUser, IDC_LF_USER, TRUE},
        {"Search", m_cbxSearch, IDC_LF_TREESEARCH, FALSE},
    };
    // Walks the fonts in step with the table, so m_comboFonts needs one element for each row.
    int index = 0;
    for (const auto& c : combos) {
        CFont& font = m_comboFonts[index++];
        // A font that already exists is kept, so calling CreateControls again doesn't create it
        // twice. The combo box receives the font's address, which is why the font is a member and
        // not a local.
        if (!font.GetSafeHandle())
            font.CreateFont(15, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, QStringLiteral("MS Shell Dlg"));
        c.combo.SetSkinFont(&font);
        c.combo.m_crText = RGB(160, 160, 160);
        CreateSkinCombo(QLatin1String(c.name), kCombo, file, c.combo, c.id, c.listOnly);
        // Creation may have left the combo box without a window, and then there is nothing to
        // repaint.
        if (c.combo.GetSafeHwnd())
            c.combo.Invalidate();
    }

    const struct {
        const char* name;
        CStaticEx& label;
        const char* text;
    } labels[] = {
        {"StartTime", m_stStartTime, LANG_KEY("StartTime:")},
        {"EndTime", m_stEndTime, LANG_KEY("EndTime:")},
        {"FileType", m_stFileType, LANG_KEY("FileType:")},
        {"User", m_stUser, LANG_KEY("User:")},
    };
    // These labels keep their default colours; only the text is set, translated from a key that
    // includes the colon.
    for (const auto& l : labels) {
        CreateSkinStatic(QLatin1String(l.name), kStaticText, file, l.label);
        l.label.SetStaticText(Tr(l.text));
    }
    CreateSkinStatic(QStringLiteral("PlayInfo"), kStaticText, file, m_stPlayInfo);
    m_stPlayInfo.m_bFilled = TRUE;
    // The same dark grey as m_crBack, so the text appears to lie directly on the page.
    m_stPlayInfo.m_crBack = RGB(27, 27, 27);
    m_stPlayInfo.m_crText = RGB(0, 216, 255);
    m_stPlayInfo.Invalidate();

    CreateSkinSlider(QStringLiteral("PlayControl"), kSlider, file, m_sldPlay, IDC_LF_SLIDER);
    // The range is set before the position, so 0 is applied to the final range of 0 to 100.
    m_sldPlay.m_nMin = 0;
    m_sldPlay.m_nMax = 100;
    m_sldPlay.SetPos(0);
}
