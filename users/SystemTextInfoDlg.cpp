/*
 * Keeps alarm events in a map by key and shows those that fit the chosen tab as coloured list
 * rows. AddEvent stores an event, ShowTab rebuilds the list from the map, and AddEventRow gets the
 * text from BuildSysTextRow. A row carries its event's key as item data, which is how EventOfRow
 * leads from a click back to the event. A right click selects the row, marks it read and may open
 * the menu; the choice returns through OnCommand to RunCommand, which queues a command for the
 * alarm engine. Events added before the window exists are only stored.
 */
#include "users/SystemTextInfoDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/OrganizationStore.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Text.h"
#include "skin/SkinMessages.h"

#include <cstring>

namespace {

DlgTemplate SysTextTemplate()
{
    DlgTemplate t;
    t.id = IDD_SYSTEXT;
    t.caption = QStringLiteral("消息");
    t.rect = CRect(0, 0, 860, 320);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}

// An entry is found at index kind - 1, so the table must stay in the order of the kind numbers.
// COLORREF is laid out 0x00BBGGRR: 0x0000FF is red and 0xFF0000 is blue.
struct KindText {
    const char* format;
    COLORREF colour;
};
// Kinds 1 to 4: the description after "报警" or "报警消失", with the device and channel names.
const KindText kKindTexts[] = {
    {LANG_KEY("(视频丢失)! 设备: %s, 通道: %s"), 0x005E00},
    {LANG_KEY("(外部报警)! 设备: %s, 通道: %s"), 0x0000FF},
    {LANG_KEY("(移动侦测)! 设备: %s, 通道: %s"), 0x009B9B},
    {LANG_KEY("(视频遮挡)! 设备: %s, 通道: %s"), 0xFF0000},
};
// The tabs are not in kind order, so this list and kTabKinds must be changed together: tab 2 is
// video cover, which is kind 4.
const char* const kTabs[] = {LANG_KEY("所有信息"), LANG_KEY("视频丢失"), LANG_KEY("视频遮挡"), LANG_KEY("移动侦测"),
                             LANG_KEY("外部报警")};
// The alarm kind each tab shows after tab 0.
const int kTabKinds[] = {0, 1, 4, 3, 2};

QString Tr(const char* key)
{
    return TranslateText(QString::fromUtf8(key));
}

// The format with its two "%s" replaced in order (the names are never scanned again).
QString FormatTwo(const QString& format, const QString& first, const QString& second)
{
    QString out = format;
    const int a = out.indexOf(QStringLiteral("%s"));
    if (a < 0)
        return out;
    out.replace(a, 2, first);
    // The search resumes behind the inserted name. With "x %s y %s" and the first name "%s1", a is
    // 2 and the search starts at 5, past the "%s" inside the name.
    const int b = out.indexOf(QStringLiteral("%s"), a + int(first.size()));
    if (b >= 0)
        out.replace(b, 2, second);
    return out;
}

// N is deduced from the array, so the length handed on is the field's own; a plain pointer would
// not compile here.
template <std::size_t N>
QString Field(const char (&field)[N])
{
    return FieldText(field, N);
}

}  // namespace

// Zeroing the struct leaves `read` at 0, so a new event starts unread. The time is cut to 31
// characters to leave room for a terminator in its 32, and a null device id becomes an empty one.
SysTextEvent MakeSysTextEvent(int key, const char* deviceId, int channel, int kind, int state, const QString& time)
{
    SysTextEvent e;
    std::memset(&e, 0, sizeof e);
    CopyTextToField(e.deviceId, sizeof e.deviceId, QByteArray(deviceId ? deviceId : ""));
    e.channel = channel;
    e.kind = kind;
    e.state = state;
    e.key = key;
    CopyTextToWideField(e.time, 32, time.left(31));
    return e;
}

bool SysTextTabShows(int tab, int kind)
{
    if (tab == 0)
        return true;
    // A tab number outside the table, such as the -1 of a tab control without a selection, shows
    // nothing.
    return tab > 0 && tab < int(std::size(kTabKinds)) && kTabKinds[tab] == kind;
}

