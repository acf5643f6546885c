/*
 * Lets the user edit alarm options per alarm type, one tab a type, plus a page that picks TV-wall
 * screens. LoadGlobals copies the engine's list into m_globals; from there a page travels record
 * to form to controls (LoadAlarmTypeSettings, ShowForm) and back (ReadForm, Commit). m_nAlarmType
 * says which page the controls stand for, so it may change only after Commit has taken the old
 * page. Edits stay in m_globals until SaveList hands the list to the engine, whose answer comes
 * back later through OnGlobalsSaved. The window is hidden rather than destroyed on closing, so its
 * state lives on between openings.
 */
#include "alarmcfg/GlobalAlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmFileUtil.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Messages.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"
#include "tvwall/TvWallPictureWnd.h"

#include <algorithm>

namespace {

// Control ids of one timed option, so that layout, showing, reading and enabling can run the same
// code for sound, video and assistant. The constants below fill it by position and the members are
// all int, so a swapped pair would still compile and drive the wrong control.
struct Group {
    int box, label, groupId, combo, seconds, fixed, spanLabel;
};
constexpr Group kSound {IDC_GALARM_SOUND_ON, IDC_GALARM_SOUND_LABEL, IDC_GALARM_SOUND_GROUP, IDC_GALARM_SOUND_MODE,
                        IDC_GALARM_SOUND_SECONDS, IDC_GALARM_SOUND_FIXED, IDC_GALARM_SOUND_SPAN_LABEL};
constexpr Group kVideo {IDC_GALARM_VIDEO_ON, IDC_GALARM_VIDEO_LABEL, IDC_GALARM_VIDEO_GROUP, IDC_GALARM_VIDEO_MODE,
                        IDC_GALARM_VIDEO_SECONDS, IDC_GALARM_VIDEO_FIXED, IDC_GALARM_VIDEO_SPAN_LABEL};
constexpr Group kAssist {IDC_GALARM_ASSIST_ON, IDC_GALARM_ASSIST_LABEL, IDC_GALARM_ASSIST_GROUP, IDC_GALARM_ASSIST_MODE,
                         IDC_GALARM_ASSIST_SECONDS, IDC_GALARM_ASSIST_FIXED, IDC_GALARM_ASSIST_SPAN_LABEL};

// Lays out one option group from its top edge, stepping 28 down per row. With top 74 and a file
// row, the rows start at 96, 124 and 152 and the frame ends at 182, which leaves 6 before the
// video group at 188.
void AddTimedGroup(std::vector<DlgItemTemplate>& items, const Group& g, const char* caption, int top, bool file)
{
    const DWORD vis = WS_VISIBLE;
    // The file row costs one more step of 28: 80 + 28 = 108.
    const int h = file ? 108 : 80;
    items.push_back({QStringLiteral("Button"), g.groupId, CRect(20, top, 496, top + h), vis | BS_GROUPBOX, QString::fromLatin1(caption)});
    int y = top + 22;
    items.push_back({QStringLiteral("Static"), g.label, CRect(34, y + 2, 110, y + 18), vis, QStringLiteral("Start")});
    items.push_back({QStringLiteral("Button"), g.box, CRect(114, y, 134, y + 20), vis | WS_TABSTOP | BS_AUTOCHECKBOX, QString()});
    if (file) {
        y += 28;
        items.push_back({QStringLiteral("Static"), IDC_GALARM_FILE_LABEL, CRect(34, y + 2, 110, y + 18), vis, QStringLiteral("AudioTest")});
        items.push_back({QStringLiteral("Edit"), IDC_GALARM_SOUND_FILE, CRect(114, y, 330, y + 22), vis | WS_BORDER | ES_AUTOHSCROLL, QString()});
        items.push_back({QStringLiteral("Button"), IDC_GALARM_BROWSE, CRect(336, y, 410, y + 22), vis | WS_TABSTOP, QStringLiteral("Browser")});
        items.push_back({QStringLiteral("Button"), IDC_GALARM_AUDITION, CRect(416, y, 488, y + 22), vis | WS_TABSTOP, QStringLiteral("Audition")});
    }
    y += 28;
    items.push_back({QStringLiteral("Static"), g.spanLabel, CRect(34, y + 2, 110, y + 18), vis, QStringLiteral("TimeSpan")});
    // The check box keeps clear of the group's right edge (496) with its longest caption.
    items.push_back({QStringLiteral("ComboBox"), g.combo, CRect(114, y, 270, y + 160), vis | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()});
    items.push_back({QStringLiteral("Edit"), g.seconds, CRect(276, y, 320, y + 22), vis | WS_BORDER | ES_NUMBER, QString()});
    items.push_back({QStringLiteral("Button"), g.fixed, CRect(328, y, 486, y + 22), vis | WS_TABSTOP | BS_AUTOCHECKBOX,
                     QStringLiteral("在报警产生后x秒后关闭")});
}

// Both pages share the area inside the config group: the TV-wall controls lie over the option
// groups, and UpdateControls shows one set at a time. The captions are mostly text keys that
// OnInitDialog has translated.
DlgTemplate GlobalTemplate()
{
    DlgTemplate t;
    t.id = IDD_GLOBAL_ALARM_DLG;
    t.caption = QStringLiteral("AlarmGlobal");
    t.rect = CRect(0, 0, 516, 527);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD vis = WS_VISIBLE;
    t.items.push_back({QStringLiteral("SysTabControl32"), IDC_GALARM_TABS, CRect(8, 8, 508, 50), vis | WS_TABSTOP, QString()});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_CONFIG_GROUP, CRect(8, 54, 508, 478), vis | BS_GROUPBOX, QStringLiteral("ConfigInfo")});
    AddTimedGroup(t.items, kSound, "RelateAudio", 74, true);
    AddTimedGroup(t.items, kVideo, "RelateVideo", 188, false);
    AddTimedGroup(t.items, kAssist, "RelateAssist", 274, false);
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_RELATE_GROUP, CRect(20, 360, 254, 410), vis | BS_GROUPBOX, QStringLiteral("RelateAlarm")});
    t.items.push_back({QStringLiteral("Static"), IDC_GALARM_RELATE_LABEL, CRect(34, 382, 110, 398), vis, QStringLiteral("Start")});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_RELATE_ON, CRect(114, 380, 134, 400), vis | WS_TABSTOP | BS_AUTOCHECKBOX, QString()});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_OUT_GROUP, CRect(262, 360, 496, 410), vis | BS_GROUPBOX, QStringLiteral("RelateAlarmOut")});
    t.items.push_back({QStringLiteral("Static"), IDC_GALARM_OUT_LABEL, CRect(276, 382, 352, 398), vis, QStringLiteral("Start")});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_OUT_ON, CRect(356, 380, 376, 400), vis | WS_TABSTOP | BS_AUTOCHECKBOX, QString()});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_EMAP, CRect(34, 424, 160, 446), vis | WS_TABSTOP | BS_AUTOCHECKBOX, QStringLiteral("电子地图")});
    t.items.push_back({QStringLiteral("Static"), IDC_GALARM_MAX_LABEL, CRect(200, 428, 360, 444), vis, QStringLiteral("最大弹出窗口数")});
    t.items.push_back({QStringLiteral("Edit"), IDC_GALARM_MAX_WINDOWS, CRect(364, 424, 420, 446), vis | WS_BORDER | ES_NUMBER, QString()});
    // The TV-wall controls carry no WS_VISIBLE, since the dialog starts on an option page;
    // UpdateControls brings them up.
    t.items.push_back({QStringLiteral("Static"), IDC_GALARM_TV_LABEL, CRect(20, 80, 80, 96), 0, QStringLiteral("TvWall")});
    t.items.push_back({QStringLiteral("ComboBox"), IDC_GALARM_TV_WALLS, CRect(80, 76, 496, 236), WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_DIVISION_GROUP, CRect(20, 110, 496, 470), BS_GROUPBOX, QStringLiteral("ScreenDivision")});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_OK, CRect(270, 490, 344, 514), vis | WS_TABSTOP, QStringLiteral("OK")});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_SAVE, CRect(352, 490, 426, 514), vis | WS_TABSTOP, QStringLiteral("Save")});
    t.items.push_back({QStringLiteral("Button"), IDC_GALARM_EXIT, CRect(434, 490, 508, 514), vis | WS_TABSTOP, QStringLiteral("Exit")});
    return t;
}

