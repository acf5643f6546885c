/*
 * Edits the linked channels of a rule in two places kept in step: m_channels holds the records by
 * id, and the list has rows that carry the same id as item data. LinkedChannelsOfNode turns the
 * selected tree node into candidates, OnAddChannels filters and numbers them, and OnOK copies the
 * edited cells back into the records before it tells the parent. Closing empties both places and
 * hides the window, so the same dialog can be used again.
 */
#include "alarmcfg/AlarmRelateChannelDlg.h"

#include "alarmcfg/AlarmIdTable.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/LangKey.h"
#include "platform/win/Messages.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "users/ResultNotice.h"

#include <algorithm>
#include <iterator>

namespace {

// Builds an entry without a number: id stays 0 until OnAddChannels allots one, and the preset and
// switches start empty. devname takes the device's title for a channel or an alarm input too,
// while devtype tells the kinds apart: 2 device, 3 channel, 4 alarm input.
AlarmRelateChannel ChannelOf(const CFLDevice* device, int number, const char* name, int devtype)
{
    AlarmRelateChannel c;
    FLCopyText(c.devid, device->m_szId, sizeof c.devid);
    FLCopyText(c.devname, device->m_szTitle, sizeof c.devname);
    FLCopyText(c.chlname, name, sizeof c.chlname);
    c.chlindex = number;
    c.devtype = devtype;
    return c;
}

// Gives null without a store, without a parent or when the parent is not a device. The type is
// tested first because static_cast checks nothing at run time.
CFLDevice* ParentDevice(CFLXmlNode* node, COrganizationStore* store)
{
    CFLXmlNode* parent = store ? store->GetParent(node) : nullptr;
    return parent && parent->GetType() == FL_NODE_DEVICE ? static_cast<CFLDevice*>(parent) : nullptr;
}

}  // namespace

std::vector<AlarmRelateChannel> LinkedChannelsOfNode(CFLXmlNode* node, COrganizationStore* store)
{
    std::vector<AlarmRelateChannel> out;
    if (!node)
        return out;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        const auto* device = static_cast<CFLDevice*>(node);
        // An IPC becomes a single entry with number 0 under its own title; the break keeps its
        // channels and alarm inputs out of the result.
        if (device->IsIpc()) {
            out.push_back(ChannelOf(device, 0, device->m_szTitle, 2));
            break;
        }
        // Tree order: the channels, then the alarm inputs.
        for (const auto& [number, channel] : device->Channels())
            if (channel)
                out.push_back(ChannelOf(device, channel->m_nNumber, channel->m_szName, 3));
        for (const auto& [number, alarm] : device->Alarms())
            if (alarm)
                out.push_back(ChannelOf(device, alarm->m_nNumber, alarm->m_szName, 4));
        break;
    }
    case FL_NODE_CHANNEL:
        // The entry needs the id and title of the owning device, which the store finds as the
        // parent; a channel without such a parent gives an empty result.
        if (const CFLDevice* device = ParentDevice(node, store)) {
            const auto* channel = static_cast<CFLChannel*>(node);
            out.push_back(ChannelOf(device, channel->m_nNumber, channel->m_szName, 3));
        }
        break;
    case FL_NODE_ALARM:
        if (const CFLDevice* device = ParentDevice(node, store)) {
            const auto* alarm = static_cast<CFLAlarm*>(node);
            out.push_back(ChannelOf(device, alarm->m_nNumber, alarm->m_szName, 4));
        }
        break;
    default: break;
    }
    return out;
}

