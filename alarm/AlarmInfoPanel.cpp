// The alarm centre's device information panel: the paged field of indicator buttons over the
// device grid's area, their lazy windows, the selection, the right-click context and the
// menus 145, 247 and 248 with their commands.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmInfo.h"
#include "alarm/AlarmShowBtn.h"
#include "alarm/InfoPanelRules.h"
#include "alarm/TelvAlarmInfoDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Clock.h"

#include <cstring>
#include <functional>

namespace {

// Null before the application context exists, so callers check it at each use.
COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

ILogicMdl* Logic()
{
    CAppContext* context = PeekAppContext();
    return context ? context->LogicMdl() : nullptr;
}

// Without a logic module the result byte stays 0, so the source counts as not armed.
int LogicArmed(const char* id, int number, int type, int category)
{
    BYTE out = 0;
    if (ILogicMdl* logic = Logic())
        logic->QueryAlarmState(id, number, type, &out, category);
    return out ? 1 : 0;
}

// Works like LogicArmed, but asks whether an alarm is going on now rather than whether the source
// is armed.
int LogicActive(const char* id, int number, int type, int category)
{
    BYTE out = 0;
    if (ILogicMdl* logic = Logic())
        logic->QueryAlarmFlag(id, number, type, &out, category);
    return out ? 1 : 0;
}

// Ids are compared as 32-byte fields, so one that fills its array without a terminator is not read
// past its end.
bool SameId(const char* a, const char* b)
{
    return std::strncmp(a, b, 32) == 0;
}

// Destroys the window before the object that wraps it, and clears the pointer so that ShowInfoPage
// knows to make a new button. The slot's page and rectangle stay as they are.
void DeleteInfoButton(AlarmSlot& slot)
{
    if (!slot.button)
        return;
    if (slot.button->GetSafeHwnd())
        slot.button->DestroyWindow();
    delete slot.button;
    slot.button = nullptr;
}

bool ButtonSelected(const AlarmSlot& slot)
{
    return slot.button && slot.button->GetSafeHwnd() && slot.button->m_selected;
}

// Does nothing when the mark is already right, so a walk over all slots repaints only the buttons
// that change.
void MarkSelected(AlarmSlot& slot, bool selected)
{
    if (!slot.button || (slot.button->m_selected != 0) == selected)
        return;
    slot.button->m_selected = selected ? 1 : 0;
    if (slot.button->GetSafeHwnd())
        slot.button->Invalidate(TRUE);
}

}  // namespace

// ---- layout and pages ----

bool CAlarmDlg::IsInfoPanelVisible() const
{
    // The style bit tells whether the linkage video itself is switched on; IsWindowVisible would
    // also depend on its parents and answer no while the whole centre is hidden.
    const bool linkageShown = m_VideoWnd.GetSafeHwnd() && (m_VideoWnd.GetStyle() & WS_VISIBLE);
    return !linkageShown && m_nInfoSize != kInfoSizeLarge && (m_bButtonView || m_DevKindPage == 2);
}

// The grid's window rectangle in the dialog's coordinates; this works while the grid is hidden, as
// it is in button view. Without a grid the same area is computed as PlaceInfoPanelButtons sets it:
// left 290 and width W - 304 give the right edge W - 14.
CRect CAlarmDlg::InfoPanelArea()
{
    CRect area;
    if (m_DevInfoList.GetSafeHwnd()) {
        m_DevInfoList.GetWindowRect(&area);
        ScreenToClient(&area);
        return area;
    }
    return CRect(290, 91, m_layoutSize.cx - 14, 91 + m_extra.x + 513);
}

void CAlarmDlg::RereadInfoMarks(const tagDeviceInfoList& entry, AlarmSlot& slot)
{
    // A device's own button has no alarm type to ask about, so its marks are left alone.
    if (slot.alarmType == kTypeDevice)
        return;
    switch (entry.kind) {
    case kEntryZone:
        // A zone is armed with its whole host, hence number -1, while its alarm is asked for by
        // its own number.
        slot.armed = LogicArmed(entry.id, -1, kTypeExternal, 2);
        slot.alarm = LogicActive(entry.id, entry.number, kTypeExternal, 2);
        break;
    case kEntryTelvChannel:
        slot.armed = LogicArmed(entry.id, entry.number, slot.alarmType, 3);
        slot.alarm = 0;
        break;
    case kEntryIpc:
    case kEntryChannel:
    case kEntryInput: {
        // An IPC has one source, asked for as number 0 whatever its entry holds.
        const int number = entry.kind == kEntryIpc ? 0 : entry.number;
        slot.armed = LogicArmed(entry.id, number, slot.alarmType, 1);
        slot.alarm = LogicActive(entry.id, number, slot.alarmType, 1);
        break;
    }
    default:
        slot.armed = 0;
        slot.alarm = 0;
        break;
    }
}

