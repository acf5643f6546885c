// The control keyboard's keys: key sequences carried out against recorded pages (grid, tree,
// tool bar, alarm centre, PTZ panel), the typed number and the key mode between frames.

#include "users/BoardKeys.h"

#include "live/GridRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace {

// Pages that record what they were asked.
class RecordedPages : public IBoardKeyTarget {
public:
    // Each call is kept as text in the order it came, such as "Ptz(1,128,603)", so a test can
    // compare a whole sequence with one list.
    QStringList calls;
    // This flag and the two after it are the pages' answers to the key handler's questions. Tests
    // set them by hand; no recorded call changes them.
    bool ptzWindow = false;
    bool locked = false;
    bool workspace = true;

    void ApplyDivisionCommand(UINT command) override { Call("Division", int(command)); }
    void OpenChannelByNumber(int n) override { Call("OpenChannel", n); }
    void SelectWindowByNumber(int n) override { Call("SelectWindow", n); }
    void CloseSelectedWindow() override { calls << QStringLiteral("CloseWindow"); }
    void RunTaskByNumber(int variant, int n) override { Call("RunTask", variant, n); }
    void SwitchAlarmTask(int variant, int n) override { Call("AlarmTask", variant, n); }
    bool SelectedWindowIsPtz() override { return ptzWindow; }
    void ShowPtzPage() override { calls << QStringLiteral("PtzPage"); }
    void RestartCruise(int n, int mode) override { Call("Cruise", n, mode); }
    bool ScreenLocked() override { return locked; }
    void LockScreen() override { calls << QStringLiteral("Lock"); }
    void ShowUnlockPrompt() override { calls << QStringLiteral("UnlockPrompt"); }
    void CloseAllDialogs() override { calls << QStringLiteral("CloseAll"); }
    void ToggleFullScreen() override { calls << QStringLiteral("FullScreen"); }
    void ShowAlarmCentre() override { calls << QStringLiteral("AlarmCentre"); }
    void ShowEmap() override { calls << QStringLiteral("Emap"); }
    bool HasWorkspace() override { return workspace; }
    void BoardPtzCommand(int operation, int value, UINT code) override { Call("Ptz", operation, value, int(code)); }

private:
    // INT_MIN stands for an argument that was not given, so zeros and negative numbers are still
    // written: 2 and 0 give "Cruise(2,0)", and a missing number gives "SelectWindow(-1)".
    void Call(const char* name, int a, int b = INT_MIN, int c = INT_MIN)
    {
        QString text = QString::fromLatin1(name) + QLatin1Char('(') + QString::number(a);
        for (int v : {b, c})
            if (v != INT_MIN)
                text += QLatin1Char(',') + QString::number(v);
        calls << text + QLatin1Char(')');
    }
};

// A frame of one key: 0xA8, the key, its value.
struct Key {
    // The default value lets a table row name a key by its code alone, as in {0x15}.
    BYTE code;
    BYTE value = 0;
};
Key D(int digit) { return {BoardKey::Digit, BYTE(digit)}; }

// Sends each key in a frame of its own. Only state links the frames, so it has to be the same
// object for a number or mode to build up.
void Press(BoardKeyState& state, RecordedPages& pages, std::initializer_list<Key> keys)
{
    for (const Key& k : keys) {
        const BYTE frame[] = {0xA8, k.code, k.value, 0};
        HandleBoardKey(state, frame, 4, pages);
    }
}

