/*
 * Exercises modal boxes and pickers without a person at the screen: a test queues steps on a
 * scoped script, makes the ordinary call, then compares the result with what the script recorded.
 * A step is picked by kind and text, and may wait for a condition, fill in the request's outputs
 * or drive the real widget. The script replaces the service behind GetInteraction() while the
 * scoped object lives, so it is declared, and its steps queued, before the call that opens a box.
 */
#include "platform/win/Interaction.h"
#include "platform/win/Wnd.h"

#include "tests/support/EventWait.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include <atomic>
#include <thread>

namespace {

// Asks a question from its timer handler, as the alarm centre does, and counts ticks.
class CAskingWnd : public CWnd {
public:
    int ticks = 0;
    int ticksWhenAsked = -1;
    // Stays -1 until the box has returned; the test waits for it to turn non-negative.
    int ticksWhenAnswered = -1;
    int answer = 0;
    int asks = 0;

    void OnTimer(UINT_PTR id) override
    {
        if (id != 5)
            return;
        ++ticks;
        if (asks == 0) {
            // Raised before the box opens, because the timer re-enters this handler while
            // MessageBox is still waiting. Nested ticks then only count and do not open a second
            // box.
            ++asks;
            ticksWhenAsked = ticks;
            answer = MessageBox(QStringLiteral("Confirm alarm?"), QStringLiteral("System Prompt"),
                                MB_YESNO | MB_ICONQUESTION);
            ticksWhenAnswered = ticks;
        }
    }
};

BOOL CreateTop(CWnd& w) { return w.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0); }

}  // namespace

TEST(InteractionScript, AnswersBoxInsideTimerWhileTimerKeepsFiring)
{
    testsupport::ScopedInteractionScript script;
    CAskingWnd w;
    ASSERT_TRUE(CreateTop(w));
    // The box stays "up" until three more ticks arrived through the same timer.
    script->AnswerWhen(ModalKind::MessageBox, QStringLiteral("Confirm"), IDYES, [&] { return w.ticks >= 4; });
    // Started only after the step is queued, since the very first tick asks. The id must be 5, or
    // OnTimer ignores it.
    w.SetTimer(5, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return w.ticksWhenAnswered >= 0; }));
    EXPECT_EQ(w.answer, IDYES);
    EXPECT_EQ(w.ticksWhenAsked, 1);
    // One asking tick plus three nested ones make 4; more may arrive before the box returns, hence
    // no exact count.
    EXPECT_GE(w.ticksWhenAnswered, 4);  // re-entered while the box was up
    EXPECT_EQ(w.asks, 1);
    ASSERT_EQ(script->Shown().size(), 1u);
    const auto& shown = script->Shown()[0];
    EXPECT_EQ(shown.caption, QStringLiteral("System Prompt"));
    EXPECT_EQ(shown.text, QStringLiteral("Confirm alarm?"));
    EXPECT_EQ(shown.type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(shown.completed);
    // Ticks go on after the box.
    const int after = w.ticks;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return w.ticks > after; }));
    script.ExpectAllUsed();
}

TEST(InteractionScript, MatchesStepsAndAnswersTheRestAsClosed)
{
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("Delete"), IDOK).AnswerMessageBox(QString(), IDRETRY);
    struct Case {
        QString text;
        UINT type;
        int expected;
    };
    // The "Delete" step is taken by its text although it is second; the catch-all takes the first box.
    const Case cases[] = {
        {QStringLiteral("Save?"), MB_RETRYCANCEL, IDRETRY},
        {QStringLiteral("Delete all?"), MB_OKCANCEL, IDOK},
        {QStringLiteral("late"), MB_OK, IDOK},
        {QStringLiteral("late"), MB_YESNO, IDNO},
        {QStringLiteral("late"), MB_YESNOCANCEL, IDCANCEL},
        {QStringLiteral("late"), MB_OKCANCEL, IDCANCEL},
    };
    // Row order matters: the first two boxes use up both steps, so the four "late" ones get the
    // answer for closing a box of their type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AfxMessageBox(c.text, c.type), c.expected);
    }
    EXPECT_EQ(script->UnexpectedCount(), 4u);
    EXPECT_EQ(script->PendingSteps(), 0u);
}

TEST(InteractionScript, RealModeRunsStepOnceTheBoxIsShown)
{
    testsupport::ScopedInteractionScript script;
    bool sawBox = false;
    script->RunReal(ModalKind::MessageBox, QStringLiteral("MessageBox"), [&](ModalRequest& r) {
        sawBox = r.widget && r.widget->isVisible();
        // Pressing the button is what ends the real box and yields IDNO below.
        EXPECT_TRUE(testsupport::PressButton(r.widget, QStringLiteral("No")));
    });
    EXPECT_EQ(::MessageBox(0, QStringLiteral("Quit?"), QStringLiteral("System Prompt"), MB_YESNO), IDNO);
    EXPECT_TRUE(sawBox);
    script.ExpectAllUsed();
}

TEST(InteractionScript, BoxFromWorkerThreadIsShownByInterfaceThread)
{
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("worker"), IDYES);
    // Written by the worker and polled here, hence atomic; 0 means no answer yet.
    std::atomic<int> result{0};
    std::thread worker([&] { result = ::MessageBox(0, QStringLiteral("from worker"), QString(), MB_YESNO); });
    // Wait before joining: the worker is blocked until this thread shows its box, so joining first
    // would deadlock.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return result.load() != 0; }));
    worker.join();
    EXPECT_EQ(result.load(), IDYES);
    script.ExpectAllUsed();
}

TEST(InteractionScript, ServiceIsReplaceableAndRestored)
{
    IInteractionService* before = &GetInteraction();
    {
        testsupport::ScopedInteractionScript script;
        EXPECT_NE(&GetInteraction(), before);
        // A plugged-in kind: the caller supplies the real UI, the script fills the outputs.
        CInteractionScript::Step step;
        step.kind = ModalKind::FileDialog;
        step.fill = [](ModalRequest& r) { r.paths = {QStringLiteral("/tmp/a.orvaplan")}; };
        script->Add(step);
        ModalRequest request;
        request.kind = ModalKind::FileDialog;
        // Fails the test if the script lets the request through to the real picker.
        request.runReal = [](ModalRequest&) -> INT_PTR { ADD_FAILURE() << "real picker in a test"; return 0; };
        // The step sets no result of its own, so IDOK is what a step gives by default.
        EXPECT_EQ(GetInteraction().RunModal(request), IDOK);
        EXPECT_EQ(request.paths, QStringList{QStringLiteral("/tmp/a.orvaplan")});
    }
    EXPECT_EQ(&GetInteraction(), before);
}
