/*
 * Edits which channels the windows of a wall screen show and exchanges that layout with the
 * server. Choosing a screen starts an empty layout, OnVmsOperate replaces it with the received
 * one, and edits change m_layout and the table together before SyncRule sends them if the box is
 * ticked. m_sentLayout holds the last sent or received state, against which unsent changes are
 * found. Layout windows count from 1, table rows from 0, and the table shows the window of the
 * current tab. Saved models can replace the layout, and tree items come in by button or by
 * dragging.
 */
#include "tvwall/ConfigTvWallDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "model/VendorCode.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/DC.h"
#include "platform/win/Resource.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "skin/DeviceTreeFillProfile.h"
#include "skin/SkinMessages.h"
#include "tvwall/VmsChannelButton.h"

#include <algorithm>
#include <cstring>

namespace {

// Indexed by button position, as are the tips below; button 2 stands for 9 windows.
constexpr int kModeCounts[6] = {1, 4, 9, 16, 25, 36};
const char* const kModeTips[6] = {"OneScreen", "FourScreen", "NineScreen", "SixteenScreen", "TwentyFiveScreen",
                                  "ThirtySixScreen"};
// Bounds the window tabs and the windows written to or read from a model.
constexpr int kMaxModelWindows = 64;

// Adds the child and visible styles here, so the list in the template names just what differs.
DlgItemTemplate Item(const char* cls, int id, CRect r, DWORD style, const char* text = "")
{
    return {QString::fromLatin1(cls), id, r, WS_CHILD | WS_VISIBLE | style, QString::fromLatin1(text)};
}

DlgTemplate ConfigTvWallTemplate()
{
    DlgTemplate t;
    t.id = IDD_CONFIG_TVWALL;
    t.caption = QStringLiteral("TvWallConfig");
    t.rect = CRect(0, 0, 1024, 768);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The rectangles are empty because PlaceControls sets the positions. The captions are keys,
    // translated in OnInitDialog.
    t.items = {
        Item("Static", IDC_TVCFG_DEVICE_LABEL, CRect(), 0, "DeviceList"),
        Item("SysTreeView32", IDC_TVCFG_TREE, CRect(),
             WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_INFOTIP),
        Item("Button", IDC_TVCFG_ADD, CRect(), BS_PUSHBUTTON, ">>"),
        Item("Button", IDC_TVCFG_REMOVE, CRect(), BS_PUSHBUTTON, "<<"),
        Item("Button", IDC_TVCFG_UP, CRect(), BS_PUSHBUTTON, "Up"),
        Item("Button", IDC_TVCFG_DOWN, CRect(), BS_PUSHBUTTON, "Down"),
        Item("Static", IDC_TVCFG_CONFIG_LABEL, CRect(), 0, "ConfigInfo"),
        Item("Button", IDC_TVCFG_WALL_GROUP, CRect(), BS_GROUPBOX, "TvWall"),
        Item("ComboBox", IDC_TVCFG_WALLS, CRect(), CBS_DROPDOWNLIST | WS_VSCROLL),
        Item("Button", IDC_TVCFG_SYN, CRect(), BS_AUTOCHECKBOX, "Syn"),
        Item("Button", IDC_TVCFG_SEND, CRect(), BS_PUSHBUTTON, "Send"),
        Item("Static", IDC_TVCFG_DIVISION_LABEL, CRect(), 0, "ScreenDivision"),
        Item("Button", IDC_TVCFG_CHANNEL_GROUP, CRect(), BS_GROUPBOX, "TvChannelInfo"),
        Item("SysTabControl32", IDC_TVCFG_TABS, CRect(), TCS_MULTILINE | TCS_FIXEDWIDTH),
        Item("SysListView32", IDC_TVCFG_TABLE, CRect(), WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS),
        Item("Static", IDC_TVCFG_MODE_LABEL, CRect(), 0, "TvMode"),
        Item("ComboBox", IDC_TVCFG_MODELS, CRect(), CBS_DROPDOWNLIST | WS_VSCROLL),
        Item("Button", IDC_TVCFG_SAVE, CRect(), BS_PUSHBUTTON, "Save"),
        Item("Button", IDC_TVCFG_DEL, CRect(), BS_PUSHBUTTON, "Del"),
    };
    return t;
}

void RegisterTvWallMenu()
{
    // The menu template is shared under its id, so a second page finds it and does not register it
    // again.
    if (FindMenuTemplate(IDR_TVWALL_MENU))
        return;
    MenuTemplate menu;
    menu.id = IDR_TVWALL_MENU;
    MenuTemplateItem popup{MF_POPUP, 0, QStringLiteral("TvWall"), {}};
    popup.popup = {{MF_STRING, ID_TVWALL_CUR_TASK_WINDOW, QStringLiteral("CurTaskWindow"), {}},
                   {MF_STRING, ID_TVWALL_ALL_TASK_WINDOW, QStringLiteral("AllTaskWindow"), {}}};
    menu.items = {popup};
    RegisterMenuTemplate(menu);
}

CSchemeStore* Schemes()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app ? &app->m_schemeStore : nullptr;
}

COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

// An IPC device stands for its one picture: it is added itself, with channel number 0, where a
// recorder is added channel by channel. Null counts as no IPC device.
bool IsIpc(const CFLDevice* device) { return device && std::strcmp(device->m_szType, "IPC") == 0; }

}  // namespace

// Gives -1 for an index outside 0..5, which OnScreenMode takes as no button; index 3 gives 16.
int ScreenModeOfButton(int index) { return index >= 0 && index < 6 ? kModeCounts[index] : -1; }

CConfigTvWallDlg::CConfigTvWallDlg() : CDialog(ConfigTvWallTemplate()) { RegisterTvWallMenu(); }

CConfigTvWallDlg::~CConfigTvWallDlg()
{
    // The page and its picture have separate slots, and each is cleared when it still points to
    // this object's part.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pConfigTvWallDlg == this)
        context->m_windows.pConfigTvWallDlg = nullptr;
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pConfigTvWnd == &m_picture)
        context->m_windows.pConfigTvWnd = nullptr;
}

BOOL CConfigTvWallDlg::CreatePage(CWnd* parent) { return CreateIndirect(ConfigTvWallTemplate(), parent); }

int CConfigTvWallDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    GetAppContext()->m_windows.pConfigTvWallDlg = this;
    // The picture is made along with the window, so it exists when OnInitDialog gives it its host
    // and position.
    m_picture.CreatePicture(this, 1);
    return 0;
}

void CConfigTvWallDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TVCFG_TREE, m_tree);
    DDX_Control(pDX, IDC_TVCFG_WALLS, m_wallList);
    DDX_Control(pDX, IDC_TVCFG_MODELS, m_modelList);
    DDX_Control(pDX, IDC_TVCFG_SAVE, m_btnSave);
    DDX_Control(pDX, IDC_TVCFG_DEL, m_btnDel);
    DDX_Control(pDX, IDC_TVCFG_SEND, m_btnSend);
    DDX_Control(pDX, IDC_TVCFG_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_TVCFG_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_TVCFG_UP, m_btnUp);
    DDX_Control(pDX, IDC_TVCFG_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_TVCFG_TABS, m_tabs);
    DDX_Control(pDX, IDC_TVCFG_TABLE, m_table);
    // Unlike the bound controls this is a copied value: SyncRule has to call UpdateData(TRUE)
    // before it may trust m_nSync.
    DDX_Check(pDX, IDC_TVCFG_SYN, m_nSync);
}

BOOL CConfigTvWallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetLanguageInstance()->TranslateDialog(this);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext())
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    m_stopTimeEditor.CreateEditor(this, &m_table);
    // Stop times in column 4 are edited within 10 to 3600.
    m_stopTimeEditor.m_nLower = 10;
    m_stopTimeEditor.m_nUpper = 3600;
    m_stopTimeEditor.RegisterColumn(&m_table, 4);
    m_streamEditor.CreateEditor(this, &m_table);
    m_streamEditor.AddString(TranslateText(QStringLiteral("Major")));
    m_streamEditor.RegisterColumn(&m_table, 5);
    const struct {
        const char* key;
        int format;
        int width;
    } columns[] = {{"NO.", LVCFMT_CENTER, 50},      {"Histology", LVCFMT_LEFT, 120}, {"Device", LVCFMT_LEFT, 120},
                   {"Channel", LVCFMT_LEFT, 120},  {"StopTime(s)", LVCFMT_CENTER, 100}, {"MaLiu", LVCFMT_CENTER, 50}};
    // These column numbers are fixed elsewhere: FillRow writes them, the editors sit on 4 and 5,
    // and OnMove swaps 1 to 5.
    for (int i = 0; i < 6; ++i)
        m_table.InsertColumn(i, TranslateText(QString::fromLatin1(columns[i].key)), columns[i].format, columns[i].width);
    m_table.SetExtendedStyle(m_table.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 6; ++i) {
        CreateSkinButtons(i, this, &m_modeButtons[i]);
        m_modeButtons[i].SetToolTipText(TranslateText(QString::fromLatin1(kModeTips[i])));
    }
    m_nameDlg.m_pPage = this;
    m_nameDlg.CreateNameDialog();
    m_tabs.SetItemSize(CSize(kWindowTabWidth, kWindowTabHeight));
    if (m_menu.LoadMenu(IDR_TVWALL_MENU)) {
        if (CMenu* sub = m_menu.GetSubMenu(0)) {
            // The registered template holds keys, so the texts are translated in the loaded menu.
            sub->ModifyMenu(0, MF_BYPOSITION | MF_STRING, ID_TVWALL_CUR_TASK_WINDOW,
                            TranslateText(QStringLiteral("CurTaskWindow")));
            sub->ModifyMenu(1, MF_BYPOSITION | MF_STRING, ID_TVWALL_ALL_TASK_WINDOW,
                            TranslateText(QStringLiteral("AllTaskWindow")));
        }
    }
    // The picture gets the addresses of the two indexes, not their values, so it shares later
    // changes with this page.
    m_picture.SetHost(&m_wallList, &m_nConfirmedWall, &m_nChosenWall);
    // Placed after the controls, picture and buttons exist, since missing windows are skipped, and
    // before the tabs are set, which measure the table.
    PlaceControls();
    SetWindowTabs(QStringLiteral("1"));
    SetScreenMode(-1);
    return TRUE;
}

BOOL CConfigTvWallDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape would otherwise trigger the dialog's default and cancel handling and hide
    // the page during an edit.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CConfigTvWallDlg::PlaceControls()
{
    // Takes the four edges and turns them into a size. The picture and the division buttons below
    // are moved directly, with width and height.
    auto place = [this](int id, int l, int t, int r, int b) {
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(l, t, r - l, b - t);
    };
    place(IDC_TVCFG_DEVICE_LABEL, 8, 8, 200, 24);
    place(IDC_TVCFG_TREE, 8, 26, 208, 756);
    place(IDC_TVCFG_ADD, 214, 396, 262, 420);
    place(IDC_TVCFG_REMOVE, 214, 428, 262, 452);
    place(IDC_TVCFG_UP, 214, 460, 262, 484);
    place(IDC_TVCFG_DOWN, 214, 492, 262, 516);
    place(IDC_TVCFG_CONFIG_LABEL, 270, 8, 500, 24);
    place(IDC_TVCFG_WALL_GROUP, 270, 26, 1016, 404);
    place(IDC_TVCFG_WALLS, 282, 46, 520, 70);
    place(IDC_TVCFG_SYN, 530, 46, 600, 68);
    if (m_picture.GetSafeHwnd())
        m_picture.MoveWindow(282, 74, 620, 320);
    place(IDC_TVCFG_SEND, 912, 74, 1004, 100);
    place(IDC_TVCFG_DIVISION_LABEL, 912, 108, 1010, 126);
    // The buttons stand 36 pixels apart: the first at 130, the sixth at 310, ending at 337.
    for (int i = 0; i < 6; ++i)
        if (m_modeButtons[i].GetSafeHwnd())
            m_modeButtons[i].MoveWindow(912, 130 + 36 * i, 31, 27);
    place(IDC_TVCFG_CHANNEL_GROUP, 270, 408, 1016, 722);
    place(IDC_TVCFG_TABS, 282, 428, 1004, 712);
    // This top is a starting value; SetWindowTabs moves it below the tab rows, so it has to run
    // after this method.
    place(IDC_TVCFG_TABLE, 282, 448, 1004, 712);
    place(IDC_TVCFG_MODE_LABEL, 270, 734, 330, 752);
    place(IDC_TVCFG_MODELS, 334, 730, 640, 754);
    place(IDC_TVCFG_SAVE, 650, 730, 718, 754);
    place(IDC_TVCFG_DEL, 726, 730, 794, 754);
}

void CConfigTvWallDlg::ShowMessage(const char* key, UINT icon)
{
    MessageBox(TranslateText(QString::fromLatin1(key)), TranslateText(QStringLiteral("System Prompt")), icon);
}

void CConfigTvWallDlg::SetChannelCaption(const QString& caption)
{
    if (CWnd* group = GetDlgItem(IDC_TVCFG_CHANNEL_GROUP))
        group->SetWindowText(caption);
}

void CConfigTvWallDlg::FillModelList()
{
    m_modelList.ResetContent();
    CSchemeStore* schemes = Schemes();
    if (!schemes)
        return;
    XMLMonitorScheme& scheme = schemes->VmsScheme();
    for (XMLConfig* c = scheme.FirstConfig(); c; c = scheme.NextConfig()) {
        const int i = m_modelList.AddString(AnsiToWide(c->name));
        // The id goes with the item, so a model is later found by it and not by its place in the
        // list.
        m_modelList.SetItemData(i, DWORD_PTR(c->id));
    }
}

