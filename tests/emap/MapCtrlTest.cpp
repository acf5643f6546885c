// The e-map control on its own: loading a description, items shown and hidden, blinking by
// handle, focus, the events of the operator's clicks, missing and refused pictures and the
// texts the host gives back.

#include "platform/emap/MapActiveX.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

using testsupport::MouseClick;
using testsupport::MouseDoubleClick;

namespace {

// Two maps: the ground floor (picture 400 x 300) with two cameras, an alarm input and a link
// to the first floor, which holds one camera.
const char kMapXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Maps imgRoot=\"emap/\" url1=\"http://one/\" url2=\"http://two/\">\n"
    "  <Map id=\"1\" name=\"ground\" title=\"Ground floor\" image=\"ground.png\" linkPos=\"0,0\">\n"
    "    <Camera id=\"1001\" type=\"1\" direction=\"0\" deviceid=\"101\" pos=\"100,100\" num=\"2\" title=\"Lobby\" deviceclass=\"DVR\"/>\n"
    "    <Camera id=\"103\" type=\"1\" direction=\"2\" deviceid=\"103\" pos=\"300,200\" num=\"1\" title=\"Gate\" deviceclass=\"IPC\"/>\n"
    "    <AlarmDev id=\"9001\" type=\"1\" num=\"2\" pos=\"200,50\" deviceid=\"101\" title=\"Door\"/>\n"
    "    <Map id=\"2\" name=\"first\" title=\"First floor\" image=\"first.png\" linkPos=\"380,280\">\n"
    "      <Camera id=\"1002\" type=\"2\" direction=\"0\" deviceid=\"101\" pos=\"50,50\" num=\"3\" title=\"Stairs\" deviceclass=\"DVR\"/>\n"
    "    </Map>\n"
    "  </Map>\n"
    "</Maps>\n";

// Hosts the control as its parent window and writes what it raises into lists the tests can
// compare. An event becomes one string: its number, then the arguments the tests look at, parted
// by spaces. Tests pick events by that leading number, so a new handler needs a number of its own,
// and changing the order of arguments breaks the expected strings.
class CMapHost : public CWnd, public IMapActiveXEvents {
public:
    // The host window is created first because the control needs it as its parent. At the default
    // size the control matches the 400 x 300 ground picture, so item positions in the description
    // are also positions in the control.
    explicit CMapHost(int width = 400, int height = 300)
    {
        CreateEx(0, QString(), QStringLiteral("host"), WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
        map.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), this, 32683);
    }
    // The child window goes before its parent. Doing it here, not in the destructor of map,
    // matters: the members declared after map are destroyed before it, so an event raised that
    // late would write into a list already gone.
    ~CMapHost() override
    {
        map.DestroyWindow();
        DestroyWindow();
    }

    void CameraChosen(long kind, const QString& id) override { events << QStringLiteral("1 %1 %2").arg(kind).arg(id); }
    void MapChanged(long mapId, long flag) override { events << QStringLiteral("2 %1 %2").arg(mapId).arg(flag); }
    void CameraOpened(long id, const QString& device) override { events << QStringLiteral("3 %1 %2").arg(id).arg(device); }
    void PictureRequested(long id, const QString& source, const QString& file) override
    {
        events << QStringLiteral("4 %1 %2 %3").arg(id).arg(source, file);
    }
    // The second argument is dropped, so opening map 2 reads "5 2".
    void SubMapOpened(short mapId, short) override { events << QStringLiteral("5 %1").arg(mapId); }
    void AlarmDevChosen(const QByteArray& id, short type, unsigned long number) override
    {
        events << QStringLiteral("8 %1 %2 %3").arg(QString::fromLatin1(id)).arg(type).arg(number);
    }
    void CameraMenu(const QByteArray& device, long type, long id) override
    {
        events << QStringLiteral("9 %1 %2 %3").arg(QString::fromLatin1(device)).arg(type).arg(id);
    }
    // Requests for texts go to their own list and stay out of the comparisons of events. Without
    // an answer function, out is left as the control passed it.
    void ItemTextNeeded(const QByteArray& owner, long kind, long number, QByteArray& out) override
    {
        texts << QStringLiteral("10 %1 %2 %3").arg(QString::fromLatin1(owner)).arg(kind).arg(number);
        if (answer)
            out = answer(kind, number);
    }
    void ItemAlarmCleared(long kind, long key) override { events << QStringLiteral("11 %1 %2").arg(kind).arg(key); }
    // Keeps the map, the file name and the kind, as in "12 2 first.png 4". The name is a
    // fixed-size field, so its size goes along to FieldBytes.
    void PictureNeeded(const tagMapPictureInfo& info, long kind, long, const QByteArray&, long, long) override
    {
        events << QStringLiteral("12 %1 %2 %3")
                      .arg(info.mapId)
                      .arg(QString::fromLatin1(FieldBytes(info.fileName, sizeof info.fileName)))
                      .arg(kind);
    }
    // With no arguments there is no space after the number: a filter for "1 " or "3 " at the start
    // passes it over, and a filter meant to find it must not ask for a space.
    void FullScreenToggled() override { events << QStringLiteral("13"); }
    // Device "103" is the IPC of the description. For other devices kind keeps the value it came
    // with.
    void DeviceKindNeeded(const QByteArray& device, long& kind) override
    {
        if (device == "103")
            kind = 2;
    }

