/*
 * Edits the linkage rules in a working copy, m_rules, keyed by rule id, and hands them to the
 * engine in SaveRelateRules. LoadRules fills the copy and RefreshRuleList then turns it into rows,
 * each carrying its rule id as item data. The four switch columns live in the list cells until
 * saving, while cameras and outputs go into the rule as soon as their page reports that it is
 * done. New rules start from the selected tree item or from an alarm and pass through a picker's
 * result. Closing empties the copy, so LoadRules has to run again before the list is next filled.
 */
#include "alarmcfg/RelateAlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmTypes.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"
#include "platform/win/Sync.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "users/ResultNotice.h"

#include <mutex>

namespace {

DlgTemplate RelateTemplate()
{
    DlgTemplate t;
    t.id = IDD_RELATE_ALARM_DLG;
    t.caption = QStringLiteral("AlarmRelate");
    t.rect = CRect(0, 0, kRelateEditorWidth - 6, kRelateEditorHeight - 26);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    const int listLeft = 282;
    t.items = {
        {QStringLiteral("Static"), IDC_RELATE_TREE_LABEL, CRect(10, 10, 270, 26), WS_VISIBLE, QStringLiteral("DeviceList")},
        {QStringLiteral("SysTreeView32"), IDC_RELATE_TREE, CRect(10, 28, 270, 373),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_INFOTIP, QString()},
        {QStringLiteral("Button"), IDC_RELATE_ADD, CRect(10, 388, 130, 412), button, QStringLiteral("Add")},
        {QStringLiteral("Button"), IDC_RELATE_DEL, CRect(150, 388, 270, 412), button, QStringLiteral("Del")},
        {QStringLiteral("Static"), IDC_RELATE_LIST_LABEL, CRect(listLeft, 10, listLeft + kRelateListWidth, 26), WS_VISIBLE,
         QStringLiteral("Relate regular")},
        {QStringLiteral("SysListView32"), IDC_RELATE_LIST,
         CRect(listLeft, 28, listLeft + kRelateListWidth, 28 + kRelateListHeight),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Button"), IDC_RELATE_SAVE, CRect(741, 388, 815, 412), button, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_RELATE_OK, CRect(823, 388, 897, 412), button, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDC_RELATE_EXIT, CRect(905, 388, 977, 412), button, QStringLiteral("Exit")},
    };
    return t;
}

// The limit of 32 bytes is fixed here for all the name and title fields read below, so a field of
// another size needs its own call.
QString FieldText(const char* field) { return AnsiToWide(FieldBytes(field, 32)); }

COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

// The names of a rule's source and of its channel, input, zone or Telv channel.
struct SourceNames {
    bool found = false;     // the source is in the organisation
    bool subFound = false;  // the channel, input, zone or Telv channel is
    QString device;
    QString channel;
};

// Finds the source by id and copies its names out, so that no node pointer leaves the function and
// the caller can release the store lock before it uses them. The callers hold that lock during the
// call. `found` without `subFound` means that the device is there but its channel, input or zone
// is not, and callers treat the two cases differently. `number` is ignored for the kinds that
// stand for a whole device, host or Telv server.
SourceNames LookUpSource(COrganizationStore& store, const char* devid, int devtype, int number)
{
    SourceNames names;
    switch (devtype) {
    case RELATE_SRC_TELV:
    case RELATE_SRC_TELV_CHANNEL:
        if (CFLTelv* telv = store.FindTelvById(devid)) {
            names.found = true;
            names.device = FieldText(telv->m_szName);
            if (devtype == RELATE_SRC_TELV_CHANNEL) {
                if (CFLTelvChannel* channel = store.FindTelvChannel(telv, number)) {
                    names.subFound = true;
                    names.channel = FieldText(channel->m_szName);
                }
            }
        }
        break;
    case RELATE_SRC_ZONE:
    case RELATE_SRC_HOST:
        if (CFLAlarmHost* host = store.FindAlarmHostById(devid)) {
            names.found = true;
            names.device = FieldText(host->m_szTitle);
            if (devtype == RELATE_SRC_ZONE) {
                if (CFLHostChannel* zone = store.FindHostChannel(host, number)) {
                    names.subFound = true;
                    names.channel = FieldText(zone->m_szName);
                }
            }
        }
        break;
    // Any kind not named above is looked up as a device, which includes RELATE_SRC_CHANNEL and
    // RELATE_SRC_INPUT.
    default:
        if (CFLDevice* device = store.FindDeviceById(devid)) {
            names.found = true;
            names.device = FieldText(device->m_szTitle);
            if (devtype == RELATE_SRC_CHANNEL) {
                if (CFLChannel* channel = store.FindDeviceChannel(device, number)) {
                    names.subFound = true;
                    names.channel = FieldText(channel->m_szName);
                }
            } else if (devtype == RELATE_SRC_INPUT) {
                if (CFLAlarm* input = store.FindDeviceAlarm(device, number)) {
                    names.subFound = true;
                    names.channel = FieldText(input->m_szName);
                }
            }
        }
        break;
    }
    return names;
}

// These are the kinds for which LookUpSource can set subFound. The two have to agree: a kind
// listed here without a lookup there would be refused by CreateRulesFromPicker each time.
bool HasSubSource(int devtype)
{
    return devtype == RELATE_SRC_CHANNEL || devtype == RELATE_SRC_INPUT || devtype == RELATE_SRC_ZONE ||
           devtype == RELATE_SRC_TELV_CHANNEL;
}

QString RuleTypeText(const AlarmRelate& rule)
{
    // Telv channel types are named by their distance from TelvFirst. Type 5 is the exception and
    // takes its name from the general key table, like the types of the other sources.
    if (rule.devtype == RELATE_SRC_TELV_CHANNEL && rule.alarmtype != 5) {
        QString text;
        return TelvAlarmTypeNameByIndex(text, rule.alarmtype - int(RuleAlarmType::TelvFirst));
    }
    const char* key = RelateAlarmTypeKey(rule.devtype, rule.alarmtype);
    return *key ? TranslateText(QLatin1String(key)) : QString();
}

// Pairs each switch column with its bit in nparam2 for filling a row. SaveRelateRules reads the
// same columns back by name, so a further switch has to be added in both places.
constexpr std::pair<int, std::int32_t> kSwitchCells[] = {
    {RELATE_COL_SOUND, RELATE_SOUND_PROMPT}, {RELATE_COL_TVWALL, RELATE_TV_WALL},
    {RELATE_COL_PAGE, RELATE_ALARM_PAGE},   {RELATE_COL_EMAP, RELATE_EMAP}};

}  // namespace

CRelateAlarmDlg::CRelateAlarmDlg() : CAlarmCfgDialog(RelateTemplate()), m_telvDlg(this) {}

CRelateAlarmDlg::~CRelateAlarmDlg()
{
    if (CAppContext* context = PeekAppContext()) {
        // The shared pointer is cleared only while it still names this editor, so the registration
        // of another instance survives.
        if (context->m_windows.pRelateAlarmDlg == this)
            context->m_windows.pRelateAlarmDlg = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRelateAlarmDlg::CreateEditor()
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(RelateTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CRelateAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RELATE_TREE, m_tree);
    DDX_Control(pDX, IDC_RELATE_LIST, m_list);
}

BOOL CRelateAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pRelateAlarmDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const COLORREF face = RGB(173, 171, 166);
    m_list.SetBkColor(face);
    m_list.SetTextBkColor(face);
    m_list.m_crRowBack = face;
    m_list.m_header.m_crBack = face;
    m_list.ListStyle = 4;
    // The type column takes the list's spare width: Telv type names are long.
    const struct {
        const char* key;
        int width, format;
    } columns[] = {{LANG_KEY("Device"), 95, LVCFMT_LEFT},          {LANG_KEY("Channel"), 95, LVCFMT_LEFT},
                   {LANG_KEY("AlarmType"), 92, LVCFMT_CENTER},     {LANG_KEY("SoundForPrompt"), 60, LVCFMT_CENTER},
                   {LANG_KEY("TvWall"), 60, LVCFMT_CENTER},        {LANG_KEY("AlarmPage"), 70, LVCFMT_CENTER},
                   {LANG_KEY("ElectricMap"), 70, LVCFMT_CENTER},   {LANG_KEY("RelateCamera"), 80, LVCFMT_CENTER},
                   {LANG_KEY("AlarmOutput"), 70, LVCFMT_CENTER}};
    // The position in the table becomes the column number, so the order has to agree with the
    // RELATE_COL_ constants that address the cells.
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_list.InsertColumn(i, TranslateText(QLatin1String(columns[i].key)), columns[i].format, columns[i].width);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
    // The pages are members created once, hidden, with the editor as parent.
    m_channelsDlg.CreateDlg(this);
    m_typeDlg.CreatePicker(this);
    m_cameraDlg.CreatePage(this);
    m_outputDlg.CreatePage(this);
    return TRUE;
}

BOOL CRelateAlarmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_RELATE_ADD: OnAddRule(); return TRUE;
    case IDC_RELATE_DEL: OnDeleteRules(); return TRUE;
    case IDC_RELATE_SAVE: SaveRelateRules(); return TRUE;
    case IDC_RELATE_OK:
        // Saving first clears the change marks, so CloseEditor finds nothing unsaved and closes
        // without its question.
        SaveRelateRules();
        CloseEditor();
        return TRUE;
    case IDC_RELATE_EXIT: CloseEditor(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRelateAlarmDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_RELATE_TREE)) {
        if (header->code == NM_CLICK) {
            OnTreeClick();
            return TRUE;
        }
        if (header->code == TVN_GETINFOTIP) {
            m_tree.FillInfoTip(reinterpret_cast<NMTVGETINFOTIP*>(lParam));
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CRelateAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LISTCELL_CHECK: return OnCellCheck(wParam, lParam);
    case WM_LISTROW_CLICK: return OnCellButton(wParam, lParam);
    case WM_RELATE_PART_DONE: return OnRelatePartDone(wParam, lParam);
    case WM_RELATE_TYPES_CHOSEN: return OnTypesChosen(wParam, lParam);
    case WM_REFRESH_DEVICE_LISTS: return OnRefreshDeviceLists(wParam, lParam);
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CRelateAlarmDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    KeepControlSize(m_list, kRelateListWidth, kRelateListHeight);
}

// ---- the rule list

void CRelateAlarmDlg::LoadRules()
{
    // Replaces the working copy, and unsaved edits go with it. Without an engine the copy stays
    // empty, and of two rules with the same id the later one wins.
    m_rules.clear();
    AlarmRelateVector rules;
    if (CAlarmEngine* engine = Engine())
        engine->GetAlarmRelations(rules);
    for (const AlarmRelate& rule : rules)
        m_rules[rule.id] = rule;
}

void CRelateAlarmDlg::RefreshRuleList()
{
    PostAlarmCommand(Engine(), AlarmCmd::RebuildRelationIds, 0, 0);
    m_list.ClearCellData();
    m_list.DeleteAllItems();
    int row = 0;
    for (auto& [id, rule] : m_rules) {
        // A rule that gets no row doesn't use up a row number. The address passed is that of the
        // element in m_rules, so the names AddRuleRow refreshes are stored in the working copy.
        if (AddRuleRow(row, &rule, FALSE))
            ++row;
    }
}

// Besides adding the row, this writes the current names from the organisation into the rule, so a
// renamed device is saved under its new name. FALSE means that no row was made; the rule itself
// stays where it is.
BOOL CRelateAlarmDlg::AddRuleRow(int row, AlarmRelate* rule, BOOL select)
{
    COrganizationStore* store = Store();
    if (!store || !rule)
        return FALSE;
    SourceNames names;
    {
        // The lock covers just the lookup. The list calls below work on the copied names and run
        // without it.
        CSingleLock guard(&store->Lock(), TRUE);
        names = LookUpSource(*store, FieldBytes(rule->devid, sizeof rule->devid).constData(), rule->devtype, rule->chlindex);
    }
    // A rule whose source left the organisation stays in the copy (and is saved) unlisted.
    if (!names.found)
        return FALSE;
    CopyTextToField(rule->devname, sizeof rule->devname, names.device);
    QString channel = names.device;
    // A channel that can no longer be found is shown under the name last stored in the rule. A
    // rule for a whole device, host or Telv server repeats the device name in this column.
    if (HasSubSource(rule->devtype))
        channel = names.subFound ? names.channel : FieldText(rule->chlname);
    CopyTextToField(rule->chlname, sizeof rule->chlname, channel);

    const int item = m_list.InsertItem(row, names.device);
    m_list.SetItemText(item, RELATE_COL_CHANNEL, channel);
    m_list.SetItemText(item, RELATE_COL_TYPE, RuleTypeText(*rule));
    for (const auto& [column, bit] : kSwitchCells) {
        m_list.AddCheckRow(item, column, (rule->nparam2 & bit) ? TRUE : FALSE);
        m_list.SetCellCheck(item, column, TRUE);
    }
    m_list.SetCellButton(item, RELATE_COL_CAMERAS, QString::number(rule->cameras.size()),
                         TranslateText(QStringLiteral("Config")));
    m_list.SetCellButton(item, RELATE_COL_OUTPUT, QString(), TranslateText(QStringLiteral("Output")));
    // The handlers go from a row to its rule by this id and not by the row number, because
    // deleting a row shifts the ones below it.
    m_list.SetItemData(item, DWORD_PTR(rule->id));
    if (select)
        m_list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    return TRUE;
}

// Gives -1 when no row carries the id, which is also the case for a rule that is in the copy but
// was not listed because its source is gone.
int CRelateAlarmDlg::RowOfRule(int ruleId) const
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (int(m_list.GetItemData(row)) == ruleId)
            return row;
    return -1;
}

