/*
 * Builds a settings dialog from a table of controls and carries its contents to and from the live
 * settings by way of one LocalSetForm value. InitControls fills the combo boxes first and then has
 * WriteForm select entries in them, so that order must stay. Saving goes the other way: ReadForm
 * collects the controls, the form is checked, the settings and a database record are made from it,
 * and the running windows, start-up service and keyboard port are updated. All pages share one
 * parent window, and ShowPage hides and places the controls when the tab changes. Closing merely
 * hides the window, so its controls and their contents live on.
 */
#include "users/LocalSetDlg.h"

#include "core/AppContext.h"
#include "core/BoardControl.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageDlg.h"
#include "model/MonitorScheme.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/serial/Comm.h"
#include "platform/system/StartupService.h"
#include "platform/win/Button.h"
#include "platform/win/Edit.h"
#include "platform/win/File.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "tree/PictureDlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTabBar>

namespace {

constexpr DWORD kColorFullOpen = 0x2;  // the colour dialog opens fully expanded
// Both the size of the array that receives the port numbers and the limit passed along with it, so
// the enumeration cannot write past the end.
constexpr int kMaxPortsAsked = 10;

// Selected by text, not by index. No entry is the beginning of another, so a complete rate such as
// "1200" finds its own entry in the prefix search of WriteForm.
const char* const kBaudRates[] = {"110",   "300",   "600",   "1200",   "2400",  "4800",  "9600",  "14400",
                                  "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
// The position is the value kept in the form, so the order must not change. It is the platform's
// own numbering, from NOPARITY (0) to SPACEPARITY (4).
const char* const kParities[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};
const char* const kByteSizes[] = {"6", "7", "8"};
// Kept by position like the parities: 0 is one stop bit, 1 is one and a half, 2 is two. The byte
// sizes above are kept as text instead.
const char* const kStopBits[] = {"1", "1.5", "2"};
// The position is the tab index, which ShowPage hands to LocalSetPageLayout, so a reordered name
// would head the wrong page.
const char* const kPageNames[] = {LANG_KEY("RecordConfig"), LANG_KEY("DisplayConfig"), LANG_KEY("SystemConfig"),
                                  LANG_KEY("Others"),       LANG_KEY("ScreenOut"),     LANG_KEY("BoardOut")};

// Returns a reference to a function-local static, built on first use, so that
// SetStartupServiceRunner can assign to the same object the save calls.
StartupServiceRunner& Runner()
{
    static StartupServiceRunner runner = &RunStartupServiceWithConfig;
    return runner;
}

// Gives the item a size but no position: the rectangle starts at 0,0 and ShowPage moves the
// control to its place when its page is shown.
DlgItemTemplate ItemOf(const LocalSetControlSpec& c)
{
    DlgItemTemplate item;
    item.id = c.id;
    item.rect = CRect(0, 0, c.width, c.height);
    item.text = QString::fromUtf8(c.text);
    switch (c.kind) {
    case LocalSetKind::Label:
    case LocalSetKind::Static: item.className = QStringLiteral("Static"); break;
    case LocalSetKind::Edit:
        item.className = QStringLiteral("Edit");
        item.style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
        break;
    case LocalSetKind::Combo:
        item.className = QStringLiteral("ComboBox");
        // A drop-down list accepts no typed text, so a selection can be kept as an index. CBS_SORT
        // is left out on purpose of that: entries must stay in the order they were added.
        item.style = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        break;
    case LocalSetKind::Check:
        item.className = QStringLiteral("Button");
        item.style = WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
    case LocalSetKind::Radio:
        // The dialog keeps each group exclusive itself (the groups share one parent).
        item.className = QStringLiteral("Button");
        item.style = WS_TABSTOP | BS_RADIOBUTTON;
        break;
    case LocalSetKind::Button:
        item.className = QStringLiteral("Button");
        // The two colour buttons show their colour: the dialog draws them with its brushes.
        item.style = WS_TABSTOP | (c.id == int(IDC_LOCALSET_OSDBK) || c.id == int(IDC_LOCALSET_OSDTEXT)
                                       ? BS_OWNERDRAW
                                       : BS_PUSHBUTTON);
        break;
    }
    return item;
}

DlgTemplate LocalSetTemplate()
{
    DlgTemplate t;
    t.id = IDD_LOCALSET;
    t.caption = QStringLiteral("LocalSet");
    t.rect = CRect(0, 0, kLocalSetWidth, kLocalSetHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    for (const LocalSetControlSpec& c : LocalSetControls())
        t.items.push_back(ItemOf(c));
    // These three buttons serve the whole dialog, so they are added apart from the table with a
    // fixed place and WS_VISIBLE, and page changes leave them alone. Each is 80 wide: "Cancel" at
    // 418 ends at 498, which leaves the same 10 pixels to the 508 edge as "Return" has on the
    // left.
    const auto button = [&t](int id, const char* text, int x) {
        t.items.push_back({QStringLiteral("Button"), id, CRect(x, 326, x + 80, 352), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                           QString::fromLatin1(text), 0});
    };
    button(int(IDC_LOCALSET_RETURN), LANG_KEY("Return"), 10);
    button(int(IDC_LOCALSET_SAVE), LANG_KEY("Save"), 328);
    button(int(IDC_LOCALSET_CANCEL), LANG_KEY("Cancel"), 418);
    return t;
}

COrvaZevirEvaradaApp* App()
{
    return GetOrvaApp();
}

// Gives null both for a missing object and for one whose window does not exist at the moment, so
// callers need a single test before using it.
template <typename T>
T* LiveWindow(T* window)
{
    return window && window->GetSafeHwnd() ? window : nullptr;
}

// Empties the box first, so that filling it again does not double the entries. The selection is
// lost with them and has to be set afterwards.
void Fill(CComboBox& box, const QStringList& texts)
{
    box.ResetContent();
    for (const QString& t : texts)
        box.AddString(t);
}

// The count is not checked against the list: it has to match the array's length, as the calls in
// FillBoxes do.
QStringList Texts(const char* const* list, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(list[i]);
    return out;
}

// Turns the checked button's id into a position within its group, or -1 when none is checked. In
// the position group, 1096 to 1100, a checked 1098 gives 2.
int CheckedIndex(const CWnd& dlg, int first, int last)
{
    const int id = dlg.GetCheckedRadioButton(first, last);
    return id == 0 ? -1 : id - first;
}

// An index outside the group becomes id 0, which no button in it has, so the group ends up
// unchecked. Without the upper limit, index 3 in the size group (1093 to 1095) would give 1096,
// the first button of the position group.
void CheckIndex(CWnd& dlg, int first, int last, int index)
{
    dlg.CheckRadioButton(first, last, index >= 0 && first + index <= last ? first + index : 0);
}

// Nothing selected gives an empty string, so entry -1 is not asked for its text.
QString SelectedText(const CComboBox& box)
{
    const int sel = box.GetCurSel();
    return sel < 0 ? QString() : box.GetLBText(sel);
}

}  // namespace

void RunStartupServiceWithConfig(const QString& argument, const QString& programFileName)
{
    if (argument == QLatin1String("-i")) {
        const QString config = StartupServiceConfigPath();
        // The closing slash marks the last part as a folder; without it the call would take that
        // part for a file name and not create it. The folder has to exist before the write below,
        // which creates a file but no folders.
        MakeSureDirectoryPathExists(QFileInfo(config).absolutePath() + QLatin1Char('/'));
        WritePrivateProfileString(QStringLiteral("Startup"), QStringLiteral("path"), programFileName, config);
    }
    RunStartupService(argument);
}

// Hands back the previous runner so the caller can restore it later. An empty function selects the
// standard runner, so Runner() does not end up holding one that throws when called.
StartupServiceRunner SetStartupServiceRunner(StartupServiceRunner runner)
{
    StartupServiceRunner previous = Runner();
    Runner() = runner ? std::move(runner) : StartupServiceRunner(&RunStartupServiceWithConfig);
    return previous;
}

CLocalSetDlg::CLocalSetDlg() : CDialog(LocalSetTemplate())
{
    // The colours already have their member defaults here, so both buttons can be painted before
    // WriteForm has supplied the live colours.
    m_brOsdText.CreateSolidBrush(m_crOsdText);
    m_brOsdBk.CreateSolidBrush(m_crOsdBk);
}

CLocalSetDlg::~CLocalSetDlg() = default;

BOOL CLocalSetDlg::CreateLocalSetWindow()
{
    // A second call leaves the window and whatever its controls hold as they are; it does not
    // reload the settings, which is the work of InitControls.
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(LocalSetTemplate(), nullptr);
}

// Binds the combo boxes to their members and moves texts and check marks in the direction
// UpdateData asks for. Combo selections, radio groups and colours do not pass through here:
// WriteForm and ReadForm handle those themselves. The ids must agree with the control table.
void CLocalSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1239, m_cbxStartScreen);
    DDX_Text(pDX, IDC_LOCALSET_RECORDPATH, m_strRecordPath);
    DDX_Text(pDX, IDC_LOCALSET_PICPATH, m_strPicPath);
    DDX_Control(pDX, 1244, m_cbxProtocol);
    DDX_Control(pDX, 1246, m_cbxAutoTask);
    DDX_Text(pDX, IDC_LOCALSET_RECORDTIME, m_strRecordTime);
    DDX_Text(pDX, IDC_LOCALSET_LOGNUM, m_strLogNum);
    DDX_Check(pDX, 1076, m_bDevName);
    DDX_Check(pDX, 1074, m_bStartFullScreen);
    DDX_Check(pDX, IDC_LOCALSET_ONLYREAD, m_bOnlyRead);
    DDX_Check(pDX, 1077, m_bMapFullShow);
    DDX_Text(pDX, IDC_LOCALSET_TREELEVEL, m_strTreeLevel);
    DDX_Text(pDX, IDC_LOCALSET_TALKPATH, m_strTalkPath);
    DDX_Check(pDX, 1078, m_bTalkDownload);
    DDX_Check(pDX, 1079, m_bWindowToolbar);
    DDX_Text(pDX, IDC_LOCALSET_DOWNLOADPATH, m_strDownloadPath);
    DDX_Control(pDX, 1254, m_cbxManagePage);
    DDX_Control(pDX, 1261, m_cbxPicPage);
    DDX_Control(pDX, 1260, m_cbxPlaybackPage);
    DDX_Control(pDX, 1262, m_cbxAlarmCPage);
    DDX_Text(pDX, IDC_LOCALSET_PLAYBACKBEFORE, m_strPlaybackBefore);
    DDX_Text(pDX, IDC_LOCALSET_INTERVAL, m_strTimeInterval);
    DDX_Text(pDX, IDC_LOCALSET_BOUND, m_strTimeBound);
    // The five lamp boxes have consecutive ids, 1080 to 1084, in the order of m_bLamps.
    for (int i = 0; i < 5; ++i)
        DDX_Check(pDX, 1080 + i, m_bLamps[i]);
    DDX_Control(pDX, 1275, m_cbxLanguage);
    DDX_Control(pDX, 1106, m_cbxPort);
    DDX_Control(pDX, 1107, m_cbxBaudRate);
    DDX_Control(pDX, 1108, m_cbxParity);
    DDX_Control(pDX, 1109, m_cbxByteSize);
    DDX_Control(pDX, 1110, m_cbxStopBits);
}

