/*
 * Sends synthetic Qt events to windows of the layer and checks which message handlers run and with
 * what values. One test feeds text by several routes into a field whose OnChar filters it; the
 * other takes one TRACKMOUSEEVENT through leave, hover, query and cancel requests. In both, state
 * carries over from step to step, the text in the field and the count of leaves, so the steps
 * depend on their order.
 */
#include "platform/win/Edit.h"
#include "platform/win/Wnd.h"
#include "tests/support/EventWait.h"
#include "tests/support/Input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

using namespace testsupport;

namespace {

// A digit field: OnChar lets digits and backspace through, as the number fields do.
class CDigitEdit : public CEdit {
public:
    std::vector<UINT> chars;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        // Recorded before the filter decides, so refused characters can be checked as well.
        chars.push_back(nChar);
        // Only the base handler puts the character into the line edit; not calling it is how a
        // character is refused.
        if ((nChar >= '0' && nChar <= '9') || nChar == VK_BACK)
            CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
};

class CMouseWnd : public CWnd {
public:
    int leaves = 0;
    std::vector<CPoint> hovers;
    void OnMouseLeave() override { ++leaves; }
    void OnMouseHover(UINT, CPoint point) override { hovers.push_back(point); }
};

void Commit(QWidget* w, const QString& text)
{
    // A commit arrives as an input method event alone, with no key press around it.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

void TypeWithoutKeyCode(QWidget* w, int qtKey, const QString& text)
{
    // The event carries text but a Qt key that the caller picks for having no virtual key, so only
    // the text can lead to OnChar.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void Leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(WndInput, TextWithoutAKeyCodeReachesOnCharFilters)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CDigitEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &host, 1));
    QLineEdit* line = edit.GetLineEdit();
    line->setFocus();

    struct Case {
        const char* what;
        std::function<void()> type;
        QString expectedText;
    };
    // The field is not cleared between cases: "12a3" leaves 123, the next three add nothing, the
    // fifth adds 45 and the last adds 6.
    const Case cases[] = {
        {"an input method's commit", [&] { Commit(line, QStringLiteral("12a3")); }, QStringLiteral("123")},
        {"a committed ideograph", [&] { Commit(line, QStringLiteral("中")); }, QStringLiteral("123")},
        {"a dead key's composed letter", [&] { TypeWithoutKeyCode(line, Qt::Key_Adiaeresis, QStringLiteral("ä")); },
         QStringLiteral("123")},
        {"a letter of another layout", [&] { TypeWithoutKeyCode(line, 0x0416, QStringLiteral("ж")); },
         QStringLiteral("123")},
        {"a character beyond the first plane", [&] { Commit(line, QStringLiteral("4\U0001F600" "5")); },
         QStringLiteral("12345")},
        {"digits typed as keys", [&] { KeyClicks(line, QStringLiteral("6x")); }, QStringLiteral("123456")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        EXPECT_EQ(line->text(), c.expectedText);
    }
    // Every character reached the filter once, the pair beyond the first plane as two halves.
    const std::vector<UINT> expected{'1', '2', 'a', '3', 0x4E2D, 0xE4, 0x436, '4', 0xD83D, 0xDE00, '5', '6', 'x'};
    EXPECT_EQ(edit.chars, expected);
}

TEST(WndInput, HoverAndLeaveOnlyWhenAsked)
{
    CMouseWnd w;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    QWidget* widget = w.GetQWidget();
    MouseMove(widget, QPoint(10, 10));
    Leave(widget);
    EXPECT_EQ(w.leaves, 0) << "no leave without TrackMouseEvent";

    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = w.m_hWnd;
    MouseMove(widget, QPoint(10, 10));
    ASSERT_TRUE(TrackMouseEvent(&track));
    Leave(widget);
    // The first leave used up the request, so this second one must not be counted.
    Leave(widget);
    EXPECT_EQ(w.leaves, 1) << "once per request";

    // Hover: the pointer resting within the hover rectangle for the hover time.
    MouseMove(widget, QPoint(20, 20));
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.dwHoverTime = 15;
    ASSERT_TRUE(TrackMouseEvent(&track));
    // The hover is later reported at (21, 22), the latest position, not at (20, 20) where the wait
    // began.
    MouseMove(widget, QPoint(21, 22));  // within 2 pixels: the wait goes on
    TRACKMOUSEEVENT query;
    query.dwFlags = TME_QUERY;
    query.hwndTrack = w.m_hWnd;
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, TME_HOVER | TME_LEAVE);
    EXPECT_EQ(query.dwHoverTime, 15u);
    ASSERT_TRUE(WaitUntil([&] { return !w.hovers.empty(); }));
    EXPECT_EQ(w.hovers, std::vector<CPoint>{CPoint(21, 22)});
    // The previous query overwrote dwFlags with the pending requests; left like that, the call
    // would make a new request instead of asking.
    query.dwFlags = TME_QUERY;
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, TME_LEAVE) << "the hover request is used up";

    // Cancelled requests send nothing; a leave request made with the pointer elsewhere is
    // answered at once.
    track.dwFlags = TME_CANCEL | TME_LEAVE;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Leave(widget);
    EXPECT_EQ(w.leaves, 1);
    MouseMove(widget, QPoint(300, 300));  // outside the window
    track.dwFlags = TME_LEAVE;
    ASSERT_TRUE(TrackMouseEvent(&track));
    // No leave event is sent here; the request alone takes the count from 1 to 2.
    ASSERT_TRUE(WaitUntil([&] { return w.leaves == 2; }));
    track.hwndTrack = 0;
    EXPECT_FALSE(TrackMouseEvent(&track));
}
