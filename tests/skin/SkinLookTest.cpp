// The default skin as the build draws it: screenshots of the login, quit and unlock skins and
// of a panel with every control in each state, checked at a few pixels.
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/Edit.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Screens.h"
#include "skin/FadeWnd.h"
#include "skin/LoadBmp.h"
#include "skin/QuitDlgBMP.h"
#include "skin/ScrollSkin.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinCbx.h"
#include "skin/SkinCtlColor.h"
#include "skin/SkinLayout.h"
#include "skin/SkinPackFile.h"
#include "skin/SkinSlider.h"
#include "skin/StaticEx.h"
#include "skin/UnLockDlgBmp.h"
#include "skin/xSkinButton.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A skinned dialog stand-in: paints its holder's background and takes its shape; with control
// colours it answers the control-colour message as the skinned dialogs do.
class CSkinHost : public CWnd {
public:
    // Borrowed, not owned: the holder has to outlive the host's painting. OnPaint draws nothing
    // while this is null.
    CLoadBmp* skin = nullptr;
    // Also borrowed. Left null, the base class answers for the control colours; the tests that
    // want others set it before Open, so it is in place when the controls are created.
    const CSkinCtlColor* colors = nullptr;
    // Every control gets the same colours, whatever its kind, since pWnd and nCtlColor are passed
    // on only to the base class.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        return colors ? colors->Apply(pDC) : CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    BOOL Open(CLoadBmp* holder, const QString& layout)
    {
        // Set before the window exists, so that a paint during creation already finds its holder.
        skin = holder;
        // The 10 x 10 size is a placeholder that Load replaces with the layout's size.
        if (!CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0))
            return FALSE;
        // Needs the created window, as the holder puts its controls into it; the background used
        // for the shape below also comes from this call.
        holder->Load(this, layout, BuildPath("Interface"));
        CRgn rgn;
        // Magenta pixels of the background are left out of the window. If no region can be built
        // the window stays rectangular, and Open still succeeds.
        if (BuildMaskRegion(holder->BackImageUp(), holder, RGB(255, 0, 255), &rgn))
            SetWindowRgn(&rgn, TRUE);
        return TRUE;
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        if (skin)
            skin->PaintBackground(&dc);
    }
};

// A plain panel in the body grey.
class CBodyPanel : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        // The same grey as the skins' body: 45, 45, 46 is the 0x2D2D2E that the login test looks
        // for.
        dc.FillSolidRect(r, RGB(45, 45, 46));
    }
};

// The text of a language key in the shipped language file of the layout's language ("C" or "E").
QString ShippedText(const QString& lang, const char* key)
{
    // Any value other than "C" selects the English file.
    const QString file = SourcePath(lang == QLatin1String("C") ? "data/Language/Chinese.ini" : "data/Language/English.ini");
    // The key doubles as the default, so a missing entry shows up in the screenshot under its own
    // name instead of as a blank.
    return GetPrivateProfileString("String", QString::fromLatin1(key), QString::fromLatin1(key), file);
}

