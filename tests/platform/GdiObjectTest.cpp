/*
 * Drives the bitmap, font, brush, pen, stock object and icon parts of a Windows-style GDI layer
 * that works on top of Qt. Small inputs built in code go in through Win32-style calls, and results
 * are read back either through GDI queries such as GetBitmap and GetLogFont or as Qt values such
 * as QImage and QFont. Bitmap data comes from one byte-level builder, so a test can load it from
 * memory, store it in a temporary directory or damage it first. The font checks depend on the
 * expected families being installed on the machine that runs them.
 */
#include "platform/win/Bitmap.h"
#include "platform/win/DC.h"
#include "platform/win/Resource.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <thread>
#include <vector>

namespace {

// Appends the low bytes of value, least significant first, as BMP headers need: 70 written as 4
// bytes gives 46 00 00 00 in hex. Keep bytes at 4 or less, because shifting a 32-bit value by 32
// bits or more is undefined.
void PutLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A 2x2 24-bit bottom-up Windows bitmap: top row red, green; bottom row blue, white.
QByteArray TwoByTwoBmp()
{
    QByteArray pixels;
    // Two 3-byte pixels take 6 bytes, padded to 8 because BMP rows are aligned to 4 bytes. A
    // positive height means the bottom row is stored first, hence the order of the two appends.
    const char bottom[] = {'\xFF', 0, 0, '\xFF', '\xFF', '\xFF', 0, 0};  // BGR blue, white, padding
    const char top[] = {0, 0, '\xFF', 0, '\xFF', 0, 0, 0};             // BGR red, green, padding
    pixels.append(bottom, 8);
    pixels.append(top, 8);
    QByteArray bmp("BM");
    // The 14-byte file header holds the magic, the file size (54 + 16 = 70), a reserved field and
    // the pixel offset, which is 14 + 40 = 54.
    PutLe(bmp, 54 + pixels.size(), 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 54, 4);
    // The 40-byte info header follows: its own size, width, height, planes, bits per pixel,
    // compression, image size, two resolutions and two palette counts. Field order and sizes must
    // stay as they are, since the rejection test patches and cuts these bytes by offset.
    PutLe(bmp, 40, 4);
    PutLe(bmp, 2, 4);
    PutLe(bmp, 2, 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 24, 2);
    PutLe(bmp, 0, 4);
    PutLe(bmp, pixels.size(), 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 0, 4);
    return bmp + pixels;
}

TEST(GdiBitmap, LoadsBmpBytesAndFilesTopRowFirst)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("skin.bmp", TwoByTwoBmp());
    CBitmap fromBytes, fromFile;
    ASSERT_TRUE(fromBytes.LoadBitmapFromMemory(TwoByTwoBmp()));
    ASSERT_TRUE(fromFile.LoadBitmapFromFile(dir.file("skin.bmp")));
    // Both loading paths must give the same result, so they share one set of checks.
    for (CBitmap* bitmap : {&fromBytes, &fromFile}) {
        BITMAP info;
        ASSERT_EQ(bitmap->GetBitmap(&info), int(sizeof(BITMAP)));
        EXPECT_EQ(info.bmWidth, 2);
        EXPECT_EQ(info.bmHeight, 2);
        // The source has 24 bits per pixel, but a loaded bitmap is expected to be held with 32.
        EXPECT_EQ(info.bmBitsPixel, 32);
        EXPECT_EQ(bitmap->GetImage().format(), QImage::Format_RGB32);

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(bitmap);
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 255, 0));
        EXPECT_EQ(dc.GetPixel(0, 1), RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
        // Valid x values are 0 and 1, so x = 2 lies just past the right edge and yields
        // CLR_INVALID instead of a colour.
        EXPECT_EQ(dc.GetPixel(2, 0), CLR_INVALID);
        // Puts the previous bitmap back, so that the tested one is no longer selected when the DC
        // is destroyed at the end of this pass.
        dc.SelectObject(old);
    }
}

