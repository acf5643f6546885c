/*
 * Loads a skin from a temporary ini file and generated bitmaps, then checks how the skinned
 * button, static, combo and slider look and what they report. Each background state is a flat
 * colour, so one pixel tells which state a control was painted in. The fixture fills the shared
 * bitmap store first, writes the layout, opens the owner window and then calls Load, which creates
 * the controls through CreateControls. Tests send mouse input to the controls' Qt widgets and read
 * the results from rendered pixels and from the owner's message log. The store outlives a single
 * test, so it is cleared at the end of those that fill it or load from it.
 */
#include "platform/win/DC.h"
#include "skin/LoadBmp.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinCbx.h"
#include "skin/SkinSlider.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <vector>

using namespace testsupport;

namespace {

// Plain RGB values without an alpha byte, to match what Pixel returns after masking.
constexpr QRgb kUp = 0x204060, kOver = 0x2060C0, kDown = 0x103050, kDisable = 0x505050;

// A top-level window that records the commands and slider positions it hears.
class CHost : public CWnd {
public:
    struct Heard {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Heard> heard;
    // Borrowed pointer to the loaded skin. While it is null the window paints no background.
    const CLoadBmp* skin = nullptr;
    void OnPaint() override
    {
        CPaintDC dc(this);
        if (skin)
            skin->PaintBackground(&dc);
    }
    BOOL Open(int w = 400, int h = 300)
    {
        return CreateEx(0, QString(), QStringLiteral("host"), WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || message == WM_SKINSLIDER_POS)
            heard.push_back({message, wParam, lParam});
        // Unlike a pure recorder, the host passes logged messages on, so the normal handling of
        // WM_COMMAND still takes place.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Clicks(UINT id) const
    {
        int n = 0;
        for (const Heard& h : heard)
            n += h.message == WM_COMMAND && LOWORD(h.wParam) == id && HIWORD(h.wParam) == BN_CLICKED;
        return n;
    }
};

// The caller owns the bitmap. Tests that hand out the raw pointer keep the owner alive while the
// control paints from it.
std::unique_ptr<CBitmap> Solid(int w, int h, QRgb rgb)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateFromImage(image);
    return bitmap;
}

// A thumb 20x20 with magenta corners.
std::unique_ptr<CBitmap> Thumb(QRgb rgb)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    // Pixel (0, 0) alone gets the transparent colour. The slider test looks through exactly this
    // pixel and uses its neighbour (1, 1) as a solid one.
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateFromImage(image);
    return bitmap;
}

// Holder with one control of each kind plus a second button. The first argument of each create
// call is the prefix of its ini keys and the second is the section, so "Ok" in "MainButtons" reads
// Ok_Position and Ok_TipText there.
class CTestHolder : public CLoadBmp {
public:
    void CreateControls() override
    {
        const QString file = LayoutFile();
        CreateSkinButton("Ok", "MainButtons", file, m_ok, 100);
        // The layout has no Ghost_IsVisible key, which makes this the control for checking the
        // treatment of an entry that is not shown.
        CreateSkinButton("Ghost", "MainButtons", file, m_ghost, 101);
        CreateSkinStatic("Label", "StaticText", file, m_label);
        CreateSkinCombo("Server", "IPCombo", file, m_combo, 102, TRUE);
        CreateSkinSlider("Speed", "Slider", file, m_slider, 103);
    }
    CxSkinButton m_ok, m_ghost;
    CStaticEx m_label;
    CSkinCbx m_combo;
    CSkinSlider m_slider;
};

class SkinControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        SkinBitmapStore& store = GetSkinBitmapStore();
        // The state images are as large as the configured window, because a control's images are
        // cut from them at the control's own position.
        store.Store("T_up.bmp", Solid(400, 300, kUp));
        store.Store("T_over.bmp", Solid(400, 300, kOver));
        store.Store("T_down.bmp", Solid(400, 300, kDown));
        store.Store("T_disable.bmp", Solid(400, 300, kDisable));
        store.Store("Th_n.bmp", Thumb(0xAAAAAA));
        store.Store("Th_o.bmp", Thumb(0xBBBBBB));
        store.Store("Th_d.bmp", Thumb(0xCCCCCC));
        store.Store("Th_x.bmp", Thumb(0x777777));
        dir.writeFile("Interface/t_config.ini",
                      "[MainSettings]\nBackImage_Up=T_up.bmp\nBackImage_Over=T_over.bmp\nBackImage_Down=T_down.bmp\n"
                      "BackImage_Disable=T_disable.bmp\nMainWindow_Size=400,300\n"
                      "[MainButtons]\nOk_IsVisible=1\nOk_Position=10,10,70,34\nOk_TipText=Login\nGhost_TipText=Hidden\n"
                      "[StaticText]\nLabel_IsVisible=1\nLabel_Position=10,50,110,70\nLabel_TextColor=179,179,179\n"
                      "[IPCombo]\nServer_IsVisible=1\nServer_Position=10,10,110,30\n"
                      "[Slider]\nSpeed_IsVisible=1\nSpeed_Position=100,200,300,220\nBackImage_Normal=Th_n.bmp\n"
                      "BackImage_Over=Th_o.bmp\nBackImage_Down=Th_d.bmp\nBackImage_Disable=Th_x.bmp\n");
        // Opened much smaller than the configured 400 by 300, so that the size found after Load
        // can only come from the skin.
        ASSERT_TRUE(host.Open(50, 50));
        // Set before Load so that the background is available to any paint that loading causes.
        host.skin = &holder;
        holder.Load(&host, "/t_config.ini", dir.path() + "Interface");
    }
    // Runs before the fixture's members are destroyed, and keeps one test's bitmaps from being
    // found by the next.
    void TearDown() override { GetSkinBitmapStore().Clear(); }

    // Renders the window anew on each call, so the result reflects the current state. The mask
    // drops the alpha byte.
    static QRgb Pixel(CWnd* w, int x, int y) { return RenderWindow(w).pixel(x, y) & 0xFFFFFF; }

    // Destruction runs backwards through these members: the holder and its child controls go
    // first, then their parent window, then the directory.
    TempProgramDir dir;
    CHost host;
    CTestHolder holder;
};

}  // namespace

