/*
 * Runs the main tool bar: it creates the pages and dialogs at start, paints the status fields and
 * turns button, menu and status clicks into opened windows. OnCreate builds the parts in a fixed
 * order, and OnCommand leads command ids to their handlers. A typical handler hides the registered
 * pop-ups, finds or creates its window, places it on the workspace and fills it. The application
 * object and the context may be null, so lookups fall back to defaults. User rights and
 * administrator mode decide which controls are enabled, and ApplyUserRightsToMenu must run after
 * either changes.
 */
#include "core/BottomToolDlg.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmOutDlg.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolRules.h"
#include "core/DrawHelpers.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaAboutDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "model/SchemeStore.h"
#include "playback/VideoImplementation.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/Screens.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinLayoutRow.h"
#include "tree/PictureDlg.h"
#include "tvwall/PlanDlg.h"
#include "tvwall/SelectTaskDlg.h"
#include "tvwall/TaskDlg.h"
#include "users/LicensedToDlg.h"
#include "users/LocalSetDlg.h"
#include "users/LogDlg.h"
#include "users/PasswordDlg.h"
#include "users/SoftUpdataDlg.h"
#include "users/QuitDlg.h"
#include "users/UnLockDlg.h"

#include <algorithm>
#include <memory>

// The three rectangles touch: the lamp ends at x 592 where the count begins, and the count ends at
// 644 where the clock begins. The lamp's is 23 by 27, the size PlaceLamp passes to MoveWindow as
// plain numbers.
const CRect kLampRect(569, 51, 592, 78);
const CRect kCountRect(592, 51, 644, 79);
const CRect kClockRect(644, 51, 794, 79);