// The TV-wall page: the division buttons' row and the picture, inside the division group.
constexpr int kDivisionTop = 132;
// Starts 8 below the division buttons, which reach from 132 to 158, and stays within the division
// group's frame (20, 110, 496, 470).
const CRect kTvPictureRect(30, 166, 486, 462);
// The index is the button's position and also its id less IDC_GALARM_FIRST_DIVISION. The tips
// below and the counts in DivisionButtonOfCount must keep the same order, or a click would mark
// one button and set another division.
constexpr int kDivisionCounts[6] = {1, 4, 9, 16, 25, 36};
const char* const kDivisionTips[6] = {LANG_KEY("OneScreen"), LANG_KEY("FourScreen"), LANG_KEY("NineScreen"),
                                      LANG_KEY("SixteenScreen"), LANG_KEY("TwentyFiveScreen"),
                                      LANG_KEY("ThirtySixScreen")};

// A key's position is the tab index that GlobalAlarmTypeOfTab turns into an alarm type, so this
// order has to match kGlobalAlarmTabTypes.
const char* const kTabKeys[] = {LANG_KEY("Detect"), LANG_KEY("Cover"), LANG_KEY("Lose"), LANG_KEY("External"),
                                LANG_KEY("Host"), LANG_KEY("Disconnect"), LANG_KEY("TvWall")};

}  // namespace