// A row of -1 matches nothing, so the loop then clears the whole selection and no scrolling takes
// place.
void CRelateAlarmDlg::SelectOnly(int row)
{
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const UINT state = i == row ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        m_list.SetItemState(i, state, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (row >= 0)
        m_list.EnsureVisible(row, FALSE);
}

void CRelateAlarmDlg::OnTreeClick()
{
    // NM_CLICK brings no position, so the item is found from the cursor. TVHT_ONITEM leaves out
    // clicks on the expand button and beside the text, which would otherwise change the rule
    // selection.
    CPoint pt;
    ::GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(pt, &flags);
    if (item && (flags & TVHT_ONITEM))
        SelectRulesOfItem(item);
}

void CRelateAlarmDlg::SelectRulesOfItem(HTREEITEM item)
{
    // The clicked item becomes the tree's selection, which is what OnAddRule reads later.
    m_tree.SelectItem(item);
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    HTREEITEM parentItem = m_tree.GetParentItem(item);
    auto* parent = parentItem ? reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(parentItem)) : nullptr;
    int first = -1;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        auto it = m_rules.find(int(m_list.GetItemData(row)));
        const bool belongs = it != m_rules.end() && RuleBelongsToNode(it->second, node, parent);
        // Each row is set one way or the other, so rows selected earlier that don't belong to the
        // node lose their selection.
        m_list.SetItemState(row, belongs ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (belongs && first < 0)
            first = row;
    }
    if (first >= 0)
        m_list.EnsureVisible(first, FALSE);
}