// Gives each slot a page and a rectangle without making windows, then has ShowInfoPage build the
// current page. The order of m_DevInfos and of the slots within an entry is the order on screen.
void CAlarmDlg::LayoutInfoButtons()
{
    if (!m_bButtonView && m_DevKindPage != 2)
        return;
    InfoCellCursor cursor(InfoPanelArea());
    int chosen = -1;
    bool placed = false;
    bool groupOpen = false;
    for (tagDeviceInfoList& entry : m_DevInfos) {
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            RereadInfoMarks(entry, slot);
            bool place = false;
            if (m_LeftSection == 0) {
                const bool deviceButton = slot.alarmType == kTypeDevice &&
                                          (entry.kind == kEntryHost || entry.kind == kEntryDevice ||
                                           entry.kind == kEntryIpc || entry.kind == kEntryTelv);
                if (deviceButton) {
                    // The open state holds for the slots that follow, across entries, until the
                    // next device button. A device's channels must therefore come after it in
                    // m_DevInfos. A device button that has no window yet counts as closed.
                    groupOpen = slot.button && slot.button->GetSafeHwnd() && slot.button->m_expanded;
                    place = true;
                } else {
                    place = groupOpen;
                }
            } else {
                place = PlacedOnArmedPage(entry.kind, slot);
            }
            if (!place) {
                // Page -1 takes the slot off the panel: ShowInfoPage then deletes its button.
                slot.page = -1;
                continue;
            }
            const CRect cell = cursor.Cell();
            slot.left = cell.left;
            slot.top = cell.top;
            slot.right = cell.right;
            slot.bottom = cell.bottom;
            slot.page = cursor.Page();
            placed = true;
            // The first selected button decides the page, so a new layout keeps the selection in
            // view.
            if (chosen < 0 && ButtonSelected(slot))
                chosen = slot.page;
            cursor.Advance();
        }
    }
    if (!placed) {
        // Both are -1 when nothing is placed, which OnInfoPage takes as nothing to turn to.
        m_nInfoPageCount = -1;
        m_nInfoCurPage = -1;
    } else {
        // The cursor already stands on the next free cell. If the last button filled page 2, it
        // rests on the first cell of page 3, which is empty, so the count is 2.
        m_nInfoPageCount = cursor.Page() - (cursor.AtFirstCell() ? 1 : 0);
        m_nInfoCurPage = chosen > 0 ? chosen : 1;
    }
    // One page needs no paging buttons. With more, they are shown only while the panel itself is
    // visible.
    if (m_nInfoPageCount < 2)
        ShowPagingButtons(false);
    else if (IsInfoPanelVisible())
        ShowPagingButtons(true);
    ShowInfoPage();
}

int CAlarmDlg::InfoOwnerOnline(const tagDeviceInfoList& entry)
{
    COrganizationStore* store = Store();
    if (!store)
        return 0;
    switch (entry.kind) {
    case kEntryHost:
    case kEntryZone: {
        ILogicMdl* logic = Logic();
        // A host's state is read only when the logic module says its states are ready; until then
        // the host and its zones show as offline.
        return logic && logic->IsStateReady() ? store->GetAlarmHostState(entry.id) : 0;
    }
    // Number -1 asks for the Telv server itself, in contrast to one of its channels below.
    case kEntryTelv: return store->GetHostChannelState(entry.id, -1);
    case kEntryTelvChannel: return store->GetHostChannelState(entry.id, entry.number);
    default: return store->GetDeviceState(entry.id);
    }
}

// Makes the windows match the layout: slots on the current page get a button with fresh content,
// the others lose theirs. The number of windows thus stays within one page however many devices
// there are. It can be called again at any time, as existing buttons are reused and updated.
void CAlarmDlg::ShowInfoPage()
{
    const bool visible = IsInfoPanelVisible();
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    CFont* font = workspace && workspace->GetSafeHwnd() ? workspace->GetFont() : nullptr;
    int shown = 0;
    for (tagDeviceInfoList& entry : m_DevInfos) {
        const int online = InfoOwnerOnline(entry);
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            // The test for page <= 0 is needed because an empty layout sets the current page to
            // -1, the same value an unplaced slot has.
            if (slot.page <= 0 || slot.page != m_nInfoCurPage || !visible) {
                DeleteInfoButton(slot);
                continue;
            }
            if (!slot.button) {
                auto* button = new CAlarmShowBtn;
                if (!button->Create(QString(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_OWNERDRAW, CRect(0, 0, 0, 0),
                                    this, 0)) {
                    // The slot keeps its null button, so the next call tries again, and this one
                    // is not counted in the caption.
                    delete button;
                    continue;
                }
                if (font)
                    button->SetFont(font, TRUE);
                slot.button = button;
            }
            CAlarmShowBtn* button = slot.button;
            button->SetContent(slot.alarmType, entry.name, entry.ownerName, entry.department, online != 0 ? TRUE : FALSE,
                               TRUE);
            // The marks may have changed since the layout, for instance when the user only turns a
            // page, so they are read again before they are shown.
            RereadInfoMarks(entry, slot);
            button->MoveWindow(slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top, TRUE);
            button->m_page = m_nInfoCurPage;
            button->SetAlarmState(slot.alarm);
            button->SetArmState(slot.armed);
            // Buttons made for this page start without a mark, so the remembered selection is put
            // back. Number -1 stands for the device's own button; any other number marks that
            // entry's alarm buttons and not the device button.
            if (m_szSelDevice[0] && SameId(m_szSelDevice, entry.id)) {
                const bool deviceButton = slot.alarmType == kTypeDevice;
                if (m_nSelDeviceNumber == -1 ? deviceButton : (!deviceButton && entry.number == m_nSelDeviceNumber))
                    MarkSelected(slot, true);
            }
            ++shown;
        }
    }
    const QString caption = TranslateText(QStringLiteral("DeviceInfo"));
    // The number counts the buttons on this page, not on all pages: 12 buttons here give the
    // caption followed by [12].
    SetDlgItemText(IDC_ALARM_DEVICE_INFO,
                   shown > 0 ? caption + QLatin1Char('[') + QString::number(shown) + QLatin1Char(']') : caption);
}

