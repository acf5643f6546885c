/*
 * Shows and edits the outputs of one linkage rule on four tabs: message receivers, speech
 * receivers, CDS servers and TV-wall screens. After CreatePage(), ShowRule() builds the check
 * boxes, fills the lists and stores the rule's values as the first results. Edits to lists and
 * boxes stay in the controls until OnOK() reads them into the result members and notifies the
 * parent, which can then fetch them with GetOutputs(). The screens are held by the picture window
 * and are read from there directly.
 */
#include "alarmcfg/AlarmOutConfig.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/LangKey.h"
#include "platform/win/Messages.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Reads the leading digits only: "80a" gives 80, while an empty text or one starting with another
// character gives 0.
std::int32_t PortFromText(const QString& text)
{
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Testing after every digit keeps the 64-bit value far from overflow however long the text
        // is. 2147483647 is still accepted; one more gives 0.
        if (value > 0x7FFFFFFF)
            return 0;
    }
    return std::int32_t(value);
}

// Lays the boxes out in two columns, 30 apart vertically. Box 3 is in the second column of the
// second row: x = 15 + 215 = 230, y = 40 + 30 = 70.
CRect CdsCheckRect(int n)
{
    const int x = 15 + 215 * (n % 2);
    const int y = 40 + 30 * (n / 2);
    return CRect(x, y, x + 200, y + 15);
}

int OutputsExtraHeight(int cdsCount)
{
    if (cdsCount <= 0)
        return 0;
    // The last box reaches lowest, and 315 is the bottom of the list area in the template. Up to
    // 18 boxes end at 295 and need nothing extra; the 19th starts a tenth row that ends at 325,
    // which gives 10.
    return std::max(0, int(CdsCheckRect(cdsCount - 1).bottom) - 315);
}

namespace {

constexpr int kPageWidth = 430;
constexpr int kPageHeight = 392;
constexpr int kListWidth = 424;

// Columns of the two lists.
enum { COL_NO = 0, COL_IP = 1, COL_PORT = 2, COL_LAST = 3 };

// The constructor and CreatePage() both use this template. Its positions are only the starting
// layout, because PlaceControls() sets them again for each rule shown.
DlgTemplate PageTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_OUT_CONFIG;
    t.caption = QStringLiteral("AlarmOutConfig");
    t.rect = CRect(0, 0, kPageWidth, kPageHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD list = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    t.items = {
        {QStringLiteral("SysTabControl32"), IDC_AOUTCFG_TABS, CRect(0, 0, kListWidth, 25), WS_VISIBLE | WS_TABSTOP, QString()},
        {QStringLiteral("SysListView32"), IDC_AOUTCFG_TALK_LIST, CRect(0, 25, kListWidth, 315), list, QString()},
        {QStringLiteral("SysListView32"), IDC_AOUTCFG_MSG_LIST, CRect(0, 25, kListWidth, 315), list | WS_VISIBLE, QString()},
        {QStringLiteral("Static"), IDC_AOUTCFG_TV_LABEL, CRect(4, 29, 62, 45), 0, QStringLiteral("TvWall")},
        {QStringLiteral("ComboBox"), IDC_AOUTCFG_TV_WALLS, CRect(64, 25, 420, 185), WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
         QString()},
        {QStringLiteral("Button"), IDC_AOUTCFG_ADD, CRect(91, 325, 145, 348), button, QStringLiteral("Add")},
        {QStringLiteral("Button"), IDC_AOUTCFG_DEL, CRect(155, 325, 209, 348), button, QStringLiteral("Del")},
        {QStringLiteral("Button"), IDC_AOUTCFG_OK, CRect(219, 325, 273, 348), button, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDC_AOUTCFG_CANCEL, CRect(283, 325, 337, 348), button, QStringLiteral("Cancel")},
    };
    return t;
}

// The position of a key is its tab index, and ShowTab() compares that index with the AOUT_TAB_
// constants, so the order here has to agree with them.
const char* const kTabKeys[] = {LANG_KEY("MsgOut"), LANG_KEY("TalkOut"), LANG_KEY("SendCDS"), LANG_KEY("TvWall")};

CAppContext* Context() { return PeekAppContext(); }

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

// Both lists share the first three columns, and only the caption of the last one differs. That is
// why the COL_ constants serve for either list.
void SetupList(CProcessListCtrl& list, const char* lastColumn)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const COLORREF face = RGB(173, 171, 166);
    list.SetBkColor(face);
    list.SetTextBkColor(face);
    list.m_crRowBack = face;
    list.m_header.m_crBack = face;
    const char* const keys[] = {LANG_KEY("NO."), LANG_KEY("LocationIP"), LANG_KEY("LocationPort"), lastColumn};
    const int widths[] = {40, 120, 120, 120};
    for (int i = 0; i < 4; ++i)
        list.InsertColumn(i, Tr(keys[i]), LVCFMT_CENTER, widths[i]);
}

