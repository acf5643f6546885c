// The colour dialog: what its sliders send, Default and Restore, and which channel it adjusts
// as the selection and the streams change.

#include "live/ColorDlg.h"
#include "platform/win/SliderCtrl.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QSlider>

#include <array>

namespace livetest {
namespace {

TEST(VideoColorClamp, ValuesAreSentWithinTwentyToEighty)
{
    // Each value is clamped by itself and the bounds belong to the range: 20 stays 20, while 19
    // becomes 20 and 81 becomes 80.
    EXPECT_EQ(ClampVideoColor({5, 95, 50, 20}), (VideoColor {20, 80, 50, 20}));
    EXPECT_EQ(ClampVideoColor({0, 100, 19, 81}), (VideoColor {20, 80, 20, 80}));
}

class ColorDialog : public WorkspaceTest {
protected:
    void BeforeCreate() override
    {
        // The folder has to exist before the copy, since QFile::copy does not create directories.
        QDir().mkpath(dir.file(QStringLiteral("Interface")));
        QFile::copy(testsupport::BuildPath(QStringLiteral("Interface/Color_config.ini")),
                    dir.file(QStringLiteral("Interface/Color_config.ini")));
    }
    CColorDlg* Dialog() { return workspace->ColorDialog(); }
    // Reads back what the simulated platform now holds for the channel, which is how the tests see
    // what the dialog sent.
    std::array<int, 4> Sent(const char* device, int channel)
    {
        std::array<int, 4> v {};
        Sim()->GetVideoColour(device, channel, &v[0], &v[1], &v[2], &v[3]);
        return v;   // brightness, contrast, saturation, hue
    }
    void Drag(int id, int position)
    {
        auto* slider = dynamic_cast<CSliderCtrl*>(Dialog()->GetDlgItem(id));
        // A failed assertion here leaves just this helper; the calling test carries on.
        ASSERT_NE(slider, nullptr);
        slider->GetSlider()->setSliderPosition(position);
    }
    QString Edit(int id) { return Dialog()->GetDlgItem(id)->GetWindowText(); }
    // OnVideoClick takes no window, so the selection has to be made before it.
    void Click(int index)
    {
        Grid().SelectWindow(index);
        workspace->OnVideoClick();
    }
};

TEST_F(ColorDialog, SlidersSendClampedValuesDefaultAndRestore)
{
    Open(0, "101", 1);
    // Set before the dialog opens, with 10 and 90 outside the range on purpose: they show that
    // values are read unclamped and clamped when sent.
    Sim()->SetVideoColour("101", 1, 10, 60, 70, 90);
    workspace->SelectWindow(0);
    workspace->OnColor();
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(Dialog()->GetSafeHwnd());
    EXPECT_TRUE(Dialog()->IsWindowVisible());
    EXPECT_FALSE(Dialog()->m_bClosed);
    EXPECT_EQ(Dialog()->GetWindowText(), QStringLiteral("HQ recorder(Reception)"));
    EXPECT_EQ(Dialog()->Saved(), (VideoColor {10, 60, 70, 90}));
    EXPECT_EQ(Edit(IDC_COLOR_HUE_EDIT), QStringLiteral("90"));
    EXPECT_EQ(context->m_windows.pColorDlg, Dialog());
    EXPECT_FALSE(testsupport::SaveScreenshot(Dialog(), QStringLiteral("color_dialog")).isEmpty());

    Drag(IDC_COLOR_BRIGHTNESS, 5);
    EXPECT_EQ(Edit(IDC_COLOR_BRIGHTNESS_EDIT), QStringLiteral("5"));
    // The untouched hue of 90 goes out as 80, and the edit shows the slider's 5 while 20 is sent.
    EXPECT_EQ(Sent("101", 1), (std::array<int, 4> {20, 60, 70, 80})) << "every move sends all four";
    Drag(IDC_COLOR_BRIGHTNESS, 95);
    EXPECT_EQ(Sent("101", 1)[0], 80);
    Drag(IDC_COLOR_CONTRAST, 33);
    EXPECT_EQ(Sent("101", 1)[1], 33);

    Dialog()->SendMessage(WM_COMMAND, IDC_COLOR_DEFAULT, 0);
    EXPECT_EQ(Sent("101", 1), (std::array<int, 4> {50, 50, 50, 50}));
    EXPECT_EQ(Edit(IDC_COLOR_CONTRAST_EDIT), QStringLiteral("50"));
    // Moves one value off the default, so Restore has to bring back the values from the opening
    // and not the last ones sent.
    Drag(IDC_COLOR_SATURATION, 77);
    Dialog()->SendMessage(WM_COMMAND, IDC_COLOR_RESTORE, 0);
    EXPECT_EQ(Sent("101", 1), (std::array<int, 4> {20, 60, 70, 80})) << "the values read at opening, clamped";
    // The edit shows the saved 10 although 20 was sent.
    EXPECT_EQ(Edit(IDC_COLOR_BRIGHTNESS_EDIT), QStringLiteral("10"));
}

TEST_F(ColorDialog, FollowsTheSelectionAndClosesWithTheStream)
{
    Open(0, "101", 1);
    Open(1, "103", 0);
    workspace->SelectWindow(0);
    workspace->OnColor();
    // The open dialog changes its target on a click alone, without another OnColor.
    Click(1);
    EXPECT_STREQ(Dialog()->DeviceId(), "103");
    EXPECT_EQ(Dialog()->Channel(), 0);
    EXPECT_EQ(Dialog()->GetWindowText(), QStringLiteral("Main gate")) << "a network camera's title alone";
    Click(6);   // no video there
    // Closing destroys the window but not the object: state and channel can still be read, and a
    // later OnColor creates the window again.
    EXPECT_TRUE(Dialog()->m_bClosed);
    EXPECT_EQ(Dialog()->Channel(), -1);
    EXPECT_FALSE(Dialog()->GetSafeHwnd());

    workspace->SelectWindow(1);
    workspace->OnColor();
    ASSERT_FALSE(Dialog()->m_bClosed);
    // The notification is built by hand; value2 carries the window whose video ended, together
    // with its device and channel.
    LogicNotify closed = MakeLogicCommand(LogicNtf::VideoClosed);
    closed.param2 = 0;
    closed.value2 = INT64(Window(1));
    std::strcpy(closed.deviceId, "103");
    workspace->OnRealPlayNotify(&closed, LogicNtf::VideoClosed);
    EXPECT_TRUE(Dialog()->m_bClosed);
    EXPECT_EQ(Dialog()->Channel(), -1);

    workspace->SelectWindow(7);
    workspace->OnColor();   // a window without video opens nothing
    EXPECT_FALSE(Dialog()->GetSafeHwnd());
}

}  // namespace
}  // namespace livetest