BOOL CLocalSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_look.Attach(this);
    // The tab must exist and have a selection before InitControls runs, because that ends by
    // showing the page of the current tab.
    m_tab.Create(WS_CHILD | WS_VISIBLE, CRect(2, 8, 506, 47), this, IDC_LOCALSET_TAB);
    for (int i = 0; i < 6; ++i)
        m_tab.InsertItem(i, TranslateText(QString::fromLatin1(kPageNames[i])));
    // Tabs 39 pixels high and at least 69 wide, wider where a translated name needs it; the
    // padding keeps a long name off the tab's borders.
    m_tab.SetItemSize(CSize(69, 39));
    // The style's width covers the content alone: 57 pixels plus 6 of padding on both sides make
    // the 69 wanted.
    if (QTabBar* bar = m_tab.GetTabBar())
        bar->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 57px; padding: 0 6px; }"));
    m_tab.SetCurSel(0);
    InitControls();
    return TRUE;
}

// Fills two arrays indexed by LocalFolder: the plain default folder, and the text shown for it,
// made from the translated label and that folder. The callers' arrays have four elements, so a
// folder added to the enumeration needs larger ones everywhere.
void CLocalSetDlg::Defaults(QString defaults[4], QString displays[4]) const
{
    const QString label = TranslateText(QStringLiteral("DefaulPath"));
    for (int f = kFolderRecord; f <= kFolderDownload; ++f) {
        defaults[f] = DefaultLocalFolder(GetAppDirectory(), LocalFolder(f));
        displays[f] = DefaultFolderDisplayText(label, defaults[f]);
    }
}