// The login skin's controls as the login dialog creates them, with the shipped texts.
class CLoginPreview : public CLoadBmp {
public:
    // The language chooses the texts only. The layout file is named in the call to Open, so the
    // caller has to keep the two in step.
    explicit CLoginPreview(const QString& language = QStringLiteral("E")) : lang(language) {}
    void CreateControls() override
    {
        using namespace skinlayout;
        const QString f = LayoutFile();
        CreateSkinButton("Ok", kMainButtons, f, ok, 2301);
        CreateSkinButton("Cancel", kMainButtons, f, cancel, 2302);
        CreateSkinButton("SavePassword", kMainButtons, f, save, 2307);
        CreateSkinButton("AutoLogin", kMainButtons, f, autoLogin, 2312);
        CreateSkinCombo("ServerIp", kIPCombo, f, server, 2303, TRUE);
        CreateSkinCombo("UserName", kIPCombo, f, user, 2313, FALSE);
        // Each pair is the control's name in the layout and the key of its text in the language
        // file. The row number is also the index into statics, so the table, the loop bound of 9
        // and the array size must change together.
        const char* labels[][2] = {{"StaticIp", "ServerIP:"}, {"UserName", "UserName:"}, {"Password", "Password:"},
                                   {"SavePassword", "SavePassword"}, {"AutoLogin", "AutoLogin"},
                                   {"MonitorState", "MonitorState:"}, {"Monitor1", "StaticMonitor1"},
                                   {"Monitor2", "StaticMonitor2"}, {"Monitor3", "StaticMonitor3"}};
        for (int i = 0; i < 9; ++i) {
            CreateSkinStatic(labels[i][0], kStaticText, f, statics[i]);
            statics[i].SetStaticText(ShippedText(lang, labels[i][1]));
        }
        CreateSkinButton("Monitor1", kMainButtons, f, monitor[0], 2308);
        CreateSkinButton("Monitor2", kMainButtons, f, monitor[1], 2309);
        CreateSkinButton("Monitor3", kMainButtons, f, monitor[2], 2310);
        CreateSkinButton("High", kMainButtons, f, high, 2311);
        // Only these two buttons carry captions of their own; the words for SavePassword and
        // AutoLogin come from the statics of the same names.
        for (CxSkinButton* b : {&ok, &cancel}) {
            b->m_crCaption = 0xB3B3B3;
        }
        ok.SetButtonText(ShippedText(lang, "Ok"));
        cancel.SetButtonText(ShippedText(lang, "Cancel"));
        // One choice and one check button are pressed so that a single picture holds both looks
        // beside their unpressed neighbours.
        monitor[2].SetPressedLook(TRUE);
        save.SetPressedLook(TRUE);
    }
    QString lang;
    CxSkinButton ok, cancel, save, autoLogin, high, monitor[3];
    CSkinCbx server, user;
    CStaticEx statics[9];
};

class SkinLook : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The store is shared by the whole program, so bitmaps left by other tests are dropped
        // before the pack is loaded, once for all tests of this fixture.
        GetSkinBitmapStore().Clear();
        ASSERT_TRUE(LoadSkinPack(BuildPath("Bmp.ini"), GetSkinBitmapStore()));
    }
    // Runs after the last SkinLook test. GoogleTest groups tests by suite, so the SkinKeyColour
    // test written between them does not end the suite early.
    static void TearDownTestSuite() { GetSkinBitmapStore().Clear(); }
    // Drops the alpha byte, so that results compare directly with 0xRRGGBB constants.
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

}  // namespace

TEST_F(SkinLook, LoginSkinsInBothLanguages)
{
    // These two greys have a contrast ratio of about 4.9, just above the 4.5 that
    // MeasureTextContrast asks for by default.
    const CSkinCtlColor loginColors(0xB3B3B3, 0x404040);
    for (const char* lang : {"C", "E"}) {
        SCOPED_TRACE(lang);
        // Declared before the host, so it is destroyed after it: the window goes while the
        // controls and the background still exist.
        CLoginPreview holder(QString::fromLatin1(lang));
        CSkinHost host;
        host.colors = &loginColors;
        // The same letter picks the layout here and the texts in the holder above.
        ASSERT_TRUE(host.Open(&holder, QStringLiteral("/Login_config_%1.ini").arg(lang)));
        CRect r;
        host.GetClientRect(&r);
        EXPECT_EQ(r.Width(), 356);
        EXPECT_EQ(r.Height(), 233);
        CEdit password;
        // The holder creates no edit control, so the test adds the password field itself, as a
        // child of the host.
        ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL, CRect(99, 142, 233, 162), &host, 2306));
        password.SetWindowText("secret");
        holder.server.AddString("127.0.0.1");
        holder.server.SetCurSel(0);
        // Disabled on purpose: the contrast check below then covers a disabled combo as well as an
        // enabled one.
        holder.server.EnableWindow(FALSE);
        holder.user.AddString("admin");
        holder.user.SetCurSel(0);
        const QImage image = RenderWindow(&host);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(SaveScreenshot(&host, QStringLiteral("skin_login_%1").arg(lang)).isEmpty());
        EXPECT_FALSE(host.GetQWidget()->mask().contains(QPoint(0, 0)));  // rounded corner cut away
        EXPECT_EQ(At(image, 200, 190), 0x2D2D2Eu);                        // the body grey
        // The texts of the two combo boxes and the password edit stand out from their fields.
        for (const QRect& field : {QRect(101, 80, 116, 16), QRect(101, 112, 116, 16), QRect(101, 144, 130, 16)}) {
            // With a ratio of about 4.9 at best, only pixels close to the full text colour count,
            // not the blended edges of letters. Twelve of them are enough to show that text is
            // there.
            const skintest::TextContrast contrast = skintest::MeasureTextContrast(image, field);
            EXPECT_GE(contrast.legiblePixels, 12) << field.y() << ": best " << contrast.best;
        }
        host.MoveWindow(0, 0, 356, 310);  // expanded: the monitor-state choices
        EXPECT_FALSE(SaveScreenshot(&host, QStringLiteral("skin_login_%1_expanded").arg(lang)).isEmpty());
        // Works from measured text sizes, not from the picture, so a translation that is too long
        // is reported by its words and dimensions.
        const QStringList cut = skintest::LabelsThatDoNotFit(&host);
        EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
    }
}

