#pragma once
// The serial control keyboard's keys as the log window carries them out: a typed number, a
// key mode, and what each key asks of the pages (windows, channels, divisions, tasks, alarm
// tasks, cruises, PTZ, lock, full screen, the alarm centre and the e-map page). The decisions
// run against an interface of the pages, so tests watch them on a recording stand-in.

#include "platform/win/WinTypes.h"

#include <QStringList>

// The keys the handler reacts to (byte 1 of a frame).
namespace BoardKey {
constexpr BYTE Digit = 0x01;
constexpr BYTE Division = 0x13;
constexpr BYTE OpenChannel = 0x14;
constexpr BYTE SelectWindow = 0x15;
constexpr BYTE TaskMode = 0x16;
constexpr BYTE ModeAction0 = 0x17;
constexpr BYTE ModeAction1 = 0x18;
constexpr BYTE ModeAction2 = 0x19;
constexpr BYTE AlarmTaskMode = 0x1B;
constexpr BYTE Lock = 0x1E;
constexpr BYTE CloseAll = 0x20;
constexpr BYTE FullScreen = 0x21;
constexpr BYTE AlarmCentre = 0x22;
constexpr BYTE Emap = 0x23;
constexpr BYTE PtzFirst = 0xD0;   // 0xD0..0xD7: the eight directions
constexpr BYTE PtzLast = 0xD7;
constexpr BYTE LensFirst = 0xD8;  // 0xD8..0xDD: lens functions and directions
constexpr BYTE LensLast = 0xDD;
constexpr BYTE Preset = 0xDE;
constexpr BYTE CruiseMode = 0xDF;
}  // namespace BoardKey

// What the keys keep between frames: the typed digits and the key mode (0 none, 1 task,
// 2 alarm task, 3 cruise).
struct BoardKeyState {
    QStringList digits;
    int mode = 0;
};
// The typed number: the digits read as a decimal number, -1 when none were typed.
int TypedNumber(const BoardKeyState& state);
// The division command of key 0x13 for n windows (n of 0 or more): the smallest division that
// holds n windows, 13 for 10 to 13.
UINT DivisionCommandFor(int n);
// The preset of key 0xDE: n limited to 1..128 (below 1, or no number, is 1).
int PresetForNumber(int n);

// The pages the keys call, each a no-op when its page does not exist (or has no window).
class IBoardKeyTarget {
public:
    virtual ~IBoardKeyTarget() = default;
    virtual void ApplyDivisionCommand(UINT command) = 0;       // the division picker
    virtual void OpenChannelByNumber(int n) = 0;               // the organisation tree
    virtual void SelectWindowByNumber(int n) = 0;              // the workspace
    virtual void CloseSelectedWindow() = 0;
    virtual void RunTaskByNumber(int variant, int n) = 0;      // the main tool bar
    virtual void SwitchAlarmTask(int variant, int n) = 0;      // the alarm centre
    virtual bool SelectedWindowIsPtz() = 0;                    // the PTZ panel
    virtual void ShowPtzPage() = 0;
    virtual void RestartCruise(int n, int mode) = 0;
    virtual bool ScreenLocked() = 0;
    virtual void LockScreen() = 0;
    virtual void ShowUnlockPrompt() = 0;
    virtual void CloseAllDialogs() = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void ShowAlarmCentre() = 0;
    virtual void ShowEmap() = 0;
    virtual bool HasWorkspace() = 0;
    virtual void BoardPtzCommand(int operation, int value, UINT requestCode) = 0;
};

// Carries out one frame (0xA8, key, value, ...). Frames shorter than three bytes are dropped;
// keys the table does not list change nothing.
void HandleBoardKey(BoardKeyState& state, const BYTE* frame, int length, IBoardKeyTarget& pages);

// The program's pages, reached through the context's window table.
class CBoardKeyPages : public IBoardKeyTarget {
public:
    // The window that asks for the PTZ page (the log window).
    explicit CBoardKeyPages(HWND requester) : m_hRequester(requester) {}

    void ApplyDivisionCommand(UINT command) override;
    void OpenChannelByNumber(int n) override;
    void SelectWindowByNumber(int n) override;
    void CloseSelectedWindow() override;
    void RunTaskByNumber(int variant, int n) override;
    void SwitchAlarmTask(int variant, int n) override;
    bool SelectedWindowIsPtz() override;
    void ShowPtzPage() override;
    void RestartCruise(int n, int mode) override;
    bool ScreenLocked() override;
    void LockScreen() override;
    void ShowUnlockPrompt() override;
    void CloseAllDialogs() override;
    void ToggleFullScreen() override;
    void ShowAlarmCentre() override;
    void ShowEmap() override;
    bool HasWorkspace() override;
    void BoardPtzCommand(int operation, int value, UINT requestCode) override;

private:
    HWND m_hRequester;
};