// ---- the page's states

void CConfigTvWallDlg::Reload()
{
    UpdateData(TRUE);
    ResetLayout();
    m_wallList.ResetContent();
    m_modelList.ResetContent();
    // Sending along is switched off on each reload; the box shows that with the UpdateData(FALSE)
    // further down.
    m_nSync = 0;
    FillModelList();
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    if (m_picture.GetSafeHwnd() && workspace) {
        // The walls are taken over from the workspace at this moment; a page without a workspace
        // keeps those it has.
        m_picture.CopyTvWallMap(workspace->GetTvWallList());
        workspace->m_nTvWallPage = 4;
    }
    for (const auto& [id, wall] : m_picture.TvWalls()) {
        const int i = m_wallList.AddString(AnsiToWide(wall.title));
        m_wallList.SetItemData(i, DWORD_PTR(id));
    }
    PlaceControls();
    SetWindowTabs(QStringLiteral("1"));
    m_nConfirmedWall = m_nChosenWall = -1;
    if (m_wallList.GetCount() > 0) {
        m_wallList.SetCurSel(0);
        // ChooseTvWall wants the wall's id, while the two members below hold positions in the
        // list.
        ChooseTvWall(int(m_wallList.GetItemData(0)));
        m_nConfirmedWall = m_nChosenWall = 0;
    }
    UpdateData(FALSE);
    if (m_nameDlg.GetSafeHwnd() && m_nameDlg.IsWindowVisible())
        m_nameDlg.ShowWindow(SW_HIDE);
}

// Puts the page in the state without a screen: with -1 in the counts and m_nLoaded, adding,
// sending and dividing are refused. Current and sent state become equal, so ConfirmUnsentLayout
// has nothing to ask about.
void CConfigTvWallDlg::ResetLayout()
{
    m_nWindowCount = m_nSentWindowCount = m_nLoaded = -1;
    m_table.DeleteAllItems();
    m_layout.clear();
    m_sentLayout.clear();
    m_modelList.SetCurSel(-1);
    SetChannelCaption(TranslateText(QStringLiteral("TvChannelInfo")));
}

void CConfigTvWallDlg::ChooseTvWall(int wallId)
{
    // An unknown wall leaves the present selection and layout as they were.
    if (!m_picture.TvWalls().count(wallId)) {
        ShowMessage("The TvWall is not exists!");
        return;
    }
    m_picture.SelectTvWall(wallId);
    ResetLayout();
    // No screen is chosen on the new wall yet, so there is nothing to divide.
    for (CxSkinButton& b : m_modeButtons) {
        b.EnableWindow(FALSE);
        b.SetPressedLook(FALSE);
    }
    SetWindowTabs(QStringLiteral("1"));
    // Items waiting for an answer were dropped on a screen of the wall being left.
    m_pendingAdds.clear();
}

// Sets the division buttons and tabs for a window count and leaves m_layout and m_nWindowCount to
// the caller. -1 means no screen: buttons off and one tab.
void CConfigTvWallDlg::SetScreenMode(int count)
{
    for (CxSkinButton& b : m_modeButtons) {
        b.EnableWindow(FALSE);
        b.SetPressedLook(FALSE);
        b.Invalidate();
    }
    if (count == -1) {
        SetWindowTabs(QStringLiteral("1"));
        return;
    }
    // A count that is no division leaves the buttons disabled and the tabs unchanged.
    if (!IsScreenMode(count))
        return;
    for (int i = 0; i < 6; ++i) {
        m_modeButtons[i].EnableWindow(TRUE);
        m_modeButtons[i].SetPressedLook(kModeCounts[i] == count ? TRUE : FALSE);
    }
    SetWindowTabs(QString::number(count));
}

void CConfigTvWallDlg::SetWindowTabs(const QString& count)
{
    m_tabs.DeleteAllItems();
    // Text that is no number gives 0 and thus no tabs; 100 is cut to 64.
    const int n = std::clamp(WideToAnsi(count).toInt(), 0, kMaxModelWindows);
    for (int i = 1; i <= n; ++i)
        m_tabs.InsertItem(i - 1, QString::number(i));
    // The tabs may wrap into several rows, so the table begins below the last one while its lower
    // edge stays. With the tabs at 428 and their rows 20 high, the table starts at 448 and, ending
    // at 712, is 264 high.
    if (m_tabs.GetSafeHwnd() && m_table.GetSafeHwnd()) {
        CRect tabs, table;
        m_tabs.GetWindowRect(&tabs);
        m_table.GetWindowRect(&table);
        ScreenToClient(&tabs);
        ScreenToClient(&table);
        const int top = tabs.top + m_tabs.GetItemsBottom();
        m_table.MoveWindow(table.left, top, table.Width(), std::max(0, int(table.bottom) - top));
    }
    // Runs backwards so that the first tab is selected last; after a rebuild ShownWindow gives 1.
    for (int i = n - 1; i >= 0; --i)
        m_tabs.SetCurSel(i);
}

// Turns the tab position into the key used by m_layout. Without a selected tab it gives 0, which
// is no window.
int CConfigTvWallDlg::ShownWindow() const { return m_tabs.GetCurSel() + 1; }

void CConfigTvWallDlg::ShowVmsChannel(int server, int channelNumber)
{
    COrganizationStore* store = Store();
    // A server that is not in the organization leaves the page untouched.
    if (!store || !store->FindServerByName(QByteArray::number(server).constData()))
        return;
    SetScreenMode(-1);
    SetChannelCaption(TranslateText(QStringLiteral("TvChannelInfo")));
    QString caption;
    if (!m_picture.FindChannelName(server, channelNumber, caption))
        return;
    // Has to come before the edited screen is overwritten and the layout reset: it sends the old
    // layout to the old screen.
    ConfirmUnsentLayout();
    m_nEditedServer = server;
    m_nEditedChannel = channelNumber;
    ResetLayout();
    // Begins as a single window with nothing in it, and m_nLoaded 0 already allows edits. An
    // answer taken in by OnVmsOperate replaces this.
    m_nWindowCount = m_nSentWindowCount = 1;
    m_nLoaded = 0;
    SetScreenMode(1);
    SetChannelCaption(TranslateText(QStringLiteral("Tv")) + caption + TranslateText(QStringLiteral("Info")));
}

// Does what ChooseTvWall does to the page, but leaves the picture's wall selection alone.
void CConfigTvWallDlg::OnSelectedScreenLost()
{
    ResetLayout();
    for (CxSkinButton& b : m_modeButtons) {
        b.EnableWindow(FALSE);
        b.SetPressedLook(FALSE);
        b.Invalidate();
    }
    SetWindowTabs(QStringLiteral("1"));
    m_pendingAdds.clear();
}