TEST_F(SkinLook, SkinnedComboDrawsInTheColoursItsOwnerGives)
{
    const CSkinCtlColor colors(0xB3B3B3, 0x404040);
    // The first pass has no owner colours and expects the system's text colour; the second expects
    // the given ones. The cast gives both list entries one type, without which the loop would not
    // compile.
    for (const CSkinCtlColor* given : {static_cast<const CSkinCtlColor*>(nullptr), &colors}) {
        CLoginPreview holder;
        CSkinHost host;
        host.colors = given;
        ASSERT_TRUE(host.Open(&holder, "/Login_config_E.ini"));
        holder.user.AddString("admin");
        holder.user.SetCurSel(0);
        // The picture is not used; the window is drawn once before the combos are asked which
        // colour they took.
        RenderWindow(&host);
        const COLORREF text = given ? given->TextColor() : GetSysColor(COLOR_WINDOWTEXT);
        EXPECT_EQ(holder.user.GetFaceTextColor(), text);
        EXPECT_EQ(holder.server.GetFaceTextColor(), text);
        QComboBox* box = holder.user.GetComboBox();
        ASSERT_NE(box, nullptr);
        // In Qt lineEdit() is null for a combo that can't be edited, so this relies on UserName
        // being created editable. ColorFromRef is needed because a COLORREF has red in its low
        // byte, unlike a QRgb.
        EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Text), ColorFromRef(text)) << "the typed text";
        // Without owner colours the test sets no expectation for the list's background.
        if (given) {
            EXPECT_EQ(box->view()->palette().color(QPalette::Base), ColorFromRef(given->BackColor())) << "the list";
        }
    }
}

TEST_F(SkinLook, QuitAndUnlockSkins)
{
    CQuitDlgBMP quit;
    CSkinHost quitHost;
    ASSERT_TRUE(quitHost.Open(&quit, "/quit_config.ini"));
    // Finding each button by its id shows that Load created it as a child of the host.
    for (UINT id : {IDC_QUIT_LOCK, IDC_QUIT_CHANGE, IDC_QUIT_QUIT, IDC_QUIT_CANCEL})
        EXPECT_NE(quitHost.GetDlgItem(int(id)), nullptr) << id;
    CxSkinButton admin;
    ASSERT_TRUE(admin.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(34, 64, 63, 94), &quitHost, 4946));
    SkinBitmapStore& store = GetSkinBitmapStore();
    // The order is normal, down, over, disabled, with down before over. The store keeps these
    // bitmaps until the suite ends, so they outlast the button.
    admin.SetSkinBitmaps(store.Lookup("LoginIn_normal.bmp"), store.Lookup("LoginIn_down.bmp"),
                         store.Lookup("LoginIn_over.bmp"), store.Lookup("LoginIn_disable.bmp"));
    quit.m_stLicense.SetStaticText("Licensed To");
    // Forces the hover look without a mouse, which keeps the picture repeatable.
    quit.m_btnQuit.SetHoverLook(TRUE);
    EXPECT_FALSE(SaveScreenshot(&quitHost, "skin_quit").isEmpty());
    // The button is rendered alone, so 3,3 counts from its own corner. Comparing blue with red
    // leaves room for a change of the exact shade.
    const QImage quitImage = RenderWindow(&quit.m_btnQuit);
    EXPECT_GT(qBlue(quitImage.pixel(3, 3)), qRed(quitImage.pixel(3, 3)));  // hover is the blue highlight

    CUnLockDlgBmp unlock;
    CSkinHost unlockHost;
    ASSERT_TRUE(unlockHost.Open(&unlock, "/unlock_config.ini"));
    CEdit password;
    ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(56, 39, 188, 59), &unlockHost, 1064));
    unlock.m_stBox.SetStaticText("PasswordWrong");
    EXPECT_FALSE(SaveScreenshot(&unlockHost, "skin_unlock").isEmpty());
    CRect r;
    unlockHost.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 244, 124));
}