// The kind is checked first because it later indexes kKindTexts, and `row` is written only after
// the lookups have succeeded. Untranslated, kind 3 with state 1, device "Gate" and channel "CH2"
// gives "报警(移动侦测)! 设备: Gate, 通道: CH2".
bool BuildSysTextRow(COrganizationStore& store, const SysTextEvent& event, SysTextRow& row)
{
    if (event.kind < 1 || event.kind > 4)
        return false;
    CFLDevice* device = store.FindDeviceById(FieldBytes(event.deviceId, sizeof event.deviceId).constData());
    if (!device)
        return false;
    QString channel;
    // What event.channel means depends on the case: for kind 2 it is an alarm input, for an IPC it
    // is ignored and the device title is used, otherwise it is a channel of the device.
    if (event.kind == 2) {
        CFLAlarm* input = store.FindDeviceAlarm(device, event.channel);
        if (!input)
            return false;
        channel = Field(input->m_szName);
    } else if (device->IsIpc()) {
        channel = Field(device->m_szTitle);
    } else {
        CFLChannel* found = store.FindDeviceChannel(device, event.channel);
        if (!found)
            return false;
        channel = Field(found->m_szName);
    }
    const KindText& kind = kKindTexts[event.kind - 1];
    const QString head = Tr(event.state == 1 ? LANG_KEY("报警") : LANG_KEY("报警消失"));
    row.description = head + FormatTwo(Tr(kind.format), Field(device->m_szTitle), channel);
    row.colour = kind.colour;
    return true;
}

AlarmCommand BuildSysTextCommand(const SysTextEvent& event, int action)
{
    AlarmCommand cmd = MakeAlarmCommand(100, event.kind, action);
    std::memcpy(cmd.deviceId, event.deviceId, sizeof cmd.deviceId);
    // An id that fills the whole field loses its last byte here, so that the command's id is
    // terminated.
    cmd.deviceId[sizeof cmd.deviceId - 1] = 0;
    cmd.channel = event.channel;
    return cmd;
}

// ---- the dialog ----

CSystemTextInfoDlg::CSystemTextInfoDlg() : CDialog(SysTextTemplate()) {}

// The window is destroyed here, while the object is still a CSystemTextInfoDlg; during the base
// destructor a virtual call would no longer reach this class's OnDestroy.
CSystemTextInfoDlg::~CSystemTextInfoDlg()
{
    // OnDestroy takes the window out of the context's table.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSystemTextInfoDlg::CreateSystemTextWindow(CWnd* pOwner)
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(SysTextTemplate(), pOwner))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CSystemTextInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pSystemTextInfoDlg = this;
    SetSwndProp(GetSafeHwnd(), 1, 0);
    SetWindowText(Tr(LANG_KEY("消息")));
    CRect client;
    GetClientRect(&client);
    m_tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), kSysTextTabHeight), this, IDC_SYSTEXT_TABS);
    int index = 0;
    for (const char* tab : kTabs)
        m_tabs.InsertItem(index++, Tr(tab));
    m_tabs.SetCurSel(0);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                  CRect(0, kSysTextTabHeight, client.Width(), client.Height()), this, IDC_SYSTEXT_LIST);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The rows are drawn bold in a wide font: the time column is a little
    // wider and the description takes the rest of the window.
    m_list.InsertColumn(0, Tr(LANG_KEY("NO.")), LVCFMT_CENTER, 80);
    m_list.InsertColumn(1, Tr(LANG_KEY("时间")), LVCFMT_CENTER, 170);
    // The first two columns take 250 of the 254 subtracted. A client width of 860 gives a
    // description of 606; below 584 the minimum of 330 applies.
    m_list.InsertColumn(2, Tr(LANG_KEY("事件描述")), LVCFMT_CENTER, std::max(330, client.Width() - 254));
    SetHeaderOwnerDraw(m_list.GetHeaderCtrl());
    m_menu.CreateMenu();
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_SYSTEXT_CONFIRM, Tr(LANG_KEY("确认报警")));
    popup.AppendMenu(MF_STRING, ID_SYSTEXT_LINKAGE, Tr(LANG_KEY("执行联动")));
    // Detach hands the popup's handle over to m_menu. Without it the local CMenu would destroy the
    // popup on return and GetSubMenu(0) would have nothing to show.
    m_menu.AppendMenu(MF_POPUP, UINT_PTR(popup.Detach()), QStringLiteral("&File"));
    m_nCurrentTab = 0;
    return TRUE;
}

void CSystemTextInfoDlg::OnDestroy()
{
    // The entry is cleared only if it still points here, so a dialog registered later keeps its
    // own.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pSystemTextInfoDlg == this)
        context->m_windows.pSystemTextInfoDlg = nullptr;
    RemoveSwndProp(GetSafeHwnd());
    m_menu.DestroyMenu();
    CDialog::OnDestroy();
}