TEST_F(SkinControls, LoadSizesOwnerAndPlacesControls)
{
    CRect r;
    host.GetClientRect(&r);
    EXPECT_EQ(r.Width(), 400);
    EXPECT_EQ(r.Height(), 300);
    holder.m_ok.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 10, 70, 34));
    EXPECT_EQ(holder.m_ok.GetToolTipText(), "Login");
    // No "_IsVisible": an empty rectangle, the tooltip still applied.
    holder.m_ghost.GetWindowRect(&r);
    EXPECT_TRUE(r.IsRectEmpty());
    EXPECT_EQ(holder.m_ghost.GetToolTipText(), "Hidden");
    EXPECT_EQ(holder.m_label.m_crText, RGB(179, 179, 179));
    // The combo is created 50 pixels taller than the images cut for it.
    EXPECT_EQ(holder.m_combo.GetCreatedRect(), CRect(10, 10, 110, 80));
    EXPECT_EQ(holder.m_combo.StateImage(CSkinCbx::StateNormal).GetImage().size(), QSize(100, 20));
    // The two low style bits hold the combo type.
    EXPECT_EQ(holder.m_combo.GetStyle() & 0x3, CBS_DROPDOWNLIST);
    // The background paints 1:1.
    EXPECT_EQ(Pixel(&host, 200, 100), kUp);
}