// A holder that only loads the backgrounds of a layout.
class CBackgroundOnly : public CLoadBmp {
public:
    // With no controls, nothing can cover a key pixel that the background lets through.
    void CreateControls() override {}
};

TEST(SkinKeyColour, FillingTakesTheNeighbouringColourOfTheRow)
{
    // Four columns and three rows: the first row has one colour at column 2, the second is all
    // key, and the third has colours at columns 1 and 3.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(2, 0, qRgb(10, 20, 30));
    image.setPixel(1, 2, qRgb(40, 50, 60));
    image.setPixel(3, 2, qRgb(70, 80, 90));
    const QImage out = FillKeyColour(image, kSkinKeyColour);
    EXPECT_EQ(skintest::KeyColourPixels(out), 0);
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, 0x0A141Eu) << "an edge run takes the first colour inside";
    EXPECT_EQ(out.pixel(3, 0) & 0xFFFFFF, 0x0A141Eu) << "a run after a colour keeps it";
    // A run between two colours takes the one on its left: 0x28323C is 40, 50, 60, not the 70, 80,
    // 90 at column 3.
    EXPECT_EQ(out.pixel(2, 2) & 0xFFFFFF, 0x28323Cu);
    // Both neighbouring rows are one step away, and the upper one wins the tie.
    EXPECT_EQ(out.pixel(1, 1) & 0xFFFFFF, 0x0A141Eu) << "a row of key only copies the nearest row";
    EXPECT_FALSE(HasKeyColour(out, kSkinKeyColour));
    // Filling returns a new image and leaves its source keyed, which the shape test below needs.
    EXPECT_TRUE(HasKeyColour(image, kSkinKeyColour));

    // The size asked for is 6 wide while the image has 4 columns. Column 5 stays in the shape even
    // on the row that is all key.
    const QRegion shape = WindowShapeFromImage(image, QSize(6, 3), kSkinKeyColour);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(2, 0)));
    EXPECT_TRUE(shape.contains(QPoint(5, 1))) << "client area beyond the background stays";
}