TEST(GdiBitmap, RejectsWhatIsNotABitmap)
{
    QByteArray truncated = TwoByTwoBmp();
    // 30 bytes end right after the bits-per-pixel field, which leaves the info header incomplete.
    truncated.truncate(30);
    QByteArray huge = TwoByTwoBmp();
    // Offsets 18 to 21 hold the little-endian width. Patching two of its bytes claims more than 16
    // million pixels per row while the data stays 70 bytes long.
    huge[18] = '\xFF';  // width 0x00FFFF02... far beyond any skin
    huge[20] = '\xFF';
    const std::vector<QByteArray> cases = {QByteArray(), QByteArray("not a bitmap at all, just text"), truncated,
                                           huge, QByteArray("\x89PNG\r\n\x1a\n0000000000000000000000", 30)};
    for (const QByteArray& bytes : cases) {
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.LoadBitmapFromMemory(bytes)) << bytes.size();
        // A failed load must leave the wrapper without a handle, not with a half-built bitmap.
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    }
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmapFromFile("/nonexistent/skin.bmp"));
}

TEST(GdiBitmap, CreateBitmapFromBitsAndCompatibleSize)
{
    const unsigned char bits[] = {0x10, 0x20, 0x30, 0, 0xFF, 0, 0, 0};  // BGRX: (0x30,0x20,0x10), blue
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(2, 1, 1, 32, bits));
    EXPECT_EQ(bitmap.GetImage().pixel(0, 0), qRgb(0x30, 0x20, 0x10));
    EXPECT_EQ(bitmap.GetImage().pixel(1, 0), qRgb(0, 0, 255));
    unsigned char back[8] = {};
    // The return value counts bytes, not pixels: 2 pixels of 4 bytes make 8. The bytes come back
    // in the order they were given, blue first.
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof(back), back), 8u);
    EXPECT_EQ(back[0], 0x10);
    EXPECT_EQ(back[4], 0xFF);

    CBitmap compatible;
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(nullptr, 30, 20));
    EXPECT_EQ(compatible.GetBitmapDimension(), CSize(30, 20));
    // Reads the last pixel of the 30 by 20 area, which shows both that the full size exists and
    // that a new compatible bitmap starts black.
    EXPECT_EQ(compatible.GetImage().pixel(29, 19), qRgb(0, 0, 0));
    CBitmap invalid;
    // A zero width is refused, and so is a depth of 8 bits even though size and data are usable.
    EXPECT_FALSE(invalid.CreateBitmap(0, 5, 1, 32, nullptr));
    EXPECT_FALSE(invalid.CreateBitmap(2, 1, 1, 8, bits));
}

TEST(GdiFont, WindowsFacesMapToInstalledFonts)
{
    struct Case {
        const char16_t* face;
        const char* family;
    };
    const std::vector<Case> cases = {
        {u"MS Shell Dlg", "DejaVu Sans"},   {u"Tahoma", "DejaVu Sans"},
        {u"Arial", "DejaVu Sans"},          {u"Verdana", "DejaVu Sans"},
        {u"", "DejaVu Sans"},               {u"宋体", "WenQuanYi Zen Hei"},
        {u"SimSun", "WenQuanYi Zen Hei"},   {u"Microsoft YaHei", "WenQuanYi Zen Hei"},
        {u"微软雅黑", "WenQuanYi Zen Hei"}, {u"Courier New", "DejaVu Sans Mono"},
    };
    // Checks the mapping twice: first the name MapFontFace returns, then the family Qt really
    // picks for a font made with that face. QFontInfo reports the matched font rather than the
    // requested one, so a missing family fails here.
    for (const Case& c : cases) {
        const QString face = QString::fromUtf16(c.face);
        EXPECT_EQ(MapFontFace(face), QLatin1String(c.family)) << face.toStdString();
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, face));
        EXPECT_EQ(QFontInfo(font.GetQFont()).family(), QLatin1String(c.family)) << face.toStdString();
    }
}