namespace {

constexpr COLORREF kClockColour = RGB(5, 212, 230);
constexpr COLORREF kCountColour = RGB(246, 160, 0);
constexpr COLORREF kNoCountColour = RGB(95, 95, 95);
constexpr COLORREF kGreyBar = RGB(126, 126, 126);

// A child window cannot be created without a parent, so a bar that has none becomes a pop-up
// window.
DlgTemplate BarTemplate(bool child)
{
    DlgTemplate t;
    t.id = IDD_BOTTOMTOOL;
    t.rect = CRect(0, 0, 279, 146);  // 186 x 90 dialog units; the skin sets the real size
    t.style = child ? WS_CHILD : WS_POPUP;
    return t;
}

void RegisterBarMenus()
{
    // The monitor template alone stands for both: finding it means that an earlier call has
    // registered the pair. The item texts stay empty here because CreateMenus fills them in the
    // current language.
    if (FindMenuTemplate(IDR_MONITOR_MENU))
        return;
    MenuTemplate monitor;
    monitor.id = IDR_MONITOR_MENU;
    MenuTemplateItem monitorPopup {MF_POPUP, 0, QStringLiteral("Monitor"), {}};
    // This runs through consecutive ids, and CreateMenus gives out its monitor texts by position,
    // so the ids and those texts must keep the same order.
    for (UINT id = ID_MENU_TASK; id <= ID_MENU_EXPORT; ++id)
        monitorPopup.popup.push_back({MF_STRING, id, QString(), {}});
    monitor.items = {monitorPopup};
    RegisterMenuTemplate(monitor);

    MenuTemplate others;
    others.id = IDR_OTHERS_MENU;
    MenuTemplateItem othersPopup {MF_POPUP, 0, QStringLiteral("Others"), {}};
    // The language submenu takes position 0 and the eight commands positions 1 to 8, matching the
    // nine entries of othersTexts in CreateMenus one for one.
    MenuTemplateItem language {MF_POPUP, 0, QString(), {{MF_STRING, ID_MENU_CHINESE, QString(), {}}}};
    othersPopup.popup.push_back(language);
    for (UINT id : {ID_MENU_LOCALSET, ID_MENU_CHANGEPASSWORD, ID_MENU_LOG, ID_MENU_UPDATE, ID_MENU_SCREENOUT,
                    ID_MENU_BOARDOUT, ID_MENU_ABOUT, ID_MENU_USERRIGHTS})
        othersPopup.popup.push_back({MF_STRING, id, QString(), {}});
    others.items = {othersPopup};
    RegisterMenuTemplate(others);
}

// The fixed buttons' table: lamp on, lamp off, close all.
SkinRowTable FixedButtonTable()
{
    // After the id, each row holds four pairs, an index into names and one into sourceRects, and
    // then the button's rectangle. The close-all row reads images 2 to 5, each with the 22 by 22
    // source, and places the button from (429, 18) to (450, 39). The lamps have empty rectangles,
    // since PlaceLamp positions them.
    SkinRowTable table;
    table.names = {QStringLiteral("manage_light_on.bmp"),      QStringLiteral("manage_light_off.bmp"),
                   QStringLiteral("Manageclose_normal.bmp"),   QStringLiteral("Manageclose_down.bmp"),
                   QStringLiteral("Manageclose_over.bmp"),     QStringLiteral("Manageclose_disable.bmp")};
    table.sourceRects = {CRect(0, 0, 23, 27), CRect(0, 0, 22, 22)};
    table.rows = {
        {INT(ID_TB_LAMP_ON), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {INT(ID_TB_LAMP_OFF), 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0},
        {INT(ID_TB_CLOSE_ALL), 2, 1, 3, 1, 4, 1, 5, 1, 429, 18, 450, 39},
    };
    table.rowLimit = 3;
    return table;
}

COrvaZevirEvaradaApp* App()
{
    return GetOrvaApp();
}

CAppContext* Context()
{
    return PeekAppContext();
}

void HidePopups()
{
    if (CAppContext* context = Context())
        context->HideRegisteredPopups();
}

template <typename T>
CWnd* LiveWindow(T* window)
{
    CWnd* wnd = window;
    return wnd && wnd->GetSafeHwnd() ? wnd : nullptr;
}

// The window a command shows: the registered one, else the bar's own, created when it has no
// window yet; null when it still has none.
template <typename T, typename CreateFn>
T* WindowToShow(T* registered, std::unique_ptr<T>& owned, CreateFn create)
{
    if (LiveWindow(registered))
        return registered;
    if (!owned)
        owned = std::make_unique<T>();
    if (!owned->GetSafeHwnd())
        create(*owned);
    // The creation may have failed, so the handle is tested again; the object stays in owned, and
    // the next command retries the creation on it.
    return LiveWindow(owned.get()) ? owned.get() : nullptr;
}

template <typename T>
T* EditorToShow(T* registered, std::unique_ptr<T>& owned)
{
    return WindowToShow(registered, owned, [](T& editor) { editor.CreateEditor(); });
}

bool AdminMode()
{
    const COrvaZevirEvaradaApp* app = App();
    return app && app->m_bAdminMode;
}

}  // namespace

CBottomToolDlg::CBottomToolDlg(CWnd* parent) : CDialog(BarTemplate(parent != nullptr), parent)
{
}

CBottomToolDlg::~CBottomToolDlg()
{
    // The picture page and the alarm centre were created with this bar as their parent, so they go
    // while its window still exists.
    m_pPictureDlg.reset();
    m_pAlarmDlg.reset();
    // Only the bar's own entry is cleared, so another bar that has registered itself since stays
    // in the table.
    if (CAppContext* context = Context(); context && context->m_windows.pBottomToolDlg == this)
        context->m_windows.pBottomToolDlg = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CBottomToolDlg::CreateBar(CWnd* parent)
{
    return CreateIndirect(BarTemplate(parent != nullptr), parent);
}

BOOL CBottomToolDlg::PreTranslateMessage(MSG* pMsg)
{
    // A dialog's default handling takes Escape as Cancel and Return as OK, which would close the
    // bar; both keys stop here.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

int CBottomToolDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The bar registers itself before it creates the pages, so code that runs during their
    // creation can already find it in the window table.
    if (CAppContext* context = Context())
        context->m_windows.pBottomToolDlg = this;
    m_skin.Load(this, QStringLiteral("\\bottom_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    m_skin.GetMainWindowSize(&m_nBarWidth, &m_nBarHeight);
    // The region is built from the loaded back image, so the skin must be loaded first. When none
    // can be built the window keeps its full rectangle.
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    // Splash steps 5 to 8 name the parts created next; the pages register themselves in the
    // window table when their windows exist.
    SetSplashStep(5);
    m_pPlaybackWnd = std::make_unique<CVideoImplementation>();
    m_pPlaybackWnd->CreatePlaybackWindow();
    SetSplashStep(6);
    m_pPictureDlg = std::make_unique<CPictureDlg>();
    m_pPictureDlg->CreatePage(this);
    SetSplashStep(7);
    m_pAlarmDlg = std::make_unique<CAlarmDlg>();
    m_pAlarmDlg->CreateCentre(this);
    m_pAlarmOutDlg = std::make_unique<CAlarmOutDlg>();
    m_pAlarmOutDlg->CreatePage();
    m_pAboutDlg = std::make_unique<COrvaAboutDlg>();
    m_pAboutDlg->CreateAboutWindow();
    m_pLocalSetDlg = std::make_unique<CLocalSetDlg>();
    m_pLocalSetDlg->CreateLocalSetWindow();
    SetSplashStep(8);
    m_pTaskDlg = std::make_unique<CTaskDlg>(this);
    m_pTaskDlg->CreateEditor();
    m_pPlanDlg = std::make_unique<CPlanDlg>(this);
    m_pPlanDlg->CreateEditor();
    CreateMenus();
    SetTimer(kRepaintTimerId, 1000);
    // The alarm editors exist before the first tree refresh, so each gets its tree filled.
    m_pConfigAlarmDlg = std::make_unique<CConfigAlarmDlg>();
    m_pConfigAlarmDlg->CreateEditor();
    m_pGlobalAlarmDlg = std::make_unique<CGlobalAlarmDlg>();
    m_pGlobalAlarmDlg->CreateEditor();
    m_pRelateAlarmDlg = std::make_unique<CRelateAlarmDlg>();
    m_pRelateAlarmDlg->CreateEditor();
    m_pAlarmPlanDlg = std::make_unique<CAlarmPlanDlg>();
    m_pAlarmPlanDlg->CreateEditor();
    m_pSelectTaskDlg = std::make_unique<CSelectTaskDlg>(this);
    m_pSelectTaskDlg->CreatePicker();
    m_pLicensedToDlg = std::make_unique<CLicensedToDlg>();
    m_pLicensedToDlg->CreateRightsWindow();
    CreateFixedButtons();
    // This comes after the skin has loaded, because a division button without a window is skipped.
    ApplyWindowCountLimit();
    return 0;
}

void CBottomToolDlg::CreateMenus()
{
    // The templates must be registered before the two LoadMenu calls below can find them.
    RegisterBarMenus();
    m_menuMain.CreateMenu();
    m_menuAlarm.CreatePopupMenu();
    const struct {
        UINT id;
        const char* key;
    } alarmItems[] = {{ID_ALARM_TASK, LANG_KEY("AlarmTask")},
                      {ID_ALARM_PLAN, LANG_KEY("AlarmPlan")},
                      {ID_ALARM_GLOBAL, LANG_KEY("AlarmGlobal")},
                      {ID_ALARM_RELATE, LANG_KEY("AlarmRelate")},
                      {ID_ALARM_STOPALL, LANG_KEY("AlarmStopAll")}};
    for (const auto& item : alarmItems)
        m_menuAlarm.AppendMenu(MF_STRING, item.id, TranslateText(QLatin1String(item.key)));
    // Five commands and this separator fill positions 0 to 5; CheckAlarmTaskMenuItem relies on
    // that and looks from position 6 on.
    m_menuAlarm.AppendMenu(MF_SEPARATOR);
    m_menuMain.AppendMenu(MF_POPUP, UINT_PTR(m_menuAlarm.GetSafeHmenu()), QStringLiteral("&ALARM"));

    static const char* const monitorTexts[] = {LANG_KEY("Task"), LANG_KEY("Plan"), LANG_KEY("Pause"),
                                               LANG_KEY("Import"), LANG_KEY("Export")};
    if (m_menuMonitor.LoadMenu(IDR_MONITOR_MENU)) {
        CMenu* popup = m_menuMonitor.GetSubMenu(0);
        for (int i = 0; popup && i < 5 && i < popup->GetMenuItemCount(); ++i) {
            const UINT id = popup->GetMenuItemID(i);
            // Entries with no command id of their own are passed over, since rewriting them as
            // plain strings would change their kind. Greyed items keep their text as well.
            if (id == 0 || id == kMenuError || (popup->GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED))
                continue;
            popup->ModifyMenu(UINT(i), MF_BYPOSITION | MF_STRING, id, TranslateText(QLatin1String(monitorTexts[i])));
        }
    }
    static const char* const othersTexts[] = {LANG_KEY("Language"), LANG_KEY("LocalSet"), LANG_KEY("Change Password"),
                                              LANG_KEY("Log"),      LANG_KEY("Updata"),   LANG_KEY("ScreenOut"),
                                              LANG_KEY("BoardOut"), LANG_KEY("About"),    LANG_KEY("LicensedToUser")};
    if (m_menuOthers.LoadMenu(IDR_OTHERS_MENU)) {
        CMenu* popup = m_menuOthers.GetSubMenu(0);
        for (int i = 0; popup && i < popup->GetMenuItemCount(); ++i) {
            const QString text = i < 9 ? TranslateText(QLatin1String(othersTexts[i])) : QString();
            if (CMenu* sub = popup->GetSubMenu(i)) {
                // MF_POPUP and the submenu's own handle are passed again; without them the entry
                // would turn into a plain command and lose its submenu.
                popup->ModifyMenu(UINT(i), MF_BYPOSITION | MF_POPUP, UINT_PTR(sub->GetSafeHmenu()), text);
                for (int j = 0; j < sub->GetMenuItemCount(); ++j)
                    sub->ModifyMenu(UINT(j), MF_BYPOSITION | MF_STRING, sub->GetMenuItemID(j),
                                    j == 0 ? TranslateText(QStringLiteral("Chinese")) : QString());
            } else {
                popup->ModifyMenu(UINT(i), MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(i), text);
            }
        }
        const COrvaZevirEvaradaApp* app = App();
        if (!app || app->m_nBoard == 0)
            m_menuOthers.EnableMenuItem(ID_MENU_BOARDOUT, MF_BYCOMMAND | MF_GRAYED);
    }
}

void CBottomToolDlg::CreateFixedButtons()
{
    SkinRowTable table = FixedButtonTable();
    CClientDC dc(this);
    const QString empty;
    CreateSkinButtonFromRow(table, 0, this, &dc, &m_skin.m_btnLampOn, &empty, RGB(255, 255, 255));
    CreateSkinButtonFromRow(table, 1, this, &dc, &m_skin.m_btnLampOff, &empty, RGB(255, 255, 255));
    CreateSkinButtonFromRow(table, 2, this, &dc, &m_skin.m_btnCloseAll, &empty, RGB(255, 255, 255));
    m_skin.m_btnCloseAll.SetToolTipText(TranslateText(QStringLiteral("CloseAllWindow")));
}

void CBottomToolDlg::ApplyWindowCountLimit()
{
    const COrvaZevirEvaradaApp* app = App();
    // Without an application object the limit is taken as 36. Buttons are only disabled here, so
    // running this again with a higher limit does not bring any back.
    const int maxScreen = ParseMaxScreen(app ? app->m_strMaxScreen : QStringLiteral("36"));
    for (int button = 0; button < kDivisionButtonCount; ++button) {
        CxSkinButton& b = m_skin.DivisionButton(button);
        if (b.GetSafeHwnd() && !DivisionButtonEnabled(button, maxScreen))
            b.EnableWindow(FALSE);
    }
}

void CBottomToolDlg::OnDestroy()
{
    KillTimer(kRepaintTimerId);
    StopPlanTimer();
    if (CAppContext* context = Context(); context && context->m_windows.pBottomToolDlg == this)
        context->m_windows.pBottomToolDlg = nullptr;
    CDialog::OnDestroy();
}

// ---- painting ----

BOOL CBottomToolDlg::OnEraseBkgnd(CDC*)
{
    // In full screen OnPaint draws the background itself, so erasing first would only add flicker;
    // TRUE says that the erasing is done.
    return TRUE;
}

void CBottomToolDlg::OnPaint()
{
    // The paint DC is made even when nothing is drawn, because it validates the window; without it
    // WM_PAINT would keep coming back.
    CPaintDC dc(this);
    if (!m_bFullScreen) {
        m_skin.HideAllButtons();
        return;
    }
    m_skin.ShowAllButtons();
    // The order is from back to front: the background would cover status fields painted before it.
    // PlaceLamp comes last, since ShowAllButtons has made both lamps visible and one has to be
    // hidden again.
    m_skin.PaintBackground(&dc);
    PaintStatusArea(&dc, this, kCpuOriginX, kCpuOriginY, kNetOriginX, kNetOriginY);
    const int pending = PendingAlarmCount();
    PaintStatusClock(&dc, kClockRect, 0, 1);
    PaintStatusClock(&dc, kCountRect, pending, 0);
    PlaceLamp(pending);
}

int CBottomToolDlg::PendingAlarmCount() const
{
    CAppContext* context = Context();
    const CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
    return centre ? centre->PendingAlarmCount() : 0;
}

void CBottomToolDlg::PlaceLamp(int pending)
{
    // Any count but 0 shows the lit lamp: with 3 pending alarms m_btnLampOn takes kLampRect and
    // m_btnLampOff is hidden.
    CxSkinButton& shown = pending ? m_skin.m_btnLampOn : m_skin.m_btnLampOff;
    CxSkinButton& other = pending ? m_skin.m_btnLampOff : m_skin.m_btnLampOn;
    if (shown.GetSafeHwnd()) {
        CRect rc;
        shown.GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates, while kLampRect is in the bar's own. A lamp
        // that is already in place is not moved, which saves a redraw at each paint.
        ScreenToClient(&rc);
        if (!(rc == kLampRect))
            shown.MoveWindow(kLampRect.left, kLampRect.top, 23, 27, TRUE);
        if (!shown.IsWindowVisible())
            shown.ShowWindow(SW_SHOW);
    }
    if (other.GetSafeHwnd() && other.IsWindowVisible()) {
        // The hidden lamp also shrinks to nothing, because the next ShowAllButtons makes it
        // visible for a moment before this method hides it again.
        other.MoveWindow(0, 0, 0, 0, TRUE);
        other.ShowWindow(SW_HIDE);
    }
}

void CBottomToolDlg::PaintStatusClock(CDC* pDC, const RECT& rect, int value, int clockMode)
{
    if (!pDC)
        return;
    QString text;
    COLORREF colour = kNoCountColour;
    // Clock mode ignores value. In count mode a value of 0 or less leaves the text empty, so the
    // field shows no figure.
    if (clockMode) {
        const CTime now = CTime::GetCurrentTime();
        text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", now.GetYear(), now.GetMonth(), now.GetDay(),
                                 now.GetHour(), now.GetMinute(), now.GetSecond());
        colour = kClockColour;
    } else if (value > 0) {
        text = QString::number(value);
        colour = kCountColour;
    }
    // Height 20, smaller where the installed face is wider than the rectangle allows.
    const int room = rect.right - rect.left - 2;
    std::unique_ptr<CFont> font;
    CFont* old = nullptr;
    // The loop tries heights from 20 down to 10 and stops at the first that fits, or uses 10 even
    // when that is too wide. The clock rectangle is 150 wide, which leaves room for 148; the
    // count's 52 leave 50.
    for (int height = 20; height >= 10; --height) {
        auto candidate = std::make_unique<CFont>();
        candidate->CreateFont(height, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("MS Shell Dlg"));
        CFont* previous = pDC->SelectObject(candidate.get());
        // Only the first SelectObject returns the DC's own font; later ones return a rejected
        // candidate, which must not be put back at the end.
        if (!old)
            old = previous;
        // The assignment deletes the previous candidate, which is allowed only now that the new
        // one has replaced it in the DC.
        font = std::move(candidate);
        if (pDC->GetTextExtent(text).cx <= room)
            break;
    }
    pDC->SetBkMode(TRANSPARENT);
    DrawTextInRect(pDC, text, colour, RGB(0, 0, 0), &rect, clockMode ? TRUE : FALSE);
    // The chosen font is deleted on return, so the DC has to let go of it first.
    pDC->SelectObject(old);
}

void CBottomToolDlg::PaintStatusArea(CDC* pDC, CWnd* owner, int cpuX, int cpuY, int netX, int netY)
{
    if (!pDC)
        return;
    CAppContext* context = Context();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    const int lit = LitNetBars(logic ? logic->GetNetworkLoad() : 0.0);

    // The saved state brings back the DC's own font, pen and brush at RestoreDC, before the local
    // ones selected below are destroyed at the end of the method.
    const int saved = pDC->SaveDC();
    LOGFONT logFont {};
    // The typeface comes from the owner's parent if it has one, else from the owner. With no font
    // there, logFont stays zeroed apart from the height, and the system picks the face.
    CWnd* fontSource = owner && owner->GetParent() ? owner->GetParent() : owner;
    if (CFont* parentFont = fontSource ? fontSource->GetFont() : nullptr)
        parentFont->GetLogFont(&logFont);
    logFont.lfHeight = 11;
    CFont font;
    font.CreateFontIndirect(&logFont);
    pDC->SelectObject(&font);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    const UINT flags = DT_SINGLELINE | DT_VCENTER;
    CRect label(cpuX, cpuY, cpuX + 22, cpuY + 11);
    pDC->DrawText(QStringLiteral("CPU"), &label, flags);
    CRect colon(cpuX + 23, cpuY, cpuX + 26, cpuY + 11);
    pDC->DrawText(QStringLiteral(":"), &colon, flags);
    label = CRect(netX, netY, netX + 22, netY + 11);
    pDC->DrawText(QStringLiteral("NET"), &label, flags);
    colon = CRect(netX + 23, netY, netX + 26, netY + 11);
    pDC->DrawText(QStringLiteral(":"), &colon, flags);

    CBrush litBrush(kClockColour);
    CBrush greyBrush(kGreyBar);
    // Nine bars, each 5 wide and starting 8 apart: the first runs from netX + 29 to netX + 34 and
    // the last starts at netX + 93. With lit at 4, bars 0 to 3 get the bright brush.
    int x = netX + 29;
    for (int i = 0; i < 9; ++i, x += 8) {
        pDC->SelectObject(i < lit ? &litBrush : &greyBrush);
        pDC->Rectangle(x, netY, x + 5, netY + 11);
    }

    // The graph is 69 by 20, so step is 3 and the 23rd figure lies 66 to the right of the first.
    const CRect graph(cpuX + 29, cpuY - 12, cpuX + 98, cpuY + 8);
    const int step = graph.Width() / 23;
    // A full figure stays clear of the rectangle's top rows: in the workspace's corner they are
    // the grid's bottom edge and the status box's edge, so a line there would read as an edge.
    const int rise = graph.Height() - kCpuGraphTopMargin;
    CPen pen(PS_SOLID, 1, kClockColour);
    pDC->SelectObject(&pen);
    const COrvaZevirEvaradaApp* app = App();
    if (app) {
        int i = 0;
        for (auto it = app->m_cpuHistory.begin(); it != app->m_cpuHistory.end() && i < 23; ++it, ++i) {
            // A figure outside 0..100 would leave the graph's rectangle.
            const int value = std::clamp(*it, 0, 100);
            const int px = graph.left + i * step;
            // A value of 0 lies on the bottom edge and 100 lies rise above it. The multiplication
            // comes before the division because value / 100 alone would be 0 for anything under
            // 100.
            const int py = graph.bottom - (value * rise / 100);
            if (i == 0)
                pDC->MoveTo(px, py);
            else
                pDC->LineTo(px, py);
        }
    }
    pDC->RestoreDC(saved);
}

void CBottomToolDlg::InvalidateStatusArea()
{
    // Only the status fields are marked for repaint, without an erase. The first two rectangles
    // are written out as numbers and have to follow if those fields move.
    for (const CRect& rc : {CRect(839, 41, 908, 81), CRect(569, 51, 592, 79), kCountRect, kClockRect})
        InvalidateRect(&rc, FALSE);
}

void CBottomToolDlg::SetSplitButtonState(int windowCount)
{
    // The loop clears buttons 1 to 11 and leaves out FromOne at 0 and Full at 12. It runs before
    // the new button is marked, so the one for the earlier window count does not stay pressed.
    for (int button = 1; button < kDivisionButtonCount - 1; ++button) {
        CxSkinButton& b = m_skin.DivisionButton(button);
        b.m_bPressedLook = FALSE;
        if (b.GetSafeHwnd())
            b.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    const int marked = MarkedDivisionButton(windowCount);
    if (marked < 0)
        return;
    m_skin.DivisionButton(marked).SetPressedLook(TRUE);
}

void CBottomToolDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kPlanTimerId) {
        OnPlanTimer();
        return;
    }
    if (nIDEvent == kRepaintTimerId) {
        const CRect rc(274, 17, 345, 53);
        InvalidateRect(&rc, FALSE);
    }
    CDialog::OnTimer(nIDEvent);
}

void CBottomToolDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const COrvaZevirEvaradaApp* app = App();
    const UserRights rights = app ? app->m_rights : UserRights();
    const StatusClick click = StatusAreaClick(point, rights, AdminMode());
    if (click.alarm)
        OnAlarm();
    if (click.log)
        OnLog();
    CDialog::OnLButtonDown(nFlags, point);
}

// ---- commands ----

BOOL CBottomToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command id. The task and plan ranges are tested before the switch,
    // because each covers a run of kMenuItemsPerKind ids rather than a single one.
    const UINT id = LOWORD(wParam);
    if (id >= ID_TASK_ITEM_FIRST && id < ID_TASK_ITEM_FIRST + kMenuItemsPerKind) {
        OnRunTask(id);
        return TRUE;
    }
    if (id >= ID_PLAN_ITEM_FIRST && id < ID_PLAN_ITEM_FIRST + kMenuItemsPerKind) {
        OnRunPlan(id);
        return TRUE;
    }
    // A division id is turned into the workspace's by its distance from the first: 5026 is 3 past
    // 5023 and becomes 4998. It is posted, so this command does not wait for the workspace to
    // handle it.
    if (id >= ID_TB_FROMONE && id <= ID_TB_FULL) {
        // The workspace's division commands 4995 … 5007.
        if (CWnd* workspace = WorkspaceWindow())
            workspace->PostMessage(WM_COMMAND, 4995 + (id - ID_TB_FROMONE), 0);
        return TRUE;
    }
    switch (id) {
    case ID_TB_ALARM:
    case ID_WORKSPACE_ALARM: OnAlarm(); return TRUE;
    case ID_TB_PLAYBACK:
    case ID_WORKSPACE_PLAYBACK: OnPlayback(); return TRUE;
    case ID_TB_EMAP:
    case ID_WORKSPACE_EMAP: OnEmap(); return TRUE;
    case ID_TB_STATE:
    case ID_TB_TVWALL:
        if (CManageDlg* workspace = Workspace(); workspace && workspace->m_pRightToolDlg) {
            if (id == ID_TB_STATE)
                workspace->m_pRightToolDlg->ShowDeviceState();
            else
                workspace->m_pRightToolDlg->ShowTvWallConfig();
        }
        return TRUE;
    case ID_TB_QUIT:
    case ID_MENU_LOCK: OnUnlockPrompt(); return TRUE;
    case ID_TB_LAMP_ON:
    case ID_TB_LAMP_OFF: {
        const COrvaZevirEvaradaApp* app = App();
        // ApplyUserRightsToMenu does not disable the lamps, so the right to the alarm window is
        // tested here at the click.
        if (AdminMode() || (app && app->m_rights.Has(RightAlarmWindow)))
            OnAlarm();
        return TRUE;
    }
    case ID_TB_CLOSE_ALL:
        if (CManageDlg* workspace = Workspace())
            workspace->OnCloseAllWindow();
        return TRUE;
    case ID_WORKSPACE_MENU: OnMenuButton(); return TRUE;
    case ID_WORKSPACE_OTHERS: OnOthersMenu(); return TRUE;
    case ID_MENU_TASK: OnTask(); return TRUE;
    case ID_MENU_PLAN: OnPlan(); return TRUE;
    case ID_MENU_PAUSE: OnPause(); return TRUE;
    case ID_MENU_IMPORT: ImportPlanFile(); return TRUE;
    case ID_MENU_EXPORT: ExportPlanFile(); return TRUE;
    case ID_MENU_LOCALSET: OnLocalSet(); return TRUE;
    case ID_MENU_CHANGEPASSWORD: OnChangePassword(); return TRUE;
    case ID_MENU_LOG: OnLog(); return TRUE;
    case ID_MENU_UPDATE: OnUpdate(); return TRUE;
    case ID_MENU_ABOUT: OnAbout(); return TRUE;
    case ID_MENU_USERRIGHTS: OnUserRights(); return TRUE;
    // These three ids are taken and end here with no action, so they do not reach the base class.
    case ID_MENU_SCREENOUT:
    case ID_MENU_BOARDOUT:
    case ID_MENU_CHINESE: return TRUE;
    case ID_ALARM_TASK: OnAlarmTask(); return TRUE;
    case ID_ALARM_PLAN: OnAlarmPlan(); return TRUE;
    case ID_ALARM_GLOBAL: OnAlarmGlobal(); return TRUE;
    case ID_ALARM_RELATE: OnAlarmRelate(); return TRUE;
    case ID_ALARM_STOPALL: OnAlarmStopAll(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CBottomToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOW_PTZ_PAGE: return OnShowPtzPage(wParam, lParam);
    case WM_BAR_RESUME_CYCLE: return OnBarResumeCycle(wParam, lParam);
    case WM_REMOTE_KEY: return OnRemoteKey(wParam, lParam);
    case WM_BAR_PAUSE_CYCLE: return OnBarPauseCycle(wParam, lParam);
    case WM_TALK_STOPPED: return OnTalkStopped(wParam, lParam);
    case WM_TALK_STARTED: return OnTalkStarted(wParam, lParam);
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// ---- pages and dialogs ----

void CBottomToolDlg::SetWorkspace(CWnd* workspace, const BOOL* maximised)
{
    // Neither pointer is owned. The flag is read anew through its pointer at each use, so it must
    // stay valid as long as it is set here.
    m_pWorkspace = workspace;
    m_pWorkspaceMaximised = maximised;
}

CWnd* CBottomToolDlg::WorkspaceWindow() const
{
    if (m_pWorkspace && m_pWorkspace->GetSafeHwnd())
        return m_pWorkspace;
    CWnd* parent = GetParent();
    return parent && parent->GetSafeHwnd() ? parent : nullptr;
}

CManageDlg* CBottomToolDlg::Workspace() const
{
    // The cast gives null when the window is no CManageDlg, and callers test for that before they
    // use it.
    return dynamic_cast<CManageDlg*>(WorkspaceWindow());
}

bool CBottomToolDlg::WorkspaceMaximised() const
{
    return m_pWorkspaceMaximised && *m_pWorkspaceMaximised;
}

void CBottomToolDlg::PlacePage(CWnd* page, int assignment)
{
    const COrvaZevirEvaradaApp* app = App();
    CRect workspace;
    if (CWnd* w = WorkspaceWindow())
        w->GetWindowRect(&workspace);
    const std::vector<CRect> monitors = app ? app->m_monitorTable : std::vector<CRect>();
    const CRect screen = app ? app->m_rcScreen : CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // PlacePageRect chooses the rectangle from the page's assignment, the monitor table, the
    // full-screen and maximised states and the workspace. Without an application object the table
    // is empty and the system's screen size stands in.
    const CRect rc = PlacePageRect(assignment, monitors, m_bFullScreen != 0, WorkspaceMaximised(), workspace, screen);
    page->MoveWindow(&rc, TRUE);
    page->ShowWindow(SW_SHOW);
}

void CBottomToolDlg::CentreOnWorkspace(CWnd* dialog, int width, int height)
{
    CRect on;
    if (CWnd* w = WorkspaceWindow())
        w->GetWindowRect(&on);
    // A width or height of 0 keeps the dialog at its present size; OnChangePassword, OnAbout and
    // OnUserRights pass 0, 0 for that.
    if (width <= 0 || height <= 0) {
        CRect own;
        dialog->GetWindowRect(&own);
        width = own.Width();
        height = own.Height();
    }
    const CRect rc = CentreRect(on, width, height);
    dialog->MoveWindow(&rc, TRUE);
    dialog->ShowWindow(SW_SHOW);
}

void CBottomToolDlg::ShowPrompt(const char* key)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
}

void CBottomToolDlg::OnPlayback()
{
    HidePopups();
    if (!m_pPlaybackWnd)
        m_pPlaybackWnd = std::make_unique<CVideoImplementation>();
    if (!m_pPlaybackWnd->CreatePlaybackWindow())
        return;
    const COrvaZevirEvaradaApp* app = App();
    PlacePage(m_pPlaybackWnd.get(), app ? app->m_settings.PlaybackPage : 0);
    m_pPlaybackWnd->ResetAndShowAllowedPage();
}

void CBottomToolDlg::OnEmap()
{
    HidePopups();
    CAppContext* context = Context();
    CPictureDlg* page = context ? context->m_windows.pPictureDlg : nullptr;
    const COrvaZevirEvaradaApp* app = App();
    if (LiveWindow(page)) {
        // Each toggle is called only while its mode is on, so that it switches the mode off. That
        // happens before PlacePage, which then sizes a page in its normal state.
        if (page->IsVideoFullScreen())
            page->ToggleVideoFullScreen();
        if (page->IsMapFullScreen())
            page->ToggleMapFullScreen();
        PlacePage(page, app ? app->m_settings.PicPage : 0);
    }
    if (page) {
        page->ReloadMaps();
        if (page->GetSafeHwnd())
            page->ShowWindow(SW_SHOW);
    }
}

void CBottomToolDlg::OnAlarm()
{
    HidePopups();
    CAppContext* context = Context();
    CAlarmDlg* page = WindowToShow(context ? context->m_windows.pAlarmDlg : nullptr, m_pAlarmDlg,
                                   [this](CAlarmDlg& centre) { centre.CreateCentre(this); });
    if (!page)
        return;
    const COrvaZevirEvaradaApp* app = App();
    page->ResetView();
    PlacePage(page, app ? app->m_settings.AlarmCPage : 0);
    // PlacePage has just given the page its rectangle, so a leftover maximised flag is cleared and
    // the page redrawn to match.
    if (page->m_bMaximized) {
        page->m_bMaximized = FALSE;
        page->Invalidate(TRUE);
    }
}

namespace {

// Centres an alarm editor on the alarm centre and registers it as a pop-up.
template <typename T>
void ShowAlarmEditor(T* editor, int width, int height)
{
    // The old pop-ups are hidden before this editor is registered, so it does not hide itself; the
    // next HidePopups can then reach it.
    HidePopups();
    CAppContext* context = Context();
    CWnd* dialog = LiveWindow(editor);
    if (!context || !dialog)
        return;
    CRect on;
    if (CWnd* centre = LiveWindow(context->m_windows.pAlarmDlg))
        centre->GetWindowRect(&on);
    const CRect rc = CentreRect(on, width, height);
    dialog->MoveWindow(&rc, TRUE);
    dialog->ShowWindow(SW_SHOW);
    context->RegisterPopup(dialog->GetSafeHwnd());
}

}  // namespace

void CBottomToolDlg::OnAlarmTask()
{
    CAppContext* context = Context();
    CConfigAlarmDlg* editor = EditorToShow(context ? context->m_windows.pConfigAlarmDlg : nullptr, m_pConfigAlarmDlg);
    // The editor may be null here; ShowAlarmEditor and the test after it both accept that. The
    // tasks are loaded at every opening, also when the window already existed.
    ShowAlarmEditor(editor, 837, 551);
    if (LiveWindow(editor))
        editor->LoadTasks();
}

void CBottomToolDlg::OnAlarmPlan()
{
    CAppContext* context = Context();
    CAlarmPlanDlg* editor = EditorToShow(context ? context->m_windows.pAlarmPlanDlg : nullptr, m_pAlarmPlanDlg);
    ShowAlarmEditor(editor, 515, 397);
    if (LiveWindow(editor))
        editor->LoadPlans();
}

void CBottomToolDlg::OnAlarmGlobal()
{
    CAppContext* context = Context();
    CGlobalAlarmDlg* editor = EditorToShow(context ? context->m_windows.pGlobalAlarmDlg : nullptr, m_pGlobalAlarmDlg);
    ShowAlarmEditor(editor, 522, 553);
    if (LiveWindow(editor))
        editor->LoadGlobals();
}

void CBottomToolDlg::OnAlarmRelate()
{
    CAppContext* context = Context();
    CRelateAlarmDlg* editor = EditorToShow(context ? context->m_windows.pRelateAlarmDlg : nullptr, m_pRelateAlarmDlg);
    if (!editor)
        return;
    // The editor opens on the engine's rules with nothing counted as changed, whatever an
    // earlier edit left unsaved.
    editor->LoadRules();
    editor->m_bChanged = 0;
    ShowAlarmEditor(editor, kRelateEditorWidth, kRelateEditorHeight);
    if (LiveWindow(editor)) {
        editor->RefreshRuleList();
        // Filling the list is not an edit, so the mark is cleared once more after it.
        editor->m_bChanged = 0;
    }
}

void CBottomToolDlg::OnAlarmStopAll()
{
    if (CAppContext* context = Context()) {
        PostAlarmCommand(context->AlarmEngine(), 101, 0, 0);
        if (CPictureDlg* page = context->m_windows.pPictureDlg)
            page->LeaveMapPage();
    }
}

void CBottomToolDlg::OnMenuButton()
{
    // The menu needs a ready session. The plan document is loaded before the task and plan entries
    // are built, and both steps precede TrackPopupMenu, so the popup opens with its entries in
    // place.
    if (!g_bSessionReady)
        return;
    LoadPlanDocumentIfNeeded();
    BuildTaskPlanMenus();
    CMenu* popup = m_menuMonitor.GetSubMenu(0);
    CPoint pt;
    GetCursorPos(&pt);
    if (popup)
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_LEFTALIGN, pt.x, pt.y, this);
}

void CBottomToolDlg::OnOthersMenu()
{
    CMenu* popup = m_menuOthers.GetSubMenu(0);
    CPoint pt;
    GetCursorPos(&pt);
    if (popup)
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_LEFTALIGN, pt.x, pt.y, this);
}