    CMapActiveX map;
    QStringList events;
    QStringList texts;
    // Gives the text for a kind and a number. A test that needs texts sets it before opening a
    // map, since the names are asked for then.
    std::function<QByteArray(long, long)> answer;
};

// Gives each test a new folder with the description and a new control. No map is loaded or shown
// yet: a test calls Load and then OpenMap before it looks for items.
class MapCtrlTest : public ::testing::Test {
protected:
    // Writes the ground floor's picture but not first.png, so map 2 has a missing picture until a
    // test writes one. AMissingPictureIsReportedOncePerShowing depends on that.
    void SetUp() override
    {
        m_dir.writeFile(QStringLiteral("picture/map.xml"), kMapXml);
        WritePicture(QStringLiteral("ground.png"), QSize(400, 300), QColor(40, 90, 40));
        m_host.map.SetPicturePath(m_dir.file(QStringLiteral("picture")));
    }

    // The assertion leaves this helper, not the test that called it; a failed save is recorded and
    // the test runs on.
    void WritePicture(const QString& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(m_dir.file(QStringLiteral("picture/") + name)));
    }

    // Returns the control's own result: 0 when the description was read, negative when it was not.
    // Calling it again replaces the maps and drops the alarm handles.
    long Load() { return m_host.map.LoadMapFile(m_dir.file(QStringLiteral("picture/map.xml"))); }

    // Looks among the items shown at this moment, so the item's map must be open and the item
    // visible. For an id not found it records a failure and returns (0, 0), and the test goes on
    // with that point.
    QPoint Centre(const char* id)
    {
        for (const MapShownItem& item : m_host.map.ShownItems())
            if (item.id == id)
                return item.centre;
        ADD_FAILURE() << "not shown: " << id;
        return {};
    }

    QWidget* Widget() { return m_host.map.GetQWidget(); }

    testsupport::TempProgramDir m_dir;
    // Declared after m_dir and so destroyed before it: the control closes while its picture folder
    // still exists.
    CMapHost m_host;
};

// An empty path is a request to unload and succeeds with 0 even when nothing was loaded, while a
// file that cannot be used gives a negative result.
TEST_F(MapCtrlTest, NullUnloadsAndAFileLoads)
{
    EXPECT_EQ(m_host.map.LoadMapFile(QString()), 0);
    EXPECT_FALSE(m_host.map.IsLoaded());
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(m_host.map.OpenMap(1, 0), 0);
    EXPECT_EQ(m_host.map.GetShownMap(), 1);
    EXPECT_EQ(m_host.map.ShownItems().size(), 4u);  // the link, the alarm input, two cameras

    // Unloading drops the maps even when the next file cannot be read.
    EXPECT_EQ(m_host.map.LoadMapFile(QString()), 0);
    EXPECT_TRUE(m_host.map.ShownItems().empty());
    // Well-formed XML with the wrong root element, where none.xml below does not exist at all: two
    // different ways to fail.
    m_dir.writeFile(QStringLiteral("picture/bad.xml"), "<Other/>");
    EXPECT_LT(m_host.map.LoadMapFile(m_dir.file(QStringLiteral("picture/bad.xml"))), 0);
    EXPECT_LT(m_host.map.LoadMapFile(m_dir.file(QStringLiteral("picture/none.xml"))), 0);
    EXPECT_FALSE(m_host.map.IsLoaded());
    EXPECT_EQ(m_host.map.OpenMap(1, 0), -1);
}