CGlobalAlarmDlg::CGlobalAlarmDlg() : CAlarmCfgDialog(GlobalTemplate()) {}

// The shared pointer is cleared only if it still names this dialog, so that a newer one which has
// registered itself is not lost. The window is destroyed here, while the control members still
// exist, because they go away once this body has ended.
CGlobalAlarmDlg::~CGlobalAlarmDlg()
{
    if (CAppContext* context = PeekAppContext()) {
        if (context->m_windows.pGlobalAlarmDlg == this)
            context->m_windows.pGlobalAlarmDlg = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

// May be called repeatedly: an existing window counts as success and is left alone. The window has
// no owner passed in and stays hidden until somebody shows it.
BOOL CGlobalAlarmDlg::CreateEditor()
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(GlobalTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

// Attaches just the controls that need a typed object, the tabs and the combos. Check boxes, edits
// and labels are reached by id instead, in ShowForm, ReadForm and UpdateControls.
void CGlobalAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_GALARM_TABS, m_tabs);
    DDX_Control(pDX, IDC_GALARM_SOUND_MODE, m_soundMode);
    DDX_Control(pDX, IDC_GALARM_VIDEO_MODE, m_videoMode);
    DDX_Control(pDX, IDC_GALARM_ASSIST_MODE, m_assistMode);
    DDX_Control(pDX, IDC_GALARM_TV_WALLS, m_wallBox);
}

// Builds what the template cannot hold: tabs, combo entries, the wall picture and the division
// buttons. It ends on a default form, as the engine's list arrives only with LoadGlobals.
BOOL CGlobalAlarmDlg::OnInitDialog()
{
    // Has to come first, since the code below fills controls that DoDataExchange attaches.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    // Registers the dialog for the rest of the program; the destructor takes the entry back.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pGlobalAlarmDlg = this;
    for (int i = 0; i < int(std::size(kTabKeys)); ++i)
        m_tabs.InsertItem(i, TranslateText(QLatin1String(kTabKeys[i])));
    m_tabs.SetItemSize(CSize(65, 39));
    for (CComboBox* combo : {&m_soundMode, &m_videoMode, &m_assistMode}) {
        const struct {
            const char* key;
            int mode;
        } modes[] = {{LANG_KEY("AlarmTime"), ALARM_MODE_ALARM_TIME},
                     {LANG_KEY("Fix Second"), ALARM_MODE_FIX_SECOND},
                     {LANG_KEY("Stop after AlarmConfirm"), ALARM_MODE_UNTIL_CONFIRM}};
        // The mode constant travels as item data, so SelectMode and SelectedMode depend neither on
        // the entry's position nor on its translated text.
        for (const auto& m : modes)
            combo->SetItemData(combo->AddString(TranslateText(QLatin1String(m.key))), DWORD_PTR(m.mode));
    }
    m_tvWnd.CreatePicture(this, IDC_GALARM_TV_PICTURE);
    // The picture gets the addresses of the wall combo and of both wall positions, so these are
    // state shared with m_tvWnd and may not be moved or freed before it.
    m_tvWnd.SetHost(&m_wallBox, &m_nConfirmedWall, &m_nChosenWall);
    // Both callbacks hold this without owning it, which works because m_tvWnd is a member and ends
    // with the dialog.
    m_tvWnd.m_selectSplitButton = [this](int windows) { SelectSplitButton(windows); };
    m_tvWnd.m_refreshHost = [this] { RefreshTvWallCombo(); };
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.MoveWindow(kTvPictureRect.left, kTvPictureRect.top, kTvPictureRect.Width(), kTvPictureRect.Height(), TRUE);
    for (int i = 0; i < 6; ++i) {
        CreateSkinButtons(i, this, &m_splitButtons[i]);
        m_splitButtons[i].SetToolTipText(TranslateText(QLatin1String(kDivisionTips[i])));
        if (m_splitButtons[i].GetSafeHwnd())
            m_splitButtons[i].MoveWindow(34 + 70 * i, kDivisionTop, 30, 26, TRUE);
    }
    // -1 matches no division count, so the six buttons start disabled and unmarked.
    SelectSplitButton(-1);
    // The same type that GlobalAlarmTypeOfTab falls back on. It must be set before UpdateControls,
    // which chooses the visible page by it.
    m_nAlarmType = 3;
    ShowForm(GlobalFormFromRecord(nullptr));
    UpdateControls();
    return TRUE;
}

// Routes control messages by id. A handled id returns TRUE and goes no further; for the combos
// this includes notices other than a new selection, which are dropped.
BOOL CGlobalAlarmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case IDC_GALARM_SOUND_MODE:
    case IDC_GALARM_VIDEO_MODE:
    case IDC_GALARM_ASSIST_MODE:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnModeChanged(id);
        return TRUE;
    // The boxes change state by themselves, so only the enabling of dependent controls is left to
    // do. Nothing is written to the list until Commit.
    case IDC_GALARM_SOUND_ON:
    case IDC_GALARM_VIDEO_ON:
    case IDC_GALARM_ASSIST_ON:
    case IDC_GALARM_RELATE_ON:
    case IDC_GALARM_OUT_ON:
    case IDC_GALARM_SOUND_FIXED:
    case IDC_GALARM_VIDEO_FIXED:
    case IDC_GALARM_ASSIST_FIXED: UpdateControls(); return TRUE;
    case IDC_GALARM_BROWSE: OnBrowse(); return TRUE;
    case IDC_GALARM_AUDITION: return TRUE;
    case IDC_GALARM_SAVE: OnSaveButton(); return TRUE;
    case IDC_GALARM_OK: OnOkButton(); return TRUE;
    case IDC_GALARM_EXIT: OnExit(); return TRUE;
    case IDC_GALARM_TV_WALLS:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnTvWallChange();
        return TRUE;
    default: break;
    }
    // Turns the id into a button index: 4742 gives 2, which OnDivision reads as nine windows.
    if (id >= IDC_GALARM_FIRST_DIVISION && id < IDC_GALARM_FIRST_DIVISION + 6) {
        OnDivision(id - IDC_GALARM_FIRST_DIVISION);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Acts on the tab control's TCN_SELCHANGE alone. That notice comes after the tab has switched, so
// GetCurSel already gives the new tab while m_nAlarmType still names the old one; OnTabChanged
// relies on this.
BOOL CGlobalAlarmDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_GALARM_TABS) && header->code == TCN_SELCHANGE) {
        OnTabChanged();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Offers to save, then hides the window for the next opening. It also takes back the page number
// that ShowTvWallPage gave the manage dialog and drops the picture's selected wall.
void CGlobalAlarmDlg::OnClose()
{
    Commit(false);
    ShowWindow(SW_HIDE);
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pManageDlg)
        context->m_windows.pManageDlg->m_nTvWallPage = -1;
    m_tvWnd.m_nSelectedTvWall = -1;
}