// Only shows or hides buttons that already have windows; making them is left to ShowInfoPage. When
// showing, slots of other pages are passed over.
void CAlarmDlg::ShowInfoPanel(BOOL show)
{
    ShowPagingButtons(show && m_nInfoPageCount >= 2);
    const bool visible = IsInfoPanelVisible();
    for (tagDeviceInfoList& entry : m_DevInfos)
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            if (!slot.button || !slot.button->GetSafeHwnd())
                continue;
            if (!show)
                slot.button->ShowWindow(SW_HIDE);
            else if (slot.page == m_nInfoCurPage && visible)
                slot.button->ShowWindow(SW_SHOW);
        }
}

// Relies on m_Btn having its buttons in the order of the skin table's rows: the row index found by
// id is the button's index. Both lengths are checked, and a button without a window is given as
// null.
CxSkinButton* CAlarmDlg::SkinButtonOf(UINT id)
{
    const SkinRowTable& table = AlarmSkinTable();
    for (std::size_t row = 0; row < table.rows.size() && row < m_Btn.size(); ++row)
        if (UINT(table.rows[row].id) == id)
            return m_Btn[row].GetSafeHwnd() ? &m_Btn[row] : nullptr;
    return nullptr;
}

void CAlarmDlg::ShowPagingButtons(bool show)
{
    // Walks the ids from first to last, so the four paging commands must keep consecutive values
    // with no other button's id between them.
    for (UINT id = ID_INFO_FIRST_PAGE; id <= ID_INFO_LAST_PAGE; ++id)
        if (CxSkinButton* button = SkinButtonOf(id))
            button->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CAlarmDlg::PlaceInfoPanelButtons(int width)
{
    // The grid's rectangle is the panel's area: it follows the window's size, and so do the
    // buttons placed over it.
    if (m_DevInfoList.GetSafeHwnd())
        m_DevInfoList.MoveWindow(290, 91, width - 304, m_extra.x + 513, TRUE);
    // For a width of 1000 the buttons cover 763-803, 805-859, 861-915, 917-956 and 958-988. The
    // two view switches share the last place, as ShowDevicePanels shows at most one of them.
    const struct {
        UINT id;
        int x, w;
    } places[] = {{ID_INFO_FIRST_PAGE, width - 237, 40}, {ID_INFO_PREV_PAGE, width - 195, 54},
                  {ID_INFO_NEXT_PAGE, width - 139, 54},  {ID_INFO_LAST_PAGE, width - 83, 39},
                  {ID_INFO_VIEW_ON, width - 42, 30},     {ID_INFO_VIEW_OFF, width - 42, 30}};
    for (const auto& p : places)
        if (CxSkinButton* button = SkinButtonOf(p.id))
            button->MoveWindow(p.x, 66, p.w, 23, TRUE);
    // Comes after the grid has moved, because the layout takes its cells from the grid's new
    // rectangle.
    LayoutInfoButtons();
}

// Decides which of three things has the panel's place: the linkage video, the grid or the
// indicator buttons. It reads m_bButtonView, m_DevKindPage and the video's state, so these have to
// be set before the call.
void CAlarmDlg::ShowDevicePanels()
{
    if (m_nInfoSize == kInfoSizeLarge)
        return;  // the alarm list has the panels' place
    auto show = [](CWnd* wnd, bool on) {
        if (wnd && wnd->GetSafeHwnd())
            wnd->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    const bool linkageShown = m_VideoWnd.GetSafeHwnd() && (m_VideoWnd.GetStyle() & WS_VISIBLE);
    // Kind page 2 has no grid: its devices are shown as buttons whatever the view switch says.
    const bool grid = !m_bButtonView && m_DevKindPage != 2;
    show(SkinButtonOf(ID_INFO_VIEW_ON), !linkageShown && grid);
    // On kind page 2 neither switch appears, since there is no other view to change to.
    show(SkinButtonOf(ID_INFO_VIEW_OFF), !linkageShown && !grid && m_DevKindPage != 2);
    show(&m_DevInfoList, !linkageShown && grid);
    show(GetDlgItem(IDC_ALARM_DEVICE_INFO), !linkageShown);
    if (linkageShown) {
        ShowInfoPanel(FALSE);
        return;
    }
    ShowInfoPanel(grid ? FALSE : TRUE);
    // Takes away the button count that ShowInfoPage may have left in the caption.
    if (grid)
        SetDlgItemText(IDC_ALARM_DEVICE_INFO, TranslateText(QStringLiteral("DeviceInfo")));
    if (m_pVideoToolBar && m_pVideoToolBar->GetSafeHwnd() && m_pVideoToolBar->IsWindowVisible())
        m_pVideoToolBar->ShowWindow(SW_HIDE);
}

void CAlarmDlg::OnInfoViewOn()
{
    if (m_bButtonView)
        return;
    // The flag goes first because both calls read it. ShowDevicePanels hides the grid and shows
    // the buttons that exist; LayoutInfoButtons then places the slots anew and makes the missing
    // windows.
    m_bButtonView = 1;
    ShowDevicePanels();
    LayoutInfoButtons();
}

void CAlarmDlg::OnInfoViewOff()
{
    if (!m_bButtonView)
        return;
    m_bButtonView = 0;
    ShowDevicePanels();
    // Outside kind page 2 the layout returns at once here, so the buttons keep their windows,
    // hidden, until the panel is shown again.
    LayoutInfoButtons();
}

// Previous and next stop at the ends: on page 3 of 3, next leaves the page at 3 and nothing is
// rebuilt.
void CAlarmDlg::OnInfoPage(UINT id)
{
    int page = m_nInfoCurPage;
    switch (id) {
    case ID_INFO_FIRST_PAGE: page = 1; break;
    case ID_INFO_PREV_PAGE: page = m_nInfoCurPage > 1 ? m_nInfoCurPage - 1 : m_nInfoCurPage; break;
    case ID_INFO_NEXT_PAGE: page = m_nInfoCurPage < m_nInfoPageCount ? m_nInfoCurPage + 1 : m_nInfoCurPage; break;
    case ID_INFO_LAST_PAGE: page = m_nInfoPageCount; break;
    default: return;
    }
    // With an empty panel the count is -1, and the first and last commands would otherwise set a
    // page that does not exist.
    if (m_nInfoPageCount < 1 || page == m_nInfoCurPage)
        return;
    m_nInfoCurPage = page;
    ShowInfoPage();
}

void CAlarmDlg::DeleteInfoButtons()
{
    for (tagDeviceInfoList& entry : m_DevInfos)
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            DeleteInfoButton(slot);
        }
}

// ---- clicks, selection and the right-click context ----

void CAlarmDlg::OnInfoButton(const char* deviceId, int number, int kind, CAlarmShowBtn* button, int x, int y,
                             int menuFlag)
{
    // Without a button the call comes from outside the panel, such as a tree click, and the
    // selection goes by id, number and kind.
    if (!button) {
        SelectInfoButtonsOf(deviceId ? deviceId : "", number, kind);
        return;
    }
    tagDeviceInfoList* clicked = nullptr;
    AlarmSlot* clickedSlot = nullptr;
    // The walk goes on after the button is found, so that each other slot loses its mark and one
    // button stays selected.
    for (tagDeviceInfoList& entry : m_DevInfos)
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            const bool self = slot.button == button;
            MarkSelected(slot, self);
            if (self) {
                clicked = &entry;
                clickedSlot = &slot;
            }
        }
    // The point (-1, -1) asks for the selection alone and leaves the context of the last click in
    // place.
    if (!clicked || (x == -1 && y == -1))
        return;
    const InfoButtonContext context = ContextOfInfoButton(*clicked, *clickedSlot, button->m_openAlarms);
    // The menu commands run later and know their target only from m_DevSel and m_nSelOpenAlarms.
    // Both are set before the menu opens, as OpenInfoMenu reads them for its check marks and
    // greyed items.
    m_DevSel = context.selection;
    m_nSelOpenAlarms = context.openAlarms;
    if (menuFlag == 1)
        OpenInfoMenu(InfoMenuOf(clicked->kind, clickedSlot->alarmType == kTypeDevice), CPoint(x, y));
}