// The first argument picks the class of item: 1 and 2 find cameras, 6 finds alarm devices. A
// handle is positive and 0 means no such item, so the id alone is not enough: "9001" exists but is
// refused as a camera.
TEST_F(MapCtrlTest, AlarmHandlesStartAndStopTheBlinking)
{
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    const long camera = m_host.map.StartItemAlarm(1, QStringLiteral("1001"), 3, 1);
    const long door = m_host.map.StartItemAlarm(6, QStringLiteral("9001"), 3, 0);
    EXPECT_GT(camera, 0);
    EXPECT_GT(door, 0);
    EXPECT_NE(camera, door);
    EXPECT_EQ(m_host.map.StartItemAlarm(1, QStringLiteral("4242"), 3, 0), 0);  // on no map
    EXPECT_EQ(m_host.map.StartItemAlarm(1, QStringLiteral("9001"), 3, 0), 0);  // an alarm device, not a camera
    EXPECT_TRUE(m_host.map.IsItemBlinking(MapItemClass::Camera, "1001"));
    EXPECT_TRUE(m_host.map.IsItemBlinking(MapItemClass::AlarmDev, "9001"));

    // A second handle on the same item: it blinks until both stopped.
    const long again = m_host.map.StartItemAlarm(1, QStringLiteral("1001"), 3, 0);
    m_host.map.StopItemAlarm(camera, QStringLiteral("camera"));
    EXPECT_TRUE(m_host.map.IsItemBlinking(MapItemClass::Camera, "1001"));
    m_host.map.StopItemAlarm(again, QStringLiteral("camera"));
    EXPECT_FALSE(m_host.map.IsItemBlinking(MapItemClass::Camera, "1001"));
    // A handle is used up by its first stop; stopping it again gives -1.
    EXPECT_EQ(m_host.map.StopItemAlarm(again, QStringLiteral("camera")), -1);
    m_host.map.StopItemAlarm(door, QStringLiteral("alarm"));
    EXPECT_FALSE(m_host.map.IsItemBlinking(MapItemClass::AlarmDev, "9001"));

    // A camera on a sub-map can blink too; a new description forgets every handle.
    EXPECT_GT(m_host.map.StartItemAlarm(2, QStringLiteral("1002"), 3, 0), 0);
    Load();
    EXPECT_FALSE(m_host.map.IsItemBlinking(MapItemClass::Camera, "1002"));
}

// The clock decides the colour: at 1000, 1500 and 2000 ms the division by 500 gives 2, 3 and 4, so
// red, plain, red.
TEST_F(MapCtrlTest, BlinkingShowsRedEveryOtherHalfSecond)
{
    testsupport::FakeClock clock(0, 1000);  // 1000 / 500 is even: the red half
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    const QPoint at = Centre("1001");
    // Renders the control anew at each call and samples a point 9 pixels above the item's centre.
    // Limits on the three channels take the place of one exact red.
    const auto red = [&] {
        const QColor c = testsupport::RenderWindow(&m_host.map).pixelColor(at + QPoint(0, -9));
        return c.red() > 180 && c.green() < 90 && c.blue() < 90;
    };
    // Shows that the sampled point is not red by itself; otherwise the checks below would prove
    // nothing.
    EXPECT_FALSE(red());
    m_host.map.StartItemAlarm(1, QStringLiteral("1001"), 3, 1);
    EXPECT_TRUE(red());
    testsupport::SaveScreenshot(&m_host.map, QStringLiteral("emap_control_alarm"));
    clock.Advance(500);
    EXPECT_FALSE(red());
    clock.Advance(500);
    EXPECT_TRUE(red());
}