void CGlobalAlarmDlg::LoadGlobals()
{
    // Emptied first, so that without an engine the pages show defaults rather than the list of an
    // earlier opening.
    m_globals.clear();
    if (CAlarmEngine* engine = Engine())
        engine->GetAlarmGlobals(m_globals);
    m_tabs.SetCurSel(GlobalAlarmTabOfType(m_nAlarmType));
    LoadAlarmTypeSettings();
    UpdateControls();
    // Comes last: the copy has just been taken, so nothing in it is unsaved yet.
    m_bChanged = 0;
}

// Fills the page for m_nAlarmType from the working list, not from the engine, so edits kept by a
// tab change show up again. A type without a record gets the default form, except that the e-map
// box keeps its present state.
void CGlobalAlarmDlg::LoadAlarmTypeSettings()
{
    if (m_nAlarmType == ALARM_GLOBAL_TV_RECORD) {
        ShowTvWallPage();
        return;
    }
    auto it = std::find_if(m_globals.begin(), m_globals.end(), [this](const AlarmGlobal& g) { return g.alarmtype == m_nAlarmType; });
    ShowForm(GlobalFormFromRecord(it == m_globals.end() ? nullptr : &*it, IsDlgButtonChecked(IDC_GALARM_EMAP) != 0));
}

