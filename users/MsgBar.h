#pragma once
// The message bar of the playback, download and slice-analysis pages: a small floating bar at
// the page's bottom-left corner that shows the page's notices as coloured lines. The page only
// queues a notice (from any thread); the bar is a window of the user-interface thread whose
// timer takes the notices one by one, keeps the bar at the corner while the page shows there,
// and closes the bar 2 seconds after the last notice. A click closes it; when the text holds
// the path of a captured picture, the click first opens the picture's folder.

#include "platform/win/Dialog.h"
#include "platform/win/Geometry.h"
#include "platform/win/RichEditCtrl.h"
#include "platform/win/Sync.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

// One queued notice.
struct MsgBarItem {
    COLORREF colour;      // 0 information, 0x0000FF (red) error
    char16_t text[256];   // at most 255 characters and a terminator
};

constexpr COLORREF kMsgBarInfo = 0x000000;
constexpr COLORREF kMsgBarError = 0x0000FF;
constexpr UINT IDD_MSGBAR = 117;
constexpr int IDC_MSGBAR_TEXT = 1023;
constexpr COLORREF kMsgBarBackColour = 0x9D670B;
// The bar's private close request.
constexpr UINT WM_MSGBAR_CLOSE = 0x37;
constexpr UINT kMsgBarTimer = 1;
constexpr UINT kMsgBarRound = 20;
constexpr DWORD kMsgBarLinger = 2000;

// ---- decisions ----
// The bar's rectangle for the owner's client rectangle in screen coordinates: from left + 5 to
// left + 210 and from bottom - 75 to the bottom.
CRect MsgBarRect(const CRect& ownerClientOnScreen);
// The point whose window tells whether the owner shows at the bar's corner.
CPoint MsgBarProbePoint(const CRect& barRect);
// The picture path a click opens: the last occurrence of the picture folder in the text that a
// later ".bmp" follows, up to and including ".bmp" (doubled backslashes collapsed in both);
// empty when there is none.
QString FindMsgBarPicturePath(const QString& text, const QString& pictureFolder);
MsgBarItem MakeMsgBarItem(COLORREF colour, const QString& text);

// How a folder is opened: a fixed program and an argument vector, never a command line; tests
// replace it. Returns whether the program started.
using FolderOpener = std::function<bool(const QString& program, const QStringList& arguments)>;
FolderOpener SetFolderOpener(FolderOpener opener);

class CMsgBar;

class CMsgBarRichEditCtrl : public CRichEditCtrl {
public:
    explicit CMsgBarRichEditCtrl(CMsgBar* bar) : m_pBar(bar) {}
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // Appends one line in the colour and scrolls to it.
    void AppendLine(const QString& text, COLORREF colour);
    // The shown lines, in order.
    QStringList Lines() const;

private:
    CMsgBar* m_pBar;
};

// The bar window (template 117): its text view fills the client area.
class CMsgBarWnd : public CDialog {
public:
    explicit CMsgBarWnd(CMsgBar* bar);
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    CMsgBarRichEditCtrl& TextView() { return m_text; }

private:
    CMsgBar* m_pBar;
    CMsgBarRichEditCtrl m_text;
};

class CMsgBar {
public:
    CMsgBar();
    ~CMsgBar();
    CMsgBar(const CMsgBar&) = delete;
    CMsgBar& operator=(const CMsgBar&) = delete;

    // A page's notice: starts the bar for the owner when it is not running, places it, queues
    // the notice. User-interface thread.
    void ShowNotice(HWND hOwner, COLORREF colour, const QString& text);
    // Queues a notice; any thread.
    void AddMsg(COLORREF colour, const QString& text);
    // Places the bar at the owner's corner: shown without activation when the owner shows
    // there, hidden otherwise.
    void UpdatePosition();
    // Creates the bar window for the owner and starts its rounds; FALSE when it could not.
    BOOL Start(HWND hOwner);
    // The close request: the bar window goes, the next notice starts a new one.
    void Close();
    // One round of the bar: hide when the owner does not show at the corner, close 2000 ms
    // after the last notice, else take one notice.
    void OnRound();
    // A click on the text view.
    void OnTextClick();

    BOOL IsRunning() const { return m_nThreadCount != 0; }
    HWND GetBarWindow() const { return m_hBar; }
    HWND GetOwnerWindow() const { return m_hOwner; }
    CMsgBarWnd* Window() const { return m_pWnd.get(); }
    int QueuedCount() const;
    DWORD LastTextTime() const { return m_dwLastTextTime; }

    // Set while the owner page is the active one (the pages keep it).
    int m_bInUse = 0;

private:
    bool OwnerShowsAtCorner() const;
    void OpenPictureFolder();

    DWORD m_dwLastTextTime = 0;
    int m_nThreadCount = 0;
    mutable CCriticalSection m_lock;
    HWND m_hOwner = 0;
    HWND m_hBar = 0;
    std::unique_ptr<CMsgBarWnd> m_pWnd;
    std::unique_ptr<CMsgBarWnd> m_pRetired;  // a closed window whose handler may still run
    std::deque<MsgBarItem> m_queue;
};