// Follows the button through hover, press, drag off, drag back and release. A click counts only
// when the release happens over the button, and the pressed look goes with the pointer while the
// mouse is held.
TEST_F(SkinControls, ButtonFollowsThePointerWhileHeld)
{
    QWidget* w = holder.m_ok.GetQWidget();
    EXPECT_EQ(Pixel(&holder.m_ok, 5, 5), kUp);
    MouseMove(w, QPoint(5, 5));
    EXPECT_TRUE(holder.m_ok.IsHovering());
    EXPECT_EQ(Pixel(&holder.m_ok, 5, 5), kOver);
    MousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Pixel(&holder.m_ok, 5, 5), kDown);
    // The button is 60 pixels wide, so x = 200 is well outside it.
    MouseMove(w, QPoint(200, 5), Qt::LeftButton);  // dragged off: the released look
    EXPECT_FALSE(holder.m_ok.GetState() & BST_PUSHED);
    EXPECT_NE(Pixel(&holder.m_ok, 5, 5), kDown);
    MouseMove(w, QPoint(6, 6), Qt::LeftButton);  // back: pressed again
    EXPECT_EQ(Pixel(&holder.m_ok, 5, 5), kDown);
    MouseMove(w, QPoint(200, 5), Qt::LeftButton);
    MouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    // The press began on the button but ended outside, so no command may be sent.
    EXPECT_EQ(host.Clicks(100), 0);
    // A double click (press, release, double-click press, release) gives two clicks.
    MouseDoubleClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(host.Clicks(100), 2);
    // Disabled, and the pressed look wins over everything.
    holder.m_ok.EnableWindow(FALSE);
    EXPECT_EQ(Pixel(&holder.m_ok, 5, 5), kDisable);
    holder.m_ok.SetPressedLook(TRUE);
    EXPECT_EQ(Pixel(&holder.m_ok, 5, 5), kDown);
}

// Covers the fallbacks when images are missing: hover and disabled use the normal image, while the
// held state has no face and shows the system button colour.
TEST_F(SkinControls, ButtonWithOnlyANormalImageAndCaptionRules)
{
    CxSkinButton button;
    ASSERT_TRUE(button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &host, 7));
    auto normal = Solid(40, 20, 0x336699);
    button.SetSkinBitmaps(normal.get(), nullptr, nullptr, nullptr);
    MouseMove(button.GetQWidget(), QPoint(3, 3));
    EXPECT_EQ(Pixel(&button, 3, 3), 0x336699u);  // hover shows the normal image
    MousePress(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(Pixel(&button, 3, 3), ColorFromRef(GetSysColor(COLOR_BTNFACE)).rgb() & 0xFFFFFFu);  // held: the face colour
    EXPECT_EQ(button.CurrentFace(ODS_SELECTED), CxSkinButton::Face::None);
    MouseRelease(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    button.EnableWindow(FALSE);
    EXPECT_EQ(Pixel(&button, 3, 3), 0x336699u);  // disabled: a copy of the normal image
    button.SetToolTipText("one");
    button.SetToolTipText("two");
    EXPECT_EQ(button.GetQWidget()->toolTip(), "two");
    button.SetButtonText("Ok");
    // An empty caption is ignored, so the earlier text must survive.
    button.SetButtonText("");
    EXPECT_EQ(button.GetButtonText(), "Ok");
}

// A disabled caption is dimmed, with no light emboss that would make it stand out.
TEST_F(SkinControls, DisabledCaptionIsDimmed)
{
    CxSkinButton button;
    ASSERT_TRUE(button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 80, 24), &host, 8));
    // The background is black, so any light pixel found below must come from the caption.
    auto normal = Solid(80, 24, 0x000000);
    button.SetSkinBitmaps(normal.get(), nullptr, nullptr, nullptr);
    button.SetButtonText("MMMM");
    button.EnableWindow(FALSE);
    const QImage image = RenderWindow(&button);
    bool dim = false, light = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Looks for one exact match, since the edges of smoothed letters may have colours in
            // between.
            dim = dim || RefFromColor(c) == kSkinDisabledText;
            light = light || (c.red() > 0xA0 && c.green() > 0xA0 && c.blue() > 0xA0);
        }
    EXPECT_TRUE(dim);
    EXPECT_FALSE(light);
}