namespace {

// Finds the entry by its item data. A mode that is not in the list leaves the selection as it was.
void SelectMode(CComboBox& combo, int mode)
{
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (int(combo.GetItemData(i)) == mode) {
            combo.SetCurSel(i);
            return;
        }
    }
}

// With nothing selected the answer is ALARM_MODE_UNTIL_CONFIRM, the same fallback that TimingForm
// uses for a record without a timing flag.
int SelectedMode(const CComboBox& combo)
{
    const int sel = combo.GetCurSel();
    return sel >= 0 ? int(combo.GetItemData(sel)) : ALARM_MODE_UNTIL_CONFIRM;
}

}  // namespace

// Writes the form to the controls but does not enable or disable any of them; callers that need
// this call UpdateControls afterwards.
void CGlobalAlarmDlg::ShowForm(const GlobalAlarmForm& form)
{
    auto show = [this](const Group& g, CComboBox& combo, const GlobalTimingForm& f) {
        CheckDlgButton(g.box, f.on ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(g.fixed, f.fixed ? BST_CHECKED : BST_UNCHECKED);
        SelectMode(combo, f.mode);
        SetDlgItemText(g.seconds, f.seconds);
    };
    show(kSound, m_soundMode, form.sound);
    show(kVideo, m_videoMode, form.video);
    show(kAssist, m_assistMode, form.assistant);
    SetDlgItemText(IDC_GALARM_SOUND_FILE, form.soundFile);
    CheckDlgButton(IDC_GALARM_RELATE_ON, form.linkedAlarms ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GALARM_OUT_ON, form.outputs ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GALARM_EMAP, form.emap ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_GALARM_MAX_WINDOWS, form.maxWindows);
}

// The counterpart of ShowForm. Numbers stay text here; GlobalRecordFromForm converts them and
// applies the limits, so the form may hold values that no record will.
GlobalAlarmForm CGlobalAlarmDlg::ReadForm() const
{
    auto read = [this](const Group& g, const CComboBox& combo) {
        GlobalTimingForm f;
        f.on = IsDlgButtonChecked(g.box) != 0;
        f.fixed = IsDlgButtonChecked(g.fixed) != 0;
        f.mode = SelectedMode(combo);
        f.seconds = GetDlgItem(g.seconds)->GetWindowText();
        return f;
    };
    GlobalAlarmForm form;
    form.sound = read(kSound, m_soundMode);
    form.video = read(kVideo, m_videoMode);
    form.assistant = read(kAssist, m_assistMode);
    form.soundFile = GetDlgItem(IDC_GALARM_SOUND_FILE)->GetWindowText();
    form.linkedAlarms = IsDlgButtonChecked(IDC_GALARM_RELATE_ON) != 0;
    form.outputs = IsDlgButtonChecked(IDC_GALARM_OUT_ON) != 0;
    form.emap = IsDlgButtonChecked(IDC_GALARM_EMAP) != 0;
    form.maxWindows = GetDlgItem(IDC_GALARM_MAX_WINDOWS)->GetWindowText();
    return form;
}

// Derives visibility from m_nAlarmType and enabling from the controls' present state. It keeps no
// state of its own, so it can be called after any change.
void CGlobalAlarmDlg::UpdateControls()
{
    const bool tvPage = m_nAlarmType == ALARM_GLOBAL_TV_RECORD;
    // The TV-wall page shows its wall box and division group in place of the options.
    static const int kOptionIds[] = {IDC_GALARM_SOUND_GROUP, IDC_GALARM_SOUND_LABEL, IDC_GALARM_SOUND_ON,
        IDC_GALARM_FILE_LABEL, IDC_GALARM_SOUND_FILE, IDC_GALARM_BROWSE, IDC_GALARM_AUDITION,
        IDC_GALARM_SOUND_SPAN_LABEL, IDC_GALARM_SOUND_MODE, IDC_GALARM_SOUND_SECONDS, IDC_GALARM_SOUND_FIXED,
        IDC_GALARM_VIDEO_GROUP, IDC_GALARM_VIDEO_LABEL, IDC_GALARM_VIDEO_ON, IDC_GALARM_VIDEO_SPAN_LABEL,
        IDC_GALARM_VIDEO_MODE, IDC_GALARM_VIDEO_SECONDS, IDC_GALARM_VIDEO_FIXED, IDC_GALARM_ASSIST_GROUP,
        IDC_GALARM_ASSIST_LABEL, IDC_GALARM_ASSIST_ON, IDC_GALARM_ASSIST_SPAN_LABEL, IDC_GALARM_ASSIST_MODE,
        IDC_GALARM_ASSIST_SECONDS, IDC_GALARM_ASSIST_FIXED, IDC_GALARM_RELATE_GROUP, IDC_GALARM_RELATE_LABEL,
        IDC_GALARM_RELATE_ON, IDC_GALARM_OUT_GROUP, IDC_GALARM_OUT_LABEL, IDC_GALARM_OUT_ON, IDC_GALARM_EMAP,
        IDC_GALARM_MAX_LABEL, IDC_GALARM_MAX_WINDOWS};
    for (int id : kOptionIds)
        ShowControl(id, !tvPage);
    for (int id : {IDC_GALARM_TV_LABEL, IDC_GALARM_TV_WALLS, IDC_GALARM_DIVISION_GROUP})
        ShowControl(id, tvPage);
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.ShowWindow(tvPage ? SW_SHOW : SW_HIDE);
    for (CxSkinButton& button : m_splitButtons)
        if (button.GetSafeHwnd())
            button.ShowWindow(tvPage ? SW_SHOW : SW_HIDE);
    // The option controls are hidden on this page, so their enabling can wait until an option tab
    // is shown and this runs again.
    if (tvPage)
        return;
    const GlobalAlarmForm form = ReadForm();
    const std::pair<const Group*, const GlobalTimingForm*> groups[] = {
        {&kSound, &form.sound}, {&kVideo, &form.video}, {&kAssist, &form.assistant}};
    // A group that is off has its mode and fixed box disabled; the seconds need the fixed box as
    // well. Sound on without fixed thus opens the combo and the box but not the seconds.
    for (const auto& [g, f] : groups) {
        const GlobalGroupEnable state = GlobalGroupState(*f);
        EnableControl(g->combo, state.controls);
        EnableControl(g->fixed, state.controls);
        EnableControl(g->seconds, state.seconds);
    }
    EnableControl(IDC_GALARM_BROWSE, form.sound.on);
}

// Keeps the fixed box in step with the combo: choosing ALARM_MODE_FIX_SECOND ticks it, another
// mode clears it, and UpdateControls then opens or closes the seconds. The assistant is the
// remaining case because OnCommand passes just these three combo ids.
void CGlobalAlarmDlg::OnModeChanged(int comboId)
{
    const Group& g = comboId == IDC_GALARM_SOUND_MODE ? kSound : comboId == IDC_GALARM_VIDEO_MODE ? kVideo : kAssist;
    const CComboBox& combo = comboId == IDC_GALARM_SOUND_MODE ? m_soundMode
                             : comboId == IDC_GALARM_VIDEO_MODE ? m_videoMode
                                                                : m_assistMode;
    CheckDlgButton(g.fixed, SelectedMode(combo) == ALARM_MODE_FIX_SECOND ? BST_CHECKED : BST_UNCHECKED);
    UpdateControls();
}

// Builds a record from the visible page and merges it into m_globals. With keep it does so
// silently and notes a change in m_bChanged; without keep it asks first and, on Yes, saves the
// whole list at once.
void CGlobalAlarmDlg::Commit(bool keep)
{
    AlarmGlobal record;
    if (m_nAlarmType == ALARM_GLOBAL_TV_RECORD) {
        // The TV-wall targets are the screens chosen on the wall picture.
        auto it = std::find_if(m_globals.begin(), m_globals.end(), [](const AlarmGlobal& g) { return g.alarmtype == ALARM_GLOBAL_TV_RECORD; });
        const AlarmGlobal* stored = it == m_globals.end() ? nullptr : &*it;
        std::vector<AlarmGlobalTv> chosen;
        // The picture knows the current choice. Without its window the stored screens are taken
        // over, so that a missing picture does not read as an emptied selection.
        if (m_tvWnd.GetSafeHwnd())
            m_tvWnd.GetSelectedScreens(chosen);
        else if (stored)
            chosen = stored->tvs;
        // Nothing stored and nothing chosen: no empty TV-wall record is added.
        if (!stored && chosen.empty())
            return;
        record = GlobalTvRecordFromScreens(chosen, stored);
    } else {
        const GlobalAlarmForm form = ReadForm();
        // Whether the sound file is usable is decided here and passed in, which keeps the record
        // rules free of file access.
        record = GlobalRecordFromForm(m_nAlarmType, form, IsAlarmSoundFile(form.soundFile));
    }
    const GlobalCompare compare = CompareGlobalRecord(m_globals, record);
    if (keep) {
        if (CommitGlobalRecord(m_globals, record))
            m_bChanged = 1;
        return;
    }
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // A type without a record compares as New even when its page is untouched, so New alone does
    // not raise the question. Ask stands last so that the box appears only when there is something
    // to save and the program is not closing all its dialogs.
    if ((m_bChanged || compare == GlobalCompare::Different) && !(app && app->m_bClosingAllDialogs) &&
        Ask(LANG_KEY("Do you save the contents?")) == IDYES) {
        CommitGlobalRecord(m_globals, record);
        // Shows what was really stored: 20000 typed as fixed seconds comes back as 10.
        LoadAlarmTypeSettings();
        EnableControl(IDC_GALARM_OK, false);
        SaveList();
    }
}

// Gives the engine the list before posting the save command, so that the save works on the new
// content. The write's result is not known on return; it arrives in OnGlobalsSaved.
void CGlobalAlarmDlg::SaveList()
{
    if (CAlarmEngine* engine = Engine()) {
        engine->SetAlarmGlobals(m_globals);
        PostAlarmCommand(engine, AlarmCmd::SaveSettings, kSaveByGlobalEditor, 0);
    }
    if (CAppContext* context = PeekAppContext()) {
        const LogicCommand rec = BuildOperationLog(LogicReq::LogModifyGlobal, TranslateText(QStringLiteral("Modify global")));
        context->SendLogicCommand(&rec);
    }
}

void CGlobalAlarmDlg::OnSaveButton()
{
    Commit(true);
    LoadAlarmTypeSettings();
    // Disabled before the command goes out, so that the answer, however early, finds the button
    // disabled and enables it again. This also holds back a second save while one is under way.
    EnableControl(IDC_GALARM_SAVE, false);
    SaveList();
}

// Saves like the Save button but hides the window without waiting for the result. A failure
// reported later still sets m_bChanged, so the edits are not forgotten.
void CGlobalAlarmDlg::OnOkButton()
{
    Commit(true);
    LoadAlarmTypeSettings();
    EnableControl(IDC_GALARM_OK, false);
    SaveList();
    ShowWindow(SW_HIDE);
}

void CGlobalAlarmDlg::OnExit()
{
    Commit(false);
    ShowWindow(SW_HIDE);
}

void CGlobalAlarmDlg::EnableEditButtons(BOOL bEnable)
{
    EnableControl(IDC_GALARM_SAVE, bEnable != FALSE);
    EnableControl(IDC_GALARM_OK, bEnable != FALSE);
}

void CGlobalAlarmDlg::OnGlobalsSaved(int result)
{
    // Enables both buttons whatever the result, because Save, OK and the closing question each
    // disable only one of them.
    EnableEditButtons(TRUE);
    if (result == 0) {
        m_bChanged = 0;
        return;
    }
    // Nothing was written: the edits still count as unsaved, so Save and the closing question
    // offer them again.
    m_bChanged = 1;
    Warn(LANG_KEY("failed to save xml!"));
}

// Only fills in the path; Cancel leaves the text alone. The path gets its check in Commit, as a
// typed one does.
void CGlobalAlarmDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, QStringLiteral("Audio"), QString(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY,
                       QStringLiteral("WMA Files (*.WAV) | *.WAV|"), this);
    if (dialog.DoModal() == IDOK && !dialog.GetPathName().isEmpty())
        SetDlgItemText(IDC_GALARM_SOUND_FILE, dialog.GetPathName());
}