void CRelateAlarmDlg::OnDeleteRules()
{
    // Runs from the bottom up because a deletion moves the later rows: with rows 2 and 4 selected,
    // removing 4 first leaves row 2 at its number, whereas removing 2 first would move the other
    // to row 3.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // The rule leaves just the working copy here. The engine keeps its own until
        // SaveRelateRules passes the remaining ones on.
        m_rules.erase(int(m_list.GetItemData(row)));
        m_list.DeleteRow(row, TRUE);
    }
    m_bChanged = 1;
}

LRESULT CRelateAlarmDlg::OnCellCheck(WPARAM wParam, LPARAM lParam)
{
    const int row = LOWORD(wParam);
    const int column = HIWORD(wParam);
    // For most switches this mark is all that is needed, since the new tick stays in the cell and
    // is collected when saving.
    m_bChanged = 1;
    if (column != RELATE_COL_TVWALL || lParam != 0 || row >= m_list.GetItemCount())
        return 0;
    // Turning the TV wall off drops the rule's screens; turning it on again restores nothing.
    auto it = m_rules.find(int(m_list.GetItemData(row)));
    if (it != m_rules.end())
        it->second.tvs.clear();
    if (m_outputDlg.m_tvWnd.GetSafeHwnd())
        m_outputDlg.m_tvWnd.ClearSelection();
    return 0;
}