void CBottomToolDlg::OnTask()
{
    HidePopups();
    // The two editors are never shown together.
    if (m_pPlanDlg && m_pPlanDlg->GetSafeHwnd() && m_pPlanDlg->IsWindowVisible()) {
        ShowPrompt(LANG_KEY("please close the project first!"));
        return;
    }
    if (!m_pTaskDlg)
        m_pTaskDlg = std::make_unique<CTaskDlg>(this);
    if (!m_pTaskDlg->CreateEditor())
        return;
    CentreOnWorkspace(m_pTaskDlg.get(), kTaskDlgWidth, kTaskDlgHeight);
    m_pTaskDlg->LoadTasks();
}

void CBottomToolDlg::OnPlan()
{
    HidePopups();
    // The mirror of the test in OnTask: only a visible task editor blocks, while one that was
    // merely created or has been hidden does not.
    if (m_pTaskDlg && m_pTaskDlg->GetSafeHwnd() && m_pTaskDlg->IsWindowVisible()) {
        ShowPrompt(LANG_KEY("please close the task first!"));
        return;
    }
    if (!m_pPlanDlg)
        m_pPlanDlg = std::make_unique<CPlanDlg>(this);
    if (!m_pPlanDlg->CreateEditor())
        return;
    LoadPlanDocumentIfNeeded();
    CentreOnWorkspace(m_pPlanDlg.get(), kPlanDlgWidth, kPlanDlgHeight);
    m_pPlanDlg->RefreshPlans();
}