// The numbers are plain cell text and don't follow the rows by themselves, so they are written
// again after rows are deleted.
void Renumber(CProcessListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemText(row, COL_NO, QString::number(row + 1));
}

QString CellText(const ListRowValues& values, int column) { return AnsiToWide(FieldBytes(values.text[column], 256)); }

void CopyCell(char (&field)[32], const ListRowValues& values, int column)
{
    CopyTextToField(field, sizeof field, FieldBytes(values.text[column], 256));
}

}  // namespace

CAlarmOutConfig::CAlarmOutConfig() : CAlarmCfgDialog(PageTemplate()) {}

CAlarmOutConfig::~CAlarmOutConfig()
{
    // The boxes are child windows of this page, so their objects go before the page's own window
    // is destroyed.
    m_cdsChecks.clear();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAlarmOutConfig::CreatePage(CWnd* parent)
{
    // A repeated call keeps the existing window. A new one stays hidden until ShowRule() has
    // filled it.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(PageTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CAlarmOutConfig::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_AOUTCFG_TABS, m_tabs);
    DDX_Control(pDX, IDC_AOUTCFG_TALK_LIST, m_talkList);
    DDX_Control(pDX, IDC_AOUTCFG_MSG_LIST, m_msgList);
    DDX_Control(pDX, IDC_AOUTCFG_TV_WALLS, m_wallBox);
}

BOOL CAlarmOutConfig::OnInitDialog()
{
    // The base call runs DoDataExchange(), which binds the tab, list and combo members; they can't
    // be used before it.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    for (int i = 0; i < int(std::size(kTabKeys)); ++i)
        m_tabs.InsertItem(i, Tr(kTabKeys[i]));
    SetupList(m_msgList, LANG_KEY("TelephoneNumber"));
    SetupList(m_talkList, LANG_KEY("LanguageType"));
    m_tvWnd.CreatePicture(this, IDC_AOUTCFG_PICTURE);
    // The picture gets the addresses of the combo box and of both wall indexes, and the callback
    // below captures this page, so these members must stay in place for as long as the picture
    // uses them.
    m_tvWnd.SetHost(&m_wallBox, &m_nConfirmedWall, &m_nChosenWall);
    m_tvWnd.m_refreshHost = [this] { RefreshTvWallCombo(); };
    ShowTab(AOUT_TAB_MSG);
    return TRUE;
}

BOOL CAlarmOutConfig::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_AOUTCFG_ADD: OnAdd(); return TRUE;
    case IDC_AOUTCFG_DEL: OnDel(); return TRUE;
    case IDC_AOUTCFG_OK: OnOK(); return TRUE;
    case IDC_AOUTCFG_CANCEL: OnCancel(); return TRUE;
    case IDC_AOUTCFG_TV_WALLS:
        // A combo box also reports events such as opening or losing focus; only a changed
        // selection matters here, and the rest count as handled.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnTvWallChange();
        return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAlarmOutConfig::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_AOUTCFG_TABS) && header->code == TCN_SELCHANGE) {
        ShowTab(m_tabs.GetCurSel());
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CAlarmOutConfig::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive while the window is still being created, before the lists are
    // bound. Later, the talk list is laid exactly over the message list, as the two take turns in
    // the same place.
    if (m_msgList.GetSafeHwnd() && m_talkList.GetSafeHwnd()) {
        CRect rc;
        m_msgList.GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_talkList.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }
}