// WM_SIZE can arrive while the window is being created, before OnInitDialog has made the children,
// hence the handle checks.
void CSystemTextInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_tabs.GetSafeHwnd())
        m_tabs.MoveWindow(0, 0, cx, kSysTextTabHeight);
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(0, kSysTextTabHeight, cx, std::max(0, cy - kSysTextTabHeight));
}

// The base handler is not called, so the window, its events and the current tab survive closing.
void CSystemTextInfoDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

void CSystemTextInfoDlg::AddEvent(const SysTextEvent& event)
{
    // An event with a known key replaces the old one together with its `read` value, so a fresh
    // one from MakeSysTextEvent turns the row unread again.
    m_events[event.key] = event;
    ShowTab(m_nCurrentTab);
}

void CSystemTextInfoDlg::ShowTab(int nTab)
{
    m_nCurrentTab = nTab;
    if (!m_list.GetSafeHwnd())
        return;
    m_list.ClearCellData();
    m_list.DeleteAllItems();
    int count = 0;
    // Rows follow ascending keys, not arrival. The count grows only when a row was really added,
    // so events the store cannot resolve leave no gap in the numbers.
    for (const auto& [key, event] : m_events)
        if (SysTextTabShows(nTab, event.kind) && AddEventRow(event, count))
            ++count;
}

bool CSystemTextInfoDlg::AddEventRow(const SysTextEvent& event, int count)
{
    CAppContext* context = PeekAppContext();
    SysTextRow row;
    if (!context || !context->OrganizationStore() || !BuildSysTextRow(*context->OrganizationStore(), event, row))
        return false;
    m_list.InsertTextRow(count, QString::number(count + 1), row.colour, event.read ? FALSE : TRUE);
    m_list.SetItemData(count, DWORD_PTR(event.key));
    m_list.SetTextRowCell(count, 1, WideFieldText(event.time, 32), row.colour);
    m_list.SetTextRowCell(count, 2, row.description, row.colour);
    return true;
}

// Returns null for a row out of range, including the -1 used for "no row". The pointer leads into
// m_events, so it must not be kept once that entry could be removed.
SysTextEvent* CSystemTextInfoDlg::EventOfRow(int nRow)
{
    if (nRow < 0 || nRow >= m_list.GetItemCount())
        return nullptr;
    const auto it = m_events.find(int(m_list.GetItemData(nRow)));
    return it == m_events.end() ? nullptr : &it->second;
}

void CSystemTextInfoDlg::MarkRowRead(int nRow)
{
    if (SysTextEvent* event = EventOfRow(nRow)) {
        event->read = 1;
        m_list.ClearTextRowFlag(nRow);
    }
}

// The row is marked read even if no menu follows; an ended alarm has nothing to confirm or link.
void CSystemTextInfoDlg::OnRowRightClick(int nRow, CPoint screenPoint)
{
    MarkRowRead(nRow);
    const SysTextEvent* event = EventOfRow(nRow);
    if (!event || event->state != 1)
        return;
    if (CMenu* popup = m_menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

// Works on the first selected row, which is why OnNotify selects the clicked row before the menu
// opens.
void CSystemTextInfoDlg::RunCommand(UINT nCommand)
{
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    const int row = pos ? m_list.GetNextSelectedItem(pos) : -1;
    const SysTextEvent* event = EventOfRow(row);
    CAppContext* context = PeekAppContext();
    if (!event || !context)
        return;
    const AlarmCommand cmd = BuildSysTextCommand(*event, nCommand == ID_SYSTEXT_CONFIRM ? 3 : 1);
    context->QueueAlarmEngineCommand(&cmd);
}

BOOL CSystemTextInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == ID_SYSTEXT_CONFIRM || id == ID_SYSTEXT_LINKAGE) {
        RunCommand(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSystemTextInfoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_SYSTEXT_TABS) && header->code == TCN_SELCHANGE) {
        ShowTab(m_tabs.GetCurSel());
        return TRUE;
    }
    if (header && header->idFrom == UINT_PTR(IDC_SYSTEXT_LIST) && header->code == NM_RCLICK) {
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        CPoint pt;
        ::GetCursorPos(&pt);
        // A click on the empty area has iItem -1: nothing is selected, and OnRowRightClick then
        // finds no event and opens no menu.
        if (item->iItem >= 0)
            m_list.SetItemState(item->iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        OnRowRightClick(item->iItem, pt);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CSystemTextInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSTEXT_ADD) {
        // This message adds nothing: it marks the row in the low word of wParam as read.
        MarkRowRead(int(LOWORD(wParam)));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
