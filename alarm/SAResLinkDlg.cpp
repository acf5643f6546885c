/*
 * Shows the linked channels of one alarm in a four-row list and starts playback or a local file
 * search from it. SetAlarmLinks stores the links and the alarm time, and FillLinkList must follow
 * it to redraw the rows. A click arrives as WM_LISTROW_CLICK; the two target functions turn its
 * row and column into something to open, or into nothing. The button below the list hands over all
 * the links at once. Exit hides the window, so one instance can serve one alarm after another.
 */
#include "alarm/SAResLinkDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"
#include "playback/PlaybackDlg.h"
#include "playback/VideoImplementation.h"
#include "skin/SkinMessages.h"

#include <cstring>

namespace {

DlgTemplate LinkTemplate()
{
    DlgTemplate t;
    t.id = IDD_SA_RES_LINK;
    t.caption = QStringLiteral("Alarm Linkage");
    t.rect = CRect(0, 0, 470, 214);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("SysListView32"), IDC_SA_LINK_LIST, CRect(6, 6, 464, 170),
         WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, QString()},
        {QStringLiteral("Button"), IDC_SA_ALL_PLAYBACK, CRect(250, 180, 370, 206), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("GoToAllPlayback")},
        {QStringLiteral("Button"), IDCANCEL, CRect(378, 180, 464, 206), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Exit")},
    };
    return t;
}

// Asks the tool bar for playback first and reads the dialog pointer afterwards, so a pointer set
// during that call is the one returned. Callers must expect null.
CPlaybackDlg* OpenPlayback()
{
    CAppContext* context = PeekAppContext();
    if (!context)
        return nullptr;
    if (context->m_windows.pBottomToolDlg)
        context->m_windows.pBottomToolDlg->OnPlayback();
    return context->m_windows.pPlaybackDlg;
}

// Windows count from 1 and rows from 0, so row 2 finds the link whose window is 3. The first match
// wins, and the pointer refers into the given vector, so it is good only while that vector stays
// unchanged.
const AlarmLogLink* LinkOfRow(const std::vector<AlarmLogLink>& links, int row)
{
    for (const AlarmLogLink& l : links) {
        if (l.window - 1 == row)
            return &l;
    }
    return nullptr;
}

}  // namespace

// Answers for column 4 alone. The device is looked up in the organisation store on each call, so a
// link whose device is no longer there gives nothing.
std::optional<LinkLocalFileTarget> LinkLocalFileTargetOf(const std::vector<AlarmLogLink>& links, int row, int column)
{
    if (column != 4)
        return std::nullopt;
    const AlarmLogLink* link = LinkOfRow(links, row);
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!link || !store)
        return std::nullopt;
    const QByteArray id = FieldBytes(link->devid, sizeof link->devid);
    CFLDevice* device = store->FindDeviceById(id.constData());
    if (!device)
        return std::nullopt;
    if (device->IsIpc())
        return LinkLocalFileTarget{id, -1};
    if (!store->FindDeviceChannel(device, link->chlindex))
        return std::nullopt;
    return LinkLocalFileTarget{id, link->chlindex};
}

// Works like LinkLocalFileTargetOf, but for column 3 and with playback rights checked: first on
// the device, then, unless it is an IPC, on the channel.
std::optional<LinkPlaybackTarget> LinkPlaybackTargetOf(const std::vector<AlarmLogLink>& links, int row, int column)
{
    if (column != 3)
        return std::nullopt;
    const AlarmLogLink* link = LinkOfRow(links, row);
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!link || !store)
        return std::nullopt;
    const QByteArray id = FieldBytes(link->devid, sizeof link->devid);
    CFLDevice* device = store->FindDeviceById(id.constData());
    if (!device || !device->m_rights.CanPlayback())
        return std::nullopt;
    if (device->IsIpc())
        return LinkPlaybackTarget{AnsiToWide(id), true};
    CFLChannel* channel = store->FindDeviceChannel(device, link->chlindex);
    if (!channel || !device->m_rights.CanPlaybackChannel(link->chlindex))
        return std::nullopt;
    // The key is the channel node's own id as decimal text, not the index stored in the link; the
    // false flag tells it apart from a device key.
    return LinkPlaybackTarget{QString::number(channel->m_nId), false};
}

CSAResLinkDlg::CSAResLinkDlg() : CDialog(LinkTemplate()) {}

CSAResLinkDlg::~CSAResLinkDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSAResLinkDlg::CreateLinkDlg(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(LinkTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CSAResLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SA_LINK_LIST, m_List);
}