TEST(GdiFont, LogicalFontFieldsReachTheQtFont)
{
    CFont point;
    ASSERT_TRUE(point.CreatePointFont(120, "MS Shell Dlg"));
    LOGFONT log;
    ASSERT_EQ(point.GetLogFont(&log), int(sizeof(LOGFONT)));
    // CreatePointFont takes tenths of a point, so 120 is 12 points, or 12 * 96 / 72 = 16 pixels at
    // 96 dpi. The negative sign marks a character height, which corresponds to Qt's pixel size.
    EXPECT_EQ(log.lfHeight, -16);
    EXPECT_EQ(log.FaceName(), "MS Shell Dlg");
    EXPECT_EQ(point.GetQFont().pixelSize(), 16);

    // A zeroed LOGFONT with a positive (cell) height, a heavy weight and a face.
    LOGFONT heavy{};
    heavy.lfHeight = 15;
    heavy.lfWeight = FW_HEAVY;
    heavy.lfItalic = 1;
    heavy.lfUnderline = 1;
    heavy.SetFaceName("MS Shell Dlg");
    CFont cell;
    ASSERT_TRUE(cell.CreateFontIndirect(&heavy));
    const QFont q = cell.GetQFont();
    // A positive lfHeight asks for the whole cell, ascent plus descent, so it is compared with the
    // metrics height and not with pixelSize. One pixel of slack allows for rounding.
    EXPECT_NEAR(QFontMetrics(q).height(), 15, 1);
    EXPECT_EQ(q.weight(), QFont::Black);
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());

    CFont narrow, normal;
    normal.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // The second argument is the average character width. Zero keeps the natural proportions,
    // while 4 at a height of 14 must condense the text, so only the relative advance is compared.
    narrow.CreateFont(-14, 4, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_LT(QFontMetrics(narrow.GetQFont()).horizontalAdvance("WWWW"),
              QFontMetrics(normal.GetQFont()).horizontalAdvance("WWWW"));

    // Face names longer than the field are cut, keeping the terminator.
    LOGFONT longName{};
    longName.SetFaceName(QString(40, u'x'));
    EXPECT_EQ(longName.FaceName().size(), LF_FACESIZE - 1);
}

TEST(GdiObject, HandlesOwnersAndStockObjects)
{
    // The raw handle passes through three stages: a temporary wrapper from FromHandle, ownership
    // by a CBrush, and release back to the caller.
    HBRUSH raw = CreateSolidBrush(RGB(1, 2, 3));
    CBrush* temporary = CBrush::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CBrush::FromHandle(raw), temporary);  // one wrapper per handle
    LOGBRUSH log;
    temporary->GetLogBrush(&log);
    EXPECT_EQ(log.lbColor, RGB(1, 2, 3));

    CBrush owner;
    ASSERT_TRUE(owner.Attach(raw));
    // Once attached, the handle must resolve to its owner and no longer to the temporary wrapper.
    EXPECT_EQ(CBrush::FromHandle(raw), &owner);
    EXPECT_FALSE(CBrush().Attach(raw));  // one owner at a time
    // Detach gives the handle back without destroying the brush, so the test has to delete it
    // itself.
    EXPECT_EQ(owner.Detach(), raw);
    EXPECT_TRUE(DeleteObject(raw));

    // Stock objects belong to the system, so deleting one is refused.
    EXPECT_FALSE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(QBrushFromHandle(static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH))).style(), Qt::NoBrush);
    EXPECT_EQ(QPenFromHandle(static_cast<HPEN>(GetStockObject(NULL_PEN))).style(), Qt::NoPen);
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    // With a null buffer GetObject copies nothing and returns the size the caller would need.
    EXPECT_EQ(GetObject(GetStockObject(WHITE_PEN), 0, nullptr), int(sizeof(LOGPEN)));
    EXPECT_EQ(GetStockObject(-1), nullptr);
    {
        CBrush stock;
        ASSERT_TRUE(stock.CreateStockObject(BLACK_BRUSH));
    }  // leaving scope leaves the stock brush alive
    EXPECT_EQ(QBrushFromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))).color(), QColor(0, 0, 0));
}

TEST(Resources, IconOfAnIdIsOneSharedHandleForEveryThread)
{
    testsupport::TempProgramDir dir;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString file = dir.file("icon.png");
    ASSERT_TRUE(image.save(file));
    RegisterIconResource(0x7A01, file);
    // The vector gets its full size before any thread starts, so the element references handed to
    // the threads stay valid and each thread writes its own slot.
    std::vector<HICON> got(8);
    std::vector<std::thread> threads;
    for (HICON& h : got)
        threads.emplace_back([&h] { h = LoadIcon(0, 0x7A01); });
    // All threads must be joined before the handles are read, otherwise the comparison would race
    // with the writes.
    for (std::thread& t : threads)
        t.join();
    for (HICON h : got)
        EXPECT_EQ(h, got.front());
    // Equal handles alone do not prove that the picture was loaded, so a pixel is compared with
    // the registered image.
    EXPECT_EQ(IconImage(got.front()).pixelColor(0, 0), QColor(Qt::red));
}

}  // namespace
