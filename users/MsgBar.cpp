/*
 * Queues page notices and shows them one at a time in a small popup whose life is driven by a 20
 * ms timer. ShowNotice creates the window when none runs and pushes the text; the timer then calls
 * OnRound, which moves one entry into the text view or closes the bar. The queue is guarded by
 * m_lock, so AddMsg can run on another thread, while the window members belong to the
 * user-interface thread. A closed window object is parked in m_pRetired, because a close can begin
 * inside one of its own handlers.
 */
#include "users/MsgBar.h"

#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

DlgTemplate BarTemplate()
{
    DlgTemplate t;
    t.id = IDD_MSGBAR;
    t.rect = CRect(0, 0, 205, 75);
    t.style = WS_POPUP | WS_THICKFRAME;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.items = {{QStringLiteral("RichEdit20W"), IDC_MSGBAR_TEXT, CRect(0, 0, 205, 75),
                WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN, QString()}};
    return t;
}

// Handed out by reference so that SetFolderOpener can swap the one shared instance; while it is
// empty, OpenWith falls back to QProcess.
FolderOpener& Opener()
{
    static FolderOpener opener;
    return opener;
}

bool OpenWith(const QString& program, const QStringList& arguments)
{
    if (Opener())
        return Opener()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

// One pass from left to right: two backslashes become one, and four become two.
QString CollapseBackslashes(QString text)
{
    text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return text;
}

}  // namespace

// ---- decisions ----

CRect MsgBarRect(const CRect& client)
{
    // A client area of (100, 100, 900, 700) gives (105, 625, 310, 700), the template's 205 by 75.
    return CRect(client.left + 5, client.bottom - 75, client.left + 210, client.bottom);
}

CPoint MsgBarProbePoint(const CRect& barRect)
{
    // With a bar from MsgBarRect this is the client's left edge, 80 above its bottom, so the bar
    // never covers the point it probes.
    return CPoint(barRect.left - 5, barRect.top - 5);
}

QString FindMsgBarPicturePath(const QString& text, const QString& pictureFolder)
{
    const QString t = CollapseBackslashes(text);
    const QString folder = CollapseBackslashes(pictureFolder);
    if (folder.isEmpty())
        return QString();
    // Walks the folder's occurrences from the last to the first. The test for 0 is needed because
    // lastIndexOf takes a start of -1 as the end of the text, which would begin the walk again.
    for (int at = t.lastIndexOf(folder); at >= 0; at = at > 0 ? t.lastIndexOf(folder, at - 1) : -1) {
        // The search starts behind the folder name, so a ".bmp" within the folder's own name does
        // not count; the 4 added below is the length of ".bmp".
        const int end = t.indexOf(QStringLiteral(".bmp"), at + folder.size());
        if (end >= 0)
            return t.mid(at, end + 4 - at);
    }
    return QString();
}

MsgBarItem MakeMsgBarItem(COLORREF colour, const QString& text)
{
    MsgBarItem item;
    item.colour = colour;
    // Leaves one of the 256 units for the terminator. If unit 255 is the first half of a surrogate
    // pair, it is dropped too, leaving 254, so no half character is shown.
    QString cut = text.left(255);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    CopyTextToWideField(item.text, 256, cut);
    return item;
}

// The previous opener is returned so that the caller can put it back later.
FolderOpener SetFolderOpener(FolderOpener opener)
{
    FolderOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

// ---- the text view ----

void CMsgBarRichEditCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The click closes the bar before the base handler runs; this object is still alive then only
    // because Close keeps it in m_pRetired.
    if (m_pBar)
        m_pBar->OnTextClick();
    CRichEditCtrl::OnLButtonDown(nFlags, point);
}

void CMsgBarRichEditCtrl::AppendLine(const QString& text, COLORREF colour)
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    // A separate cursor on the document leaves the view's own cursor and selection alone. An empty
    // document already has one block, so the first line needs no insertBlock.
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    if (!edit->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(ColorFromRef(colour));
    cursor.insertText(text, format);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

// An empty document still holds one empty block; that lone block is skipped, so a fresh view gives
// an empty list.
QStringList CMsgBarRichEditCtrl::Lines() const
{
    QStringList lines;
    if (QPlainTextEdit* edit = GetTextEdit())
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
            if (!(b == edit->document()->begin() && b.text().isEmpty() && !b.next().isValid()))
                lines << b.text();
    return lines;
}

// ---- the bar window ----

CMsgBarWnd::CMsgBarWnd(CMsgBar* bar) : CDialog(BarTemplate()), m_pBar(bar), m_text(bar) {}

BOOL CMsgBarWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_text.SubclassDlgItem(UINT(IDC_MSGBAR_TEXT), this);
    m_text.SetBackgroundColor(FALSE, kMsgBarBackColour);
    SetTimer(kMsgBarTimer, kMsgBarRound);
    return TRUE;
}

void CMsgBarWnd::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can come before OnInitDialog has attached the text view, hence the handle
    // test.
    if (m_text.GetSafeHwnd())
        m_text.MoveWindow(0, 0, cx, cy);
}

void CMsgBarWnd::OnTimer(UINT_PTR nIDEvent)
{
    // OnRound may destroy this window, so nothing here may use the window after the call.
    if (nIDEvent == kMsgBarTimer && m_pBar)
        m_pBar->OnRound();
}

