/*
 * Turns frames from the control keyboard into calls on the program's pages. HandleBoardKey takes
 * the key from the frame, keeps typed digits and the key mode in BoardKeyState between frames, and
 * hands a complete command to an IBoardKeyTarget. Number keys come first and the action key that
 * uses them follows, after which the digits are cleared. CBoardKeyPages is the target for the
 * running program: it looks its page up in the context's window table on each call, so it holds no
 * page pointers that could go stale.
 */
#include "users/BoardKeys.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/GridRules.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "live/ScreenDlg.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Dialog.h"
#include "tree/DeviceTreeDlg.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <climits>

int TypedNumber(const BoardKeyState& state)
{
    if (state.digits.isEmpty())
        return -1;
    // Read as the C library reads a decimal number: an optional sign, then digits.
    const QString text = state.digits.join(QString());
    // The entries are joined before reading, so "1" and "2" give 12, and a single entry "10"
    // followed by "3" gives 103.
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    // Capping after each digit keeps the next value * 10 + 9 inside long long and the result
    // inside int: 99999999999 gives INT_MAX. Reading stops at the first other character, so the
    // entries "1" and "-5" give 1.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), INT_MAX);
    return int(negative ? -value : value);
}

UINT DivisionCommandFor(int n)
{
    // Both limits keep the command at ID_SPLIT_FIRST or above: n = 0 is treated as one window, and
    // a negative index from DivisionIndex becomes 0.
    return ID_SPLIT_FIRST + UINT(std::max(0, DivisionIndex(SmallestDivisionFor(std::max(n, 1)))));
}

int PresetForNumber(int n)
{
    return std::clamp(n, 1, 128);
}

namespace {

// Keys 0x17, 0x18, 0x19: the action of the key mode with the typed number.
void ModeAction(const BoardKeyState& state, int n, int variant, IBoardKeyTarget& pages)
{
    // Covers both a missing number (-1) and a typed 0. The caller still resets the mode
    // afterwards, so the operator has to choose it again.
    if (n <= 0)
        return;
    switch (state.mode) {
    case 1: pages.RunTaskByNumber(variant, n); break;  // the bar pauses, stops or starts
    case 2:
        if (variant != 1)
            pages.SwitchAlarmTask(variant, n);
        break;
    case 3:
        // Variant 1 has no meaning for alarm tasks or cruises and is ignored. The window is asked
        // about before the page is shown, so a window without PTZ leaves the display as it is.
        if (variant != 1 && pages.SelectedWindowIsPtz()) {
            pages.ShowPtzPage();
            pages.RestartCruise(n, variant);  // 0 runs cruise n, 2 only stops
        }
        break;
    default: break;
    }
}

}  // namespace