// Marks the buttons of a device or of one of its sources, then turns to the page where they are.
// It works on slots, so a source whose button has no window yet can still be found by its page.
void CAlarmDlg::SelectInfoButtonsOf(const char* deviceId, int number, int kind)
{
    for (tagDeviceInfoList& entry : m_DevInfos) {
        const bool device = SameId(entry.id, deviceId);
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            const bool deviceButton = slot.alarmType == kTypeDevice;
            // The device's own button is marked along with any of its sources; number -1 marks
            // everything the device has.
            MarkSelected(slot, device && (deviceButton || number == -1 || (entry.number == number && entry.kind == kind)));
        }
    }
    // The page follows the marked buttons until the first one that has a page.
    int page = m_nInfoCurPage;
    bool stop = false;
    for (tagDeviceInfoList& entry : m_DevInfos) {
        if (stop || !SameId(entry.id, deviceId))
            continue;
        for (auto& [key, slot] : entry.alarmSlots) {
            (void)key;
            const bool deviceButton = slot.alarmType == kTypeDevice;
            const bool marked = deviceButton || number == -1 || (entry.number == number && entry.kind == kind);
            // A slot that is not placed cannot lead to a page, and device buttons are placed only
            // in section 0.
            if (!marked || slot.page <= 0 || (deviceButton && m_LeftSection != 0))
                continue;
            if (slot.page != page)
                page = slot.page;
            // The search ends at the very button asked for. With the device button on page 1 and
            // its channel on page 2, page 1 is taken first and then replaced by 2; if the channel
            // is not placed, page 1 remains.
            if (number == -1 ? deviceButton : !deviceButton) {
                stop = true;
                break;
            }
        }
    }
    if (page == m_nInfoCurPage)
        return;
    m_nInfoCurPage = page;
    // Remembered before ShowInfoPage, which makes new buttons for the page and marks them from
    // these fields. Clearing the array first and copying one byte less than its size keeps the id
    // terminated.
    std::memset(m_szSelDevice, 0, sizeof m_szSelDevice);
    std::strncpy(m_szSelDevice, deviceId, sizeof m_szSelDevice - 1);
    m_nSelDeviceNumber = number;
    ShowInfoPage();
}