void CAlarmOutConfig::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Passes the click on as one on the caption, so Windows lets the user drag the page by any
    // free spot of its surface. A caption click expects screen coordinates, hence the conversion.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(screen.x, screen.y));
    CDialog::OnLButtonDown(nFlags, point);
}

// ---- showing a rule

void CAlarmOutConfig::DestroyCdsChecks()
{
    // The windows are destroyed first and their objects dropped afterwards. The remembered check
    // states go too, because they describe just these boxes.
    for (auto& [number, box] : m_cdsChecks)
        if (box && box->GetSafeHwnd())
            box->DestroyWindow();
    m_cdsChecks.clear();
    m_cdsShown.clear();
    m_bShown = TRUE;
}

// A null rule gives a page with empty lists, no checked box and no selected screens; ruleId is
// stored all the same and comes back through GetOutputs().
void CAlarmOutConfig::ShowRule(const AlarmRelate* rule, int ruleId)
{
    if (!GetSafeHwnd())
        return;
    DestroyCdsChecks();
    CAppContext* context = Context();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    int count = 0;
    CFLServer** servers = store ? store->GetServerSlots(&count) : nullptr;
    // Slots can be empty in between, so the loop goes through the whole array and doesn't stop at
    // the first null.
    for (int i = 0; servers && i < ORG_SERVER_SLOTS; ++i) {
        CFLServer* server = servers[i];
        if (!server || std::strcmp(server->m_szKind, "CDS") != 0)
            continue;
        // Counts the boxes made so far rather than the slots, so positions and control ids stay
        // without gaps when other servers are skipped.
        const int n = int(m_cdsChecks.size());
        auto box = std::make_unique<CButton>();
        if (!box->Create(AnsiToWide(server->m_szDisplayName), WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, CdsCheckRect(n), this,
                         UINT(IDC_AOUTCFG_FIRST_CDS + n)))
            continue;
        box->SetFont(GetFont(), FALSE);
        // An offline server still gets its box, greyed: the user can't change it, but a check
        // coming from the rule is shown and kept by OnOK().
        if (!server->IsOnline())
            box->EnableWindow(FALSE);
        // The number in the server's name is the key under which the rule's cds list refers to it.
        const int number = QByteArray(server->m_szName).toInt();
        m_cdsShown[number] = 0;
        m_cdsChecks[number] = std::move(box);
    }
    // Has to follow the loop, because the page height depends on how many boxes were made.
    PlaceControls();

    m_resultCds.clear();
    m_resultTts.clear();
    m_resultSends.clear();
    if (rule) {
        for (std::int32_t number : rule->cds) {
            // A server number without a box is left out of the results as well. For the others,
            // the 1 stored in m_cdsShown is the state that IsCdsSelectionModified() compares
            // against.
            auto box = m_cdsChecks.find(number);
            if (box == m_cdsChecks.end())
                continue;
            box->second->SetCheck(BST_CHECKED);
            m_cdsShown[number] = 1;
            m_resultCds.push_back(number);
        }
    }
    m_talkList.DeleteAllRows();
    m_msgList.DeleteAllRows();
    if (rule) {
        for (const AlarmRelateTts& tts : rule->tts) {
            AddTalkRow(&tts);
            // The current size is the next free index, so the records get the keys 0, 1, 2 and so
            // on.
            m_resultTts[int(m_resultTts.size())] = tts;
        }
        for (const AlarmRelateSend& send : rule->sends) {
            AddMessageRow(&send);
            m_resultSends[int(m_resultSends.size())] = send;
        }
    }

    if (context && context->m_windows.pManageDlg && m_tvWnd.GetSafeHwnd())
        context->m_windows.pManageDlg->ShowTvWallIn(3);
    // The picture takes the rule's screens even without walls, so no other rule's screens
    // come back for this one.
    m_tvWnd.SetSelectedScreens(rule ? rule->tvs : std::vector<AlarmRelateTv>());
    // Filling the combo box also selects the first wall, so the rule's screens are handed over
    // before that.
    FillWallCombo();

    m_tabs.SetCurSel(AOUT_TAB_MSG);
    ShowTab(AOUT_TAB_MSG);
    m_nRuleId = ruleId;
    ShowWindow(SW_SHOW);
}

