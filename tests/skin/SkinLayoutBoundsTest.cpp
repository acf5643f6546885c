// Layout values are bounded: control rectangles are clipped to the background, and sizes
// beyond the stated maximum are refused with the layout file's name.
#include "skin/LoadBmp.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinCbx.h"
#include "skin/SkinLayout.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"
#include "tests/skin/SkinTestUtil.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Takes the place of a real skin holder: four controls, one for each outcome the test needs
// (refused button, clipped button, clipped label, refused combo).
class CBoundsHolder : public CLoadBmp {
public:
    void CreateControls() override
    {
        // A control's name and section pick its keys, so Ok in MainButtons is governed by
        // Ok_IsVisible and Ok_Position. The order of the calls matters, because the test expects
        // the refusal of Ok before that of Server.
        const QString file = LayoutFile();
        CreateSkinButton("Ok", "MainButtons", file, m_ok, 100);
        CreateSkinButton("Wide", "MainButtons", file, m_wide, 101);
        CreateSkinStatic("Label", "StaticText", file, m_label);
        CreateSkinCombo("Server", "Combo", file, m_combo, 102, TRUE);
    }
    CxSkinButton m_ok, m_wide;
    CStaticEx m_label;
    CSkinCbx m_combo;
};

CRect ChildRect(CWnd& parent, CWnd& child)
{
    CRect r;
    // Window rectangles come in screen coordinates. Turning them into the parent's client
    // coordinates makes them comparable with layout positions, wherever the host stands.
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

}  // namespace

TEST(SkinLayoutBounds, LimitsAndClipping)
{
    // Refusal and clipping give different results: 20000 is over the limit and yields an empty
    // rectangle, while 300,290,8000,8000 is within it and is cut to the 356 x 310 background.
    struct Case {
        CRect rect;
        QSize background;
        CRect expected;
    } cases[] = {
        {{10, 20, 30, 40}, {356, 310}, {10, 20, 30, 40}},
        {{0, 0, 20000, 20000}, {356, 310}, {0, 0, 0, 0}},      // beyond the limit: refused
        {{300, 290, 8000, 8000}, {356, 310}, {300, 290, 356, 310}},
        {{400, 10, 420, 30}, {356, 310}, {0, 0, 0, 0}},        // wholly outside the background
        {{30, 40, 10, 20}, {356, 310}, {0, 0, 0, 0}},          // right before left
        {{-9000, 0, 10, 10}, {}, {0, 0, 0, 0}},
        {{100, 100, 8100, 8100}, {}, {100, 100, 8100, 8100}},  // no background: only the limit
    };
    for (const Case& c : cases) {
        const CRect r = BoundSkinControlRect(c.rect, c.background);
        EXPECT_EQ(r, c.expected) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    // A side of 8192 is still accepted, and one negative side is enough to refuse a size whose
    // other side is fine.
    EXPECT_TRUE(SkinSizeWithinLimits(SIZE{8192, 8192}));
    EXPECT_FALSE(SkinSizeWithinLimits(SIZE{30000, 30000}));
    EXPECT_FALSE(SkinSizeWithinLimits(SIZE{-1, 100}));
}

TEST(SkinLayoutBounds, AbsurdSizesAreRefusedAndNamedAndControlsStayInTheBackground)
{
    testsupport::TempProgramDir dir;
    // The layout refers to this bitmap by name, so it must be in the store before Load. Its 120 x
    // 80 size is what the expected rectangles below are clipped to.
    GetSkinBitmapStore().Store("B_up.bmp", skintest::SolidBitmap(120, 80, Qt::darkGray));
    // The 5000 and 7000 edges are within the limit and get clipped without a message; 30000, 20000
    // and 9000 are over it and get refused.
    dir.writeFile("Interface/Login_config_E.ini",
                  "[MainSettings]\nBackImage_Up=B_up.bmp\nBackImage_Over=B_up.bmp\nMainWindow_Size=30000,30000\n"
                  "[MainButtons]\nOk_IsVisible=1\nOk_Position=0,0,20000,20000\n"
                  "Wide_IsVisible=1\nWide_Position=100,60,5000,5000\n"
                  "[StaticText]\nLabel_IsVisible=1\nLabel_Position=10,10,7000,30\n"
                  "[Combo]\nServer_IsVisible=1\nServer_Position=20,40,9000,60\n");
    // Has to be in place before Load, where the refusals are raised.
    testsupport::ScopedInteractionScript script;
    CWnd host;
    // The 50 x 50 size differs from the background's, so the client size checked below can't be
    // right by accident.
    ASSERT_TRUE(host.CreateEx(0, QString(), QStringLiteral("host"), WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    CBoundsHolder holder;
    holder.Load(&host, "/Login_config_E.ini", dir.path() + "Interface");

    // Three refusals, each naming the file and the value: the window size, the Ok button and
    // the combo box.
    std::vector<QString> texts;
    for (const CInteractionScript::Record& r : script->Shown())
        texts.push_back(r.text);
    // Fatal on a mismatch, because the lines below index three texts.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].contains("Login_config_E.ini") && texts[0].contains("MainWindow_Size=30000,30000"))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("Login_config_E.ini") && texts[1].contains("Ok_Position=0,0,20000,20000"))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[2].contains("Server_Position=20,40,9000,60")) << texts[2].toStdString();

    CRect client;
    host.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 120, 80));  // the background's size instead
    EXPECT_EQ(ChildRect(host, holder.m_ok), CRect(0, 0, 0, 0));
    // The far corner 5000,5000 becomes 120,80. For the label only the right edge moves, from 7000
    // to 120, since its bottom of 30 already fits.
    EXPECT_EQ(ChildRect(host, holder.m_wide), CRect(100, 60, 120, 80));
    EXPECT_EQ(ChildRect(host, holder.m_label), CRect(10, 10, 120, 30));
    EXPECT_EQ(holder.m_combo.GetCreatedRect(), CRect(0, 0, 0, 50));  // refused, then the drop-down room
    int w = 0;
    int h = 0;
    holder.GetMainWindowSize(&w, &h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    // The holder is declared after the host and would be destroyed first, so the window is closed
    // here while its controls still exist.
    host.DestroyWindow();
    GetSkinBitmapStore().Clear();
}

// The entry point of a libFuzzer target, declared by hand; its definition has to be linked into
// this test program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The layout corpus through the fuzz target with widgets: the creators run on every file.
TEST(SkinLayoutBounds, TheLayoutCorpusRunsThroughTheCreators)
{
    QDir corpus(testsupport::SourcePath("tests/fixtures/skin/layout"));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // With no files the loop would pass without testing anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // The return value is not checked: the test passes when every file gets through the
        // creators without a crash.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }
    GetSkinBitmapStore().Clear();
}
