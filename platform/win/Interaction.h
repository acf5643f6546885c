#pragma once
// The one replaceable interaction service behind every modal interaction: message boxes here;
// modal dialogs, pop-up menus and the file, folder and colour pickers plug into the same
// RunModal. In the program the real Qt UI runs in a nested event loop (timers and posted
// messages keep running); tests install a CInteractionScript that answers and records.

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CWnd;
class QWidget;

// ---- MessageBox types and icons ----
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

enum class ModalKind { MessageBox, Dialog, PopupMenu, FileDialog, FolderDialog, ColorDialog };

// One modal interaction as the service sees it. The caller fills what is shown and runReal;
// the service (or the script) fills the outputs and returns the result code.
struct ModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    QString className;      // "MessageBox", or the dialog's class ("CLoginDlg"), "CMenu", …
    QString caption;
    QString text;
    UINT type = 0;          // MB_ flags, or the caller's own flags
    CWnd* owner = nullptr;
    CWnd* window = nullptr;  // the window being shown modally, when there is one
    QWidget* widget = nullptr;  // the real UI while it is up (set by runReal)
    QStringList items;       // menu texts, filters, … (for recording and matching)
    // Outputs besides the result code.
    QStringList paths;       // chosen files or folder
    COLORREF color = 0;      // in: initial colour; out: chosen colour
    // Runs the real modal UI in a nested event loop and returns its result.
    std::function<INT_PTR(ModalRequest&)> runReal;
};

class IInteractionService {
public:
    virtual ~IInteractionService() = default;
    virtual INT_PTR RunModal(ModalRequest& request) = 0;
};

// The program's service: runs request.runReal.
class CRealInteraction : public IInteractionService {
public:
    INT_PTR RunModal(ModalRequest& request) override;
};

// The service in use (the real one unless replaced).
IInteractionService& GetInteraction();
// Installs a service (null: the real one); returns the one it replaces.
std::unique_ptr<IInteractionService> SetInteraction(std::unique_ptr<IInteractionService> service);

// Runs the event loop, sleeping until the next event arrives (a heartbeat of heartbeatMs bounds
// each sleep), until `done` holds or maxWakeups wake-ups have passed. Returns whether it held.
// Scripts wait for their conditions with it, tests for what timers and threads bring about.
bool RunEventLoopUntil(const std::function<bool()>& done, int maxWakeups, int heartbeatMs);

// A test script: each interaction takes the first pending step that matches it (kind, and
// `match` found in the class name, caption or text; empty matches anything), and records what
// was shown. Interactions no step matches are recorded as unexpected and get the answer of
// closing the box (IDOK for MB_OK, IDNO for MB_YESNO, IDCANCEL otherwise).
class CInteractionScript : public IInteractionService {
public:
    struct Step {
        ModalKind kind = ModalKind::MessageBox;
        QString match;
        INT_PTR answer = IDOK;
        // Keeps the event loop running (timers fire, posted messages arrive) until this holds,
        // as a real box would while it is up; bounded by maxRounds wake-ups.
        std::function<bool()> waitUntil;
        // Fills the request's outputs (paths, colour) before the answer is returned.
        std::function<void(ModalRequest&)> fill;
        // Real mode: the real UI comes up and this runs once it is shown (type into its edits,
        // press its buttons); the UI's own result is returned.
        bool runReal = false;
        std::function<void(ModalRequest&)> onShown;
        int maxRounds = 100000;
    };
    struct Record {
        ModalKind kind;
        QString className;
        QString caption;
        QString text;
        UINT type;
        INT_PTR answer;
        bool expected;   // a step matched
        bool completed;  // waitUntil held (or there was none)
    };

    CInteractionScript& Add(Step step);
    CInteractionScript& Answer(ModalKind kind, const QString& match, INT_PTR answer);
    CInteractionScript& AnswerMessageBox(const QString& match, INT_PTR answer)
    {
        return Answer(ModalKind::MessageBox, match, answer);
    }
    CInteractionScript& AnswerWhen(ModalKind kind, const QString& match, INT_PTR answer,
                                   std::function<bool()> waitUntil);
    CInteractionScript& RunReal(ModalKind kind, const QString& className, std::function<void(ModalRequest&)> onShown);

    INT_PTR RunModal(ModalRequest& request) override;

    const std::vector<Record>& Shown() const { return m_shown; }
    std::size_t PendingSteps() const { return m_steps.size(); }
    std::size_t UnexpectedCount() const;

    // The answer a box gets when nothing scripted it.
    static INT_PTR CloseAnswer(const ModalRequest& request);

private:
    std::vector<Step> m_steps;
    std::vector<Record> m_shown;
};

// Shows a real QMessageBox in a nested loop (the real part of a MessageBox request).
INT_PTR RunRealMessageBox(ModalRequest& request);

// Message boxes through the service. Called from a worker thread, the box is shown by the
// interface thread while the worker waits.
int MessageBox(HWND hWnd, const QString& text, const QString& caption, UINT uType);
// Caption: the application's name.
int AfxMessageBox(const QString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