void CConfigTvWallDlg::OnScreenMode(int index)
{
    const int count = ScreenModeOfButton(index);
    // Without a loaded screen the click has no effect.
    if (count < 0 || m_nLoaded == -1)
        return;
    m_nWindowCount = count;
    // Selects the first tab, which ShowWindowChannels then reads. Windows beyond the new count
    // stay in m_layout: going from 9 to 4 and back to 9 brings their rows back.
    SetScreenMode(count);
    ShowWindowChannels();
    SyncRule();
}

// The last step of an edit, once m_layout and the table agree. Sends without messages when the box
// is ticked; otherwise the change waits for the send button or the question on leaving the screen.
void CConfigTvWallDlg::SyncRule()
{
    UpdateData(TRUE);
    if (m_nSync == 1)
        SendTvWallToVms(false);
    UpdateData(FALSE);
}

// ---- the table

QByteArray CConfigTvWallDlg::ChannelTitle(const tagTvWallChannel& entry) const
{
    COrganizationStore* store = Store();
    CFLDevice* device = store ? store->FindDeviceById(entry.deviceId) : nullptr;
    // Empty when the device or its channel no longer exists. BuildLayoutText gets its titles from
    // here.
    if (!device)
        return QByteArray();
    if (IsIpc(device))
        return QByteArray(device->m_szTitle);
    CFLChannel* channel = store->FindDeviceChannel(device, entry.no);
    return channel ? QByteArray(channel->m_szName) : QByteArray();
}

void CConfigTvWallDlg::FillRow(int row, const tagTvWallChannel& entry, int window)
{
    COrganizationStore* store = Store();
    CFLDevice* device = store ? store->FindDeviceById(entry.deviceId) : nullptr;
    CFLXmlNode* holder = device ? store->GetParent(device) : nullptr;
    // An IPC device is not searched for a channel, and a device without a parent counts as not
    // found.
    CFLChannel* channel = device && holder && !IsIpc(device) ? store->FindDeviceChannel(device, entry.no) : nullptr;
    QString histology, deviceText, channelText;
    if (device && holder && (IsIpc(device) || channel)) {
        auto* department = dynamic_cast<CFLDepartment*>(holder);
        histology = department ? AnsiToWide(department->m_szTitle) : QString();
        deviceText = AnsiToWide(device->m_szTitle);
        channelText = IsIpc(device) ? deviceText : AnsiToWide(channel->m_szName);
    } else {
        // An entry that cannot be resolved still gets a row, with its id in the three text
        // columns, so rows and layout keys stay in line and it can be removed.
        histology = deviceText = channelText = QString::number(entry.id);
    }
    m_table.SetItemText(row, 0, QString::number(row + 1));
    m_table.SetItemText(row, 1, histology);
    m_table.SetItemText(row, 2, deviceText);
    m_table.SetItemText(row, 3, channelText);
    m_table.SetItemText(row, 4, QString::number(entry.timeSpan));
    m_table.SetItemText(row, 5, TranslateText(QStringLiteral("Major")));
    // The row remembers its window; OnMove carries this along with the texts.
    m_table.SetItemData(row, DWORD_PTR(window));
}

void CConfigTvWallDlg::AppendRow(const tagTvWallChannel& entry, int window)
{
    const int row = m_table.InsertItem(m_table.GetItemCount(), QString());
    FillRow(row, entry, window);
}

void CConfigTvWallDlg::ShowWindowChannels()
{
    m_table.DeleteAllItems();
    const int window = ShownWindow();
    auto rows = m_layout.find(window);
    if (rows == m_layout.end()) {
        // Indexing creates an empty window in the layout, so a tab that has been looked at has its
        // entry.
        m_layout[window];
        return;
    }
    // The map runs in key order, and the keys are the row numbers OnStopTimeEdited looks up.
    for (const auto& [key, entry] : rows->second)
        AppendRow(entry, window);
}

// Builds an entry from a tree item and appends it to the shown window. Takes channels and IPC
// devices; anything else ends in a message without a change.
void CConfigTvWallDlg::AddTreeItem(HTREEITEM item, bool advance)
{
    int server = 0, channelIndex = 0;
    QString caption;
    if (m_nWindowCount == -1 || m_nLoaded == -1 || !m_picture.GetSelectedChannel(server, channelIndex, caption)) {
        ShowMessage("Not Select any TvWall!");
        return;
    }
    if (!item) {
        ShowMessage("Please select one device to the list!");
        return;
    }
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    tagTvWallChannel entry;
    CFLDevice* device = nullptr;
    CFLXmlNode* department = nullptr;
    // Type 3 is a channel. Its device and department are read from the parent tree items, not from
    // the store.
    if (node && node->GetType() == 3) {
        HTREEITEM deviceItem = m_tree.GetParentItem(item);
        device = deviceItem ? dynamic_cast<CFLDevice*>(reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(deviceItem))) : nullptr;
        HTREEITEM departmentItem = deviceItem ? m_tree.GetParentItem(deviceItem) : nullptr;
        department = departmentItem ? reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(departmentItem)) : nullptr;
        auto* channel = static_cast<CFLChannel*>(node);
        entry.id = std::uint32_t(channel->m_nId);
        entry.no = channel->m_nNumber;
    } else if (node && node->GetType() == 2 && IsIpc(static_cast<CFLDevice*>(node))) {
        device = static_cast<CFLDevice*>(node);
        HTREEITEM departmentItem = m_tree.GetParentItem(item);
        department = departmentItem ? reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(departmentItem)) : nullptr;
        // An IPC device has no channel node here, so its own id, read as a number, identifies the
        // entry.
        entry.id = std::uint32_t(QByteArray(device->m_szId).toUInt());
        entry.no = 0;
    }
    // Catches departments and recorders as well as channels without the two levels above them.
    if (!device || !department) {
        ShowMessage("Please select one device to the list!");
        return;
    }
    CopyTextToField(entry.deviceId, sizeof entry.deviceId, QByteArray(device->m_szId), CP_ACP);
    entry.devType = DeviceVendorCode(device->m_szManufacturer);
    const int window = ShownWindow();
    // Taken before the append, this count is the index of the new row.
    const int row = m_table.GetItemCount();
    // The new row is to be the sole selection, so a following move or removal acts on it alone.
    for (int i = m_table.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_table.GetNextItem(i, LVNI_SELECTED))
        m_table.SetItemState(i, 0, LVIS_SELECTED);
    // Layout and table are both appended at the end, which keeps row and key equal.
    EditWindowChannels(m_layout, window, -1, int(LayoutEdit::Append), entry);
    AppendRow(entry, window);
    m_table.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_table.EnsureVisible(row, FALSE);
    // Repeated clicks on the add button walk down the siblings. The selection stays where the next
    // one could not be added.
    if (advance) {
        HTREEITEM next = m_tree.GetNextSiblingItem(item);
        auto* nextNode = next ? reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(next)) : nullptr;
        if (nextNode && (nextNode->GetType() == 3 ||
                         (nextNode->GetType() == 2 && IsIpc(static_cast<CFLDevice*>(nextNode)))))
            m_tree.SelectItem(next);
    }
    SyncRule();
}

