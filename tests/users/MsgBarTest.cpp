/*
 * Exercises the message bar, a small window at the lower left corner of its owner that lists
 * notices and closes by itself, and the functions that place it and find a picture path in a text.
 * ShowNotice and AddMsg hand notices over, and OnRound moves them into the window one at a time
 * and closes the bar when it is due. The tests call OnRound by hand where the exact step matters,
 * and a fake clock stands in for the passing time. Opening a folder is replaced by a recorder, so
 * no program is started.
 */
#include "core/OrvaZevirEvaradaApp.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "platform/win/Text.h"
#include "users/MsgBar.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <thread>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

TEST(MsgBarPlace, CornerOfTheOwnersClientArea)
{
    // The bar is 205 by 75, 5 in from the left and resting on the bottom edge: 105 + 205 = 310 and
    // 800 - 75 = 725. The probe point lies 5 left of and 5 above its corner, at 100 and 720, so
    // the bar itself never covers it.
    const CRect bar = MsgBarRect(CRect(100, 200, 900, 800));
    EXPECT_EQ(bar, CRect(105, 725, 310, 800));
    EXPECT_EQ(MsgBarProbePoint(bar), CPoint(100, 720));
}

TEST(MsgBarPicture, TheLastPathUnderThePictureFolderEndingInBmp)
{
    const QString folder = QStringLiteral("/data/PIC");
    // An empty path means that nothing was found. In the third row the later path ends in jpg, so
    // the earlier bmp is the answer.
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {"Saved /data/PIC/op/20240115/a_080000.bmp", "/data/PIC/op/20240115/a_080000.bmp"},
        {"Saved /data/PIC/op/1/a.bmp\nSaved /data/PIC/op/2/b.bmp\nDone", "/data/PIC/op/2/b.bmp"},
        {"/data/PIC/x.bmp then /data/PIC/y.jpg", "/data/PIC/x.bmp"},
        {"Saved /other/a.bmp", ""},
        {"Query failed", ""},
        {"C:\\\\data\\\\PIC\\\\a.bmp", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(FindMsgBarPicturePath(QString::fromLatin1(c.text), folder)), c.path) << c.text;
    // The literals double each backslash once more: the text holds two at every separator, the
    // folder and the result one.
    EXPECT_EQ(S(FindMsgBarPicturePath(QStringLiteral("at C:\\\\PIC\\\\a.bmp"), QStringLiteral("C:\\PIC"))), "C:\\PIC\\a.bmp")
        << "doubled backslashes are collapsed";
    // The field of 256 includes the closing zero, so 300 characters are cut to 255.
    EXPECT_EQ(WideFieldText(MakeMsgBarItem(0, QString(300, QLatin1Char('x'))).text, 256).size(), 255);
}

class MsgBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page.CreateEx(0, QString(), QStringLiteral("Playback"), WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    CRect(100, 100, 740, 580), nullptr, 0));
        // Records the call as one string and reports success. It captures this fixture, so
        // TearDown has to put the previous opener back before the fixture goes away.
        m_previousOpener = SetFolderOpener([this](const QString& program, const QStringList& arguments) {
            m_opened.push_back(program + QLatin1Char(' ') + arguments.join(QLatin1Char('|')));
            return true;
        });
    }
    void TearDown() override
    {
        SetFolderOpener(m_previousOpener);
        m_page.DestroyWindow();
    }
    // Gives an empty list while the bar has no window, so it can be polled before the bar opens
    // and after it closes.
    QStringList Lines() { return m_bar.Window() ? m_bar.Window()->TextView().Lines() : QStringList(); }
    // Looks only at the first fragment of the line, so the line must exist, hold text and be of
    // one colour.
    QColor LineColour(int line)
    {
        QTextBlock block = m_bar.Window()->TextView().GetTextEdit()->document()->findBlockByNumber(line);
        return block.begin().fragment().charFormat().foreground().color();
    }

    // Declared ahead of the bar and therefore destroyed after it, so the clock is there for as
    // long as the bar is.
    testsupport::FakeClock m_clock;
    CWnd m_page;
    CMsgBar m_bar;
    std::vector<QString> m_opened;
    FolderOpener m_previousOpener;
};