namespace {

constexpr int kTreeTop = 28;
constexpr int kTreeHeight = 360;
constexpr int kListLeft = 262;
constexpr int kListWidth = 480;

// Derives the layout from the four constants above: the tree ends at 28 + 360 = 388, the list 4
// lower at 392, and the dialog measures 262 + 480 + 8 = 750 by 28 + 360 + 48 = 436. OnSize uses
// the same width and the same extra 4 for the list.
DlgTemplate RelateChannelTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_RELATE_CHANNEL_DLG;
    t.caption = QStringLiteral("AlarmRelateConfig");
    t.rect = CRect(0, 0, kListLeft + kListWidth + 8, kTreeTop + kTreeHeight + 48);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    const int bottom = kTreeTop + kTreeHeight;
    t.items = {
        {QStringLiteral("Static"), IDC_ARELCHN_TREE_LABEL, CRect(8, 8, 208, 24), WS_VISIBLE, QStringLiteral("DeviceList")},
        {QStringLiteral("SysTreeView32"), IDC_ARELCHN_TREE, CRect(8, kTreeTop, 208, bottom),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_INFOTIP, QString()},
        {QStringLiteral("Button"), IDC_ARELCHN_ADD, CRect(214, 160, 256, 184), button, QStringLiteral(">>")},
        {QStringLiteral("Button"), IDC_ARELCHN_REMOVE, CRect(214, 200, 256, 224), button, QStringLiteral("<<")},
        {QStringLiteral("Static"), IDC_ARELCHN_LIST_LABEL, CRect(kListLeft, 8, kListLeft + kListWidth, 24), WS_VISIBLE,
         QStringLiteral("RelateInfo")},
        {QStringLiteral("SysListView32"), IDC_ARELCHN_LIST, CRect(kListLeft, kTreeTop, kListLeft + kListWidth, bottom + 4),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Button"), IDC_ARELCHN_OK, CRect(588, bottom + 14, 662, bottom + 38), button, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDC_ARELCHN_EXIT, CRect(668, bottom + 14, 742, bottom + 38), button, QStringLiteral("Exit")},
    };
    return t;
}

// Asks the context at each use instead of keeping a pointer; the null it gives without a context
// is accepted by ParentDevice.
COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

// devtype belongs to the identity because channel 1 and alarm input 1 of one device share devid
// and chlindex and differ only as 3 and 4. The id is left out, since a candidate has none yet when
// it is compared.
bool SameChannel(const AlarmRelateChannel& a, const AlarmRelateChannel& b)
{
    return FieldBytes(a.devid, sizeof a.devid) == FieldBytes(b.devid, sizeof b.devid) && a.chlindex == b.chlindex &&
           a.devtype == b.devtype;
}

enum { COL_DEVICE = 0, COL_CHANNEL, COL_PRESET, COL_LIGHT, COL_ASSIST1, COL_ASSIST2 };
// Entry i belongs to column COL_LIGHT + i, so this order must follow the enum: 0x1 for light, 0x2
// and 0x4 for the two assists.
constexpr std::int32_t kSwitchBits[] = {0x1, 0x2, 0x4};

}  // namespace

CAlarmRelateChannelDlg::CAlarmRelateChannelDlg() : CAlarmCfgDialog(RelateChannelTemplate()) {}

CAlarmRelateChannelDlg::~CAlarmRelateChannelDlg()
{
    if (CAppContext* context = PeekAppContext()) {
        // Cleared only while it still points here, so that destroying this dialog does not
        // unregister another one.
        if (context->m_windows.pAlarmRelateChannelDlg == this)
            context->m_windows.pAlarmRelateChannelDlg = nullptr;
    }
    // Done in this destructor while m_tree and m_list, which are bound to child windows, still
    // exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAlarmRelateChannelDlg::CreateDlg(CWnd* parent)
{
    // A repeated call keeps the existing window, its rows and its registration.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(RelateChannelTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CAlarmRelateChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_ARELCHN_TREE, m_tree);
    DDX_Control(pDX, IDC_ARELCHN_LIST, m_list);
}

BOOL CAlarmRelateChannelDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_tree and m_list; they cannot be set up
    // before it.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pAlarmRelateChannelDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
    const COLORREF face = RGB(173, 171, 166);
    m_list.SetBkColor(face);
    m_list.SetTextBkColor(face);
    m_list.m_crRowBack = face;
    m_list.m_header.m_crBack = face;
    m_list.ListStyle = 2;
    const struct {
        const char* key;
        int width;
    } columns[] = {{LANG_KEY("Device"), 120}, {LANG_KEY("Channel"), 120}, {LANG_KEY("Preset"), 70},
                   {LANG_KEY("light"), 50},   {LANG_KEY("Assist1"), 50},  {LANG_KEY("Assist2"), 50}};
    // The array order gives the column indexes, so it must match the COL_ enum that the row code
    // uses to read and write cells.
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_list.InsertColumn(i, TranslateText(QLatin1String(columns[i].key)), LVCFMT_CENTER, columns[i].width);
    return TRUE;
}