void CConfigTvWallDlg::OnRemoveChannels()
{
    const int window = ShownWindow();
    int lowest = -1;
    // From the bottom up, so a removal does not shift rows still to be checked. With 1 and 3
    // selected, 3 goes first and 1 keeps its index; lowest ends as 1.
    for (int row = m_table.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_table.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        m_table.DeleteItem(row);
        EditWindowChannels(m_layout, window, row, int(LayoutEdit::Remove), tagTvWallChannel());
        lowest = row;
    }
    if (lowest < 0) {
        ShowMessage("please select one channel to remove!");
        return;
    }
    const int count = m_table.GetItemCount();
    // Selects the row that moved into the gap, or the last one: removing row 3 of four leaves
    // three, and row 2 is selected.
    if (count > 0)
        m_table.SetItemState(std::min(lowest, count - 1), LVIS_SELECTED, LVIS_SELECTED);
    // Column 0 holds the position as text and does not follow a removal by itself.
    for (int row = 0; row < count; ++row)
        m_table.SetItemText(row, 0, QString::number(row + 1));
    SyncRule();
}

void CConfigTvWallDlg::OnMove(bool up)
{
    const int window = ShownWindow();
    const int count = m_table.GetItemCount();
    auto swapRows = [this](int a, int b) {
        // Column 0 is left out because it shows the position, which belongs to the place and not
        // to the entry.
        for (int column = 1; column <= 5; ++column) {
            const QString text = m_table.GetItemText(a, column);
            m_table.SetItemText(a, column, m_table.GetItemText(b, column));
            m_table.SetItemText(b, column, text);
        }
        const DWORD_PTR data = m_table.GetItemData(a);
        m_table.SetItemData(a, m_table.GetItemData(b));
        m_table.SetItemData(b, data);
    };
    for (int i = 0; i < count; ++i) {
        // Starts at the edge the rows move towards, so neighbours move as a block: with 2 and 3
        // selected, up takes 2 to 1 and then 3 to 2.
        const int k = up ? i : count - 1 - i;
        if (!(m_table.GetItemState(k, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        const int edge = up ? 0 : count - 1;
        // The edge row is the first one looked at. If it is selected nothing has moved yet, so the
        // whole selection stays put and nothing is sent.
        if (k == edge) {
            m_table.SetItemState(k, LVIS_SELECTED, LVIS_SELECTED);
            m_table.EnsureVisible(k, FALSE);
            return;
        }
        const int other = up ? k - 1 : k + 1;
        swapRows(k, other);
        // The selection follows the entry to its new place, so the next click moves it further.
        m_table.SetItemState(k, 0, LVIS_SELECTED);
        m_table.SetItemState(other, LVIS_SELECTED, LVIS_SELECTED);
        m_table.EnsureVisible(other, FALSE);
        // The same swap in the layout, with the row index from before the move.
        EditWindowChannels(m_layout, window, k, int(up ? LayoutEdit::SwapWithPrevious : LayoutEdit::SwapWithNext),
                           tagTvWallChannel());
    }
    SyncRule();
}

void CConfigTvWallDlg::OnStopTimeEdited(int row, int column)
{
    // The editor has already put the text into the table; this carries it over to the layout.
    // Other columns have nothing to store.
    if (column == 4 && row >= 0) {
        const QString text = m_table.GetItemText(row, 4);
        auto rows = m_layout.find(ShownWindow());
        if (!text.isEmpty() && rows != m_layout.end()) {
            auto entry = rows->second.find(row);
            const std::uint32_t value = text.toUInt();
            // An unchanged value causes no send.
            if (entry != rows->second.end() && entry->second.timeSpan != value) {
                entry->second.timeSpan = value;
                SyncRule();
            }
        }
    }
    // An edit ends the validity of a time held for the context menu.
    m_strHeldStopTime.clear();
}

void CConfigTvWallDlg::OnListRClick()
{
    CPoint cursor;
    GetCursorPos(&cursor);
    CPoint inList = cursor;
    // The hit test needs list coordinates, while the menu below opens at the screen position.
    m_table.ScreenToClient(&inList);
    const int row = m_table.HitTest(inList);
    if (row < 0)
        return;
    // The time of the clicked row is held until the menu command arrives in OnApplyStopTime; a
    // click beside the rows opens no menu.
    m_strHeldStopTime = m_table.GetItemText(row, 4);
    if (CMenu* sub = m_menu.GetSubMenu(0))
        sub->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

// Gives the held time to the entries of the shown window, or of all windows in the layout. Without
// a held time it does nothing, and it uses the time up.
void CConfigTvWallDlg::OnApplyStopTime(bool allWindows)
{
    if (m_strHeldStopTime.isEmpty())
        return;
    const std::uint32_t value = m_strHeldStopTime.toUInt();
    bool changed = false;
    for (auto& [window, rows] : m_layout) {
        if (!allWindows && window != ShownWindow())
            continue;
        for (auto& [key, entry] : rows) {
            if (entry.timeSpan != value) {
                entry.timeSpan = value;
                changed = true;
            }
        }
    }
    // The table shows the current window, which both choices include, so its rows can be set
    // without a lookup.
    for (int row = 0; row < m_table.GetItemCount(); ++row)
        m_table.SetItemText(row, 4, m_strHeldStopTime);
    m_strHeldStopTime.clear();
    if (changed)
        SyncRule();
}

// ---- the exchange with the VMS server

void CConfigTvWallDlg::SendTvWallToVms(bool verbose)
{
    // Sends for the screen now selected in the picture. Verbose concerns the message about a
    // missing screen; a send refused further on shows in the caption staying as it is.
    int server = 0, channelIndex = 0;
    QString caption;
    if (m_nWindowCount == -1 || m_nLoaded == -1 || !m_picture.GetSelectedChannel(server, channelIndex, caption)) {
        if (verbose)
            ShowMessage("Not Select any TvWall!");
        return;
    }
    if (SendLayoutTo(server, channelIndex))
        SetChannelCaption(TranslateText(QStringLiteral("Tv")) + caption + TranslateText(QStringLiteral("Info")));
}

// Checks, builds and sends the layout for an explicitly named screen, so ConfirmUnsentLayout can
// address one that is no longer selected. False means nothing was sent and the sent state is
// unchanged.
bool CConfigTvWallDlg::SendLayoutTo(int server, int channelIndex)
{
    if (m_nWindowCount == -1 || m_nLoaded == -1 || server < 0)
        return false;
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = Store();
    const QByteArray serverText = QByteArray::number(server);
    CFLServer* node = store ? store->FindServerByName(serverText.constData()) : nullptr;
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    int state = 0;
    // The server must be known to the logic module with a state other than 0, and the user needs
    // the right to send both in general and for this screen.
    if (!node || !logic || logic->FindByName(serverText.constData(), &state) != 0 || state == 0 ||
        !node->m_rights.CanSend() || !node->m_rights.CanSendChannel(channelIndex))
        return false;
    CManageDlg* workspace = context->m_windows.pManageDlg;
    // The workspace has to know the screen as well.
    if (!workspace || workspace->FindVmsChannel(serverText.constData(), channelIndex) < 0)
        return false;
    // A screen index outside 0..62 cannot be flagged: the layout goes out without a flag.
    const QByteArray text = BuildLayoutText(m_layout, m_nWindowCount, channelIndex,
                                            [this](const tagTvWallChannel& e) { return ChannelTitle(e); });
    if (text.isEmpty())
        return false;
    const LogicCommand cmd = BuildVmsRequest(server, text);
    context->SendLogicCommand(&cmd);
    // From here on this is the state to compare with. It is set when the command is handed over,
    // not on an answer from the server.
    m_sentLayout = m_layout;
    m_nSentWindowCount = m_nWindowCount;
    return true;
}

// Takes in the layout a server sends, nParam being the server's number. An answer without a
// selected screen, or one TakeReceivedLayout turns down, ends before the table is touched.
void CConfigTvWallDlg::OnVmsOperate(CTNLVMSOperate* pMessage, int nParam)
{
    if (!pMessage)
        return;
    COrganizationStore* store = Store();
    if (!store || !store->FindServerByName(QByteArray::number(nParam).constData()))
        return;
    int server = -1, selected = -1;
    QString caption;
    int count = 0;
    if (!m_picture.GetSelectedChannel(server, selected, caption) ||
        !TakeReceivedLayout(*pMessage, nParam, server, selected, m_layout, m_sentLayout, &count))
        return;
    // A second answer for the screen replaces what the first one brought.
    m_nWindowCount = m_nSentWindowCount = count;
    m_nLoaded = 0;
    SetScreenMode(count);
    m_table.DeleteAllItems();
    // Window 1 is filled because SetScreenMode selects the first tab.
    if (auto first = m_layout.find(1); first != m_layout.end())
        for (const auto& [key, entry] : first->second)
            AppendRow(entry, 1);
    // The waiting items are moved out first, so each is added once even if the adding leads back
    // here. They come after m_nLoaded is set, without which AddTreeItem would refuse them.
    const std::list<HTREEITEM> pending = std::move(m_pendingAdds);
    m_pendingAdds.clear();
    for (HTREEITEM item : pending)
        AddTreeItem(item, false);
}

void CConfigTvWallDlg::ConfirmUnsentLayout()
{
    // With the box ticked the edits were sent as they were made, so there is no question.
    if (m_nSync == 1 || !LayoutsDiffer(m_layout, m_nWindowCount, m_sentLayout, m_nSentWindowCount))
        return;
    // The answer is about the screen the layout was edited for: the picture has moved its
    // selection already, so the send goes to the screen the sent layout belongs to.
    const int server = m_nEditedServer;
    const int channelIndex = m_nEditedChannel;
    // On any answer but yes the changes stay unsent, and the caller goes on to discard them.
    if (MessageBox(TranslateText(QStringLiteral("Video data is different with before?")),
                   TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SendLayoutTo(server, channelIndex);
}

// ---- models

void CConfigTvWallDlg::SaveTvWallMode()
{
    // Opens the name dialog with a proposed name that no model has yet. Nothing is stored until
    // SaveVmsXml is called with the final name.
    CSchemeStore* schemes = Schemes();
    if (!schemes)
        return;
    XMLMonitorScheme& scheme = schemes->VmsScheme();
    m_nameDlg.SetModelName(ProposeModelName(TranslateText(QStringLiteral("Mode")),
                                            [&](const char* n) { return scheme.FindConfig(n) != nullptr; }));
    CRect over;
    CAppContext* context = PeekAppContext();
    CWnd* alarm = context ? reinterpret_cast<CWnd*>(context->m_windows.pAlarmDlg) : nullptr;
    if (alarm && alarm->GetSafeHwnd())
        alarm->GetWindowRect(&over);
    else
        GetWindowRect(&over);
    CRect own;
    m_nameDlg.GetWindowRect(&own);
    // Centres the dialog over the alarm dialog if that has a window, otherwise over this page: 300
    // wide over 1024 starting at 0 gives a left edge of 362.
    m_nameDlg.SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - own.Width()) / 2,
                           over.top + (over.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    m_nameDlg.SetFocus();
    if (context)
        context->RegisterPopup(m_nameDlg.GetSafeHwnd());
}

// Copies the edited layout into a new model and writes the models to disk; the page's own layout
// stays as it is.
void CConfigTvWallDlg::SaveVmsXml(const QString& name)
{
    CSchemeStore* schemes = Schemes();
    if (!schemes)
        return;
    XMLMonitorScheme& scheme = schemes->VmsScheme();
    XMLConfig* model = scheme.AddConfig(WideToAnsi(name).constData(), m_nWindowCount, 0, 0, 0, 0);
    if (!model) {
        ShowMessage("Failed to save this VmsXml!");
        return;
    }
    // Windows beyond 64 are not stored, and the loop below has the same bound.
    model->SetWindowCount(std::min(m_nWindowCount, kMaxModelWindows));
    for (int w = 0; w < m_nWindowCount && w < kMaxModelWindows; ++w) {
        XMLProtocalWindow* window = model->GetWindow(w);
        // Model windows count from 0, layout windows from 1: model window 0 takes layout window 1.
        // Windows without a layout entry stay empty.
        auto rows = m_layout.find(w + 1);
        if (!window || rows == m_layout.end())
            continue;
        for (const auto& [key, e] : rows->second)
            if (XMLChannel* c = window->AddChannel(e.id, e.subStream, e.timeSpan, e.presetPos, e.devType))
                CopyEntryInto(e, *c);
    }
    if (schemes->SaveVmsScheme() < 0) {
        ShowMessage("Failed to save this VmsXml!");
        return;
    }
    FillModelList();
    // Relies on the new model being the last in the scheme's order.
    m_modelList.SetCurSel(m_modelList.GetCount() - 1);
    ShowMessage("Success to save this VmsXml!");
}

// Replaces the edited layout with the chosen model. m_sentLayout is left alone, so the model
// counts as an unsent change until it is sent.
void CConfigTvWallDlg::ApplyTvWallMode()
{
    int server = 0, channelIndex = 0;
    QString caption;
    if (m_nWindowCount == -1 || m_nLoaded == -1 || !m_picture.GetSelectedChannel(server, channelIndex, caption)) {
        ShowMessage("Not Select any TvWall!");
        return;
    }
    const int selected = m_modelList.GetCurSel();
    if (selected < 0) {
        ShowMessage("Not Select any Config!");
        return;
    }
    m_table.DeleteAllItems();
    m_layout.clear();
    m_nLoaded = 0;
    CSchemeStore* schemes = Schemes();
    XMLConfig* model = schemes ? schemes->VmsScheme().FindConfigById(int(m_modelList.GetItemData(selected))) : nullptr;
    if (model) {
        m_nWindowCount = model->windows;
        // Puts the first tab in front before the channels are added, as AddModelChannel shows rows
        // for window 1.
        SetScreenMode(model->windows);
        for (int w = 0; w < model->windows && w < kMaxModelWindows; ++w) {
            XMLProtocalWindow* window = model->GetWindow(w);
            if (!window)
                continue;
            for (int i = 0; i < window->GetChannelCount(); ++i)
                if (const XMLChannel* c = window->GetChannelAt(i))
                    AddModelChannel(*c, w + 1);
        }
        // Set once more because SetScreenMode leaves the tabs alone for a count that is no
        // division.
        SetWindowTabs(QString::number(model->windows));
        SetChannelCaption(TranslateText(QStringLiteral("TvMode")) + AnsiToWide(model->name) +
                          TranslateText(QStringLiteral("Info")));
    }
    SyncRule();
}

void CConfigTvWallDlg::AddModelChannel(const XMLChannel& channel, int window)
{
    const tagTvWallChannel entry = EntryFromChannel(channel);
    EditWindowChannels(m_layout, window, -1, int(LayoutEdit::Append), entry);
    // The other windows are shown from m_layout when their tab is chosen.
    if (window == 1)
        AppendRow(entry, 1);
}

void CConfigTvWallDlg::DeleteTvWallMode()
{
    if (MessageBox(TranslateText(QStringLiteral("Are you sure to delete this Mode?")),
                   TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int selected = m_modelList.GetCurSel();
    if (selected < 0) {
        ShowMessage("Not Select any Config!");
        return;
    }
    CSchemeStore* schemes = Schemes();
    if (!schemes)
        return;
    // The name is copied because it lies in the model that is being removed.
    if (XMLConfig* model = schemes->VmsScheme().FindConfigById(int(m_modelList.GetItemData(selected))))
        schemes->VmsScheme().RemoveConfig(QByteArray(model->name).constData());
    // The list is refilled after a successful write; the layout being edited is not affected by
    // the deletion.
    if (schemes->SaveVmsScheme() < 0)
        return;
    FillModelList();
    m_modelList.SetCurSel(-1);
}

// ---- the device tree and drag and drop

void CConfigTvWallDlg::RefreshTree()
{
    m_tree.ResetItems();
    if (m_tree.GetSafeHwnd()) {
        SetDeviceTreeFillProfile(&m_tree, 4, 1, 0x100, -1, -1);
        RefreshDeviceTree();
    }
    // The old item handles are void after a rebuild. The new number lets a drag begun before it be
    // recognised and dropped.
    m_nTreeGeneration = NextSequenceNumber();
    // Items waiting for a layout answer belong to the tree just rebuilt: none is kept.
    m_pendingAdds.clear();
}

// TRUE refuses the opening, as the tree view expects. Departments and other nodes open freely.
BOOL CConfigTvWallDlg::OnTreeItemExpanding(NMTREEVIEW* tree)
{
    HTREEITEM item = tree->itemNew.hItem;
    auto* node = reinterpret_cast<CFLXmlNode*>(tree->itemNew.lParam);
    // The notification may come without the node pointer; the item's own data then supplies it.
    if (!node)
        node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    COrganizationStore* store = Store();
    if (!node || !store)
        return FALSE;
    if (node->GetType() == 2) {
        auto* device = static_cast<CFLDevice*>(node);
        // A device opens when its state is not 0 and the user may see it listed.
        return store->GetDeviceState(device->m_szId) == 0 || !device->m_rights.IsListed();
    }
    if (node->GetType() == 3) {
        // A channel opens only under a device that is online and lets the user watch it.
        auto* parent = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(m_tree.GetParentItem(item)));
        if (!parent)
            return TRUE;
        if (parent->GetType() != 2)
            return FALSE;
        auto* device = static_cast<CFLDevice*>(parent);
        return store->GetDeviceState(device->m_szId) == 0 ||
               !device->m_rights.CanLiveViewChannel(static_cast<CFLChannel*>(node)->m_nNumber);
    }
    return FALSE;
}

void CConfigTvWallDlg::OnTreeGetInfoTip(NMTVGETINFOTIP* tip)
{
    const QString text = m_tree.BuildDeviceTip(tip->hItem);
    if (!text.isEmpty())
        tip->pszText = tip->cchTextMax > 0 ? text.left(tip->cchTextMax - 1) : text;
}

// Starts a drag for the same items AddTreeItem accepts, channels and IPC devices. The page takes
// over the mouse, so the moves and the release reach it wherever the pointer is.
void CConfigTvWallDlg::OnTreeBeginDrag(NMTREEVIEW* tree)
{
    // Remembered to find out at the drop whether the item still belongs to the same tree.
    m_nDragGeneration = m_nTreeGeneration;
    HTREEITEM item = tree->itemNew.hItem;
    auto* node = item ? reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item)) : nullptr;
    if (!node || !(node->GetType() == 3 || (node->GetType() == 2 && IsIpc(static_cast<CFLDevice*>(node)))))
        return;
    m_dragImage.reset(m_tree.CreateDragImage(item));
    if (!m_dragImage)
        return;
    // The image follows 6 pixels to the right of and below the pointer, over the whole screen.
    m_dragImage->BeginDrag(0, CPoint(-6, -6));
    CPoint start = tree->ptDrag;
    m_tree.ClientToScreen(&start);
    CImageList::DragEnter(CWnd::GetDesktopWindow(), start);
    SetCapture();
    m_nDragging = 1;
    m_hDragItem = item;
}

void CConfigTvWallDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // After a rebuild the image stops following; the release still ends the drag.
    if (m_nDragging == 1 && m_nTreeGeneration == m_nDragGeneration) {
        CPoint inTree = point;
        ClientToScreen(&inTree);
        CImageList::DragMove(inTree);
        // The image is hidden while the highlight changes, since the tree repainting under it
        // would leave traces.
        CImageList::DragShowNolock(FALSE);
        m_tree.ScreenToClient(&inTree);
        m_tree.SelectDropTarget(m_tree.HitTest(inTree));
        CImageList::DragShowNolock(TRUE);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CConfigTvWallDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nDragging == 1) {
        // The image and the capture go before the drop is handled, because adding an item may open
        // a message box.
        EndDragImage();
        ReleaseCapture();
        m_tree.SelectDropTarget(nullptr);
        CPoint screen = point;
        ClientToScreen(&screen);
        DropTreeItemAt(screen);
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CConfigTvWallDlg::EndDragImage()
{
    // OnLButtonUp and DropTreeItemAt both call this; the second call finds no image and does
    // nothing.
    if (!m_dragImage)
        return;
    CImageList::DragLeave(CWnd::GetDesktopWindow());
    CImageList::EndDrag();
    m_dragImage.reset();
}

void CConfigTvWallDlg::DropTreeItemAt(CPoint screenPoint)
{
    EndDragImage();
    // The drag state is copied and cleared before any return, so a refused drop leaves nothing
    // behind for the next drag.
    HTREEITEM item = m_hDragItem;
    const bool fresh = m_nDragging == 1 && m_nTreeGeneration == m_nDragGeneration;
    m_nDragging = -1;
    m_hDragItem = nullptr;
    if (!fresh || !item)
        return;   // the tree was rebuilt during the drag
    switch (m_picture.DropAt(screenPoint)) {
    case 1:
        m_tree.SelectItem(item);
        // If items are already waiting for an answer, this one queues behind them to keep the
        // order of the drops.
        if (m_pendingAdds.empty())
            AddTreeItem(item, false);
        else
            m_pendingAdds.push_back(item);
        break;
    case 2:
        m_tree.SelectItem(item);
        // The item waits until OnVmsOperate has taken in a layout. It replaces items that waited
        // before.
        m_pendingAdds = {item};
        break;
    default: break;
    }
}

// ---- messages

void CConfigTvWallDlg::OnWallSelChange()
{
    const int i = m_wallList.GetCurSel();
    if (i < 0)
        return;
    // This is the position in the list; the call below gets the wall's id from the item data.
    m_nChosenWall = i;
    ChooseTvWall(int(m_wallList.GetItemData(i)));
}

void CConfigTvWallDlg::OnWallListDropDown()
{
    CClientDC dc(this);
    // The page's font is selected so that the widths are measured with it, and the old one is put
    // back before the context goes.
    CFont* old = dc.SelectObject(GetFont());
    int widest = 0;
    for (int i = 0; i < m_wallList.GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(m_wallList.GetLBText(i)).cx));
    // Leaves room for the scroll bar and one digit as a margin: a text of 180 with a bar of 17 and
    // a digit of 7 gives 204.
    widest += GetSystemMetrics(SM_CXVSCROLL) + int(dc.GetTextExtent(QStringLiteral("0")).cx);
    dc.SelectObject(old);
    m_wallList.SetDroppedWidth(UINT(widest));
}

// Hides the page and keeps the window with its layout; Reload is what resets them. The workspace's
// page mark set there is taken back.
void CConfigTvWallDlg::OnClose()
{
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
        workspace->m_nTvWallPage = -1;
    m_picture.m_nSelectedTvWall = -1;
    ShowWindow(SW_HIDE);
}

void CConfigTvWallDlg::OnCancel() { OnClose(); }

BOOL CConfigTvWallDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The six buttons have consecutive ids, so the difference is the index 0..5 that OnScreenMode
    // expects.
    if (id >= IDC_TVCFG_MODE_FIRST && id < IDC_TVCFG_MODE_FIRST + 6 && code == BN_CLICKED) {
        OnScreenMode(id - IDC_TVCFG_MODE_FIRST);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_TVCFG_WALLS) {
        OnWallSelChange();
        return TRUE;
    }
    if (code == CBN_DROPDOWN && id == IDC_TVCFG_WALLS) {
        OnWallListDropDown();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_TVCFG_MODELS) {
        ApplyTvWallMode();
        return TRUE;
    }
    // Code 0 is also what menu commands carry, so the two context menu items arrive here together
    // with the buttons.
    if (code == BN_CLICKED || code == 0) {
        switch (id) {
        case IDC_TVCFG_SAVE: SaveTvWallMode(); return TRUE;
        case IDC_TVCFG_DEL: DeleteTvWallMode(); return TRUE;
        case IDC_TVCFG_SEND: SendTvWallToVms(true); return TRUE;
        // The button advances the tree selection after adding; a drop does not.
        case IDC_TVCFG_ADD: AddTreeItem(m_tree.GetSelectedItem(), true); return TRUE;
        case IDC_TVCFG_REMOVE: OnRemoveChannels(); return TRUE;
        case IDC_TVCFG_UP: OnMove(true); return TRUE;
        case IDC_TVCFG_DOWN: OnMove(false); return TRUE;
        case ID_TVWALL_CUR_TASK_WINDOW: OnApplyStopTime(false); return TRUE;
        case ID_TVWALL_ALL_TASK_WINDOW: OnApplyStopTime(true); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CConfigTvWallDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return CDialog::OnNotify(wParam, lParam, pResult);
    if (hdr->idFrom == UINT_PTR(IDC_TVCFG_TREE)) {
        auto* tree = reinterpret_cast<NMTREEVIEW*>(lParam);
        switch (hdr->code) {
        case TVN_BEGINDRAG: OnTreeBeginDrag(tree); *pResult = 0; return TRUE;
        // A result other than 0 keeps the item closed.
        case TVN_ITEMEXPANDING: *pResult = OnTreeItemExpanding(tree); return TRUE;
        case TVN_GETINFOTIP:
            OnTreeGetInfoTip(reinterpret_cast<NMTVGETINFOTIP*>(lParam));
            *pResult = 0;
            return TRUE;
        // Answered without an action, so a double click on a device is not passed to the base and
        // adds nothing.
        case NM_DBLCLK: *pResult = 0; return TRUE;
        default: break;
        }
    }
    if (hdr->idFrom == UINT_PTR(IDC_TVCFG_TABLE)) {
        auto* click = reinterpret_cast<NMITEMACTIVATE*>(lParam);
        switch (hdr->code) {
        case NM_DBLCLK:
            // The stop time opens on a double click; the stream column also opens on a single one.
            if (click->iSubItem == 4)
                BeginCellEditAt(&m_table, &m_stopTimeEditor, click);
            else if (click->iSubItem == 5)
                BeginCellEditAt(&m_table, &m_streamEditor, click);
            return TRUE;
        case NM_CLICK:
            if (click->iSubItem == 5)
                BeginCellEditAt(&m_table, &m_streamEditor, click);
            return TRUE;
        case NM_RCLICK: OnListRClick(); return TRUE;
        default: break;
        }
    }
    if (hdr->idFrom == UINT_PTR(IDC_TVCFG_TABS) && hdr->code == TCN_SELCHANGE) {
        // The tab has already changed, so ShownWindow gives the new window.
        ShowWindowChannels();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CConfigTvWallDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS: RefreshTree(); return 0;
    // Adds to the tree without a new generation number, so a drag in progress stays valid and
    // waiting items are kept.
    case WM_DEVICE_TREE_UPDATE:
        if (m_tree.GetSafeHwnd()) {
            SetDeviceTreeFillProfile(&m_tree, 8, 1, 0x100, -1, -1);
            m_tree.AddDeviceSubtree(8, 0x100);
        }
        return 0;
    case WM_DEVICE_STATUS:
        // wParam carries the device's id as text.
        UpdateDeviceTreeNode(8, 1, 0x100, &m_tree, reinterpret_cast<const char*>(wParam));
        return 0;
    // The cell editors report here with the row in wParam and the column in lParam.
    case WM_LISTEDIT_CHANGED: OnStopTimeEdited(int(wParam), int(lParam)); return 0;
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