void CBottomToolDlg::OnLocalSet()
{
    if (g_bSessionReady)
        LoadPlanDocumentIfNeeded();
    HidePopups();
    if (!m_pLocalSetDlg)
        m_pLocalSetDlg = std::make_unique<CLocalSetDlg>();
    // The document is handed over before the window is created or its controls are set, so both
    // paths can use the current one. It is loaded above only when the session is ready.
    m_pLocalSetDlg->SetPlanDocument(PlanDocument());
    if (!m_pLocalSetDlg->GetSafeHwnd()) {
        if (!m_pLocalSetDlg->CreateLocalSetWindow())
            return;
    } else {
        m_pLocalSetDlg->InitControls();
    }
    CentreOnWorkspace(m_pLocalSetDlg.get(), kLocalSetWidth, kLocalSetHeight);
}

void CBottomToolDlg::OnChangePassword()
{
    HidePopups();
    if (!m_pPasswordDlg)
        m_pPasswordDlg = std::make_unique<CPasswordDlg>();
    if (!m_pPasswordDlg->CreatePasswordWindow(AfxGetMainWnd()))
        return;
    CentreOnWorkspace(m_pPasswordDlg.get(), 0, 0);
    m_pPasswordDlg->ResetFields();
}

void CBottomToolDlg::OnLog()
{
    // Centred over the workspace, or in the screen rectangle in full screen or maximised.
    CWnd* workspace = WorkspaceWindow();
    if (workspace && !m_bFullScreen && !WorkspaceMaximised()) {
        CRect over;
        workspace->GetWindowRect(&over);
        OpenLogWindow(&over);
        return;
    }
    OpenLogWindow(nullptr);
}