TEST_F(MsgBarTest, NoticesShowInOrderAndTheBarClosesTwoSecondsAfterTheLast)
{
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("Query started"));
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarError, QStringLiteral("Fail to query video"));
    m_bar.AddMsg(kMsgBarInfo, QStringLiteral("Query finished"));
    ASSERT_TRUE(m_bar.IsRunning());
    EXPECT_EQ(m_bar.GetOwnerWindow(), m_page.GetSafeHwnd());
    // One notice per round.
    for (int i = 0; i < 3; ++i) {
        m_bar.OnRound();
        m_clock.Advance(300);
    }
    EXPECT_EQ(Lines(), (QStringList {QStringLiteral("Query started"), QStringLiteral("Fail to query video"),
                                     QStringLiteral("Query finished")}));
    EXPECT_EQ(LineColour(0), QColor(Qt::black));
    EXPECT_EQ(LineColour(1), QColor(Qt::red));

    CRect rc;
    CWnd::FromHandle(m_bar.GetBarWindow())->GetWindowRect(&rc);
    CRect client;
    m_page.GetClientRect(&client);
    // MsgBarRect is given the owner's area in screen coordinates, which is also what GetWindowRect
    // returns for the bar.
    m_page.ClientToScreen(&client);
    EXPECT_EQ(rc, MsgBarRect(client));
    EXPECT_TRUE(CWnd::FromHandle(m_bar.GetBarWindow())->IsWindowVisible());
    EXPECT_FALSE(testsupport::SaveScreenshot(m_bar.Window(), QStringLiteral("message_bar")).isEmpty());

    // The loop already left the clock 300 ms past the round that showed the last notice, so 1700
    // more make exactly 2000. The bar is still open then and closes at 2001: the limit has to be
    // passed, not just reached.
    m_clock.Advance(2000 - 300);
    m_bar.OnRound();
    EXPECT_TRUE(m_bar.IsRunning()) << "2000 ms after the last notice";
    m_clock.Advance(1);
    m_bar.OnRound();
    EXPECT_FALSE(m_bar.IsRunning());
    EXPECT_EQ(m_bar.GetBarWindow(), 0u);

    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("Again"));
    m_bar.OnRound();
    EXPECT_EQ(Lines(), QStringList {QStringLiteral("Again")}) << "a new bar with only the new line";
}

TEST_F(MsgBarTest, TheBarsOwnTimerTakesTheNotices)
{
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("one"));
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("two"));
    // OnRound is not called here, so the notices can be taken only by the bar's timer, which runs
    // while events are pumped.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Lines().size() == 2; }));
    m_clock.Advance(2001);
    EXPECT_TRUE(testsupport::PumpUntil([this] { return !m_bar.IsRunning(); }));
}

TEST_F(MsgBarTest, NoticesFromAWorkerArriveWholeAndInOrder)
{
    // The bar is opened on this thread and the worker only adds to it. Notice 0 from here and 1 to
    // 39 from the worker make the 40 lines.
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("0"));
    std::thread worker([this] {
        for (int i = 1; i < 40; ++i)
            m_bar.AddMsg(kMsgBarError, QString::number(i));
    });
    // The rounds overlap with the worker's additions. The cap turns a lost notice into a failed
    // comparison instead of an endless loop, and the clock is not advanced, so the bar does not
    // reach its closing time.
    for (int round = 0; round < 1000000 && Lines().size() < 40; ++round)
        m_bar.OnRound();
    worker.join();
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QString::number(i);
    EXPECT_EQ(Lines(), expected);
}

TEST_F(MsgBarTest, HiddenWhileTheOwnerDoesNotShowAtTheCorner)
{
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("one"));
    // Looked up once and used to the end: the bar is hidden and shown again, not closed and
    // rebuilt.
    CWnd* bar = CWnd::FromHandle(m_bar.GetBarWindow());
    ASSERT_TRUE(bar->IsWindowVisible());
    m_page.ShowWindow(SW_HIDE);
    m_bar.OnRound();
    EXPECT_FALSE(bar->IsWindowVisible());
    m_page.ShowWindow(SW_SHOW);
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("two"));
    EXPECT_TRUE(bar->IsWindowVisible()) << "the next notice shows it again";
}

TEST_F(MsgBarTest, ClickOpensTheFolderOfTheLaterPictureAndCloses)
{
    testsupport::TempProgramDir dir;
    COrvaZevirEvaradaApp app;
    app.m_settings.PicPath = dir.file(QStringLiteral("PIC"));
    // Only the picture folder itself is made. The dated folders below it are not, so the test
    // judges the recorded command and not the disk.
    QDir().mkpath(app.m_settings.PicPath);
    const QString first = app.m_settings.PicPath + QStringLiteral("/admin/20240114/a_080000.bmp");
    const QString second = app.m_settings.PicPath + QStringLiteral("/admin/20240115/b_080001.bmp");
    for (const QString& path : {first, second}) {
        m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, QStringLiteral("Capture picture: ") + path);
        m_bar.OnRound();
    }
    const QString before = QDir::currentPath();
    m_bar.OnTextClick();
    EXPECT_EQ(QDir::currentPath(), before) << "the current directory is never changed";
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(S(m_opened[0]), S(QStringLiteral("xdg-open ") + app.m_settings.PicPath + QStringLiteral("/admin/20240115")));
    EXPECT_FALSE(m_bar.IsRunning());

    // The same click with the same kind of notice now has to leave the recorder at the one entry
    // from before.
    app.m_settings.OnlyRead = QStringLiteral("1");
    m_bar.ShowNotice(m_page.GetSafeHwnd(), kMsgBarInfo, second);
    m_bar.OnRound();
    m_bar.OnTextClick();
    EXPECT_EQ(m_opened.size(), 1u) << "read-only mode only closes the bar";
    EXPECT_FALSE(m_bar.IsRunning());
}

}  // namespace