BOOL CSAResLinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.m_crRowBack = 0xA6ABAD;
    m_List.m_header.m_crBack = 0xA6ABAD;
    m_List.ListStyle = 3;
    // The position in this table is the column number used by FillLinkList and the target
    // functions: 3 is Playback and 4 is LocalFile. Reordering it means changing them too.
    const struct {
        const char* key;
        int format;
        int width;
    } columns[] = {
        {"Window", LVCFMT_LEFT, 60},         {"DeviceName", LVCFMT_CENTER, 100}, {"ChannelName", LVCFMT_CENTER, 100},
        {"Playback", LVCFMT_CENTER, 100},    {"LocalFile", LVCFMT_CENTER, 100},
    };
    int index = 0;
    for (const auto& c : columns)
        m_List.InsertColumn(index++, TranslateText(QLatin1String(c.key)), c.format, c.width);
    return TRUE;
}

void CSAResLinkDlg::SetAlarmLinks(const std::vector<AlarmLogLink>& links, std::int64_t alarmTime)
{
    // The links are copied, so the caller's record may go away afterwards.
    m_links = links;
    m_alarmTime = alarmTime;
}

void CSAResLinkDlg::FillLinkList()
{
    if (!m_List.GetSafeHwnd())
        return;
    m_List.ClearCellData();
    m_List.DeleteAllItems();
    // All four rows are made even when fewer windows have links; a row without a link shows just
    // its number and gets no buttons.
    for (int row = 0; row < 4; ++row)
        m_List.InsertItem(row, QString::number(row + 1));
    const QString caption = TranslateText(QStringLiteral("SwitchTo"));
    for (const AlarmLogLink& link : m_links) {
        // Window 1 lands in row 0 and window 4 in row 3; a number outside 1 to 4, such as 0, is
        // left out.
        const int row = link.window - 1;
        if (row < 0 || row > 3)
            continue;
        m_List.SetItemText(row, 1, FieldText(link.devname, sizeof link.devname));
        m_List.SetItemText(row, 2, FieldText(link.chlname, sizeof link.chlname));
        m_List.SetCellButton(row, 3, QString(), caption);
        m_List.SetCellButton(row, 4, QString(), caption);
    }
    CRect client;
    m_List.GetClientRect(&client);
    m_List.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    m_List.ShowWindow(SW_SHOW);
}

void CSAResLinkDlg::OnGoToAllPlayback()
{
    CPlaybackDlg* playback = OpenPlayback();
    if (!playback)
        return;
    std::vector<LinkedChannelItem> items;
    for (const AlarmLogLink& link : m_links) {
        LinkedChannelItem item;
        item.window = link.window;
        // Each copy is as long as the target's field, so the matching AlarmLogLink field must be
        // at least that long.
        std::memcpy(item.deviceId, link.devid, sizeof item.deviceId);
        item.channel = link.chlindex;
        std::memcpy(item.deviceName, link.devname, sizeof item.deviceName);
        std::memcpy(item.channelName, link.chlname, sizeof item.channelName);
        std::memcpy(item.departmentName, link.depname, sizeof item.departmentName);
        std::memcpy(item.manufacturer, link.manufacturer, sizeof item.manufacturer);
        items.push_back(item);
    }
    playback->PlaybackLinkedChannels(m_alarmTime, std::move(items));
}

void CSAResLinkDlg::SearchLocalFiles(const LinkLocalFileTarget& target)
{
    CAppContext* context = PeekAppContext();
    CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr;
    if (!bar)
        return;
    bar->OnPlayback();
    CVideoImplementation* window = bar->PlaybackWindow();
    // The local file tab is there only for a user whose rights allow it.
    if (!window || !window->m_btnLocalFileTab.GetSafeHwnd() || !window->m_btnLocalFileTab.IsWindowEnabled())
        return;
    window->ShowLocalFilePage();
    window->m_LocalFilePage.SearchChannelAt(target.deviceId, target.channel, CTime(m_alarmTime));
}

// The low word holds the row and the high word the column: 0x00040002 is row 2, column 4, the
// LocalFile button of window 3. Each target function rejects the other's column, so one click
// starts at most one action.
LRESULT CSAResLinkDlg::OnListRowClick(WPARAM wParam)
{
    if (const auto local = LinkLocalFileTargetOf(m_links, LOWORD(wParam), HIWORD(wParam))) {
        SearchLocalFiles(*local);
        return 0;
    }
    const auto target = LinkPlaybackTargetOf(m_links, LOWORD(wParam), HIWORD(wParam));
    if (!target)
        return 0;
    if (CPlaybackDlg* playback = OpenPlayback())
        playback->LocateChannelAndQuery(target->key, target->deviceKey, m_alarmTime);
    return 0;
}

BOOL CSAResLinkDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SA_ALL_PLAYBACK) {
        OnGoToAllPlayback();
        return TRUE;
    }
    // Hiding keeps the window and its list alive for the next alarm.
    if (LOWORD(wParam) == IDCANCEL) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSAResLinkDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LISTROW_CLICK)
        return OnListRowClick(wParam);
    return CDialog::WindowProc(message, wParam, lParam);
}
