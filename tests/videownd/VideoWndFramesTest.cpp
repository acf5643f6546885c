/*
 * Checks how pictures from the simulated platform travel to the windows of a video control. The
 * fixture builds the platform, logs in and lists its cameras; a test then posts open commands that
 * carry a window's handle, and that handle is the key under which FrameRouter ties pictures to
 * windows. Commands are only queued, so WaitIdle follows them, and painting needs a rendered frame
 * plus pumped events, so RenderAndPaint comes before a look at frames or pixels. The last test
 * works without the simulator and checks that handles leave the shared router when their windows
 * are destroyed.
 */
#include "platform/logic/PasswordHash.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/FrameRouter.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "tests/videownd/VideoHost.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>
#include <vector>

using videotest::CRecordingHost;

namespace {

// What an open command needs to name a picture source. A device that is an IPC gives one entry on
// channel 0 under the device's title; other devices give one entry per channel, with the channel's
// own number and name.
struct Camera {
    QByteArray device;
    int channel = 0;
    QString name;
};

// Live video from the simulated platform into the windows of one control; frames are drawn
// only when the test renders them.
class VideoFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformDescription desc;
        QString error;
        ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath("data/platform/platform.xml"), desc, error))
            << error.toStdString();
        // The login below sends a plain password, so each user's stored one becomes the hash of
        // the user's name followed by "-pw".
        for (SimUser& u : desc.users)
            u.password = MakePasswordHash(u.name + "-pw", 1000);
        ForEachDepartment(desc.departments, [&](const SimDepartment& d) {
            for (const SimDevice& dev : d.devices) {
                if (dev.IsIpc())
                    cameras.push_back({dev.id, 0, QString::fromUtf8(dev.title)});
                else
                    for (const SimChannel& c : dev.channels)
                        cameras.push_back({dev.id, c.number, QString::fromUtf8(c.name)});
            }
        });
        ASSERT_FALSE(cameras.empty());
        // The description is moved away here, so the passwords must be set and the cameras
        // collected before this line.
        sim = std::make_unique<CSimLogicMdl>(std::move(desc), SimOptions{false});
        Post(BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("admin-pw")));
        ASSERT_TRUE(sim->WaitIdle());
    }

    void TearDown() override
    {
        sim->Shutdown();
        sim.reset();
    }

    void Post(const LogicCommand& cmd) { sim->PostCommand(&cmd); }

    // Opens a camera in each of the first `count` windows, titled as the workspace does.
    void OpenWindows(CVideoWindowCtrl& v, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Windows beyond the number of cameras start again from the first: with 5 cameras,
            // window 7 gets cameras[7 % 5], which is entry 2.
            const Camera& cam = cameras[std::size_t(i) % cameras.size()];
            const long h = v.GetWindowHwnd(i);
            v.SetWindowIdle(i, TRUE);
            Post(BuildOpenVideoCommand(1, HWND(h), cam.channel, 0, 0, cam.device.constData()));
            v.SetWindowIdle(i, FALSE);
            // The number counts from 1 and is padded with a zero, so window 2 is titled "03-" and
            // the camera's name; the division test compares against this form.
            v.SetWindowTitle(h, QStringLiteral("%1-%2").arg(i + 1, 2, 10, QChar('0')).arg(cam.name), 1);
        }
        ASSERT_TRUE(sim->WaitIdle());
    }

    // Renders one frame per stream and waits until each of the first `count` windows painted it.
    bool RenderAndPaint(CVideoWindowCtrl& v, int count)
    {
        // The counters are read before the rendering, so paints left over from earlier calls
        // cannot pass for the new one.
        std::vector<std::uint64_t> before;
        for (int i = 0; i < count; ++i)
            before.push_back(v.GetWindowStats(i).framesPainted);
        sim->RenderFrames();
        // Painting happens while events are pumped, so the condition is asked again until every
        // counter has grown. One window without a new paint keeps the answer false.
        return testsupport::PumpUntil([&] {
            for (int i = 0; i < count; ++i)
                if (v.GetWindowStats(i).framesPainted <= before[std::size_t(i)])
                    return false;
            return true;
        });
    }

    std::vector<Camera> cameras;
    std::unique_ptr<CSimLogicMdl> sim;
};

// Converts the window's screen rectangle to the control's coordinates and adds the offset: a
// window whose corner is at (320, 0) and an offset of (160, 120) read pixel (480, 120). The image
// shows the host, so this holds only while the control sits at the host's top left corner. The
// mask drops the alpha byte, so 0xFF131313 compares equal to kEmpty.
QRgb PixelAt(const QImage& image, CVideoWindowCtrl& v, long index, QPoint inWindow)
{
    CRect rc;
    ::GetWindowRect(HWND(v.GetWindowHwnd(index)), &rc);
    v.ScreenToClient(&rc);
    return image.pixel(rc.left + inWindow.x(), rc.top + inWindow.y()) & 0xFFFFFF;
}

constexpr QRgb kEmpty = 0x131313;

}  // namespace