void CBottomToolDlg::OnUpdate()
{
    const int answer = MessageBox(TranslateText(QStringLiteral("Are you sure to update?")),
                                  TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return;
    if (!m_pSoftUpdataDlg)
        m_pSoftUpdataDlg = std::make_unique<CSoftUpdataDlg>();
    m_pSoftUpdataDlg->DoModal();
}

void CBottomToolDlg::OnAbout()
{
    HidePopups();
    if (!m_pAboutDlg)
        m_pAboutDlg = std::make_unique<COrvaAboutDlg>();
    if (!m_pAboutDlg->GetSafeHwnd()) {
        // A new box shows where its template puts it.
        if (m_pAboutDlg->CreateAboutWindow())
            m_pAboutDlg->ShowWindow(SW_SHOW);
        return;
    }
    CentreOnWorkspace(m_pAboutDlg.get(), 0, 0);
}

void CBottomToolDlg::OnUserRights()
{
    HidePopups();
    if (!m_pLicensedToDlg)
        m_pLicensedToDlg = std::make_unique<CLicensedToDlg>();
    if (!m_pLicensedToDlg->CreateRightsWindow())
        return;
    const COrvaZevirEvaradaApp* app = App();
    m_pLicensedToDlg->LoadRights(app ? app->m_rights : UserRights());
    CentreOnWorkspace(m_pLicensedToDlg.get(), 0, 0);
}

void CBottomToolDlg::OnUnlockPrompt()
{
    COrvaZevirEvaradaApp* app = App();
    if (app && app->m_bScreenLocked) {
        // The flag covers the time the prompt is open, since DoModal returns only when it has
        // closed. The method ends after it, so a locked screen does not go on to the quit dialog.
        app->m_bUnlockPromptOpen = 1;
        CUnLockDlg dialog;
        dialog.DoModal();
        app->m_bUnlockPromptOpen = 0;
        return;
    }
    CQuitDlg dialog;
    dialog.DoModal();
    // The administrator buttons act once the dialog has closed.
    if (dialog.FollowUp() == QuitFollowUp::EnterAdminMode) {
        // UnlockAdminMode refreshes the controls itself on success, so only leaving the mode needs
        // the call here.
        UnlockAdminMode();
    } else if (dialog.FollowUp() == QuitFollowUp::LeaveAdminMode && app) {
        app->m_bAdminMode = 0;
        ApplyUserRightsToMenu();
    }
}

BOOL CBottomToolDlg::UnlockAdminMode()
{
    COrvaZevirEvaradaApp* app = App();
    if (!app)
        return FALSE;
    if (app->m_bAdminMode)
        return TRUE;
    // The purpose is set to 1 for this prompt and goes back to 0 whether it was confirmed or
    // cancelled, so a new early return must not skip that line.
    app->m_nUnlockPurpose = 1;
    CUnLockDlg dialog;
    if (dialog.DoModal() == IDOK) {
        app->m_bAdminMode = 1;
        // The administrator sees every user's log folder.
        if (CLogDlg* log = GetLogDlg(); log && log->GetSafeHwnd())
            log->ScanLogFolder();
        ApplyUserRightsToMenu();
    }
    app->m_nUnlockPurpose = 0;
    return app->m_bAdminMode ? TRUE : FALSE;
}

void CBottomToolDlg::ApplyUserRightsToMenu()
{
    const COrvaZevirEvaradaApp* app = App();
    const UserRights rights = app ? app->m_rights : UserRights();
    const bool admin = AdminMode();
    // BarRightsFor works out the bar's states in one go, and the code below applies them to the
    // buttons and menus that already exist; those without a handle are skipped.
    const BarRightsState s = BarRightsFor(rights, admin);
    const auto enableButton = [](CxSkinButton& b, bool on) {
        if (b.GetSafeHwnd())
            b.EnableWindow(on ? TRUE : FALSE);
    };
    enableButton(m_skin.m_btnAlarm, s.alarm);
    enableButton(m_skin.m_btnEmp, s.emap);
    enableButton(m_skin.m_btnPlayback, s.playback);
    const auto enableItem = [](CMenu& menu, UINT id, bool on) {
        if (menu.GetSafeHmenu())
            menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enableItem(m_menuMonitor, ID_MENU_TASK, s.task);
    enableItem(m_menuMonitor, ID_MENU_PLAN, s.plan);
    enableItem(m_menuMonitor, ID_MENU_IMPORT, s.importExport);
    enableItem(m_menuMonitor, ID_MENU_EXPORT, s.importExport);
    enableItem(m_menuOthers, ID_MENU_LOCALSET, s.localSet);
    enableItem(m_menuOthers, ID_MENU_UPDATE, s.update);
    enableItem(m_menuOthers, ID_MENU_LOG, s.log);
    enableItem(m_menuOthers, ID_MENU_USERRIGHTS, s.userRights);
    // Then the workspace and its right tool strip's Task and Setting buttons, the playback
    // window's tabs and the alarm centre.
    if (CManageDlg* workspace = Workspace()) {
        workspace->ApplyUserRights();
        if (CRightToolDlg* strip = workspace->m_pRightToolDlg.get()) {
            enableButton(strip->Skin().m_btnTask, s.stripTask);
            enableButton(strip->Skin().m_btnSetting, s.stripSetting);
        }
    }
    if (m_pPlaybackWnd && m_pPlaybackWnd->GetSafeHwnd())
        m_pPlaybackWnd->EnableTabsByRights();
    if (m_pAlarmDlg && m_pAlarmDlg->GetSafeHwnd())
        m_pAlarmDlg->ApplyUserRights();
    CAppContext* context = Context();
    // With a handle of 0 the admin library is not called. The seven flags live in a local array,
    // so the pointer is good only during the call.
    if (context && context->m_nAdminHandle) {
        const std::array<std::int32_t, 7> flags = AdminLibraryRightFlags(rights, admin);
        Orva_Config_SetUserRight(context->m_nAdminHandle, flags.data());
    }
}

void CBottomToolDlg::CheckAlarmTaskMenuItem(int nTask, int nChecked)
{
    if (!m_menuAlarm.GetSafeHmenu())
        return;
    // Items after the five commands and the separator; the bar adds none.
    for (int pos = m_menuAlarm.GetMenuItemCount() - 1; pos >= 6; --pos) {
        // Only an nChecked of 1 sets the mark; any other value clears it. The search goes on after
        // a match, so every item with this id is changed.
        const UINT id = m_menuAlarm.GetMenuItemID(pos);
        if (int(id) == nTask)
            m_menuAlarm.CheckMenuItem(UINT(pos), MF_BYPOSITION | (nChecked == 1 ? MF_CHECKED : MF_UNCHECKED));
    }
}