// Rebuilds the entries of every combo box from what is available now. All selections are dropped,
// so WriteForm has to follow.
void CLocalSetDlg::FillBoxes()
{
    const COrvaZevirEvaradaApp* app = App();
    QStringList transports;
    for (const char* key : {LANG_KEY("AutoDetect"), LANG_KEY("UDP"), LANG_KEY("TCP")})
        transports << TranslateText(QString::fromLatin1(key));
    Fill(m_cbxProtocol, transports);
    QStringList divisions;
    for (int size : StartDivisionEntries(app ? app->m_strMaxScreen : QStringLiteral("36")))
        divisions << QString::number(size);
    Fill(m_cbxStartScreen, divisions);
    // "NotConfig" takes entry 0, so monitor numbers and entry indices agree: with two monitors,
    // entry 2 is "Screen" 2. The four page boxes share this list.
    QStringList monitors {TranslateText(QStringLiteral("NotConfig"))};
    const int monitorCount = app ? int(app->m_monitorTable.size()) : 0;
    for (int k = 0; k < monitorCount; ++k)
        monitors << TranslateText(QStringLiteral("Screen")) + QString::number(k + 1);
    for (CComboBox* box : {&m_cbxManagePage, &m_cbxPlaybackPage, &m_cbxPicPage, &m_cbxAlarmCPage})
        Fill(*box, monitors);
    m_cbxAutoTask.ResetContent();
    // Each entry carries its task id as item data, because the position in the box says nothing
    // about the id. The "NotConfig" entry carries 0.
    m_cbxAutoTask.SetItemData(m_cbxAutoTask.AddString(TranslateText(QStringLiteral("NotConfig"))), 0);
    // A plan set through SetPlanDocument goes before the application's own. With neither, the box
    // offers "NotConfig" alone.
    XMLMonitorScheme* plan = m_pPlan ? m_pPlan : (app ? &GetOrvaApp()->m_schemeStore.PlanScheme() : nullptr);
    // NextTask takes no position, so the plan itself remembers where the walk is; do not start
    // another walk over the same plan inside this loop.
    for (XMLTask* task = plan ? plan->FirstTask() : nullptr; task; task = plan->NextTask())
        m_cbxAutoTask.SetItemData(m_cbxAutoTask.AddString(FieldText(task->name, sizeof task->name)),
                                  DWORD_PTR(task->id));
    // Kept as a member because entry i of the language box stands for m_languageCodes[i].
    // WriteForm and ReadForm translate between the two, so box and vector must be filled together
    // and in the same order.
    m_languageCodes = InstalledLanguageCodes(GetAppDirectory() + QStringLiteral("Language/"));
    m_cbxLanguage.ResetContent();
    for (int code : m_languageCodes)
        m_cbxLanguage.AddString(TranslateText(QString::fromLatin1(LanguageNameKey(code))));
    // The ports are asked for only once the keyboard holds its serial-port object.
    int ports[kMaxPortsAsked] = {};
    CBoardControl* board = GetBoardControl();
    // Without a keyboard object, or before it holds a port, the count is 0 and the port box stays
    // empty.
    const int portCount =
        board && board->HoldsSerialPort() ? CComm::WnumerateSerialPorts(ports, kMaxPortsAsked) : 0;
    QStringList portNames;
    for (int k = 1; k <= portCount; ++k)
        portNames << QStringLiteral("COM") + QString::number(k);
    Fill(m_cbxPort, portNames);
    Fill(m_cbxBaudRate, Texts(kBaudRates, 15));
    Fill(m_cbxParity, Texts(kParities, 5));
    Fill(m_cbxByteSize, Texts(kByteSizes, 3));
    Fill(m_cbxStopBits, Texts(kStopBits, 3));
}