BOOL CAlarmRelateChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ARELCHN_ADD: OnAddChannels(); return TRUE;
    case IDC_ARELCHN_REMOVE: OnRemoveChannels(); return TRUE;
    // This button has its own id, not IDOK, so it has to be routed to OnOK here.
    case IDC_ARELCHN_OK: OnOK(); return TRUE;
    case IDC_ARELCHN_EXIT: CloseDialog(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAlarmRelateChannelDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Just the tree's tip request is handled here, by filling the structure behind lParam; other
    // notifications go to the base class.
    if (header && header->idFrom == UINT_PTR(IDC_ARELCHN_TREE) && header->code == TVN_GETINFOTIP) {
        m_tree.FillInfoTip(reinterpret_cast<NMTVGETINFOTIP*>(lParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CAlarmRelateChannelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_REFRESH_DEVICE_LISTS)
        return OnRefreshDeviceLists(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

void CAlarmRelateChannelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive during creation, before the controls are attached, hence the test of both
    // handles.
    if (m_list.GetSafeHwnd() && m_tree.GetSafeHwnd()) {
        CRect tree, list;
        m_tree.GetWindowRect(&tree);
        m_list.GetWindowRect(&list);
        // GetWindowRect returns screen coordinates, but a child is moved in its parent's client
        // coordinates. The tree's rectangle needs no conversion because only its height is used.
        ScreenToClient(&list);
        m_list.MoveWindow(list.left, list.top, kListWidth, tree.Height() + 4, TRUE);
    }
}

void CAlarmRelateChannelDlg::OnClose() { CloseDialog(); }

LRESULT CAlarmRelateChannelDlg::OnRefreshDeviceLists(WPARAM, LPARAM)
{
    // The items carry raw node pointers that OnAddChannels dereferences, so the old items go
    // before the tree is filled again.
    m_tree.ResetItems();
    if (m_tree.GetSafeHwnd()) {
        SetDeviceTreeFillProfile(&m_tree, TreePurposeAlarm, TreeContentChannels, kTreeAnyStream, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
    return 0;
}

void CAlarmRelateChannelDlg::OnAddChannels()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        ShowIndexedStatusText(23);
        return;
    }
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    if (!node)
        return;
    if (m_list.GetItemCount() >= kMaxLinkedChannels) {
        Warn(LANG_KEY("RelateChannel can't more than 4"));
        return;
    }
    for (AlarmRelateChannel& channel : LinkedChannelsOfNode(node, Store())) {
        // Tested again for each candidate, because one device can give several: with three rows
        // listed, a device with four new channels adds just the first and stops without a warning.
        if (m_list.GetItemCount() >= kMaxLinkedChannels) {
            m_bModified = TRUE;
            return;
        }
        const bool listed = std::any_of(m_channels.begin(), m_channels.end(),
                                        [&channel](const auto& entry) { return SameChannel(entry.second, channel); });
        if (listed)
            continue;
        // An id is taken only after the limit and duplicate tests, so skipped candidates use none
        // up. If none can be had, the channels already added stay.
        channel.id = AllocLinkedCameraId();
        if (channel.id < 0)
            return;
        AddChannelRow(channel);
        m_channels[channel.id] = channel;
        m_bModified = TRUE;
    }
}

void CAlarmRelateChannelDlg::AddChannelRow(const AlarmRelateChannel& channel)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), FieldText(channel.devname, sizeof channel.devname));
    if (row < 0)
        return;
    m_list.SetItemText(row, COL_CHANNEL, FieldText(channel.chlname, sizeof channel.chlname));
    m_list.SetCellEdit(row, COL_PRESET, FieldText(channel.point, sizeof channel.point), 128);
    // The flags follow the bits of nparam2: 0x5 passes TRUE for light, FALSE for the first assist
    // and TRUE for the second.
    for (int i = 0; i < 3; ++i) {
        m_list.AddCheckRow(row, COL_LIGHT + i, (channel.nparam2 & kSwitchBits[i]) ? TRUE : FALSE);
        m_list.SetCellCheck(row, COL_LIGHT + i, TRUE);
    }
    // Ties the row to its record; OnRemoveChannels and OnOK find the m_channels entry through this
    // id.
    m_list.SetItemData(row, DWORD_PTR(channel.id));
}

void CAlarmRelateChannelDlg::OnRemoveChannels()
{
    // Runs from the bottom up, because deleting a row shifts the ones below it. The record is
    // erased first, while the row can still supply its id.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        m_channels.erase(int(m_list.GetItemData(row)));
        m_list.DeleteRow(row, TRUE);
    }
    m_bModified = TRUE;
}

void CAlarmRelateChannelDlg::OnOK()
{
    ListRowValues values;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (!m_list.GetRowCellValues(row, &values))
            continue;
        auto it = m_channels.find(int(values.itemData));
        // A row whose id has no record is passed over, so OnOK changes existing entries and never
        // creates one.
        if (it == m_channels.end())
            continue;
        AlarmRelateChannel& channel = it->second;
        CopyTextToField(channel.point, sizeof channel.point, FieldBytes(values.text[COL_PRESET], 256));
        // Clears the three switch bits and keeps the others: 0x15 with only the first assist
        // checked becomes 0x10 and then 0x12.
        std::int32_t bits = channel.nparam2 & ~0x7;
        for (int i = 0; i < 3; ++i)
            if (values.value[COL_LIGHT + i])
                bits |= kSwitchBits[i];
        channel.nparam2 = bits;
    }
    // SendMessage returns only after the parent has handled it, so the parent can still read
    // m_channels; a posted message would arrive after CloseDialog had cleared them.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RELATE_PART_DONE, 0, 0);
    CloseDialog();
}

// Drops edits that OnOK has not passed on. The handle tests let it run before the window has been
// created.
void CAlarmRelateChannelDlg::CloseDialog()
{
    m_bModified = FALSE;
    m_channels.clear();
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllRows();
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}