// No skinned window shows its key colour: a top-level window takes the shape of its
// background, and where the window system cannot cut it (no mask) the key's pixels are
// painted in the colour beside them.
TEST_F(SkinLook, NoSkinnedWindowShowsItsKeyColour)
{
    // Counts the layouts that really get checked, since the loop skips those without a background
    // or without key pixels.
    int keyed = 0;
    for (const QString& layout : QDir(BuildPath("Interface")).entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        SCOPED_TRACE(layout.toStdString());
        CBackgroundOnly holder;
        CSkinHost host;
        // Open is avoided because it sets a region itself; here the shape has to come from Load
        // alone.
        host.skin = &holder;
        ASSERT_TRUE(host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
        // The layout name brings its own leading separator, a backslash here where the other tests
        // pass a slash.
        holder.Load(&host, QLatin1Char('\\') + layout, BuildPath("Interface"));
        if (!holder.BackImageUp() || !HasKeyColour(holder.BackImageUp()->GetImage(), kSkinKeyColour))
            continue;
        ++keyed;
        const QImage back = holder.BackImageUp()->GetImage();
        const QRegion mask = host.GetQWidget()->mask();
        // An unshaped widget has an empty mask, and an empty region contains no point, so without
        // this check the loop below would pass for a window that was never shaped.
        ASSERT_FALSE(mask.isEmpty()) << "the window takes its shape";
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                if ((back.pixel(x, y) & 0xFFFFFF) == 0xFF00FFu && mask.contains(QPoint(x, y)))
                    FAIL() << "key pixel inside the shape at " << x << "," << y;
        // Takes the shape away, so the whole rectangle is visible and the painting itself has to
        // hide the key colour.
        host.SetWindowRgn(nullptr, FALSE);
        EXPECT_EQ(skintest::KeyColourPixels(RenderWindow(&host)), 0) << "without a shape";
    }
    EXPECT_GE(keyed, 5) << "the default skin's shaped windows were found";
}

TEST_F(SkinLook, DemoPanelWithEveryControlInEachState)
{
    // Every state of each control, cut from the quit and login backgrounds.
    CQuitDlgBMP quit;
    CSkinHost panel;
    ASSERT_TRUE(panel.Open(&quit, "/quit_config.ini"));
    panel.MoveWindow(0, 0, 372, 180);
    // One button is put in each of hover, pressed and disabled while the lock button stays normal;
    // the labels set below name the state each one shows.
    quit.m_btnChange.SetHoverLook(TRUE);
    quit.m_btnQuit.SetPressedLook(TRUE);
    quit.m_btnCancel.EnableWindow(FALSE);
    quit.m_stLock.SetStaticText("normal");
    quit.m_stChange.SetStaticText("hover");
    quit.m_stQuit.SetStaticText("pressed");
    quit.m_stLicense.SetStaticText("Cancel: disabled");
    EXPECT_FALSE(SaveScreenshot(&panel, "skin_demo_buttons").isEmpty());

    CLoginPreview login;
    CSkinHost combos;
    ASSERT_TRUE(combos.Open(&login, "/Login_config_E.ini"));
    login.server.AddString("192.168.1.10");
    login.server.SetCurSel(0);
    login.server.EnableWindow(FALSE);
    login.user.AddString("operator");
    login.user.SetCurSel(0);
    // Adds a hovered and another pressed button to the pressed ones that CLoginPreview already
    // sets up.
    login.autoLogin.SetHoverLook(TRUE);
    login.high.SetPressedLook(TRUE);
    combos.MoveWindow(0, 0, 356, 310);
    EXPECT_FALSE(SaveScreenshot(&combos, "skin_demo_combos_checks").isEmpty());

    // A slider and a skinned text pane on a plain panel.
    CScrollSkin scheme;
    // The library is started first, then given the scheme, and only then are windows registered.
    // The end of the test undoes this in reverse: the window is removed before the library is shut
    // down.
    InitSkinDll();
    SetSkinScheme(&scheme);
    CBodyPanel plain;
    ASSERT_TRUE(plain.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0));
    auto& store = GetSkinBitmapStore();
    CBitmap channel;
    // The piece is 160 x 14 (40 to 200 and 230 to 244), exactly the size of the slider created
    // below.
    CutBitmap(store.Lookup("Login_E_up.bmp"), &channel, CRect(40, 230, 200, 244));  // the body with its rule
    CBitmap thumb;
    {
        QImage t(10, 14, QImage::Format_RGB32);
        // Filled with the key colour first; the loops then paint columns 1 to 8 and rows 1 to 12
        // blue, which leaves a magenta border one pixel wide.
        t.fill(QColor(255, 0, 255));
        for (int y = 1; y < 13; ++y)
            for (int x = 1; x < 9; ++x)
                t.setPixelColor(x, y, QColor(0, 122, 204));
        thumb.CreateFromImage(t);
    }
    CSkinSlider slider;
    // One thumb serves all four states, and the channel comes last. Both bitmaps are passed by
    // address and are declared before the slider, so they outlive it.
    slider.SetSkinBitmaps(&thumb, &thumb, &thumb, &thumb, &channel);
    ASSERT_TRUE(slider.CreateSlider(CRect(12, 20, 172, 34), &plain, 900));
    slider.SetPos(40);
    CStaticEx filled;
    ASSERT_TRUE(filled.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(12, 50, 172, 72), &plain));
    filled.m_bFilled = TRUE;
    filled.m_crBack = RGB(0, 84, 150);
    filled.m_crText = RGB(255, 255, 255);
    filled.SetStaticText("Filled label");
    CEdit pane;
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, CRect(186, 10, 290, 110), &plain, 901));
    QString lines;
    // Thirty lines are far more than the 104 x 100 pane can show, so there is something to scroll.
    for (int i = 0; i < 30; ++i)
        lines += QStringLiteral("a longer line number %1\n").arg(i);
    pane.SetWindowText(lines);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(pane.GetQWidget())) {
        // Keeps both bars on screen whatever the text needs, so that each appears in the
        // screenshot.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // The panel is what gets registered, yet the check looks at the scroll bars of its child: the
    // skin has to reach the controls inside.
    ASSERT_TRUE(SetSwndProp(plain.GetSafeHwnd(), 1, 0));
    // A Qt widget without a style of its own uses the application's, so a bar whose style differs
    // from the pane's has been given one. The bars are looked up anew on each call, and one
    // skinned bar is enough.
    auto skinned = [&pane] {
        bool any = false;
        for (QScrollBar* bar : pane.GetQWidget()->findChildren<QScrollBar*>())
            any = any || bar->style() != pane.GetQWidget()->style();
        return any;
    };
    EXPECT_TRUE(skinned());
    ASSERT_TRUE(SetSwndProp(plain.GetSafeHwnd(), 1, 0));  // registering again keeps the skin
    EXPECT_TRUE(skinned());
    EXPECT_FALSE(SaveScreenshot(&plain, "skin_demo_slider_scroll").isEmpty());
    RemoveSwndProp(plain.GetSafeHwnd());
    UnInitSkinDll();
}