void CLocalSetDlg::InitControls()
{
    UpdateData(FALSE);  // binds the boxes to their members on the first call
    // Must come before WriteForm, which looks up entries by index, text and item data; the port
    // count passed below is also read from the filled box.
    FillBoxes();
    const COrvaZevirEvaradaApp* app = App();
    QString defaults[4];
    QString displays[4];
    Defaults(defaults, displays);
    const CInitLanguage* language = GetLanguageInstance();
    // A copy, so the form is made from the settings as they are at this moment. Without the
    // application object the defaults for the program's folder are shown instead.
    const LocalSettings live = app ? app->m_settings : DefaultLocalSettings(GetAppDirectory());
    WriteForm(LocalSetFormFromSettings(live, defaults, displays, language->LanguageCode(),
                                       app ? int(app->m_monitorTable.size()) : 0, m_cbxPort.GetCount()));
    CAppContext* context = PeekAppContext();
    // A missing context or logic module counts as mode 0. Only 1 and 2 have a name to show; any
    // other mode leaves the label with nothing after it.
    const int mode = context && context->LogicMdl() ? context->LogicMdl()->GetMode() : 0;
    SetDlgItemText(IDC_LOCALSET_NOW, TranslateText(QStringLiteral("Now:")) +
                                         (mode == 1 ? QStringLiteral("UDP") : mode == 2 ? QStringLiteral("TCP") : QString()));
    // Uses the current tab and not the first, so a later call refreshes the contents without
    // moving the user to another page.
    ShowPage(m_tab.GetCurSel());
}