void HandleBoardKey(BoardKeyState& state, const BYTE* frame, int length, IBoardKeyTarget& pages)
{
    // The length check lets the code below read frame[1] and frame[2] freely.
    if (!frame || length < 3)
        return;
    const BYTE key = frame[1];
    // Read before the switch because the digits are cleared on the way out. It is -1 when nothing
    // was typed, and the cases below deal with that in different ways.
    const int n = TypedNumber(state);
    switch (key) {
    case BoardKey::Digit:
        // In a mode each digit replaces the number.
        if (state.mode != 0)
            state.digits.clear();
        // The byte is taken as signed and stored as decimal text, so 0x05 becomes "5" and 0xFF
        // becomes "-1".
        state.digits << QString::number(int(static_cast<signed char>(frame[2])));
        return;
    // The mode keys return without clearing the digits, so a number typed before the mode key
    // still counts: 5, TaskMode, ModeAction0 runs task 5. A digit typed after the mode key
    // replaces that 5.
    case BoardKey::TaskMode: state.mode = 1; return;
    case BoardKey::AlarmTaskMode: state.mode = 2; return;
    case BoardKey::CruiseMode: state.mode = 3; return;
    case BoardKey::Division:
        // Without a typed number the division stays as it is, while a typed 0 still chooses the
        // smallest one.
        if (n >= 0)
            pages.ApplyDivisionCommand(DivisionCommandFor(n));
        break;
    case BoardKey::OpenChannel: pages.OpenChannelByNumber(n); break;
    case BoardKey::SelectWindow: pages.SelectWindowByNumber(n); break;
    case BoardKey::ModeAction0:
    case BoardKey::ModeAction1:
    case BoardKey::ModeAction2:
        // With no mode set this key closes the selected window. The ModeAction call that follows
        // then finds mode 0 and does nothing more.
        if (key == BoardKey::ModeAction2 && state.mode == 0)
            pages.CloseSelectedWindow();
        ModeAction(state, n, key - BoardKey::ModeAction0, pages);
        // One action ends the mode. The other action keys clear the digits but leave the mode set.
        state.mode = 0;
        break;
    case BoardKey::Lock:
        if (pages.ScreenLocked())
            pages.ShowUnlockPrompt();
        else
            pages.LockScreen();
        break;
    case BoardKey::CloseAll: pages.CloseAllDialogs(); break;
    case BoardKey::FullScreen: pages.ToggleFullScreen(); break;
    case BoardKey::AlarmCentre: pages.ShowAlarmCentre(); break;
    case BoardKey::Emap: pages.ShowEmap(); break;
    case BoardKey::Preset:
        // No number gives preset 1, and 200 gives 128.
        if (pages.HasWorkspace())
            pages.BoardPtzCommand(1, PresetForNumber(n), LogicReq::PtzPreset);
        break;
    default:
        if (key >= BoardKey::PtzFirst && key <= BoardKey::PtzLast) {
            // Operations run from 1 to 8 in key order, so 0xD3 is operation 4; the third frame
            // byte goes along unchanged as the value.
            if (pages.HasWorkspace())
                pages.BoardPtzCommand(key - BoardKey::PtzFirst + 1, frame[2], LogicReq::PtzMove);
            break;
        }
        if (key >= BoardKey::LensFirst && key <= BoardKey::LensLast) {
            // Function 1, 2, 3 (zoom, focus, iris) with direction 1 or 2 each.
            const int k = key - BoardKey::LensFirst;
            if (pages.HasWorkspace())
                pages.BoardPtzCommand(k % 2 + 1, k / 2 + 1, LogicReq::PtzLens);
            break;
        }
        return;  // not a key of the table: number and mode stay
    }
    // Reached by each key that acted, even if its page was absent, so an old number can't leak
    // into the next command.
    state.digits.clear();
}

// ---- the program's pages ----

namespace {

CWindowTable* Windows()
{
    CAppContext* context = PeekAppContext();
    return context ? &context->m_windows : nullptr;
}

// Takes a member pointer into the window table and gives that page, or null when the context, the
// entry or its window handle is missing. This is what makes the page calls below do nothing for an
// absent page.
template <typename T>
T* Live(T* CWindowTable::*entry)
{
    CWindowTable* w = Windows();
    T* window = w ? w->*entry : nullptr;
    return window && window->GetSafeHwnd() ? window : nullptr;
}

}  // namespace

void CBoardKeyPages::ApplyDivisionCommand(UINT command)
{
    if (CScreenDlg* picker = Live(&CWindowTable::pScreenDlg))
        picker->OnDivisionCommand(command);
}

void CBoardKeyPages::OpenChannelByNumber(int n)
{
    if (CDeviceTreeDlg* tree = Live(&CWindowTable::pDeviceTreeDlg))
        tree->OpenChannelByNumber(n);
}

void CBoardKeyPages::SelectWindowByNumber(int n)
{
    if (CManageDlg* workspace = Live(&CWindowTable::pManageDlg))
        workspace->SelectWindowByNumber(n);
}

void CBoardKeyPages::CloseSelectedWindow()
{
    if (CManageDlg* workspace = Live(&CWindowTable::pManageDlg))
        workspace->OnCloseWindow();
}

void CBoardKeyPages::RunTaskByNumber(int variant, int n)
{
    if (CBottomToolDlg* bar = Live(&CWindowTable::pBottomToolDlg))
        bar->RunTaskByNumber(variant, n);
}

