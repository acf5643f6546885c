#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"

#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {

class CTestApp : public CWinApp {
public:
    std::vector<MSG> seen;
    UINT swallow = 0;  // a message number PreTranslateMessage takes
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        seen.push_back(*pMsg);
        if (pMsg->message == swallow)
            return TRUE;
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

class CKeyWnd : public CWnd {
public:
    std::vector<UINT> keys;
    int preTranslated = 0;
    bool takeEnter = false;
    void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (takeEnter && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
            ++preTranslated;
            return TRUE;  // a dialog keeping Enter from closing it
        }
        return FALSE;
    }
};

int g_hookCalls = 0;
LRESULT EscapeHook(int code, WPARAM vk, LPARAM flags)
{
    ++g_hookCalls;
    if (code == HC_ACTION && vk == VK_ESCAPE && !(flags & (LPARAM(1) << 31)))
        return 1;
    return CallNextHookEx(0, code, vk, flags);
}

}  // namespace

TEST(App, AdoptsApplicationAndFeedsInputAsMessages)
{
    CTestApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_EQ(AfxGetApp(), &app);

    CKeyWnd main, child;
    ASSERT_TRUE(main.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(child.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &main, 7));
    app.m_pMainWnd = &main;
    main.takeEnter = true;
    EXPECT_EQ(AfxGetMainWnd(), &main);

    testsupport::MouseClick(child.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    ASSERT_GE(app.seen.size(), 2u);
    EXPECT_EQ(app.seen[0].hwnd, child.m_hWnd);
    EXPECT_EQ(app.seen[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(app.seen[0].wParam, MK_LBUTTON);
    EXPECT_EQ(CPoint(app.seen[0].lParam), CPoint(3, 4));
    EXPECT_EQ(app.seen[1].message, WM_LBUTTONUP);

    // The window tree sees keys before the window: Enter is taken by the parent's filter.
    testsupport::KeyClick(child.GetQWidget(), Qt::Key_Return);
    testsupport::KeyClick(child.GetQWidget(), Qt::Key_B);
    EXPECT_EQ(main.preTranslated, 1);
    EXPECT_EQ(child.keys, std::vector<UINT>{'B'});

    // The application itself can take a message.
    app.swallow = WM_KEYDOWN;
    testsupport::KeyClick(child.GetQWidget(), Qt::Key_C);
    EXPECT_EQ(child.keys, std::vector<UINT>{'B'});
    app.swallow = 0;

    // The keyboard hook comes first and swallows Escape.
    g_hookCalls = 0;
    const HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, EscapeHook, 0, 0);
    ASSERT_NE(hook, 0u);
    testsupport::KeyClick(child.GetQWidget(), Qt::Key_Escape);
    testsupport::KeyClick(child.GetQWidget(), Qt::Key_D);
    EXPECT_EQ(child.keys, (std::vector<UINT>{'B', 'D'}));
    EXPECT_EQ(g_hookCalls, 4);  // down and up of both keys
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    testsupport::KeyClick(child.GetQWidget(), Qt::Key_Escape);
    EXPECT_EQ(child.keys.back(), VK_ESCAPE);

    // Destroying the main window forgets it and posts the quit, taken here outside any loop.
    main.DestroyWindow();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    testsupport::PumpEvents();
}

namespace {

std::vector<WPARAM> g_hookKeys;
LRESULT RecordingHook(int code, WPARAM vk, LPARAM flags)
{
    if (code == HC_ACTION && !(flags & (LPARAM(1) << 31)))
        g_hookKeys.push_back(vk);
    return CallNextHookEx(0, code, vk, flags);
}

}  // namespace

TEST(App, HookAndPreTranslateSeeKeysOfMessageBoxesAndPlainWidgets)
{
    CTestApp app;
    ASSERT_TRUE(app.AdoptApplication());
    CKeyWnd main;
    ASSERT_TRUE(main.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    app.m_pMainWnd = &main;
    main.takeEnter = true;
    g_hookKeys.clear();
    const HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, RecordingHook, 0, 0);

    // Escape in a real message box: the hook and the application see it (with no window, so the
    // main window's filter is not asked), and the box still gets it.
    testsupport::ScopedInteractionScript script;
    script->RunReal(ModalKind::MessageBox, QStringLiteral("MessageBox"), [&](ModalRequest& r) {
        QWidget* focus = r.widget->focusWidget() ? r.widget->focusWidget() : r.widget;
        testsupport::KeyClick(focus, Qt::Key_Escape);
    });
    EXPECT_EQ(main.MessageBox(QStringLiteral("Delete?"), QStringLiteral("System Prompt"), MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(g_hookKeys, std::vector<WPARAM>{VK_ESCAPE});
    const auto escape = std::find_if(app.seen.begin(), app.seen.end(),
                                     [](const MSG& m) { return m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE; });
    ASSERT_NE(escape, app.seen.end());
    EXPECT_EQ(escape->hwnd, 0u);

    // A plain Qt widget that belongs to no window.
    QLineEdit plain;
    plain.show();
    testsupport::KeyClick(&plain, Qt::Key_Return);
    testsupport::KeyClick(&plain, Qt::Key_7);
    EXPECT_EQ(g_hookKeys, (std::vector<WPARAM>{VK_ESCAPE, VK_RETURN, '7'}));
    EXPECT_EQ(main.preTranslated, 0) << "keys outside the main window's tree stay out of its filter";
    EXPECT_EQ(plain.text(), QStringLiteral("7"));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    script.ExpectAllUsed();
    main.DestroyWindow();
    testsupport::PumpEvents();
}