// The counterpart of ReadForm: a new setting needs a line in both. Texts and check marks first go
// into the members and reach the controls at the UpdateData near the end, while combo boxes and
// radio buttons are set directly.
void CLocalSetDlg::WriteForm(const LocalSetForm& f)
{
    m_strRecordPath = f.recordPath;
    m_strPicPath = f.picPath;
    m_strTalkPath = f.talkPath;
    m_strDownloadPath = f.downloadPath;
    m_strRecordTime = f.recordTime;
    m_strLogNum = f.logNum;
    m_strTreeLevel = f.treeLevel;
    m_strPlaybackBefore = f.playbackBefore;
    m_strTimeInterval = f.timeInterval;
    m_strTimeBound = f.timeBound;
    m_bTalkDownload = f.talkDownload;
    m_bWindowToolbar = f.windowToolbar;
    m_bDevName = f.devName;
    m_bMapFullShow = f.mapFullShow;
    m_bStartFullScreen = f.startFullScreen;
    m_bOnlyRead = f.onlyRead;
    for (int i = 0; i < 5; ++i)
        m_bLamps[i] = f.lamps[i];
    m_cbxProtocol.SetCurSel(f.transport);
    // The first entry that begins with the live text, as the platform's select-string does.
    m_cbxStartScreen.SetCurSel(-1);
    m_cbxStartScreen.SelectString(-1, f.startDivision);
    m_cbxManagePage.SetCurSel(f.managePage);
    m_cbxPlaybackPage.SetCurSel(f.playbackPage);
    m_cbxPicPage.SetCurSel(f.picPage);
    m_cbxAlarmCPage.SetCurSel(f.alarmPage);
    // A task is selected only if both its id and its name match the form. If the plan now has
    // another name under the same id, entry 0, "NotConfig", is chosen rather than a task the user
    // did not pick. Should several entries match, the last one wins.
    int task = 0;
    for (int i = 1; i < m_cbxAutoTask.GetCount(); ++i)
        if (int(m_cbxAutoTask.GetItemData(i)) == f.autoTaskNo && m_cbxAutoTask.GetLBText(i) == f.autoTaskName)
            task = i;
    m_cbxAutoTask.SetCurSel(task);
    const auto language = std::find(m_languageCodes.begin(), m_languageCodes.end(), f.language);
    // A language that is not among the installed ones leaves the box without a selection, which
    // ReadForm reports as code 0.
    m_cbxLanguage.SetCurSel(language == m_languageCodes.end() ? -1 : int(language - m_languageCodes.begin()));
    // One loop clears all three radio groups, which works because their ids run from 1093 to 1102
    // without a gap.
    for (int id = IDC_OSD_SIZE_FIRST; id <= IDC_OSD_ABLE_LAST; ++id)
        CheckDlgButton(id, BST_UNCHECKED);
    CheckIndex(*this, IDC_OSD_SIZE_FIRST, IDC_OSD_SIZE_LAST, f.osdTextSize);
    CheckIndex(*this, IDC_OSD_POS_FIRST, IDC_OSD_POS_LAST, f.osdPosition);
    CheckIndex(*this, IDC_OSD_ABLE_FIRST, IDC_OSD_ABLE_LAST, f.osdAble);
    m_crOsdBk = f.osdBkColor;
    m_crOsdText = f.osdTextColor;
    // A brush object owns one handle at a time, so the old one is deleted before the new colour is
    // created. The repaint comes last, so the buttons are drawn with the new brushes.
    m_brOsdBk.DeleteObject();
    m_brOsdBk.CreateSolidBrush(m_crOsdBk);
    m_brOsdText.DeleteObject();
    m_brOsdText.CreateSolidBrush(m_crOsdText);
    RepaintColourButtons();
    m_cbxPort.SetCurSel(f.portEntry);
    // SelectString leaves the selection as it was when nothing matches. Clearing it first makes an
    // unknown value show as an empty box instead of the entry chosen before.
    m_cbxBaudRate.SetCurSel(-1);
    m_cbxBaudRate.SelectString(-1, f.baudRate);
    // A number outside the list, 0 to 4 here and 0 to 2 for the stop bits, shows as no selection.
    m_cbxParity.SetCurSel(f.parity >= 0 && f.parity < 5 ? f.parity : -1);
    m_cbxByteSize.SetCurSel(-1);
    m_cbxByteSize.SelectString(-1, f.byteSize);
    m_cbxStopBits.SetCurSel(f.stopBits >= 0 && f.stopBits < 3 ? f.stopBits : -1);
    // Has to follow the member assignments above, and the paths are scrolled back after it because
    // it sets the edits' text anew.
    UpdateData(FALSE);
    ShowPathsFromStart();
}

void CLocalSetDlg::ShowPathsFromStart()
{
    // A long folder shows its beginning, as the system's edits do.
    for (int id : {IDC_LOCALSET_RECORDPATH, IDC_LOCALSET_PICPATH, IDC_LOCALSET_TALKPATH, IDC_LOCALSET_DOWNLOADPATH})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->SetSel(0, 0);
}