TEST_F(MapCtrlTest, HiddenItemsAndMapsAreNotDrawnOrHit)
{
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    // Taken before hiding, because Centre finds shown items only.
    const QPoint lobby = Centre("1001");
    const QColor shown = testsupport::RenderWindow(&m_host.map).pixelColor(lobby);
    m_host.map.SetCameraVisible(QStringLiteral("1001"), 0);
    m_host.map.SetAlarmDevVisible(QStringLiteral("9001"), 0);
    m_host.map.SetMapVisible(2, 0);
    QStringList ids;
    for (const MapShownItem& item : m_host.map.ShownItems())
        ids << QString::fromLatin1(item.id);
    EXPECT_EQ(ids, QStringList{QStringLiteral("103")});
    const QColor hidden = testsupport::RenderWindow(&m_host.map).pixelColor(lobby);
    EXPECT_NE(shown, hidden);
    // The exact fill colour from SetUp can be expected because the picture is drawn at its own
    // size, unscaled.
    EXPECT_EQ(hidden, QColor(40, 90, 40));  // the picture shows through
    m_host.events.clear();
    MouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, lobby);
    EXPECT_TRUE(m_host.events.isEmpty());
    short x = 0, y = 0;
    EXPECT_EQ(m_host.map.GetItemPosition(QStringLiteral("1001"), &x, &y, 0), -1);
    // Nor are they brought into view: a hidden map is not opened for its camera.
    EXPECT_EQ(m_host.map.FocusItem(1, QStringLiteral("1001")), -1);
    // Camera 1002 was not hidden itself; its map 2 was, and that is enough to refuse it.
    EXPECT_EQ(m_host.map.FocusItem(1, QStringLiteral("1002")), -1);
    EXPECT_EQ(m_host.map.GetShownMap(), 1);
    EXPECT_TRUE(m_host.map.GetFocusedItem().second.isEmpty());
}

// Compares the events in the order of the clicks. The double click chooses the camera and then
// opens it, while the right click raises its menu event without choosing the camera again.
TEST_F(MapCtrlTest, ClicksRaiseTheirEventsWithTheItemIds)
{
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    m_host.events.clear();
    MouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre("1001"));
    MouseDoubleClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre("103"));
    MouseClick(Widget(), Qt::RightButton, Qt::NoModifier, Centre("1001"));
    MouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre("9001"));
    // The space in the pattern keeps out 10 to 13. The alarm event ends in 1 although the
    // description says num="2": the number is passed on counted from zero.
    EXPECT_EQ(m_host.events.filter(QRegularExpression(QStringLiteral("^[1389] "))),
              (QStringList{QStringLiteral("1 1 1001"), QStringLiteral("1 1 103"), QStringLiteral("3 103 103"),
                           QStringLiteral("9 101 1 1001"), QStringLiteral("8 9001 1 1")}));
    EXPECT_EQ(m_host.map.GetFocusedItem().second, QByteArray("9001"));

    // The link opens the sub-map; the up button goes back; the corner button asks for full screen.
    m_host.events.clear();
    // A link carries the id of the map it opens. Following it raises the change of map and then
    // event 5; going up raises the change alone.
    MouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre("2"));
    EXPECT_EQ(m_host.map.GetShownMap(), 2);
    MouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, m_host.map.UpButtonRect().ToQRect().center());
    MouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, m_host.map.FullScreenButtonRect().ToQRect().center());
    EXPECT_EQ(m_host.events.filter(QRegularExpression(QStringLiteral("^(2|5|13)"))),
              (QStringList{QStringLiteral("2 2 1"), QStringLiteral("5 2"), QStringLiteral("2 1 1"), QStringLiteral("13")}));
}

// The camera lies at (100, 100) and the alarm device at (200, 50), so the point returned tells
// which of the two was found.
TEST_F(MapCtrlTest, ThePositionOfAnIdACameraSharesWithAnAlarmDeviceIsTheCameras)
{
    m_dir.writeFile(QStringLiteral("picture/map.xml"), QByteArray(kMapXml).replace("AlarmDev id=\"9001\"", "AlarmDev id=\"1001\""));
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    short x = 0, y = 0;
    ASSERT_EQ(m_host.map.GetItemPosition(QStringLiteral("1001"), &x, &y, 0), 0);
    EXPECT_EQ(QPoint(x, y), QPoint(100, 100));
}