LRESULT CRelateAlarmDlg::OnCellButton(WPARAM wParam, LPARAM /*lParam*/)
{
    const int row = LOWORD(wParam);
    const int column = HIWORD(wParam);
    if (row >= m_list.GetItemCount() || (column != RELATE_COL_CAMERAS && column != RELATE_COL_OUTPUT))
        return 0;
    auto it = m_rules.find(int(m_list.GetItemData(row)));
    if (column == RELATE_COL_CAMERAS) {
        if (!m_cameraDlg.CreatePage(this) || it == m_rules.end())
            return 0;
        // The page is given the rule id and hands it back in GetCameras, so the result reaches its
        // rule even if the rows have changed in the meantime.
        m_cameraDlg.FillCameras(it->second.cameras, it->first, it->second.devid);
        ShowPopup(&m_cameraDlg, kRelateChannelPageWidth, kRelateChannelPageHeight);
        // WM_RELATE_PART_DONE is handled without looking at its parameters, so the row and the
        // kind of page have to be remembered here for OnRelatePartDone.
        m_nEditRow = row;
        m_nEditPage = kRelatePageCameras;
        return 0;
    }
    if (!m_outputDlg.CreatePage(this) || it == m_rules.end())
        return 0;
    // The outputs page places and shows itself.
    m_outputDlg.ShowRule(&it->second, it->first);
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(m_outputDlg.GetSafeHwnd());
    m_nEditPage = kRelatePageOutputs;
    m_nEditRow = row;
    return 0;
}