LRESULT CMsgBarWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MSGBAR_CLOSE) {
        if (m_pBar)
            m_pBar->Close();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// ---- the bar ----

CMsgBar::CMsgBar() = default;

// Close moves a live window into m_pRetired, so the reset has to follow it. Both windows hold a
// pointer to this bar and must go first.
CMsgBar::~CMsgBar()
{
    Close();
    m_pRetired.reset();
    CSingleLock lock(&m_lock, TRUE);
    m_queue.clear();
}

void CMsgBar::ShowNotice(HWND hOwner, COLORREF colour, const QString& text)
{
    // A running bar keeps its owner; hOwner counts only when a new bar starts. If Start fails, the
    // notice is still queued and waits for a later bar.
    if (!m_nThreadCount)
        Start(hOwner);
    UpdatePosition();
    AddMsg(colour, text);
}

void CMsgBar::AddMsg(COLORREF colour, const QString& text)
{
    const MsgBarItem item = MakeMsgBarItem(colour, text);
    CSingleLock lock(&m_lock, TRUE);
    m_queue.push_back(item);
}

int CMsgBar::QueuedCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return int(m_queue.size());
}

BOOL CMsgBar::Start(HWND hOwner)
{
    CWnd* owner = CWnd::FromHandle(hOwner);
    if (!owner)
        return FALSE;
    // The window closed last time is freed here, so Start must not be called from one of that
    // window's handlers.
    m_pRetired.reset();
    m_pWnd = std::make_unique<CMsgBarWnd>(this);
    if (!m_pWnd->CreateIndirect(BarTemplate(), owner)) {
        m_pWnd.reset();
        return FALSE;
    }
    // UpdatePosition below reads m_hOwner, so it is set first.
    m_hOwner = hOwner;
    m_hBar = m_pWnd->GetSafeHwnd();
    m_nThreadCount = 1;
    UpdatePosition();
    // The linger time counts from the start; with an old value the first round could close the bar
    // before it showed anything.
    m_dwLastTextTime = GetTickCount();
    return TRUE;
}

bool CMsgBar::OwnerShowsAtCorner() const
{
    CWnd* owner = CWnd::FromHandle(m_hOwner);
    if (!owner || !owner->IsWindowVisible() || owner->IsIconic() || !m_pWnd)
        return false;
    CRect bar;
    m_pWnd->GetWindowRect(&bar);
    CWnd* found = CWnd::WindowFromPoint(MsgBarProbePoint(bar));
    // Another program's window over the corner makes this false, and the bar hides instead of
    // floating above it.
    return found && (found == owner || owner->IsChild(found));
}

void CMsgBar::UpdatePosition()
{
    CWnd* owner = CWnd::FromHandle(m_hOwner);
    if (!owner || !m_pWnd || !m_pWnd->GetSafeHwnd())
        return;
    CRect client;
    owner->GetClientRect(&client);
    owner->ClientToScreen(&client);
    const CRect bar = MsgBarRect(client);
    // The move comes before the visibility test, because OwnerShowsAtCorner takes its probe point
    // from the bar's present rectangle.
    m_pWnd->MoveWindow(&bar);
    m_pWnd->ShowWindow(OwnerShowsAtCorner() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CMsgBar::OnRound()
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd())
        return;
    // A round only hides the bar; showing it again is left to UpdatePosition.
    if (!OwnerShowsAtCorner())
        m_pWnd->ShowWindow(SW_HIDE);
    // The unsigned difference stays right when the tick count wraps round to 0. Entries still
    // queued at the close stay for the next bar.
    if (GetTickCount() - m_dwLastTextTime > kMsgBarLinger) {
        Close();
        return;
    }
    MsgBarItem item;
    {
        // The lock covers just the pop, so a thread in AddMsg does not wait for the drawing. At
        // one entry per 20 ms round, ten notices take about 200 ms.
        CSingleLock lock(&m_lock, TRUE);
        if (m_queue.empty())
            return;
        item = m_queue.front();
        m_queue.pop_front();
    }
    m_pWnd->TextView().AppendLine(WideFieldText(item.text, 256), item.colour);
    m_dwLastTextTime = GetTickCount();
}

// A second call finds m_pWnd empty and leaves the retired object untouched.
void CMsgBar::Close()
{
    if (m_pWnd) {
        // The window may be the one whose handler asked for the close: its object lives on
        // until the next start or the bar's end.
        if (m_pWnd->GetSafeHwnd())
            m_pWnd->DestroyWindow();
        m_pRetired = std::move(m_pWnd);
    }
    m_hBar = 0;
    m_nThreadCount = 0;
}

void CMsgBar::OpenPictureFolder()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app || app->m_settings.OnlyRead != QStringLiteral("0") || !m_pWnd)
        return;
    const QString folder = app->m_settings.PicPath;
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    const QString picture = FindMsgBarPicturePath(m_pWnd->TextView().GetWindowText(), folder);
    if (picture.isEmpty())
        return;
    // The folder is an argument of its own, so spaces in it need no quoting.
    OpenWith(QStringLiteral("xdg-open"), {QFileInfo(picture).absolutePath()});
}

void CMsgBar::OnTextClick()
{
    // The path is read from the view's text, so this must come before the close. SendMessage
    // returns after the window is destroyed, and m_hBar is then 0.
    OpenPictureFolder();
    if (m_hBar)
        ::SendMessage(m_hBar, WM_MSGBAR_CLOSE, 0, 0);
}