TEST(SkinScroll, PartsFallBackToDefault)
{
    SkinBitmapStore& store = GetSkinBitmapStore();
    store.Clear();
    CScrollSkin scheme;
    // With the store empty even the default bitmap is missing, so the answer is null.
    EXPECT_EQ(scheme.GetBitmap(111), nullptr);
    auto fallback = std::make_unique<CBitmap>();
    fallback->CreateBitmap(4, 4, 1, 32, nullptr);
    // The handle is taken before the bitmap is moved into the store, because the local pointer is
    // empty afterwards.
    HBITMAP def = fallback->GetHandle();
    store.Store("DEFAULT.bmp", std::move(fallback));
    auto top = std::make_unique<CBitmap>();
    top->CreateBitmap(14, 4, 1, 32, nullptr);
    HBITMAP vTop = top->GetHandle();
    store.Store("V_BG_TOP.bmp", std::move(top));
    // A part whose own bitmap is stored wins over the default.
    EXPECT_EQ(scheme.GetBitmap(111), vTop);
    EXPECT_EQ(scheme.GetBitmap(146), def);  // not in the store
    EXPECT_EQ(scheme.GetBitmap(200), def);  // not a part
    EXPECT_EQ(CScrollSkin::PartBitmapName(146), "H_TM_RIGHT_DOWN.bmp");
    // Two calls must return the same brush, so it can't be built afresh for each caller.
    EXPECT_EQ(scheme.GetPatternBrush(111), scheme.GetPatternBrush(111));
    EXPECT_EQ(scheme.GetColor(50), COLORREF(1));
    EXPECT_EQ(scheme.Reserved(), 0);
    store.Clear();
}

TEST(SkinFade, GreysInTenStepsOnTheTimer)
{
    QImage pixel(2, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, qRgb(90, 60, 30));
    pixel.setPixel(1, 0, qRgb(255, 0, 0));
    // The grey of 90, 60, 30 is their mean, 60. At 50 percent each channel goes half the way
    // there: 90 to 75, 60 stays, 30 to 45.
    const QImage half = CFadeWnd::FadeImage(pixel, 50);
    EXPECT_EQ(half.pixel(0, 0) & 0xFFFFFF, qRgb(75, 60, 45) & 0xFFFFFFu);
    // At 100 percent pure red ends at 255 / 3 = 85 in every channel.
    const QImage full = CFadeWnd::FadeImage(pixel, 100);
    EXPECT_EQ(full.pixel(1, 0) & 0xFFFFFF, qRgb(85, 85, 85) & 0xFFFFFFu);
    EXPECT_EQ(full.pixel(0, 0) & 0xFFFFFF, qRgb(60, 60, 60) & 0xFFFFFFu);

    CFadeWnd fade;
    fade.SetSnapshot(pixel.scaled(40, 20));
    ASSERT_TRUE(fade.StartFade());
    // The timer messages are sent by hand, so the test neither waits for the clock nor depends on
    // it. Each tick adds 10 to the level.
    for (int tick = 1; tick <= 11; ++tick)
        fade.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(fade.GetLevel(), 110);  // the eleventh tick only stops the timer
    // The picture is still the one for 100 percent, although the level already reads 110.
    EXPECT_EQ(fade.GetFadedImage().pixel(0, 0) & 0xFFFFFF, qRgb(60, 60, 60) & 0xFFFFFFu);
    CRect r;
    fade.GetWindowRect(&r);
    // The window spans all screens and does not take the snapshot's width of 40.
    EXPECT_EQ(r.Width(), GetSystemMetrics(SM_CXVIRTUALSCREEN));
}