TEST(BoardKeys, SequencesCallTheirPages)
{
    // Digits typed outside a mode join to a number, while inside a mode the last one wins. Keys
    // 0x17, 0x18 and 0x19 act as variants 0, 1 and 2 of the mode chosen by 0x16, 0x1B or 0xDF. For
    // a division the number goes up to the next size on offer: 10 takes 13 windows (4723) and 26
    // takes 36 (4727). Direction keys count operations from 1, so 0xD0 gives 1 and 0xD7 gives 8,
    // with the key's value as the speed.
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool ptzWindow;
        QStringList calls;
    } cases[] = {
        {"12 then select window", {D(1), D(2), {0x15}}, false, {"SelectWindow(12)"}},
        {"12 then open channel", {D(1), D(2), {0x14}}, false, {"OpenChannel(12)"}},
        {"task mode, 3, start", {{0x16}, D(3), {0x17}}, false, {"RunTask(0,3)"}},
        {"in a mode each digit replaces", {{0x16}, D(1), D(2), {0x17}}, false, {"RunTask(0,2)"}},
        {"12 before the mode stays", {D(1), D(2), {0x16}, {0x17}}, false, {"RunTask(0,12)"}},
        {"12, task mode, pause", {D(1), D(2), {0x16}, {0x18}}, false, {"RunTask(1,12)"}},
        {"12, task mode, stop", {D(1), D(2), {0x16}, {0x19}}, false, {"RunTask(2,12)"}},
        {"10 windows take 13", {D(1), D(0), {0x13}}, false, {"Division(4723)"}},
        {"0 windows take 1", {D(0), {0x13}}, false, {"Division(4717)"}},
        {"26 windows take 36", {D(2), D(6), {0x13}}, false, {"Division(4727)"}},
        {"no number, no division", {{0x13}}, false, {}},
        {"preset without a number is 1", {{0xDE}}, false, {"Ptz(1,1,603)"}},
        {"preset 200 is 128", {D(2), D(0), D(0), {0xDE}}, false, {"Ptz(1,128,603)"}},
        {"direction keys with an unsigned speed", {{0xD0, 200}, {0xD7, 5}}, false, {"Ptz(1,200,601)", "Ptz(8,5,601)"}},
        {"lens keys", {{0xD8}, {0xDB}, {0xDD}}, false, {"Ptz(1,1,602)", "Ptz(2,2,602)", "Ptz(2,3,602)"}},
        {"0x19 without a mode closes the selected window", {{0x19}}, false, {"CloseWindow"}},
        {"alarm task on and off", {{0x1B}, D(4), {0x17}, {0x1B}, D(4), {0x19}}, false, {"AlarmTask(0,4)", "AlarmTask(2,4)"}},
        {"variant 1 of an alarm task does nothing", {{0x1B}, D(4), {0x18}}, false, {}},
        {"cruise 2 runs on a PTZ window", {{0xDF}, D(2), {0x17}}, true, {"PtzPage", "Cruise(2,0)"}},
        {"cruise stop", {{0xDF}, D(2), {0x19}}, true, {"PtzPage", "Cruise(2,2)"}},
        {"variant 1 of a cruise does nothing", {{0xDF}, D(2), {0x18}}, true, {}},
        {"no cruise without a PTZ window", {{0xDF}, D(2), {0x17}}, false, {}},
        {"mode action without a number", {{0x16}, {0x17}}, false, {}},
        {"other keys", {{0x20}, {0x21}, {0x22}, {0x23}}, false, {"CloseAll", "FullScreen", "AlarmCentre", "Emap"}},
        {"an unknown key keeps the number", {D(7), {0x99}, {0x15}}, false, {"SelectWindow(7)"}},
        {"a function key forgets the number", {D(7), {0x21}, {0x15}}, false, {"FullScreen", "SelectWindow(-1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh state and pages for each row, so that a number or mode left by one sequence cannot
        // change the next.
        BoardKeyState state;
        RecordedPages pages;
        pages.ptzWindow = c.ptzWindow;
        // One call per key gives the same result as one call for all, since nothing but state is
        // carried over.
        for (const Key& k : c.keys)
            Press(state, pages, {k});
        EXPECT_EQ(pages.calls, c.calls);
    }
}

TEST(BoardKeys, ModeAndNumberBetweenFrames)
{
    // The same state runs through the whole test, so each step starts from the mode and number the
    // step before it left behind.
    BoardKeyState state;
    RecordedPages pages;
    // 0x18 in the alarm-task or cruise mode only resets the mode and forgets the number.
    Press(state, pages, {{0x1B}, D(5), {0x18}});
    EXPECT_EQ(state.mode, 0);
    EXPECT_TRUE(state.digits.isEmpty());
    // The sequence stops before an action key, which would use up the mode and the number; 0xDF
    // shows as mode 3 with 5 typed.
    Press(state, pages, {{0xDF}, D(5)});
    EXPECT_EQ(state.mode, 3);
    EXPECT_EQ(TypedNumber(state), 5);
    // The lock key locks, and once locked asks for the password.
    Press(state, pages, {{0x1E}});
    // LockScreen only records the call, so the locked answer has to be switched by hand before the
    // key is pressed again.
    pages.locked = true;
    Press(state, pages, {{0x1E}});
    // The list holds just these two, which also shows that the mode keys and the 0x18 before them
    // called no page.
    EXPECT_EQ(pages.calls, QStringList({"Lock", "UnlockPrompt"}));
    EXPECT_EQ(state.mode, 3) << "the lock key leaves the mode";
    // Without a workspace the PTZ keys do nothing but still forget the number.
    pages.workspace = false;
    // Emptied so that the check below speaks only for the keys pressed without a workspace.
    pages.calls.clear();
    Press(state, pages, {D(3), {0xDE}, {0xD2, 9}});
    EXPECT_TRUE(pages.calls.isEmpty());
    EXPECT_TRUE(state.digits.isEmpty());
}

TEST(BoardKeys, ShortFramesAndOddNumbers)
{
    BoardKeyState state;
    RecordedPages pages;
    // The marker and a key code, but no value byte for the handler to read.
    const BYTE shortFrame[] = {0xA8, 0x01};
    HandleBoardKey(state, shortFrame, 2, pages);
    // With a null pointer the length has to be tested before any byte is looked at.
    HandleBoardKey(state, nullptr, 0, pages);
    EXPECT_TRUE(state.digits.isEmpty()) << "frames under three bytes are dropped";
    // A digit byte is signed: "1" then "-3" reads as 1, as the C library reads "1-3".
    Press(state, pages, {D(1), {BoardKey::Digit, 0xFD}});
    EXPECT_EQ(TypedNumber(state), 1);
    // The digits are put into the state directly. The number they form lies beyond INT_MAX,
    // 2147483647, so it has to be capped and must not wrap round.
    state.digits = QStringList({"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"});
    EXPECT_EQ(TypedNumber(state), INT_MAX) << "a long number stops at the largest";
    // -1 means that nothing was typed. PresetForNumber turns it into preset 1 and cuts numbers
    // above 128 down to 128, which gives the preset rows of the table above.
    EXPECT_EQ(TypedNumber(BoardKeyState()), -1);
    EXPECT_EQ(PresetForNumber(-1), 1);
    EXPECT_EQ(PresetForNumber(129), 128);
    // The command is ID_SPLIT_FIRST plus the place of the division in the list of sizes; 14 goes
    // up to the next size, as 10 and 26 do in the table.
    EXPECT_EQ(DivisionCommandFor(9), ID_SPLIT_FIRST + 4);
    EXPECT_EQ(DivisionCommandFor(14), ID_SPLIT_FIRST + 7);
}

}  // namespace
