/*
 * Pins down how layout text turns into numbers and how a keyed bitmap turns into a window region.
 * The first test hands strings straight to the parsers, the second reads the same kinds of values
 * from an INI file by control name and section, and the third builds small images in memory and
 * asks which pixels the region keeps. No test depends on another.
 */
#include "skin/SkinLayout.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SkinLayout, NumberLists)
{
    struct Case {
        const char* text;
        CRect rect;
    };
    // Blanks and trailing letters are tolerated and text without digits counts as 0. A short list
    // is not padded at the end: three numbers give right 0 and bottom 10.
    const Case rects[] = {
        {"10,20,30,40", CRect(10, 20, 30, 40)},
        {"  10 , 20 ,30 ,  40 ", CRect(10, 20, 30, 40)},
        {"10,20,30", CRect(10, 20, 0, 10)},
        {"", CRect(0, 0, 0, 0)},
        {"a,b,c,d", CRect(0, 0, 0, 0)},
        {"5x,7,9,11y", CRect(5, 7, 9, 11)},
    };
    for (const Case& c : rects) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSkinRect(c.text), c.rect);
    }
    // A lone number becomes the height, not the width.
    EXPECT_EQ(ParseSkinSize("800").cx, 0);
    EXPECT_EQ(ParseSkinSize("800").cy, 800);
    EXPECT_EQ(ParseSkinSize("356, 233").cx, 356);
    EXPECT_EQ(ParseSkinSize("356, 233").cy, 233);
    EXPECT_EQ(ParseSkinColor("255,0,255"), COLORREF(0xFF00FF));
    // Each channel keeps its low eight bits: 300 - 256 = 44. This row also proves that red comes
    // first, which the symmetrical 255,0,255 can't.
    EXPECT_EQ(ParseSkinColor("300,0,0"), RGB(44, 0, 0));
    EXPECT_EQ(ParseSkinColor(" 1 , 2 , 3 "), RGB(1, 2, 3));
    EXPECT_EQ(ParseSkinColor(""), COLORREF(0));
}

TEST(SkinLayout, ControlEntriesFromAFile)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("Interface/t_config.ini",
                  "[MainSettings]\nMainWindow_Size=356,233\n"
                  "[MainButtons]\nOk_IsVisible=1\nOk_Position=10, 20, 30, 40\nOk_TipText=Login\n"
                  "Hidden_IsVisible=0\nHidden_Position=1,2,3,4\nNoKey_TipText=Tip\n"
                  "[StaticText]\nLabel_TextColor=179,179,179\n"
                  "Long_TipText=" + QByteArray(100, 'x') + "\n");
    const QString file = dir.file("Interface/t_config.ini");
    EXPECT_EQ(ReadSkinControlRect("Ok", "MainButtons", file), CRect(10, 20, 30, 40));
    // The position 1,2,3,4 is there, but IsVisible=0 makes the rectangle empty.
    EXPECT_EQ(ReadSkinControlRect("Hidden", "MainButtons", file), CRect(0, 0, 0, 0));
    EXPECT_EQ(ReadSkinControlRect("NoKey", "MainButtons", file), CRect(0, 0, 0, 0));
    // The section is written in lower case here and still matches MainButtons.
    EXPECT_EQ(ReadSkinTipText("NoKey", "mainbuttons", file), "Tip");
    EXPECT_EQ(ReadSkinTextColor("Label", "StaticText", file), RGB(179, 179, 179));
    EXPECT_EQ(ReadSkinTextColor("Missing", "StaticText", file), COLORREF(0));
    // The 100 characters in the file are cut to 63.
    EXPECT_EQ(ReadSkinTipText("Long", "StaticText", file).size(), 63);
    EXPECT_EQ(ReadSkinMainWindowSize(file).cx, 356);
    // A missing file reads as size 0 instead of failing.
    EXPECT_EQ(ReadSkinMainWindowSize(dir.file("Interface/none.ini")).cy, 0);
}

TEST(SkinLayout, MaskRegionOfKeyedBitmaps)
{
    QImage allKey(6, 4, QImage::Format_RGB32);
    allKey.fill(QColor(255, 0, 255));
    // The region holds the pixels that differ from the key, so an image of nothing but key leaves
    // none.
    EXPECT_TRUE(MaskRegionFromImage(allKey, 6, 4, RGB(255, 0, 255)).isEmpty());

    QImage noKey(6, 4, QImage::Format_RGB32);
    noKey.fill(QColor(45, 45, 46));
    EXPECT_EQ(MaskRegionFromImage(noKey, 6, 4, RGB(255, 0, 255)), QRegion(0, 0, 6, 4));

    QImage corner = noKey;
    corner.setPixelColor(0, 0, QColor(255, 0, 255));
    const QRegion region = MaskRegionFromImage(corner, 6, 4, RGB(255, 0, 255));
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(0, 1)));
    EXPECT_TRUE(region.contains(QPoint(5, 3)));
    // The holder's size limits the scan.
    EXPECT_EQ(MaskRegionFromImage(noKey, 3, 2, RGB(255, 0, 255)), QRegion(0, 0, 3, 2));
}