void CAlarmOutConfig::PlaceControls()
{
    const int extra = OutputsExtraHeight(int(m_cdsChecks.size()));
    // This area stands in when there is no parent window. With no extra height, the page is then
    // centred at x = (1024 - 430) / 2 = 297 and y = (768 - 392) / 2 = 188.
    CRect over(0, 0, 1024, 768);
    if (CWnd* owner = GetParent(); owner && owner->GetSafeHwnd())
        owner->GetWindowRect(&over);
    const CSize size(kPageWidth, kPageHeight + extra);
    SetWindowPos(nullptr, over.left + (over.Width() - size.cx) / 2, over.top + (over.Height() - size.cy) / 2, size.cx,
                 size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The size is the window's, frame and caption included, as Windows sizes it.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const CSize frame(window.Width() - client.Width(), window.Height() - client.Height());
    if (frame.cx > 0 || frame.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx - frame.cx, size.cy - frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto place = [this](int id, int x, int y, int w, int h) {
        if (CWnd* wnd = GetDlgItem(id))
            wnd->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(IDC_AOUTCFG_TABS, 0, 0, kListWidth, 25);
    place(IDC_AOUTCFG_TV_LABEL, 4, 29, 58, 16);
    place(IDC_AOUTCFG_TV_WALLS, 64, 25, 356, 22);
    CRect combo(64, 25, 420, 47);
    // The combo box may end up with another height than requested, so its real bottom edge is
    // measured and the picture starts 4 below it. With a bottom of 47 the picture begins at 51 and
    // is 264 high plus the extra.
    if (m_wallBox.GetSafeHwnd()) {
        m_wallBox.GetWindowRect(&combo);
        ScreenToClient(&combo);
    }
    const int pictureTop = combo.bottom + 4;
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.SetWindowPos(nullptr, 0, pictureTop, kListWidth, std::max(0, 315 + extra - pictureTop),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    place(IDC_AOUTCFG_MSG_LIST, 0, 25, kListWidth, 290 + extra);
    place(IDC_AOUTCFG_TALK_LIST, 0, 25, kListWidth, 290 + extra);
    const int buttons[] = {IDC_AOUTCFG_ADD, IDC_AOUTCFG_DEL, IDC_AOUTCFG_OK, IDC_AOUTCFG_CANCEL};
    // The four buttons sit at x = 91, 155, 219 and 283 and move down by the same extra height as
    // the lists grow.
    for (int i = 0; i < 4; ++i)
        place(buttons[i], 91 + 64 * i, 325 + extra, 54, 23);
}

void CAlarmOutConfig::FillWallCombo()
{
    m_wallBox.ResetContent();
    // Each entry carries its wall's key as item data, since the position in the box says nothing
    // about the key.
    for (const auto& [key, wall] : m_tvWnd.TvWalls())
        m_wallBox.SetItemData(m_wallBox.AddString(AnsiToWide(FieldBytes(wall.title, sizeof wall.title))), DWORD_PTR(key));
    // Both members hold positions in the combo box, not wall keys; -1 stands when there is no wall
    // to select.
    m_nConfirmedWall = -1;
    m_nChosenWall = -1;
    if (m_wallBox.GetCount() > 0) {
        m_wallBox.SetCurSel(0);
        ShowTvWall(int(m_wallBox.GetItemData(0)));
        m_nConfirmedWall = 0;
        m_nChosenWall = 0;
    }
}

void CAlarmOutConfig::RefreshTvWallCombo()
{
    CAppContext* context = Context();
    // Acts only while this page's picture is the one registered in the application context, so a
    // late callback can't refill the box for another picture.
    if (!context || context->m_windows.pAlarmOutTvWnd != &m_tvWnd || !m_tvWnd.GetSafeHwnd())
        return;
    if (CManageDlg* workspace = context->m_windows.pManageDlg) {
        m_tvWnd.SetTvWalls(workspace->GetTvWallList());
        workspace->m_nTvWallPage = 3;
    }
    FillWallCombo();
}

// Shows the controls of one tab and hides those of the other three. The check boxes and the
// picture are handled through their objects, the rest by control id. Add and Del work only on the
// two list tabs, which have rows.
void CAlarmOutConfig::ShowTab(int tab)
{
    for (auto& [number, box] : m_cdsChecks)
        if (box && box->GetSafeHwnd())
            box->ShowWindow(tab == AOUT_TAB_CDS ? SW_SHOW : SW_HIDE);
    const bool wall = tab == AOUT_TAB_TVWALL;
    ShowControl(IDC_AOUTCFG_TV_LABEL, wall);
    ShowControl(IDC_AOUTCFG_TV_WALLS, wall);
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.ShowWindow(wall ? SW_SHOW : SW_HIDE);
    ShowControl(IDC_AOUTCFG_MSG_LIST, tab == AOUT_TAB_MSG);
    ShowControl(IDC_AOUTCFG_TALK_LIST, tab == AOUT_TAB_TALK);
    const bool lists = tab == AOUT_TAB_MSG || tab == AOUT_TAB_TALK;
    EnableControl(IDC_AOUTCFG_ADD, lists);
    EnableControl(IDC_AOUTCFG_DEL, lists);
}

void CAlarmOutConfig::ShowTvWall(int wallKey)
{
    // A key taken from the combo box may no longer be among the picture's walls, so it is looked
    // up before it is selected.
    if (!m_tvWnd.TvWalls().count(wallKey)) {
        Warn(LANG_KEY("The TvWall is not exists!"));
        return;
    }
    m_tvWnd.SelectTvWall(wallKey);
}

void CAlarmOutConfig::OnTvWallChange()
{
    const int sel = m_wallBox.GetCurSel();
    if (sel < 0)
        return;
    ShowTvWall(int(m_wallBox.GetItemData(sel)));
    // Only the chosen position follows the user here; the confirmed one keeps its value.
    m_nChosenWall = sel;
}

// ---- the lists

void CAlarmOutConfig::AddTalkRow(const AlarmRelateTts* record)
{
    const int row = m_talkList.InsertItem(m_talkList.GetItemCount(), QString::number(m_talkList.GetItemCount() + 1));
    if (row < 0)
        return;
    // A null record, as passed by OnAdd(), gives blank cells for the user to fill in.
    m_talkList.SetCellEdit(row, COL_IP, record ? FieldText(record->ip, sizeof record->ip) : QString(), 0);
    m_talkList.SetCellEdit(row, COL_PORT, record ? QString::number(record->port) : QString(), 0);
    const QString texts[2] = {Tr(LANG_KEY("Chinese")), Tr(LANG_KEY("English"))};
    // These are the stored language codes, 0 for Chinese and 1 for English. OnOK() reads the code
    // back from the cell's value, not from its translated text.
    const int values[2] = {0, 1};
    m_talkList.SetCellCombo(row, texts, values, record ? record->language : 0);
}

void CAlarmOutConfig::AddMessageRow(const AlarmRelateSend* record)
{
    const int row = m_msgList.InsertItem(m_msgList.GetItemCount(), QString::number(m_msgList.GetItemCount() + 1));
    if (row < 0)
        return;
    // The address, port and telephone cells are all plain text; the port becomes a number again in
    // OnOK() through PortFromText().
    m_msgList.SetCellEdit(row, COL_IP, record ? FieldText(record->ip, sizeof record->ip) : QString(), 0);
    m_msgList.SetCellEdit(row, COL_PORT, record ? QString::number(record->port) : QString(), 0);
    m_msgList.SetCellEdit(row, COL_LAST, record ? FieldText(record->telephone, sizeof record->telephone) : QString(), 0);
}

CProcessListCtrl& CAlarmOutConfig::CurrentList()
{
    // Any tab other than the talk tab yields the message list, so callers must first make sure
    // that a list tab is open, as OnDel() does.
    return m_tabs.GetCurSel() == AOUT_TAB_TALK ? m_talkList : m_msgList;
}

void CAlarmOutConfig::OnAdd()
{
    const int tab = m_tabs.GetCurSel();
    if (tab == AOUT_TAB_MSG)
        AddMessageRow(nullptr);
    else if (tab == AOUT_TAB_TALK)
        AddTalkRow(nullptr);
    else
        return;
    m_bModified = TRUE;
}

void CAlarmOutConfig::OnDel()
{
    const int tab = m_tabs.GetCurSel();
    if (tab != AOUT_TAB_MSG && tab != AOUT_TAB_TALK)
        return;
    CProcessListCtrl& list = CurrentList();
    // Goes from the bottom up because deleting a row moves the later ones up. With rows 1 and 2
    // selected, a forward loop would delete row 1 and then step over the old row 2.
    for (int row = list.GetItemCount() - 1; row >= 0; --row)
        if (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            list.DeleteRow(row, TRUE);
    Renumber(list);
    m_bModified = TRUE;
}

// ---- closing

void CAlarmOutConfig::OnOK()
{
    // The results are built anew from the controls; otherwise deleted rows and unchecked servers
    // from ShowRule() would remain in them.
    m_resultCds.clear();
    m_resultTts.clear();
    m_resultSends.clear();
    for (const auto& [number, box] : m_cdsChecks)
        if (box && box->GetCheck() == BST_CHECKED)
            m_resultCds.push_back(number);
    ListRowValues values;
    for (int row = 0; row < m_msgList.GetItemCount(); ++row) {
        // A row whose cells can't be read is skipped without leaving a gap in the result keys.
        if (!m_msgList.GetRowCellValues(row, &values))
            continue;
        AlarmRelateSend send;
        CopyCell(send.ip, values, COL_IP);
        send.port = PortFromText(CellText(values, COL_PORT));
        CopyCell(send.telephone, values, COL_LAST);
        m_resultSends[int(m_resultSends.size())] = send;
    }
    for (int row = 0; row < m_talkList.GetItemCount(); ++row) {
        if (!m_talkList.GetRowCellValues(row, &values))
            continue;
        AlarmRelateTts tts;
        CopyCell(tts.ip, values, COL_IP);
        tts.port = PortFromText(CellText(values, COL_PORT));
        // A negative cell value becomes 0, which is the code for Chinese.
        tts.language = std::max(0, values.value[COL_LAST]);
        m_resultTts[int(m_resultTts.size())] = tts;
    }
    // SendMessage() returns only after the parent has handled the message, so the parent may call
    // GetOutputs() inside its handler. The results must therefore be complete before this point.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RELATE_PART_DONE, 0, 0);
    ShowWindow(SW_HIDE);
}

void CAlarmOutConfig::OnCancel()
{
    // The result members stay untouched, so they still hold what the last ShowRule() or OK put
    // there. The next ShowRule() sets m_bShown again through DestroyCdsChecks().
    m_bModified = FALSE;
    m_bShown = FALSE;
    ShowWindow(SW_HIDE);
}

void CAlarmOutConfig::OnClose()
{
    // Besides hiding the page, closing resets the TV-wall page of the workspace and the picture's
    // selected wall to -1. Unlike OnCancel(), it leaves m_bModified and m_bShown as they are.
    if (CAppContext* context = Context(); context && context->m_windows.pManageDlg)
        context->m_windows.pManageDlg->m_nTvWallPage = -1;
    m_tvWnd.m_nSelectedTvWall = -1;
    ShowWindow(SW_HIDE);
}

void CAlarmOutConfig::GetOutputs(std::vector<std::int32_t>& cds, std::vector<AlarmRelateTts>& tts,
                                 std::vector<AlarmRelateSend>& sends, std::vector<AlarmRelateTv>& tvs, int& ruleId) const
{
    cds = m_resultCds;
    tts.clear();
    for (const auto& [index, record] : m_resultTts)
        tts.push_back(record);
    sends.clear();
    for (const auto& [index, record] : m_resultSends)
        sends.push_back(record);
    // The servers and list records come from the last ShowRule() or OK, whereas the screens are
    // those selected in the picture at the moment of this call.
    m_tvWnd.GetSelectedScreens(tvs);
    ruleId = m_nRuleId;
}

// Compares the boxes with the state in which the rule was shown, so checking a box and clearing it
// again counts as unchanged. OnOK() doesn't renew that state: a changed selection is reported
// until the next ShowRule().
BOOL CAlarmOutConfig::IsCdsSelectionModified() const
{
    for (const auto& [number, box] : m_cdsChecks) {
        const auto shown = m_cdsShown.find(number);
        const int was = shown == m_cdsShown.end() ? 0 : shown->second;
        if (box && (box->GetCheck() == BST_CHECKED ? 1 : 0) != was)
            return TRUE;
    }
    return FALSE;
}