LocalSetForm CLocalSetDlg::ReadForm()
{
    // Brings the members up to date with what was typed; without it the form would hold the values
    // of the last exchange. Nothing is judged here: a box without a selection generally goes into
    // the form as -1 or as empty text, for CheckLocalSetForm to see.
    UpdateData(TRUE);
    LocalSetForm f;
    f.recordPath = m_strRecordPath;
    f.picPath = m_strPicPath;
    f.talkPath = m_strTalkPath;
    f.downloadPath = m_strDownloadPath;
    f.recordTime = m_strRecordTime;
    f.logNum = m_strLogNum;
    f.treeLevel = m_strTreeLevel;
    f.playbackBefore = m_strPlaybackBefore;
    f.timeInterval = m_strTimeInterval;
    f.timeBound = m_strTimeBound;
    f.startDivision = SelectedText(m_cbxStartScreen);
    f.transport = m_cbxProtocol.GetCurSel();
    // No selection is treated as "NotConfig", so the task then has id 0 and an empty name.
    f.autoTaskEntry = std::max(0, m_cbxAutoTask.GetCurSel());
    f.autoTaskNo = f.autoTaskEntry > 0 ? int(m_cbxAutoTask.GetItemData(f.autoTaskEntry)) : 0;
    f.autoTaskName = f.autoTaskEntry > 0 ? m_cbxAutoTask.GetLBText(f.autoTaskEntry) : QString();
    f.devName = m_bDevName;
    f.mapFullShow = m_bMapFullShow;
    f.startFullScreen = m_bStartFullScreen;
    f.onlyRead = m_bOnlyRead;
    f.talkDownload = m_bTalkDownload;
    f.windowToolbar = m_bWindowToolbar;
    f.managePage = m_cbxManagePage.GetCurSel();
    f.playbackPage = m_cbxPlaybackPage.GetCurSel();
    f.picPage = m_cbxPicPage.GetCurSel();
    f.alarmPage = m_cbxAlarmCPage.GetCurSel();
    for (int i = 0; i < 5; ++i)
        f.lamps[i] = m_bLamps[i];
    const int language = m_cbxLanguage.GetCurSel();
    f.language = language >= 0 && language < int(m_languageCodes.size()) ? m_languageCodes[size_t(language)] : 0;
    f.osdTextSize = CheckedIndex(*this, IDC_OSD_SIZE_FIRST, IDC_OSD_SIZE_LAST);
    f.osdPosition = CheckedIndex(*this, IDC_OSD_POS_FIRST, IDC_OSD_POS_LAST);
    f.osdAble = CheckedIndex(*this, IDC_OSD_ABLE_FIRST, IDC_OSD_ABLE_LAST);
    // The colours have no control that holds them; the members are the only place, kept current by
    // PickColour and WriteForm.
    f.osdBkColor = m_crOsdBk;
    f.osdTextColor = m_crOsdText;
    // The count goes along because the entry is -1 both for an empty box and for one where nothing
    // is selected.
    f.portCount = m_cbxPort.GetCount();
    f.portEntry = m_cbxPort.GetCurSel();
    f.baudRate = SelectedText(m_cbxBaudRate);
    f.parity = m_cbxParity.GetCurSel();
    f.byteSize = SelectedText(m_cbxByteSize);
    f.stopBits = m_cbxStopBits.GetCurSel();
    return f;
}

QTabBar* CLocalSetDlg::PageTabs() const
{
    return m_tab.GetTabBar();
}

int CLocalSetDlg::CurrentPage() const
{
    return m_tab.GetCurSel();
}

// Hides the controls of all pages before showing those of one, so it need not know which page was
// visible before.
void CLocalSetDlg::ShowPage(int nPage)
{
    for (const LocalSetControlSpec& c : LocalSetControls())
        if (CWnd* w = GetDlgItem(c.id))
            w->ShowWindow(SW_HIDE);
    for (const PlacedControl& p : LocalSetPageLayout(nPage)) {
        if (CWnd* w = GetDlgItem(p.id)) {
            // Moved while still hidden, so the control does not flash at its former place.
            w->MoveWindow(&p.rect, TRUE);
            w->ShowWindow(SW_SHOW);
        }
    }
}

void CLocalSetDlg::OnTabSelChange()
{
    ShowPage(m_tab.GetCurSel());
}

void CLocalSetDlg::SelectTab(int nPage)
{
    m_tab.SelectByUser(nPage);
}

