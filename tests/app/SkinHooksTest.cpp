// What the start-up hands the skin: the scroll-bar scheme, the translation of the skin's texts,
// the organisation store of the trees, and the save-failure message of the scheme documents;
// checked through the running application object and undone at exit.

#include "tests/app/AppStartFixture.h"

#include "model/OrganizationStore.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Edit.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ScrollSkin.h"
#include "skin/SkinText.h"
#include "skin/xSkinButton.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

using namespace apptest;
using SkinHooksTest = AppStartFixture;

// Whether the rendered bar shows the skin's thumb (the generated normal thumb's body colour).
bool ShowsSkinThumb(QScrollBar* bar)
{
    const QImage image = bar->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == QColor(88, 88, 94))
                return true;
    return false;
}

TEST_F(SkinHooksTest, StartUpGivesTheSkinItsSchemeTranslationAndStore)
{
    SetLanguage("Chinese");
    testsupport::ScopedInteractionScript script;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        // The layout's tooltip reaches the user translated.
        auto* ok = dynamic_cast<CxSkinButton*>(r.window->GetDlgItem(IDC_LOGIN_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetToolTipText(), QStringLiteral("登录"));
        TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
    });
    script->AnswerMessageBox(QStringLiteral("保存xml失败！"), IDOK);
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_NE(app.GetScrollSkin(), nullptr);
    EXPECT_EQ(GetSkinScheme(), app.GetScrollSkin());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();

    EXPECT_EQ(GetTreeOrganizationStore(), PeekAppContext()->OrganizationStore());
    EXPECT_EQ(SkinTranslate(QStringLiteral("More")), QStringLiteral("更多"));

    // A window a dialog registers gets its scroll bars drawn from the loaded skin.
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 120), nullptr, 0));
    CEdit text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 200, 120), &pane, 900));
    QString lines;
    for (int i = 0; i < 40; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    text.SetWindowText(lines);
    auto* area = qobject_cast<QAbstractScrollArea*>(text.GetQWidget());
    ASSERT_NE(area, nullptr);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(ShowsSkinThumb(area->verticalScrollBar()));
    ASSERT_TRUE(SetSwndProp(pane.GetSafeHwnd(), 1, 0));
    EXPECT_TRUE(ShowsSkinThumb(area->verticalScrollBar()));
    RemoveSwndProp(pane.GetSafeHwnd());
    pane.DestroyWindow();

    // The scheme documents are the login's; a plan file that cannot be written says so.
    EXPECT_TRUE(app.m_schemeStore.PlanPath().endsWith(QStringLiteral("127.0.0.1_operator.orvaplan")));
    ASSERT_TRUE(QDir().mkpath(app.m_schemeStore.PlanPath()));
    app.m_schemeStore.SavePlanScheme();
    EXPECT_EQ(script->UnexpectedCount(), 0u);
    EXPECT_EQ(script->PendingSteps(), 0u) << "the failure was shown";

    app.ExitInstance();
    EXPECT_EQ(GetTreeOrganizationStore(), nullptr);
    EXPECT_EQ(GetSkinScheme(), nullptr);
    EXPECT_EQ(SkinTranslate(QStringLiteral("More")), QStringLiteral("More"));
}

}  // namespace