// Finds the node under the mouse pointer and selects its buttons. It uses the pointer's present
// position, not a stored one, so it has to be called while the click is being handled.
void CAlarmDlg::SelectInfoButtonsOfTreeClick()
{
    if (!m_DevTree.GetSafeHwnd())
        return;
    CPoint point;
    GetCursorPos(&point);
    m_DevTree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = m_DevTree.HitTest(point, &flags);
    const auto* node = item ? reinterpret_cast<const CFLXmlNode*>(m_DevTree.GetItemData(item)) : nullptr;
    if (!node)
        return;
    const HTREEITEM parentItem = m_DevTree.GetParentItem(item);
    const auto* parent = parentItem ? reinterpret_cast<const CFLXmlNode*>(m_DevTree.GetItemData(parentItem)) : nullptr;
    const char* owner = nullptr;
    int kind = -1;
    int number = -1;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        const auto* device = static_cast<const CFLDevice*>(node);
        owner = device->m_szId;
        // An IPC is its own single source, so it gets number 0 and its own kind; another device
        // gets -1, which selects all its buttons.
        const bool ipc = std::strncmp(device->m_szType, "IPC", sizeof device->m_szType) == 0;
        kind = ipc ? kEntryIpc : kEntryDevice;
        number = ipc ? 0 : -1;
        break;
    }
    case FL_NODE_CHANNEL:
    case FL_NODE_ALARM:
        // A channel or input node is selected under its parent's id. Under any other parent the
        // owner stays null and the selection is left as it was.
        if (parent && parent->GetType() == FL_NODE_DEVICE) {
            owner = static_cast<const CFLDevice*>(parent)->m_szId;
            kind = node->GetType() == FL_NODE_CHANNEL ? kEntryChannel : kEntryInput;
            number = node->GetType() == FL_NODE_CHANNEL ? static_cast<const CFLChannel*>(node)->m_nNumber
                                                        : static_cast<const CFLAlarm*>(node)->m_nNumber;
        }
        break;
    case FL_NODE_ALARMHOST:
        owner = static_cast<const CFLAlarmHost*>(node)->m_szId;
        kind = kEntryHost;
        break;
    case FL_NODE_HOSTCHANNEL:
        if (parent && parent->GetType() == FL_NODE_ALARMHOST) {
            owner = static_cast<const CFLAlarmHost*>(parent)->m_szId;
            kind = kEntryZone;
            number = static_cast<const CFLHostChannel*>(node)->m_nNumber;
        }
        break;
    case FL_NODE_TELV:
        owner = static_cast<const CFLTelv*>(node)->m_szId;
        kind = kEntryTelv;
        break;
    case FL_NODE_TELVCHANNEL:
        if (parent && parent->GetType() == FL_NODE_TELV) {
            owner = static_cast<const CFLTelv*>(parent)->m_szId;
            kind = kEntryTelvChannel;
            number = static_cast<const CFLTelvChannel*>(node)->m_nNumber;
        }
        break;
    default: break;
    }
    // The null button makes OnInfoButton select by identity, and no menu opens even though the
    // menu flag is 1.
    if (owner)
        OnInfoButton(owner, number, kind, nullptr, -1, -1, 1);
}

bool CAlarmDlg::ArmingFromPanelAllowed() const
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return false;
    return ArmingSwitchAllowed(app->m_nDefend, app->m_rights.Has(RightAlarmOnOff), app->m_bAdminMode != 0);
}

bool CAlarmDlg::MenuItemAllowed(UINT id) const
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // A negative right means that the command needs none; administrator mode passes whatever the
    // rights say.
    const int right = DevicePanelMenuRight(id);
    return !app || right < 0 || app->m_bAdminMode != 0 || app->m_rights.Has(right);
}