TEST_F(SkinControls, SliderGeometryAndReleaseOnlyReports)
{
    CSkinSlider& s = holder.m_slider;
    ASSERT_TRUE(s.GetSafeHwnd());
    // A 20-pixel thumb in a 200-pixel slider can travel 180 pixels, so position 50 of 0 to 100
    // puts its left edge at 90. ValueFromThumbLeft is the reverse: 180 gives 100.
    EXPECT_EQ(s.ThumbPosition(50, 200, 20).x, 90);
    EXPECT_EQ(s.ValueFromThumbLeft(180, 200), 100);
    EXPECT_EQ(s.ValueFromThumbLeft(0, 200), 0);
    {
        // The widest range does not overflow.
        const int oldMin = s.m_nMin, oldMax = s.m_nMax;
        // The span of this range is 4294967295, which does not fit an int. Zero lies almost
        // exactly in its middle, so the thumb must still land at 90.
        s.m_nMin = std::numeric_limits<int>::min();
        s.m_nMax = std::numeric_limits<int>::max();
        EXPECT_EQ(s.ThumbPosition(0, 200, 20).x, 90);
        EXPECT_EQ(s.ValueFromThumbLeft(180, 200), s.m_nMax);
        EXPECT_EQ(s.ValueFromThumbLeft(0, 200), s.m_nMin);
        // The old range is put back because the mouse steps below count on 0 to 100.
        s.m_nMin = oldMin;
        s.m_nMax = oldMax;
    }
    QWidget* w = s.GetQWidget();
    MousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(180, 10));  // away from the thumb
    // The pointer's x becomes the thumb's left edge, and 180 is the end of its travel, hence 100.
    EXPECT_EQ(s.GetPos(), 100);
    // Gives a message that was posted too early the chance to arrive before the log is checked.
    PumpEvents();
    EXPECT_TRUE(host.heard.empty());  // nothing until the release
    MouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(180, 10));
    ASSERT_TRUE(PumpUntil([&] { return !host.heard.empty(); }));
    EXPECT_EQ(host.heard[0].lParam, MAKELONG(100, 0));
    // Out of range: no change.
    s.SetPos(101);
    EXPECT_EQ(s.GetPos(), 100);
    s.SetPos(0);
    EXPECT_EQ(s.GetPos(), 0);
    // Dragging: SetPos is ignored, one message with the final value.
    host.heard.clear();
    MousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));  // on the thumb
    EXPECT_EQ(CWnd::GetCapture(), &s);
    MouseMove(w, QPoint(90, 10), Qt::LeftButton);
    s.SetPos(10);
    // 90 of 180 pixels is 50. The press was 5 pixels into the thumb, and that offset is not taken
    // off: 85 would give 47. The value 10 set during the drag left no trace.
    EXPECT_EQ(s.GetPos(), 50);
    MouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(90, 10));
    PumpEvents();
    // The count of one shows that the move during the drag sent nothing by itself.
    ASSERT_EQ(host.heard.size(), 1u);
    EXPECT_EQ(LOWORD(host.heard[0].lParam), 50);
    EXPECT_EQ(HIWORD(host.heard[0].lParam), 0);
    // The thumb's magenta corner leaves the channel visible.
    EXPECT_EQ(Pixel(&s, 90, 0), kUp);
    EXPECT_EQ(Pixel(&s, 91, 1), 0xCCCCCCu);  // still the pressed thumb until the pointer moves
}

TEST_F(SkinControls, ComboInsertByNumberAndStates)
{
    CSkinCbx& c = holder.m_combo;
    // Sorted as text, "10" would come before "2". The result must be in number order, and the
    // repeated "2" must be kept.
    for (const char* t : {"10", "2", "33", "2"})
        c.InsertStringByNumber(t);
    ASSERT_EQ(c.GetCount(), 4);
    EXPECT_EQ(c.GetLBText(0), "2");
    EXPECT_EQ(c.GetLBText(1), "2");
    EXPECT_EQ(c.GetLBText(2), "10");
    EXPECT_EQ(c.GetLBText(3), "33");
    EXPECT_EQ(Pixel(&c, 50, 10), kUp);
    c.EnableWindow(FALSE);
    EXPECT_EQ(c.GetSkinState(), CSkinCbx::StateDisabled);
    EXPECT_EQ(Pixel(&c, 50, 10), kDisable);
}