void CBoardKeyPages::SwitchAlarmTask(int variant, int n)
{
    if (CAlarmDlg* centre = Live(&CWindowTable::pAlarmDlg))
        centre->SwitchAlarmTaskByIndex(variant, n);
}

bool CBoardKeyPages::SelectedWindowIsPtz()
{
    CPTZControlDlg* panel = Live(&CWindowTable::pPTZControlDlg);
    return panel && panel->IsSelectedWindowPtz();
}

void CBoardKeyPages::ShowPtzPage()
{
    // SendMessage returns after the bar has handled the request, so ModeAction's RestartCruise
    // call comes after the page switch was processed.
    if (CBottomToolDlg* bar = Live(&CWindowTable::pBottomToolDlg))
        bar->SendMessage(WM_SHOW_PTZ_PAGE, WPARAM(m_hRequester), 0);
}

void CBoardKeyPages::RestartCruise(int n, int mode)
{
    if (CPTZControlDlg* panel = Live(&CWindowTable::pPTZControlDlg))
        panel->RestartCruise(n, mode);
}

bool CBoardKeyPages::ScreenLocked()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without an app object the screen counts as unlocked.
    return app && app->m_bScreenLocked;
}

void CBoardKeyPages::LockScreen()
{
    if (COrvaZevirEvaradaApp* app = GetOrvaApp())
        app->m_bScreenLocked = 1;
}

void CBoardKeyPages::ShowUnlockPrompt()
{
    if (CBottomToolDlg* bar = Live(&CWindowTable::pBottomToolDlg))
        bar->OnUnlockPrompt();
}

void CBoardKeyPages::CloseAllDialogs()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Set around the whole run, since the WM_CLOSE messages below are handled synchronously while
    // it is 1.
    if (app)
        app->m_bClosingAllDialogs = 1;
    // The visible dialog windows, the active one first; each is closed by its handle, so one
    // that went with an earlier one is skipped.
    std::vector<HWND> dialogs;
    // Accepts a visible widget that is the own widget of a CDialog. The search keeps the active
    // window from being listed twice, because topLevelWidgets returns it again.
    const auto add = [&dialogs](QWidget* widget) {
        CWnd* wnd = widget && widget->isVisible() ? CWnd::FromQWidget(widget) : nullptr;
        if (wnd && wnd->GetQWidget() == widget && dynamic_cast<CDialog*>(wnd) &&
            std::find(dialogs.begin(), dialogs.end(), wnd->GetSafeHwnd()) == dialogs.end())
            dialogs.push_back(wnd->GetSafeHwnd());
    };
    add(QApplication::activeWindow());
    for (QWidget* widget : QApplication::topLevelWidgets())
        add(widget);
    // The handles were gathered first because closing a dialog can destroy others, which would
    // leave widget pointers dangling. A dialog hidden in the meantime is skipped too.
    for (HWND dialog : dialogs)
        if (IsWindow(dialog) && IsWindowVisible(dialog))
            ::SendMessage(dialog, WM_CLOSE);
    if (CBottomToolDlg* bar = Live(&CWindowTable::pBottomToolDlg))
        bar->OnAlarmStopAll();
    if (app)
        app->m_bClosingAllDialogs = 0;
}

void CBoardKeyPages::ToggleFullScreen()
{
    if (CScreenDlg* picker = Live(&CWindowTable::pScreenDlg))
        picker->OnFullScreen();
}

void CBoardKeyPages::ShowAlarmCentre()
{
    if (CBottomToolDlg* bar = Live(&CWindowTable::pBottomToolDlg))
        bar->OnAlarm();
}

void CBoardKeyPages::ShowEmap()
{
    if (CBottomToolDlg* bar = Live(&CWindowTable::pBottomToolDlg))
        bar->OnEmap();
}

bool CBoardKeyPages::HasWorkspace()
{
    return Live(&CWindowTable::pManageDlg) != nullptr;
}

void CBoardKeyPages::BoardPtzCommand(int operation, int value, UINT requestCode)
{
    if (CManageDlg* workspace = Live(&CWindowTable::pManageDlg))
        workspace->BoardPtzCommand(operation, value, requestCode);
}