BOOL CLocalSetDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are the standard OK and cancel: they hide the dialog without saving.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        pMsg->wParam == VK_RETURN ? OnOK() : OnCancel();
        // The key ends here and does not reach the focused control: Enter hides the dialog even
        // while "Save" has the focus.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CLocalSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Plain radio buttons do not check themselves, so the click is turned into a check within its
    // own group. Id 1098 is above 1095 but not above 1100, so the range becomes 1096 to 1100 and
    // the other two groups keep their choice. This depends on the groups' ids following one
    // another.
    if (id >= IDC_OSD_SIZE_FIRST && id <= IDC_OSD_ABLE_LAST) {
        const int first = id <= IDC_OSD_SIZE_LAST ? IDC_OSD_SIZE_FIRST : id <= IDC_OSD_POS_LAST ? IDC_OSD_POS_FIRST
                                                                                                : IDC_OSD_ABLE_FIRST;
        const int last = first == IDC_OSD_SIZE_FIRST ? IDC_OSD_SIZE_LAST
                         : first == IDC_OSD_POS_FIRST ? IDC_OSD_POS_LAST
                                                      : IDC_OSD_ABLE_LAST;
        CheckRadioButton(first, last, id);
        return TRUE;
    }
    switch (id) {
    case IDC_LOCALSET_SAVE: SaveLocalSettings(); return TRUE;
    case IDC_LOCALSET_CANCEL: OnCancel(); return TRUE;
    case IDC_LOCALSET_RETURN: RestoreDefaults(); return TRUE;
    // The browse buttons do not follow the folder order: 2007 is the record folder and 2006 the
    // picture folder. The default buttons, 145 to 148, do follow it.
    case 2007: BrowseRecordPath(); return TRUE;
    case 2006: BrowsePicPath(); return TRUE;
    case 2008: BrowseTalkPath(); return TRUE;
    case 2009: BrowseDownloadPath(); return TRUE;
    case 145: DefaultRecordPath(); return TRUE;
    case 146: DefaultPicPath(); return TRUE;
    case 147: DefaultTalkPath(); return TRUE;
    case 148: DefaultDownloadPath(); return TRUE;
    case IDC_LOCALSET_OSDBK: OnOsdBkColor(); return TRUE;
    case IDC_LOCALSET_OSDTEXT: OnOsdTextColor(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CLocalSetDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The tab control sends this when the user changes the tab, not when SetCurSel does, so code
    // that uses SetCurSel has to call ShowPage itself.
    if (hdr && hdr->idFrom == UINT_PTR(IDC_LOCALSET_TAB) && hdr->code == TCN_SELCHANGE) {
        OnTabSelChange();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Does not call the base class, which would end the dialog. Unsaved entries stay in the hidden
// controls until InitControls or RestoreDefaults writes over them.
void CLocalSetDlg::OnOK()
{
    ShowWindow(SW_HIDE);
}

void CLocalSetDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}

void CLocalSetDlg::RestoreDefaults()
{
    // Into the controls only: nothing is stored until "Save".
    QString defaults[4];
    QString displays[4];
    Defaults(defaults, displays);
    // Starts from a fresh form, not from the controls, so a field that ApplyReturnDefaults leaves
    // alone gets the form's initial value and not what the user had entered.
    LocalSetForm form;
    form.portCount = m_cbxPort.GetCount();
    ApplyReturnDefaults(form, displays, GetLanguageInstance()->LanguageCode());
    WriteForm(form);
}

void CLocalSetDlg::BrowsePath(QString& member)
{
    // Reads all controls first because the UpdateData(FALSE) below writes all of them: without
    // this, text typed in other fields would be replaced by older member values. If the user
    // cancels, the controls stay as they were.
    UpdateData(TRUE);
    QString path;
    if (!BrowseForFolder(this, QString(), path))
        return;
    member = path;
    UpdateData(FALSE);
    ShowPathsFromStart();
}

void CLocalSetDlg::BrowseRecordPath() { BrowsePath(m_strRecordPath); }
void CLocalSetDlg::BrowsePicPath() { BrowsePath(m_strPicPath); }
void CLocalSetDlg::BrowseTalkPath() { BrowsePath(m_strTalkPath); }
void CLocalSetDlg::BrowseDownloadPath() { BrowsePath(m_strDownloadPath); }

// Puts the display text into the edit, not the bare folder; the save is given both arrays along
// with the form. The exchange before and after protects the other fields as in BrowsePath.
void CLocalSetDlg::DefaultPath(QString& member, LocalFolder folder)
{
    UpdateData(TRUE);
    QString defaults[4];
    QString displays[4];
    Defaults(defaults, displays);
    member = displays[folder];
    UpdateData(FALSE);
    ShowPathsFromStart();
}

void CLocalSetDlg::DefaultRecordPath() { DefaultPath(m_strRecordPath, kFolderRecord); }
void CLocalSetDlg::DefaultPicPath() { DefaultPath(m_strPicPath, kFolderPic); }
void CLocalSetDlg::DefaultTalkPath() { DefaultPath(m_strTalkPath, kFolderTalk); }
void CLocalSetDlg::DefaultDownloadPath() { DefaultPath(m_strDownloadPath, kFolderDownload); }

// Colour and brush must be the two members of one button and change together: the form takes the
// colour, while the button is painted with the brush. Cancelling the colour dialog changes
// neither.
void CLocalSetDlg::PickColour(COLORREF& colour, CBrush& brush)
{
    CColorDialog dialog(colour, kColorFullOpen, this);
    if (dialog.DoModal() != IDOK)
        return;
    colour = PickedOsdColour(dialog.GetColor());
    brush.DeleteObject();
    brush.CreateSolidBrush(colour);
    RepaintColourButtons();
}

void CLocalSetDlg::OnOsdBkColor() { PickColour(m_crOsdBk, m_brOsdBk); }
void CLocalSetDlg::OnOsdTextColor() { PickColour(m_crOsdText, m_brOsdText); }

void CLocalSetDlg::RepaintColourButtons()
{
    for (UINT id : {IDC_LOCALSET_OSDBK, IDC_LOCALSET_OSDTEXT})
        if (CWnd* button = GetDlgItem(int(id)))
            button->Invalidate();
}

LRESULT CLocalSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For this message wParam is the id of the control to draw, so the two colour buttons are
    // picked out here and the rest goes to the base class.
    if (message == WM_DRAWITEM && (wParam == IDC_LOCALSET_OSDBK || wParam == IDC_LOCALSET_OSDTEXT)) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        CDC* dc = dis ? dis->hDC : nullptr;
        if (!dc)
            return FALSE;
        const CRect rc(dis->rcItem);
        dc->Draw3dRect(rc, RGB(160, 160, 160), RGB(64, 64, 64));
        CRect inner = rc;
        // The frame is one pixel wide, and taking off two on every side leaves a one-pixel gap
        // before the colour: a 40 by 20 button gets a 36 by 16 field.
        inner.DeflateRect(2, 2);
        dc->FillRect(inner, wParam == IDC_LOCALSET_OSDBK ? &m_brOsdBk : &m_brOsdText);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

HBRUSH CLocalSetDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && nCtlColor == CTLCOLOR_BTN) {
        if (pWnd->GetDlgCtrlID() == int(IDC_LOCALSET_OSDBK))
            return m_brOsdBk;
        if (pWnd->GetDlgCtrlID() == int(IDC_LOCALSET_OSDTEXT))
            return m_brOsdText;
    }
    // The dark look is asked first; where it has no brush to give, the base class decides.
    HBRUSH brush = m_look.CtlColor(pDC, nCtlColor);
    return brush ? brush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLocalSetDlg::OnDestroy()
{
    // Detached while the window still exists, before the base class handles its destruction; it
    // undoes the Attach in OnInitDialog.
    m_look.Detach(this);
    CDialog::OnDestroy();
}

void CLocalSetDlg::Prompt(const char* key)
{
    MessageBox(TranslateText(QString::fromLatin1(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
}

// Checks the whole form before changing anything, so a refused value leaves settings, database and
// running windows untouched and the dialog open.
void CLocalSetDlg::SaveLocalSettings()
{
    COrvaZevirEvaradaApp* app = App();
    if (!app)
        return;
    const LocalSetForm form = ReadForm();
    const LocalSetCheck check = CheckLocalSetForm(form);
    if (!check.Passed()) {
        CWnd* control = GetDlgItem(check.control);
        // The check decides when the control gets the focus: before the message, or after it, in
        // which case an edit's whole text is selected so that typing replaces it.
        if (control && !check.selectAfter)
            control->SetFocus();
        Prompt(check.messageKey);
        if (control && check.selectAfter) {
            control->SetFocus();
            if (auto* edit = dynamic_cast<CEdit*>(control))
                edit->SetSel(0, -1);
        }
        return;
    }
    QString defaults[4];
    QString displays[4];
    Defaults(defaults, displays);
    // Read before the save so that the chosen language can be compared with the one in use; a
    // difference leads to the restart message.
    const int current = GetLanguageInstance()->LanguageCode();
    LocalConfigRecord record;
    const LocalSetSaved saved = SaveLocalSetForm(form, defaults, displays, app->m_settings, current, record);
    // Reads app->m_settings as well as its argument, so it must come after SaveLocalSetForm, which
    // is handed those settings.
    ApplyToRunningParts(saved);
    StoreLocalConfigRecord(app->m_hDatabase, record);  // a failed store is not reported
    if (saved.language != current)
        Prompt(LANG_KEY("You must restart software for changing the language!"));
    UpdateData(TRUE);
    ShowWindow(SW_HIDE);
}

// Expects the application object to exist, which SaveLocalSettings has tested. The context, the
// logic module and the windows may be absent; the part that concerns them is then skipped.
void CLocalSetDlg::ApplyToRunningParts(const LocalSetSaved& saved)
{
    COrvaZevirEvaradaApp* app = App();
    const LocalSettings& s = app->m_settings;
    CAppContext* context = PeekAppContext();
    if (saved.transportSet && context && context->LogicMdl())
        context->LogicMdl()->SetMode(saved.transport);
    // Every save installs or removes the start-up entry by the read-only setting.
    Runner()(s.OnlyRead == QLatin1String("1") ? QStringLiteral("-i") : QStringLiteral("-u"),
             QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (CPictureDlg* page = context ? LiveWindow(context->m_windows.pPictureDlg) : nullptr)
        page->ApplyMapOptions(s.DevNameShow.toLong(), s.MapFullShow.toLong());
    app->m_strStartFullScreen = s.StartFullScreen;
    // This order serves both the application's state switches and the state panel's arguments, so
    // a change here has to be made for both.
    const int lamps[5] = {s.LampVideoRecord, s.LampDetect, s.LampCover, s.LampLose, s.LampExternal};
    for (int i = 0; i < 5; ++i)
        app->m_nStateSwitches[i] = lamps[i];
    CManageDlg* workspace = context ? LiveWindow(context->m_windows.pManageDlg) : nullptr;
    if (workspace)
        workspace->SendClientOption(s.TimeInterval, s.TimeBound);
    if (CDevStateShowDlg* panel = context ? context->m_windows.pDevStateShowDlg : nullptr)
        panel->LayoutStatePanel(lamps[0], lamps[1], lamps[2], lamps[3], lamps[4]);
    if (workspace)
        workspace->SetDisplayOptions(int(s.OsdBkColor), int(s.OsdTextColor), s.OsdTextSize, s.OsdPosition, s.OsdAble);
    // The keyboard's port is opened again only if its settings changed, so saving something else
    // does not disturb a connection in use.
    if (saved.serialChanged)
        OpenBoardPort(GetBoardControl(), s.CommPort, s.BaudRate, s.Parity, s.ByteSize, s.StopBits);
}