TEST_F(SkinControls, StaticFontHeights)
{
    CStaticEx plain, filled;
    ASSERT_TRUE(plain.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &host));
    ASSERT_TRUE(filled.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 70), &host));
    // The fill changes the font rule as well as the background: the plain control is 20 pixels
    // high and reports 20, while the filled one is 40 high and reports 15.
    filled.m_bFilled = TRUE;
    filled.m_crBack = RGB(1, 2, 3);
    plain.SetStaticText("Ag");
    filled.SetStaticText("Ag");
    RenderWindow(&plain);
    RenderWindow(&filled);
    EXPECT_EQ(plain.FontHeight(), 20);
    EXPECT_EQ(filled.FontHeight(), 15);
    // The last pixel of the 80 by 40 control, which shows that the fill reaches the far corner.
    EXPECT_EQ(Pixel(&filled, 79, 39), 0x010203u);
    EXPECT_FALSE(plain.SetStaticBitmap(dir.file("none.bmp")));
    EXPECT_FALSE(plain.HasPicture());
}

// A failed image is reported in a message box and loading carries on. The button needs no image to
// be created, but the slider is not created without its thumb.
TEST(SkinLoad, MissingBackgroundIsReportedAndControlsStillMade)
{
    TempProgramDir dir;
    // The boxes are answered from the script, each answer chosen by a piece of the box's text, so
    // nothing waits for a user.
    ScopedInteractionScript script;
    script->AnswerMessageBox("nowhere.bmp", IDOK);
    script->AnswerMessageBox("Load background image", IDOK);
    dir.writeFile("Interface/m.ini", "[MainSettings]\nBackImage_Up=nowhere.bmp\nMainWindow_Size=100,50\n"
                                     "[MainButtons]\nOk_IsVisible=1\nOk_Position=1,1,20,20\n");
    CHost host;
    ASSERT_TRUE(host.Open());
    CTestHolder holder;
    holder.Load(&host, "/m.ini", dir.path() + "Interface");
    script.ExpectAllUsed();
    ASSERT_EQ(script->Shown().size(), 2u);  // the background, then the slider's thumb
    EXPECT_EQ(script->Shown()[0].text, "Load background image: nowhere.bmp failed!");
    EXPECT_TRUE(holder.m_ok.GetSafeHwnd());
    EXPECT_FALSE(holder.m_slider.GetSafeHwnd());  // its thumb images are missing
    // This test has no fixture to clear the shared store for it.
    GetSkinBitmapStore().Clear();
}

// The region keeps the pixels that differ from the key colour. A null bitmap gives FALSE, but a
// bitmap made up of the key colour succeeds with an empty region, so the return value does not
// tell whether any area is left.
TEST(SkinMask, BuildMaskRegionUsesTheHolderSize)
{
    class CEmpty : public CLoadBmp {
    public:
        void CreateControls() override {}
    };
    CEmpty holder;
    CRgn rgn;
    EXPECT_FALSE(BuildMaskRegion(nullptr, &holder, RGB(255, 0, 255), &rgn));
    auto key = Solid(10, 10, 0xFF00FF);
    ASSERT_TRUE(BuildMaskRegion(key.get(), &holder, RGB(255, 0, 255), &rgn));
    EXPECT_TRUE(rgn.GetRegion().isEmpty());
    auto solid = Solid(10, 10, 0x123456);
    ASSERT_TRUE(BuildMaskRegion(solid.get(), &holder, RGB(255, 0, 255), &rgn));
    EXPECT_EQ(rgn.GetRegion(), QRegion(0, 0, 10, 10));
}