TEST_F(MapCtrlTest, FocusOpensTheItemsMapAndPositionsFollowThePicture)
{
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    EXPECT_EQ(m_host.map.FocusItem(1, QStringLiteral("1002")), 0);
    EXPECT_EQ(m_host.map.GetShownMap(), 2);
    // A refused focus leaves the earlier one in place, as the next line checks.
    EXPECT_EQ(m_host.map.FocusItem(6, QStringLiteral("1002")), -1);  // no alarm device of that id
    EXPECT_EQ(m_host.map.GetFocusedItem().second, QByteArray("1002"));

    // The 400 x 300 picture in a 400 x 300 control: picture pixels; stretched into a wider
    // control the proportions hold unless the picture is to fill it.
    m_host.map.OpenMap(1, 0);
    short x = 0, y = 0;
    ASSERT_EQ(m_host.map.GetItemPosition(QStringLiteral("103"), &x, &y, 0), 0);
    EXPECT_EQ(QPoint(x, y), QPoint(300, 200));
    // Height limits the scale to 300 / 300 = 1, so the picture stays 400 wide and is centred with
    // (800 - 400) / 2 = 200 free on the left: x is 200 + 300 = 500.
    m_host.map.MoveWindow(0, 0, 800, 300);
    m_host.map.GetItemPosition(QStringLiteral("103"), &x, &y, 0);
    EXPECT_EQ(QPoint(x, y), QPoint(200 + 300, 200));
    // Now the picture fills the control and each direction scales alone: x = 300 * 800 / 400 =
    // 600, y stays 200.
    m_host.map.SetOption20(1);
    m_host.map.GetItemPosition(QStringLiteral("103"), &x, &y, 0);
    EXPECT_EQ(QPoint(x, y), QPoint(600, 200));
}

TEST_F(MapCtrlTest, AMissingPictureIsReportedOncePerShowing)
{
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    EXPECT_TRUE(m_host.events.filter(QStringLiteral("12 ")).isEmpty());  // ground.png is there
    m_host.map.OpenMap(2, 0);
    m_host.map.OpenMap(2, 0);  // the same map again: no second report
    EXPECT_EQ(m_host.events.filter(QStringLiteral("12 ")), QStringList{QStringLiteral("12 2 first.png 4")});
    EXPECT_EQ(m_host.map.GetPictureResult(), MapPictureResult::Missing);

    // It arrives: shown with mode 0 it is drawn. A failed one is marked and asked for again
    // only by a double click on the mark.
    WritePicture(QStringLiteral("first.png"), QSize(200, 150), QColor(10, 20, 200));
    m_host.map.OpenMap(2, 0);
    EXPECT_EQ(m_host.map.GetPictureResult(), MapPictureResult::Loaded);
    m_host.events.clear();
    // Going to map 1 first makes the next call a new showing of map 2. The absence of event 12 is
    // then owed to mode -1, not to the map being up already.
    m_host.map.OpenMap(1, -1);
    QFile::remove(m_dir.file(QStringLiteral("picture/first.png")));
    m_host.map.OpenMap(2, -1);
    EXPECT_TRUE(m_host.events.filter(QStringLiteral("12 ")).isEmpty());
    // The middle of the 400 x 300 control, where the mark is. The request names url1 with imgRoot
    // appended, then the file.
    MouseDoubleClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(m_host.events.filter(QStringLiteral("4 ")),
              QStringList{QStringLiteral("4 2 http://one/emap/ first.png")});
}