LRESULT CRelateAlarmDlg::OnRelatePartDone(WPARAM, LPARAM)
{
    int ruleId = -1;
    // m_nEditPage decides which page is asked for its result, so it has to match the page opened
    // last. In both branches the result is dropped if the rule was deleted while the page was
    // open.
    if (m_nEditPage == kRelatePageCameras) {
        std::vector<AlarmRelateChannel> cameras;
        m_cameraDlg.GetCameras(cameras, ruleId);
        auto it = m_rules.find(ruleId);
        if (it == m_rules.end())
            return 0;
        it->second.cameras = cameras;
        // The remembered row may be gone by now, so it is checked before its camera count is
        // redrawn. The rule has already been updated at this point in either case.
        if (m_nEditRow >= 0 && m_nEditRow < m_list.GetItemCount())
            m_list.SetCellButton(m_nEditRow, RELATE_COL_CAMERAS, QString::number(cameras.size()),
                                 TranslateText(QStringLiteral("Config")));
        return 0;
    }
    std::vector<std::int32_t> cds;
    std::vector<AlarmRelateTts> tts;
    std::vector<AlarmRelateSend> sends;
    std::vector<AlarmRelateTv> tvs;
    m_outputDlg.GetOutputs(cds, tts, sends, tvs, ruleId);
    auto it = m_rules.find(ruleId);
    if (it == m_rules.end())
        return 0;
    AlarmRelate& rule = it->second;
    rule.cds = cds;
    rule.tts = tts;
    rule.sends = sends;
    // The other three lists are replaced outright, but the screens are merged with the stored
    // ones, so the old list has to be still in place when this call is made.
    rule.tvs = MergeTvTargets(rule.tvs, tvs);
    // Chosen screens turn the TV wall switch on in the rule and in the cell. Both are needed:
    // SaveRelateRules works out nparam2 from the cells, so a bit set in the rule alone would not
    // hold against an unticked cell. An empty list leaves the switch as it was.
    if (!rule.tvs.empty()) {
        rule.nparam2 |= RELATE_TV_WALL;
        if (m_nEditRow >= 0 && m_nEditRow < m_list.GetItemCount()) {
            m_list.AddCheckRow(m_nEditRow, RELATE_COL_TVWALL, TRUE);
            m_list.SetCellCheck(m_nEditRow, RELATE_COL_TVWALL, TRUE);
        }
    }
    return 0;
}