void CGlobalAlarmDlg::OnTabChanged()
{
    // Must run before m_nAlarmType changes, since Commit files the controls' content under that
    // type. The other way round, the old page would overwrite the new type's record.
    Commit(true);
    m_nAlarmType = GlobalAlarmTypeOfTab(m_tabs.GetCurSel());
    LoadAlarmTypeSettings();
    UpdateControls();
}

// ---- the TV-wall page

void CGlobalAlarmDlg::FillWallCombo()
{
    m_wallBox.ResetContent();
    // The wall's key goes along as item data, because the key need not equal the entry's position.
    for (const auto& [key, wall] : m_tvWnd.TvWalls())
        m_wallBox.SetItemData(m_wallBox.AddString(AnsiToWide(FieldBytes(wall.title, sizeof wall.title))), DWORD_PTR(key));
    // -1 stands for no wall and remains when the list is empty. These two hold combo positions,
    // not wall keys.
    m_nConfirmedWall = -1;
    m_nChosenWall = -1;
    if (m_wallBox.GetCount() > 0) {
        m_wallBox.SetCurSel(0);
        ShowGlobalTvWall(int(m_wallBox.GetItemData(0)));
        m_nConfirmedWall = 0;
        m_nChosenWall = 0;
    }
}

void CGlobalAlarmDlg::ShowTvWallPage()
{
    if (!m_tvWnd.GetSafeHwnd())
        return;
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pManageDlg) {
        // Order matters: first the walls, then the stored screens, then FillWallCombo, which
        // displays the first wall using both.
        m_tvWnd.SetTvWalls(context->m_windows.pManageDlg->GetTvWallList());
        context->m_windows.pManageDlg->m_nTvWallPage = 2;
    }
    // The stored screens, also without walls: a selection left from a discarded edit never
    // comes back.
    auto it = std::find_if(m_globals.begin(), m_globals.end(), [](const AlarmGlobal& g) { return g.alarmtype == ALARM_GLOBAL_TV_RECORD; });
    m_tvWnd.SetSelectedScreens(it == m_globals.end() ? std::vector<AlarmGlobalTv>() : it->tvs);
    FillWallCombo();
}