TEST(MapFiles, PictureNamesStayInTheFolderAndLargePicturesAreRefused)
{
    EXPECT_EQ(MapPicturePath(QStringLiteral("/p/picture"), "plan.png"), QStringLiteral("/p/picture/plan.png"));
    for (const char* name : {"../plan.png", "a/../../b.png", "/etc/passwd", "..", "sub\\x.png"}) {
        const QString path = MapPicturePath(QStringLiteral("/p/picture"), name);
        EXPECT_TRUE(path.startsWith(QStringLiteral("/p/picture/"))) << name;
        // "/p/picture/" has 11 characters, so the rest is the bare name. No further slash in it
        // means the file lies directly in the folder.
        EXPECT_FALSE(path.mid(11).contains(QLatin1Char('/'))) << path.toStdString();
    }
    // The three slashes are those of "/p/Icon/"; the one in "../x" must not survive.
    EXPECT_EQ(HostIconPath(QStringLiteral("/p/Icon/"), QStringLiteral("../x")).count(QLatin1Char('/')), 3);

    testsupport::TempProgramDir dir;
    // One side over the limit is enough for refusal, however small the other is.
    QImage wide(kMaxMapPictureSide + 1, 4, QImage::Format_RGB32);
    wide.fill(Qt::black);
    ASSERT_TRUE(wide.save(dir.file(QStringLiteral("wide.png"))));
    QImage out;
    EXPECT_EQ(LoadMapPicture(dir.file(QStringLiteral("wide.png")), out), MapPictureResult::TooLarge);
    EXPECT_TRUE(out.isNull());
    dir.writeFile(QStringLiteral("junk.png"), "not a picture");
    EXPECT_EQ(LoadMapPicture(dir.file(QStringLiteral("junk.png")), out), MapPictureResult::Unreadable);
    EXPECT_EQ(LoadMapPicture(dir.file(QStringLiteral("none.png")), out), MapPictureResult::Missing);
    QFile big(dir.file(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kMaxMapPictureBytes + 1));  // sparse: nothing is written
    big.close();
    // The contents are no picture either, yet the answer is TooLarge and not Unreadable: the
    // file's size is judged before its contents.
    EXPECT_EQ(LoadMapPicture(dir.file(QStringLiteral("big.png")), out), MapPictureResult::TooLarge);

    // A top-down bitmap names a negative height (1080 bytes of RLE that would decode to
    // 1024 x 32768): no positive size, refused whatever its sides.
    const auto fixture = [](const char* name) {
        return testsupport::SourcePath(QStringLiteral("tests/fixtures/emap/picture/") + QLatin1String(name));
    };
    for (const char* name : {"top-down-tall-rle.bmp", "small.bmp"}) {
        EXPECT_EQ(LoadMapPicture(fixture(name), out), MapPictureResult::Unreadable) << name;
        EXPECT_TRUE(out.isNull());
    }
    EXPECT_EQ(LoadMapPicture(fixture("small.png"), out), MapPictureResult::Loaded);
    EXPECT_EQ(out.size(), QSize(4, 3));
}

TEST_F(MapCtrlTest, TextsComeFromTheHostCutToTheBuffer)
{
    // Kind 5, the tooltip, gets a text longer than the buffer, and kind 1 a camera name. Other
    // kinds get an empty text.
    m_host.answer = [](long kind, long number) -> QByteArray {
        if (kind == 5)
            return QByteArray(MAP_ITEM_TEXT_SIZE + 100, 'x');
        return kind == 1 ? "Camera " + QByteArray::number(number) : QByteArray();
    };
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    EXPECT_TRUE(m_host.texts.contains(QStringLiteral("10 101 1 1001")));  // the camera's name
    EXPECT_TRUE(m_host.texts.contains(QStringLiteral("10 101 2 1")));     // the alarm input's, by number
    testsupport::MouseMove(Widget(), Centre("1001"));
    EXPECT_TRUE(m_host.texts.contains(QStringLiteral("10 101 5 1001")));
    // One less than the buffer's size, which leaves room for the terminating zero.
    EXPECT_EQ(m_host.map.GetToolTipText().size(), int(MAP_ITEM_TEXT_SIZE - 1));
    m_host.map.Dispid14(0, 0);
    EXPECT_TRUE(m_host.map.GetToolTipText().isEmpty());
}

// A double click on a blinking alarm device ends its alarm from the control's side. The host hears
// the class and the id, "11 6 9001", and the handle it still holds is no longer valid.
TEST_F(MapCtrlTest, ClearingABlinkingAlarmDeviceTellsTheHost)
{
    ASSERT_EQ(Load(), 0);
    m_host.map.OpenMap(1, 0);
    const long handle = m_host.map.StartItemAlarm(6, QStringLiteral("9001"), 3, 0);
    MouseDoubleClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre("9001"));
    EXPECT_FALSE(m_host.map.IsItemBlinking(MapItemClass::AlarmDev, "9001"));
    EXPECT_TRUE(m_host.events.contains(QStringLiteral("11 6 9001")));
    EXPECT_EQ(m_host.map.StopItemAlarm(handle, QStringLiteral("alarm")), -1);
}

}  // namespace

// Stands outside the unnamed namespace, which would give the function internal linkage and leave
// the call below without a definition. A program can link just one function of this name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The description fuzz corpus (damaged files, cycles between maps, very many items) through
// the control with widgets: every map shown, painted and clicked.
TEST(MapCtrlCorpus, TheDescriptionCorpusRunsThroughTheControl)
{
    QDir corpus(testsupport::SourcePath("tests/fixtures/emap/document"));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // Without this check a wrong folder would give an empty list, and the test would pass having
    // run nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // The result is not looked at: a bad input shows itself by stopping the whole test
        // program, not as a failed expectation.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }
}