LRESULT CRelateAlarmDlg::OnRefreshDeviceLists(WPARAM, LPARAM)
{
    m_tree.ResetItems();
    if (m_tree.GetSafeHwnd()) {
        SetDeviceTreeFillProfile(&m_tree, TreePurposeAlarm, TreeContentAlarm, kTreeAnyStream, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
    return 0;
}

// ---- saving and closing

void CRelateAlarmDlg::SaveRelateRules()
{
    // The ticks exist just in the list, so they are moved into the rules before the rules are
    // collected for the engine. A rule without a row is not touched here and keeps its nparam2.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        ListRowValues values;
        if (!m_list.GetRowCellValues(row, &values))
            continue;
        auto it = m_rules.find(int(values.itemData));
        if (it == m_rules.end())
            continue;
        it->second.nparam2 = RelateSwitchBits(it->second.nparam2, values.value[RELATE_COL_SOUND] != 0,
                                              values.value[RELATE_COL_TVWALL] != 0, values.value[RELATE_COL_PAGE] != 0,
                                              values.value[RELATE_COL_EMAP] != 0);
    }
    const AlarmRelateVector rules = MergeRelateRules(m_rules);
    // OnRulesSaved enables the button again when the result of the save arrives.
    EnableControl(IDC_RELATE_SAVE, false);
    // The marks are cleared before the result is known; OnRulesSaved sets m_bChanged again after a
    // failure. Clearing m_bShown also stops HasChanges from comparing the selections still
    // standing in the outputs page.
    m_bChanged = 0;
    m_cameraDlg.m_bModified = FALSE;
    m_outputDlg.m_bModified = FALSE;
    m_outputDlg.m_bShown = FALSE;
    if (CAlarmEngine* engine = Engine()) {
        {
            // The engine's data lock is held for the copy alone and is released before the command
            // is posted. The copy comes first so that the save command finds the new rules.
            std::lock_guard<std::recursive_mutex> data(engine->m_csData);
            engine->CopyAlarmRelations(rules);
        }
        PostAlarmCommand(engine, AlarmCmd::SaveSettings, kSaveByRelateEditor, 0);
    }
    CAppContext* context = PeekAppContext();
    if (ILogicMdl* logic = context ? context->LogicMdl() : nullptr) {
        // The log entry is posted straight away and records the edit, not the outcome of the save.
        const LogicCommand rec = BuildOperationLog(LogicReq::LogModifyRelate, TranslateText(QStringLiteral("Modify relate")));
        logic->PostCommand(&rec);
    }
}

bool CRelateAlarmDlg::HasChanges() const
{
    if (m_bChanged || m_cameraDlg.m_bModified || m_outputDlg.m_bModified)
        return true;
    // Selections in the outputs page that have not been handed over yet count as changes too, but
    // just while m_bShown is set. Otherwise what a page still holds from before the last save
    // would bring up the question.
    return m_outputDlg.m_bShown && (m_outputDlg.IsCdsSelectionModified() || m_outputDlg.m_tvWnd.IsSelectionModified());
}

void CRelateAlarmDlg::CloseEditor()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // The question comes last in the condition, so it appears only when there is something to save
    // and the application is not closing all its dialogs. In that closing case unsaved edits are
    // dropped without asking.
    if (HasChanges() && !(app && app->m_bClosingAllDialogs) && Ask(LANG_KEY("Do you save the contents?")) == IDYES)
        SaveRelateRules();
    // The id tables are rebuilt from the engine's rules: ids of unsaved rules are free again.
    PostAlarmCommand(Engine(), AlarmCmd::RebuildRelationIds, 0, 0);
    // The rows go together with the copy: their item data refers to ids in m_rules, and a row left
    // behind would point to no rule.
    m_rules.clear();
    m_cameraDlg.m_bModified = FALSE;
    m_list.ClearCellData();
    m_list.DeleteAllItems();
    ShowWindow(SW_HIDE);
}

void CRelateAlarmDlg::EnableEditButtons(BOOL bEnable)
{
    EnableControl(IDC_RELATE_SAVE, bEnable != FALSE);
    EnableControl(IDC_RELATE_OK, bEnable != FALSE);
}

void CRelateAlarmDlg::OnRulesSaved(int result)
{
    EnableEditButtons(TRUE);
    if (result == 0) {
        m_bChanged = 0;
        m_channelsDlg.m_bModified = FALSE;
        return;
    }
    // Nothing was written: the edit still counts as unsaved, so Save and the closing question
    // offer it again.
    m_bChanged = 1;
    Warn(LANG_KEY("failed to save xml!"));
}

// ---- adding rules

void CRelateAlarmDlg::OnAddRule()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        ShowIndexedStatusText(23);
        return;
    }
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    if (!node)
        return;
    HTREEITEM parentItem = m_tree.GetParentItem(item);
    auto* parent = parentItem ? reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(parentItem)) : nullptr;
    // Telv channels have their own set of alarm types and therefore their own picker. The channel
    // node supplies the number and its parent the server id, so a channel that isn't directly
    // under a Telv node can't be used.
    if (node->GetType() == FL_NODE_TELVCHANNEL) {
        if (!parent || parent->GetType() != FL_NODE_TELV)
            return;
        const QByteArray telvId = FieldBytes(static_cast<CFLTelv*>(parent)->m_szId, 32);
        const int number = static_cast<CFLTelvChannel*>(node)->m_nNumber;
        BYTE flags[kRelateTelvFlagCount];
        if (!CollectExistingTelvTypes(m_rules, telvId.constData(), number, flags))
            return;
        if (!m_telvDlg.CreatePicker(this))
            return;
        m_telvDlg.ShowForRule(flags, telvId.constData(), number);
        ShowPopup(&m_telvDlg, kTelvPickerWidth, kTelvPickerHeight);
        return;
    }
    // An empty result means that the selected node can't be the source of a rule, and Add then
    // does nothing.
    const std::optional<RelateSource> source = RelateSourceOfNode(node, parent);
    if (!source)
        return;
    RelateExistingTypes existing;
    if (!CollectExistingTypes(m_rules, source->devid.constData(), source->chlindex, source->devtype, existing))
        return;
    if (!m_typeDlg.CreatePicker(this))
        return;
    m_typeDlg.PrepareTypes(source->devid.constData(), source->chlindex, source->devtype, existing);
    // A negative result means that the source offers a choice, so the picker is shown and the
    // rules are made later in OnTypesChosen. Otherwise the picker stays hidden: its one box is
    // marked in the state and the rule is made at once by the same route.
    const int single = SingleTypeBox(source->devtype);
    if (single < 0) {
        ShowPopup(&m_typeDlg, kReSelectWidth, kReSelectHeight);
        return;
    }
    m_typeDlg.MarkSingleType(single);
    CreateRulesFromPicker(source->devid.constData(), source->chlindex, source->devtype);
}