TEST_F(VideoFrames, WindowsDrawTheFramesOfTheirHandlesWithoutCopies)
{
    CRecordingHost host(640, 480);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(4);
    OpenWindows(v, 4);
    ASSERT_TRUE(RenderAndPaint(v, 4));
    for (long i = 0; i < 4; ++i) {
        const auto shown = v.GetWindowFrame(i);
        ASSERT_TRUE(shown) << i;
        // The window holds the producer's image itself.
        EXPECT_EQ(shown.get(), FrameRouter::Instance().LatestFrame(HWND(v.GetWindowHwnd(i))).image.get()) << i;
    }
    // Only windows 0 to 3 were given a camera.
    EXPECT_FALSE(v.GetWindowFrame(4));

    const QImage image = testsupport::RenderWindow(&host);
    // The picture fills window 1 (320 x 240), scaled from 704 x 576: compare its middle.
    const auto frame = v.GetWindowFrame(1);
    // (352, 288) is half of 704 x 576 and lands on (160, 120), half of 320 x 240.
    const QRgb expected = frame->pixel(352, 288) & 0xFFFFFF;
    EXPECT_EQ(PixelAt(image, v, 1, QPoint(160, 120)), expected);
    // Without this, the comparison above would also pass for a picture that is itself the empty
    // colour in the middle.
    EXPECT_NE(PixelAt(image, v, 1, QPoint(160, 120)), kEmpty);
}

TEST_F(VideoFrames, DivisionChangeErasesButStreamsKeepDrawing)
{
    CRecordingHost host(640, 480);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(4);
    OpenWindows(v, 4);
    ASSERT_TRUE(RenderAndPaint(v, 4));

    v.SetDivision(9);  // as the workspace changes the division
    // Clearing drops the pictures but posts no close command, so the streams stay open behind the
    // empty windows.
    for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i)
        v.ClearWindow(i);
    for (long i = 0; i < 4; ++i)
        EXPECT_FALSE(v.GetWindowFrame(i)) << i;
    QImage image = testsupport::RenderWindow(&host);
    EXPECT_EQ(PixelAt(image, v, 2, QPoint(100, 80)), kEmpty);
    EXPECT_EQ(v.GetWindowTitleText(2), QStringLiteral("03-") + cameras[2].name);  // titles stay

    // No camera is opened again here: the streams find the windows by their old handles, so a
    // division change has to leave those handles valid.
    ASSERT_TRUE(RenderAndPaint(v, 4));
    image = testsupport::RenderWindow(&host);
    for (long i = 0; i < 4; ++i) {
        ASSERT_TRUE(v.GetWindowFrame(i)) << i;
        EXPECT_NE(PixelAt(image, v, i, QPoint(100, 80)), kEmpty) << i;
    }
}

TEST_F(VideoFrames, AnEndedStreamLeavesTheEmptyLook)
{
    CRecordingHost host(640, 480);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(4);
    OpenWindows(v, 2);
    ASSERT_TRUE(RenderAndPaint(v, 2));
    const Camera& cam = cameras[1];
    // The close names the same handle, channel and device as the open did in OpenWindows.
    Post(BuildCloseVideoCommand(1, HWND(v.GetWindowHwnd(1)), cam.channel, 0, cam.device.constData()));
    ASSERT_TRUE(sim->WaitIdle());
    // An idle platform means the command is done, not that the window has let go of its picture,
    // so events are pumped until it has.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !v.GetWindowFrame(1); }));
    // Ending one stream must not touch the window next to it.
    EXPECT_TRUE(v.GetWindowFrame(0));
    const QImage image = testsupport::RenderWindow(&host);
    EXPECT_EQ(PixelAt(image, v, 1, QPoint(160, 120)), kEmpty);
}

TEST_F(VideoFrames, ScreenshotsOfTheDivisions)
{
    CRecordingHost host(960, 720);
    CVideoWindowCtrl& v = host.video;
    v.SetDivision(36);
    // The cameras are opened once for all windows; the loop below changes only the division and
    // renders again.
    OpenWindows(v, VIDEO_MAX_WINDOWS);
    v.SetWindowState(v.GetWindowHwnd(0), 1, 5, 1);  // recorded
    v.SetWindowState(v.GetWindowHwnd(1), 1, 3, 1);  // motion detection
    v.SetWindowState(v.GetWindowHwnd(2), 1, 6, 2);  // taken over by a task
    v.SelectWindow(0);
    const int divisions[] = {1, 4, 6, 9, 13, 16, 36};
    for (int d : divisions) {
        v.SetDivision(d);
        for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i)
            v.ClearWindow(i);
        // Only the first d windows are waited for, as a division of d shows no more than those.
        ASSERT_TRUE(RenderAndPaint(v, d)) << d;
        const QString path = testsupport::SaveScreenshot(&host, QStringLiteral("videownd_division_%1").arg(d));
        EXPECT_TRUE(QFileInfo::exists(path)) << d;
    }
}

TEST(VideoWindowLifetime, WindowsLeaveTheRouterWithTheirHost)
{
    // Declared outside the block so that the handles can still be asked about when their windows
    // are gone.
    std::vector<HWND> handles;
    {
        CWnd host;
        host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0);
        auto video = std::make_unique<CVideowindowctrl1>();
        ASSERT_TRUE(video->Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &host, 1001));
        for (long i = 0; i < VIDEO_MAX_WINDOWS; ++i) {
            handles.push_back(HWND(video->GetWindowHwnd(i)));
            EXPECT_TRUE(FrameRouter::Instance().HasSink(handles.back()));
        }
        // Destroying a window destroys its children too, so the windows must leave the router at
        // that moment and not wait for the control object, which lives until the block ends.
        host.DestroyWindow();  // the host goes first, the control object after it
        for (HWND h : handles)
            EXPECT_FALSE(FrameRouter::Instance().HasSink(h));
    }
    // A frame for a window that went is dropped.
    VideoFrame frame;
    frame.image = std::make_shared<const QImage>(16, 16, QImage::Format_RGB32);
    EXPECT_FALSE(FrameRouter::Instance().Publish(handles[0], frame));
    // Nothing is asserted: the end of a stream for a handle without a window just has to return.
    FrameRouter::Instance().PublishEnd(handles[0]);
}