void CGlobalAlarmDlg::RefreshTvWallCombo()
{
    // The picture's m_refreshHost callback leads here, possibly while another tab is shown; then
    // there is nothing to refresh. Unlike ShowTvWallPage, it does not reload the stored screens,
    // so a choice not yet committed is not overwritten.
    if (m_nAlarmType != ALARM_GLOBAL_TV_RECORD || !m_tvWnd.GetSafeHwnd())
        return;
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pManageDlg) {
        m_tvWnd.SetTvWalls(context->m_windows.pManageDlg->GetTvWallList());
        context->m_windows.pManageDlg->m_nTvWallPage = 2;
    }
    FillWallCombo();
    UpdateControls();
}

void CGlobalAlarmDlg::ShowGlobalTvWall(int wallKey)
{
    // The key comes from the combo and may no longer be among the picture's walls; the view then
    // stays as it is.
    if (!m_tvWnd.TvWalls().count(wallKey)) {
        Warn(LANG_KEY("The TvWall is not exists!"));
        return;
    }
    m_tvWnd.SelectTvWall(wallKey);
    // A newly shown wall starts without a marked division; the picture sets one through
    // m_selectSplitButton.
    SelectSplitButton(-1);
}

// Records the new position as chosen but leaves m_nConfirmedWall alone. Without a selection
// nothing happens.
void CGlobalAlarmDlg::OnTvWallChange()
{
    const int sel = m_wallBox.GetCurSel();
    if (sel < 0)
        return;
    ShowGlobalTvWall(int(m_wallBox.GetItemData(sel)));
    m_nChosenWall = sel;
}

// Marks the button for a window count and enables the row only if the count is a known one. 9
// enables all six and presses the third; -1 disables them all and presses none.
void CGlobalAlarmDlg::SelectSplitButton(int windows)
{
    const int marked = DivisionButtonOfCount(windows);
    for (int i = 0; i < 6; ++i) {
        CxSkinButton& button = m_splitButtons[i];
        if (!button.GetSafeHwnd())
            continue;
        button.EnableWindow(marked >= 0 ? TRUE : FALSE);
        button.SetPressedLook(i == marked ? TRUE : FALSE);
        button.Invalidate();
    }
}

// Index 3 stands for 16 windows: the button is marked first, then the picture is told to divide
// the screen.
void CGlobalAlarmDlg::OnDivision(int index)
{
    if (index < 0 || index >= 6)
        return;
    SelectSplitButton(kDivisionCounts[index]);
    m_tvWnd.SetScreenValue(kDivisionCounts[index]);
}