void CRelateAlarmDlg::ShowPopup(CWnd* page, int width, int height)
{
    CRect on;
    GetWindowRect(&on);
    const CPoint centre = on.CenterPoint();
    // Centres the page over the editor: with the centre at x = 500 and a width of 300 the page
    // reaches from 350 to 650.
    page->MoveWindow(centre.x - width / 2, centre.y - height / 2, width, height);
    page->ShowWindow(SW_SHOW);
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(page->GetSafeHwnd());
}

LRESULT CRelateAlarmDlg::OnTypesChosen(WPARAM wParam, LPARAM lParam)
{
    // The cast to short restores the sign that was lost in the message word: a channel of -1
    // arrives as 65535 and becomes -1 again.
    const int channel = short(LOWORD(wParam));
    const int devtype = HIWORD(wParam);
    CreateRulesFromPicker(reinterpret_cast<const char*>(lParam), channel, devtype);
    return 0;
}

// Makes one rule for each box that PickedBoxes takes from m_typeDlg.m_state, so the picker has to
// be prepared for this same source beforehand, whether or not it was shown. All the rules of one
// call share the source fields and differ in id and alarm type.
void CRelateAlarmDlg::CreateRulesFromPicker(const char* devid, int channel, int devtype)
{
    COrganizationStore* store = Store();
    if (!store || !devid)
        return;
    SourceNames names;
    {
        CSingleLock guard(&store->Lock(), TRUE);
        names = LookUpSource(*store, devid, devtype, channel);
    }
    // Stricter than AddRuleRow: an existing rule may outlive its channel under the stored name,
    // but a new one needs a channel that can be found now.
    if (!names.found || (HasSubSource(devtype) && !names.subFound))
        return;
    AlarmRelate rule;
    CopyTextToField(rule.devid, sizeof rule.devid, QByteArray(devid));
    CopyTextToField(rule.devname, sizeof rule.devname, names.device);
    CopyTextToField(rule.chlname, sizeof rule.chlname, HasSubSource(devtype) ? names.channel : names.device);
    // Channel kinds keep their number, a Telv server gets -1 and a whole device or host gets 0,
    // whatever channel was passed. A pick for a host with channel 3 is therefore stored with
    // chlindex 0.
    rule.chlindex = HasSubSource(devtype) ? channel : devtype == RELATE_SRC_TELV ? -1 : 0;
    rule.devtype = devtype;
    // A confirmed pick counts as a change, even of no type; one that ran out of ids before
    // its first rule changed nothing.
    bool changed = true;
    for (int box : PickedBoxes(m_typeDlg.m_state)) {
        const int id = AllocAlarmRelateId();
        if (id < 0) {
            changed = rule.id != 0;  // a rule was made before the ids ran out
            break;
        }
        rule.id = id;
        rule.alarmtype = PickerIndexToRuleType(box);
        // The row is built from the element in the map, because AddRuleRow writes names into the
        // rule it is given and the local `rule` is reused for the next box.
        AlarmRelate& stored = m_rules[id] = rule;
        AddRuleRow(m_list.GetItemCount(), &stored, TRUE);
    }
    if (changed)
        m_bChanged = 1;
}