void CAlarmDlg::OpenInfoMenu(InfoMenu menu, CPoint at)
{
    CMenu* popup = nullptr;
    // Stays 0 for menus that have no arming item, and the check mark and greying below are then
    // skipped.
    UINT defend = 0;
    switch (menu) {
    case InfoMenu::TelvChannel:
        popup = m_TelvChannelMenu.GetSubMenu(0);
        defend = ID_TELV_DEFEND;
        if (popup)
            popup->EnableMenuItem(ID_TELV_SHOW_ALARM_INFO,
                                  MF_BYCOMMAND | (m_nSelOpenAlarms != 0 ? MF_ENABLED : MF_GRAYED));
        break;
    case InfoMenu::DeviceDis: popup = m_DevPanelMenu.GetSubMenu(kPopupDeviceDis); break;
    case InfoMenu::HostButton:
        popup = m_HostButtonMenu.GetSubMenu(0);
        defend = ID_HOSTBTN_DEFEND;
        break;
    case InfoMenu::DeviceInfo:
        popup = m_DevPanelMenu.GetSubMenu(kPopupDeviceInfo);
        defend = ID_DEV_DEFEND;
        break;
    case InfoMenu::HostChl: popup = m_DevPanelMenu.GetSubMenu(kPopupHostChl); break;
    }
    if (!popup)
        return;
    if (defend) {
        // The host's button stands for the whole host, so it is asked for with number -1 and
        // category 2 whatever the context holds. The other menus ask about the selected source.
        const bool armed = menu == InfoMenu::HostButton ? LogicArmed(m_DevSel.id, -1, kTypeExternal, 2) != 0
                                                        : IsSourceArmed(m_DevSel.id, m_DevSel.number, m_DevSel.alarmType,
                                                                        m_DevSel.category) != FALSE;
        popup->CheckMenuItem(defend, MF_BYCOMMAND | (armed ? MF_CHECKED : MF_UNCHECKED));
        // The item is greyed rather than left out when switching is not allowed, so the user can
        // still see whether the source is armed.
        popup->EnableMenuItem(defend, MF_BYCOMMAND | (ArmingFromPanelAllowed() ? MF_ENABLED : MF_GRAYED));
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

// Answers for one source, or with number -1 for a whole host or device. A host is asked directly;
// a device has no state of its own here and is worked out from its sources.
BOOL CAlarmDlg::IsSourceArmed(const char* deviceId, int number, int alarmType, int category)
{
    if (!deviceId)
        return FALSE;
    if (number == -1 && category == 2)
        return LogicArmed(deviceId, -1, alarmType, 2) ? TRUE : FALSE;
    if (number == -1) {
        COrganizationStore* store = Store();
        CFLDevice* device = store ? store->FindDeviceById(deviceId) : nullptr;
        if (!device)
            return FALSE;
        // External alarms belong to the alarm inputs and the other types to the video channels, so
        // the type decides which count is walked.
        const int count = alarmType == kTypeExternal ? device->GetAlarmCount() : device->GetChannelCount();
        // One armed source is enough: if only number 2 of 4 is armed, the third query ends the
        // loop with TRUE. A device without any gives FALSE.
        for (int n = 0; n < count; ++n)
            if (LogicArmed(deviceId, n, alarmType, 1))
                return TRUE;
        return FALSE;
    }
    // Type 0 names no single alarm type, so the module's host state is asked for instead of an
    // alarm state.
    if (alarmType == 0) {
        BYTE out = 0;
        if (ILogicMdl* logic = Logic())
            logic->QueryHostState(deviceId, number, -1, &out);
        return out ? TRUE : FALSE;
    }
    return LogicArmed(deviceId, number, alarmType, category) ? TRUE : FALSE;
}

// ---- menu commands ----

void CAlarmDlg::LoadDevicePanelMenus()
{
    // The menus have to be registered before LoadMenu asks for them by id.
    RegisterDevicePanelMenus();
    auto translate = [](CMenu& menu) {
        // A lambda has no name of its own to call, so it is held in a std::function captured by
        // reference, which lets it go down through sub-menus of any depth.
        std::function<void(CMenu*)> walk = [&walk, &menu](CMenu* m) {
            for (int i = 0; m && i < m->GetMenuItemCount(); ++i) {
                if (CMenu* sub = m->GetSubMenu(i)) {
                    walk(sub);
                    // A named sub-menu ("Order") keeps its items under its translated caption.
                    const QString caption = m->GetMenuString(UINT(i), MF_BYPOSITION);
                    // Captions of the outermost popups are left alone, as those are opened with
                    // TrackPopupMenu and their names are not shown. Only sub-menus further down
                    // get a translated caption.
                    if (m != &menu)
                        m->ModifyMenu(UINT(i), MF_BYPOSITION | MF_POPUP, UINT_PTR(sub->GetSafeHmenu()),
                                      TranslateText(caption));
                    continue;
                }
                const UINT id = m->GetMenuItemID(i);
                // Separators have id 0; rewriting one as a string item would turn it into an empty
                // command.
                if (id == 0 || id == kMenuError)
                    continue;
                m->ModifyMenu(UINT(i), MF_BYPOSITION | MF_STRING, id, TranslateText(m->GetMenuString(UINT(i), MF_BYPOSITION)));
            }
        };
        walk(&menu);
    };
    // This menu may have been loaded already and is then kept.
    if (!m_DevPanelMenu.GetSafeHmenu())
        m_DevPanelMenu.LoadMenu(IDR_DEV_PANEL_MENU);
    m_TelvChannelMenu.LoadMenu(IDR_TELV_CHANNEL_MENU);
    m_HostButtonMenu.LoadMenu(IDR_HOST_BUTTON_MENU);
    translate(m_DevPanelMenu);
    translate(m_TelvChannelMenu);
    translate(m_HostButtonMenu);
}

// Runs the selected source's linkage by queueing a made-up platform alarm, so it takes the same
// way through the engine as a real one. State 0 and the fixed second text set it apart. Callers
// first bring m_DevSel into the form they want, as it is copied here as it stands.
void CAlarmDlg::OnRelatePreviewCommand()
{
    AlarmCommand command = MakeAlarmCommand(AlarmCmd::PlatformAlarm, m_DevSel.alarmType, 1);
    // Copies the id's characters without a terminator and leaves the last byte free, so the array
    // has to come zeroed from MakeAlarmCommand.
    std::memcpy(command.deviceId, m_DevSel.id, ::strnlen(m_DevSel.id, sizeof command.deviceId - 1));
    // The clock gives milliseconds and AlarmTimeText takes seconds.
    const QByteArray now = AlarmTimeText(GetClock().WallMs() / 1000).toLatin1();
    std::strncpy(command.text1, now.constData(), sizeof command.text1 - 1);
    std::strncpy(command.text2, "yuyan", sizeof command.text2 - 1);
    command.channel = m_DevSel.number;
    command.deviceClass = m_DevSel.category;
    command.state = 0;
    QueueEngineEvent(command);
}

// Turns a context for a whole device into one the linkage functions can look up: number -1 becomes
// 0 with the device type. Kind 7 keeps its -1, and a context with a real number is not touched. It
// changes m_DevSel itself, so a second call finds nothing to do except for kind 7.
void CAlarmDlg::NormaliseContext()
{
    if (m_DevSel.number != -1)
        return;
    m_DevSel.alarmType = kTypeDevice;
    if (m_DevSel.kind != 7)
        m_DevSel.number = 0;
}

void CAlarmDlg::OnConfigRelate()
{
    // The five configuration commands that lead here are all checked under this one id, so they
    // share one right.
    if (!MenuItemAllowed(ID_DEV_CONFIG_RELATE))
        return;
    NormaliseContext();
    CAppContext* context = PeekAppContext();
    if (CRelateAlarmDlg* editor = context ? context->m_windows.pRelateAlarmDlg : nullptr)
        editor->ShowRelateForAlarm(m_DevSel.id, m_DevSel.number, m_DevSel.kind, m_DevSel.alarmType);
}

void CAlarmDlg::OnTelvRelateConfig(bool ofAlarmType)
{
    if (!MenuItemAllowed(ID_TELV_DIS_RELATE_CONFIG))
        return;
    CAppContext* context = PeekAppContext();
    // Both Telv commands come here: one opens the linkage of the selected alarm type, the other
    // that of the channel as a whole, given as the device type.
    if (CRelateAlarmDlg* editor = context ? context->m_windows.pRelateAlarmDlg : nullptr)
        editor->ShowRelateForTelvAlarm(m_DevSel.id, m_DevSel.number, ofAlarmType ? m_DevSel.alarmType : kTypeDevice);
}

void CAlarmDlg::OnClearHost()
{
    // Clears by host id alone, so choosing it on one zone clears the whole host.
    if (ILogicMdl* logic = Logic())
        logic->ClearHostAlarm(m_DevSel.id);
}

void CAlarmDlg::OnShowAlarmInfo()
{
    COrganizationStore* store = Store();
    CFLTelv* telv = store ? store->FindTelvById(m_DevSel.id) : nullptr;
    CFLTelvChannel* channel = telv ? store->FindTelvChannel(telv, m_DevSel.number) : nullptr;
    // The menu may have been open while the organization changed, so the channel is looked up
    // again and nothing opens if it has gone.
    if (!channel)
        return;
    CTelvAlarmInfoDlg* list = TelvAlarmInfoDlg();
    if (!list || !list->GetSafeHwnd())
        return;
    QString typeName;
    TelvAlarmTypeName(typeName, m_DevSel.alarmType);
    // The name is a field of 32 bytes that may be full, so its length is measured within that
    // bound.
    list->SetWindowText(QString::fromLocal8Bit(channel->m_szName, int(::strnlen(channel->m_szName, 32))) +
                        QLatin1Char('-') + typeName);
    list->Reset(QString::fromLatin1(m_DevSel.id), m_DevSel.number, m_DevSel.alarmType);
    FillTelvAlarmList(m_DevSel.id, m_DevSel.number, m_DevSel.alarmType);
    CRect centre;
    GetWindowRect(&centre);
    // Centres the 282 by 198 window over the alarm centre: with the centre's left at 100 and its
    // width 1282, x is 100 + 1000 / 2 = 600.
    const int x = centre.left + (centre.Width() - 282) / 2;
    const int y = centre.top + (centre.Height() - 198) / 2;
    list->SetWindowPos(&wndTopMost, x, y, 282, 198, SWP_SHOWWINDOW);
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(list->GetSafeHwnd());
}

// Sends a command to its handler and returns TRUE if it belongs to the panel, even when the
// handler then declines it for want of a right. FALSE leaves the id to the caller.
BOOL CAlarmDlg::OnInfoPanelCommand(UINT id)
{
    // The Telv alarm types take a range of ids, so they are tested before the switch over single
    // commands.
    if (id >= ID_TELV_TYPE_FIRST && id <= ID_TELV_TYPE_LAST) {
        OnTelvAlarmTypeMenu(id);
        return TRUE;
    }
    switch (id) {
    case ID_INFO_FIRST_PAGE:
    case ID_INFO_PREV_PAGE:
    case ID_INFO_NEXT_PAGE:
    case ID_INFO_LAST_PAGE: OnInfoPage(id); return TRUE;
    case ID_INFO_VIEW_ON: OnInfoViewOn(); return TRUE;
    case ID_INFO_VIEW_OFF: OnInfoViewOff(); return TRUE;
    case ID_DEV_DEFEND:
    case ID_DEV_DEFEND_RELABELLED: OnDefend(); return TRUE;
    case ID_HOSTBTN_DEFEND: OnHostDefend(); return TRUE;
    case ID_TELV_DEFEND: ToggleTelvChannelArming(); return TRUE;
    case ID_HOST_RELATE_PRE:
    case ID_HOSTBTN_RELATE_PRE:
        // A preview for the host covers the host and not the zone that was clicked. The context is
        // changed for good, so later commands also see number 0 until the next click sets it anew.
        m_DevSel.number = 0;
        m_DevSel.alarmType = kTypeDevice;
        m_DevSel.category = 2;
        OnRelatePreviewCommand();
        return TRUE;
    case ID_TELV_DIS_RELATE_PRE:
        m_DevSel.alarmType = kTypeDevice;
        OnRelatePreviewCommand();
        return TRUE;
    case ID_DEV_RELATE_PRE:
    case ID_ZONE_RELATE_PRE:
    case ID_TELV_RELATE_PRE: OnRelatePreviewCommand(); return TRUE;
    case ID_DEVDIS_RELATE_PRE:
        // This menu also opens on a device's own button, whose number may be -1; the preview needs
        // a number the linkage can be found under.
        NormaliseContext();
        OnRelatePreviewCommand();
        return TRUE;
    case ID_HOST_CLEAR:
    case ID_HOSTBTN_CLEAR: OnClearHost(); return TRUE;
    case ID_DEV_CONFIG_RELATE:
    case ID_DEVDIS_CONFIG_RELATE:
    case ID_HOST_CONFIG_RELATE:
    case ID_ZONE_CONFIG_RELATE:
    case ID_HOSTBTN_CONFIG_RELATE: OnConfigRelate(); return TRUE;
    case ID_TELV_DIS_RELATE_CONFIG: OnTelvRelateConfig(false); return TRUE;
    case ID_TELV_ALARM_RELATE_CONFIG: OnTelvRelateConfig(true); return TRUE;
    case ID_TELV_SHOW_ALARM_INFO: OnShowAlarmInfo(); return TRUE;
    default: return FALSE;
    }
}

// ---- the blink of alarm icons (timer 1) ----

void CAlarmDlg::BlinkAlarmIcons()
{
    // Each tick draws one phase of the blink for the listed icons, both in the grid's cell and on
    // the panel's button. Each icon is matched to its device record anew, so one whose device has
    // left the list is passed over.
    for (const tagAlarmBmp& icon : m_state.m_AlarmBmps) {
        tagDeviceInfoList* record = nullptr;
        for (tagDeviceInfoList& r : m_DevInfos)
            if (r.kind == icon.kind && r.HasId(icon.deviceId) && (icon.kind == kEntryIpc || r.number == icon.channel)) {
                record = &r;
                break;
            }
        if (!record)
            continue;
        const int b = record->baseRow;
        int row = b, key = -1, on = 0, off = 0;
        switch (icon.type) {
        case kTypeMotion: key = kSlotMotion, on = kIconMotionAlarm, off = kIconMotionBlink; break;
        // A device has one grid row per alarm type, counted from its base row: with base row 8,
        // motion is in row 8, loss in 9, cover in 10 and external in 11.
        case kTypeLoss: row = b + 1, key = kSlotLoss, on = kIconLossAlarm, off = kIconLossBlink; break;
        case kTypeCover: row = b + 2, key = kSlotCover, on = kIconCoverAlarm, off = kIconCoverBlink; break;
        case kTypeExternal:
            // Zones run in blocks of 16 that are two rows apart: zone 35 is in block 2, so its row
            // is b + 4, and its column below is 35 % 16 + 2 = 5.
            row = icon.kind == kEntryZone ? b + icon.channel / 16 * 2 : b + 3;
            key = icon.kind == kEntryZone ? kSlotZone : kSlotExternal;
            on = kIconExternalAlarm, off = kIconExternalBlink;
            break;
        default: break;
        }
        int number = 0;
        switch (icon.kind) {
        case kEntryIpc: number = 0; break;
        case kEntryChannel:
        case kEntryInput: number = icon.channel; break;
        case kEntryZone: number = -2; break;
        // This leaves the switch and goes on to the next icon, so kinds other than IPC, channel,
        // input and zone do not blink.
        default: continue;
        }
        if (IsEntryShown(icon.deviceId, number, icon.kind) < 0)
            continue;
        const int column = icon.kind == kEntryIpc   ? 2
                           : icon.kind == kEntryZone ? icon.channel % 16 + 2
                                                     : icon.channel + 2;
        // A device's row has cells for channels 0 to 15 only. A higher channel gets no cell icon,
        // but its panel button still blinks.
        if (key >= 0 && (icon.kind == kEntryIpc || icon.kind == kEntryZone || (icon.channel >= 0 && icon.channel < 16)))
            SetCellIcon(row, column, m_bBlinkPhase ? on : off);
        // Only a button that exists is changed; slots on other pages have none and get their state
        // from ShowInfoPage when their page is opened.
        if (AlarmSlot* slot = key >= 0 ? record->Slot(key) : nullptr; slot && slot->button)
            slot->button->SetAlarm(m_bBlinkPhase ? 1 : 2);
    }
    // Turned once, after the whole list, so that all icons blink in step.
    m_bBlinkPhase = !m_bBlinkPhase;
}
