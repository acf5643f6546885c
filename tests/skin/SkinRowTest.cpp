/*
 * Checks the drawing of a window frame from nine bitmaps and the making of buttons from table
 * rows. The bitmaps go into the global skin store under the names that a SkinRowTable lists, and
 * the functions under test look them up there. The frame is drawn into a QImage and probed by
 * pixel; each piece has its own colour, so a pixel tells which piece covers it.
 */
#include "platform/win/DC.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinLayoutRow.h"
#include "skin/xSkinButton.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CBitmap> Solid(int w, int h, QRgb rgb)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    auto b = std::make_unique<CBitmap>();
    b->CreateFromImage(image);
    return b;
}

const QRgb kPieces[9] = {0x100000, 0x200000, 0x300000, 0x400000, 0x500000, 0x600000, 0x700000, 0x800000, 0x900000};
// Pieces 0 to 3 are the corners, 4 and 5 the left and right edges, 6 and 7 the top and bottom, 8
// the centre. With one-pixel middles they add up to 200 + 1 + 823 = 1024 by 650 + 1 + 117 = 768,
// the design size.
const QSize kSizes[9] = {{200, 650}, {200, 117}, {823, 650}, {823, 117}, {200, 1}, {823, 1}, {1, 650}, {1, 117}, {1, 1}};

class SkinRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 9; ++i) {
            const QString name = QStringLiteral("frame%1.bmp").arg(i);
            GetSkinBitmapStore().Store(name, Solid(kSizes[i].width(), kSizes[i].height(), kPieces[i]));
            table.names.push_back(name);
        }
    }
    // The store is global, so entries left here would reach the next test.
    void TearDown() override { GetSkinBitmapStore().Clear(); }
    QImage Draw(BOOL stretched, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachImage(&image);
        DrawSkinFrameBitmap(table, &dc, stretched, CRect(0, 0, w, h));
        // The DC draws into the local image and has to let go of it before the image is returned.
        dc.DeleteDC();
        return image;
    }
    SkinRowTable table;
};

}  // namespace

TEST_F(SkinRows, FrameAtDesignSizeAndStretched)
{
    EXPECT_EQ(Draw(TRUE, 1024, 768), Draw(FALSE, 1024, 768));
    const QImage big = Draw(TRUE, 1280, 1024);
    EXPECT_EQ(big.pixel(200, 10) & 0xFFFFFF, kPieces[6]);  // mid_up stretched to 257 pixels
    EXPECT_EQ(big.pixel(456, 10) & 0xFFFFFF, kPieces[6]);
    EXPECT_EQ(big.pixel(457, 10) & 0xFFFFFF, kPieces[2]);  // the right column starts at 457
    // The middle row runs from y = 650 to 1024 - 117 = 907, so y = 800 lies in the stretched
    // centre.
    EXPECT_EQ(big.pixel(300, 800) & 0xFFFFFF, kPieces[8]);
    EXPECT_EQ(big.pixel(1279, 1023) & 0xFFFFFF, kPieces[3]);
}

TEST_F(SkinRows, ButtonsFromRowsAndTheRowLimit)
{
    GetSkinBitmapStore().Store("sheet.bmp", Solid(60, 22, 0x00AA00));
    SkinRowTable rows;
    rows.names = {"sheet.bmp", "missing.bmp"};
    rows.sourceRects = {CRect(28, 0, 50, 22)};
    rows.rows = {SkinLayoutRow{5052, 0, 0, 0, 0, 1, 0, 0, 0, 30, 5, 52, 27}};
    rows.rowLimit = 1;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 100, 40), nullptr, 0));
    CClientDC reference(&host);
    CxSkinButton button, none;
    const QString caption = "Go";
    CreateSkinButtonFromRow(rows, 0, &host, &reference, &button, &caption, RGB(255, 255, 255));
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 5052);
    EXPECT_EQ(button.GetButtonText(), "Go");
    EXPECT_EQ(button.CurrentFace(0), CxSkinButton::Face::Normal);  // the hover state's bitmap is missing
    CreateSkinButtonFromRow(rows, 1, &host, &reference, &none, nullptr, 0);  // the index equals the limit
    EXPECT_FALSE(none.GetSafeHwnd());
    CreateSkinButtonFromRow(rows, 0, &host, nullptr, &none, nullptr, 0);  // no reference: no images
    EXPECT_EQ(none.CurrentFace(0), CxSkinButton::Face::None);
    // No pixel of the sheet has the key colour, so nothing is cut out and the region is the full
    // 60 by 22.
    auto region = BitmapToRegion(GetSkinBitmapStore().Lookup("sheet.bmp"), RGB(255, 0, 255));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->GetRegion(), QRegion(0, 0, 60, 22));
    EXPECT_EQ(BitmapToRegion(nullptr, 0), nullptr);
}