void CRelateAlarmDlg::CreateTelvRules(const char* telvId, int channel, const BYTE* flags, int count)
{
    // Only a flag of exactly 1 makes a rule, and a null array makes none. Index 0 stands for type
    // 5 and the others are shifted by 6, so index 1 gives 7 and index 2 gives 8, while 6 never
    // occurs. Type 5 is the one that RuleTypeText also handles apart.
    for (int i = 0; flags && i < count; ++i)
        if (flags[i] == 1)
            CreateTelvRule(telvId, channel, i == 0 ? 5 : i + 6);
}

void CRelateAlarmDlg::CreateTelvRule(const char* telvId, int channel, int alarmtype)
{
    COrganizationStore* store = Store();
    if (!store || !telvId)
        return;
    SourceNames names;
    {
        CSingleLock guard(&store->Lock(), TRUE);
        names = LookUpSource(*store, telvId, RELATE_SRC_TELV_CHANNEL, channel);
    }
    // The source is checked before an id is requested, so a channel that can't be found doesn't
    // use one up.
    if (!names.found || !names.subFound)
        return;
    const int id = AllocAlarmRelateId();
    if (id < 0)
        return;
    AlarmRelate rule;
    rule.id = id;
    CopyTextToField(rule.devid, sizeof rule.devid, QByteArray(telvId));
    CopyTextToField(rule.devname, sizeof rule.devname, names.device);
    CopyTextToField(rule.chlname, sizeof rule.chlname, names.channel);
    rule.chlindex = channel;
    rule.devtype = RELATE_SRC_TELV_CHANNEL;
    rule.alarmtype = alarmtype;
    AlarmRelate& stored = m_rules[id] = rule;
    AddRuleRow(m_list.GetItemCount(), &stored, TRUE);
    m_bChanged = 1;
}

// ---- the alarm centre's entry points

namespace {

// Opens the editor through the bar as its menu item does; without a bar the editor loads and
// shows itself.
void OpenEditor(CRelateAlarmDlg& editor)
{
    // A visible editor is left as it is, since loading again would throw away its unsaved edits.
    if (editor.IsWindowVisible())
        return;
    CAppContext* context = PeekAppContext();
    if (CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr) {
        // The callers search m_rules as soon as this function returns, so they depend on the rules
        // having been loaded by then.
        bar->OnAlarmRelate();
        return;
    }
    editor.LoadRules();
    editor.RefreshRuleList();
    editor.ShowWindow(SW_SHOW);
}

}  // namespace

// Selects the rule that matches the alarm, or makes one right away without showing the picker. A
// new rule stays in the working copy, like one made with Add, until it is saved.
void CRelateAlarmDlg::ShowRelateForAlarm(const char* devid, int channel, int devtype, int centreType)
{
    if (!devid || !GetSafeHwnd())
        return;
    const int ruleType = CentreAlarmToRuleType(centreType);
    OpenEditor(*this);
    RelateExistingTypes existing;
    // This has to follow OpenEditor: while the editor is closed m_rules is empty, and each type
    // would look as if it had no rule yet.
    CollectExistingTypes(m_rules, devid, channel, devtype, existing);
    const int id = FindRuleId(m_rules, devid, channel, devtype, ruleType);
    if (id >= 0) {
        SelectOnly(RowOfRule(id));
        return;
    }
    // New rows are added selected, so the old selection is cleared first; otherwise the new rule
    // would just join it.
    SelectOnly(-1);
    // PrepareTypes replaces the whole picker state, so the alarm's type can be marked only after
    // it. CreateRulesFromPicker then reads the state that both have built.
    m_typeDlg.PrepareTypes(devid, channel, devtype, existing);
    m_typeDlg.MarkAlarmType(devtype, centreType);
    CreateRulesFromPicker(devid, channel, devtype);
}

void CRelateAlarmDlg::ShowRelateForTelvAlarm(const char* telvId, int channel, int telvCode)
{
    if (!telvId || !GetSafeHwnd())
        return;
    const int ruleType = TelvCodeToRuleType(telvCode);
    OpenEditor(*this);
    // A Telv alarm without a channel (the server's own) has no rule kind here: the editor only opens.
    if (channel < 0 || ruleType <= 0)
        return;
    // An existing rule for the same channel and type is selected instead of a second one being
    // made, so repeated calls for one alarm don't pile up rules.
    const int id = FindRuleId(m_rules, telvId, channel, RELATE_SRC_TELV_CHANNEL, ruleType);
    if (id >= 0) {
        SelectOnly(RowOfRule(id));
        return;
    }
    SelectOnly(-1);
    CreateTelvRule(telvId, channel, ruleType);
}
