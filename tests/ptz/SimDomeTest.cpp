// The simulated dome: its picture follows its position and lens, a called preset brings the
// picture back, 3D positioning and the switches change its state, and it tells its lists.
#include "tests/ptz/PtzFixture.h"

#include "core/MsgWnd.h"
#include "live/CuriseDlg.h"
#include "platform/logic/FrameGenerator.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include "tests/support/PictureSamples.h"

#include <gtest/gtest.h>

#include <QImage>


namespace ptztest {
namespace {

using testsupport::ViewSamples;

// Window 0 shows the dome throughout. Tests send commands through the client's context and read
// the outcome from the simulator or from the picture in that window.
class SimDome : public PtzTest {
protected:
    void SetUp() override
    {
        PtzTest::SetUp();
        Open(0, kDome, kDomeChannel);
    }
    // The command is passed on by address, so a temporary from a builder lasts just for this call.
    // Tests call Settle before they read what the command did.
    void Post(const LogicCommand& cmd) { context->SendLogicCommand(&cmd); }
    // A new frame is rendered on every call, so the result shows the dome as it is now. The image
    // is null when window 0 has no frame.
    QImage Frame()
    {
        Sim()->RenderFrames();
        const auto frame = workspace->grid.GetWindowFrame(0);
        return frame ? *frame : QImage();
    }
};

TEST_F(SimDome, ThePictureFollowsTheDomeAndACalledPresetBringsItBack)
{
    const QImage start = Frame();
    ASSERT_FALSE(start.isNull());
    // Preset 3 is stored before anything moves, so it holds the position and lens of the start
    // picture.
    Post(BuildPtzCommand(LogicReq::PtzPreset, 2, kDomeChannel, 3, 0, kDome, QStringLiteral("Gate")));
    for (int i = 0; i < 6; ++i)
        Post(BuildPtzCommand(LogicReq::PtzMove, 4, kDomeChannel, 5, 0, kDome));  // right
    Post(BuildPtzCommand(LogicReq::PtzLens, 1, kDomeChannel, 1, 8, kDome));      // zoom in
    Settle();
    const QImage moved = Frame();
    EXPECT_NE(ViewSamples(moved), ViewSamples(start));
    // Six moves with step 5 add up to 30, counted from a pan of 0.
    EXPECT_EQ(Sim()->GetPtzPosition(kDome, kDomeChannel).pan, 30);
    Post(BuildGotoPresetCommand(kDomeChannel, 3, kDome));
    Settle();
    // Both the pan and the zoom were changed, so the samples can match again only if the preset
    // brings back the two together.
    EXPECT_EQ(ViewSamples(Frame()), ViewSamples(start));
}

TEST_F(SimDome, DirectionsFollowTheClientsNumbering)
{
    struct Row {
        int direction, dx, dy;
    };
    // Codes 1 to 4 move one axis and 5 to 8 move both, so 5 means pan down by one step and tilt up
    // by one. In this order each rise in tilt is undone by a later row before the next rise, and
    // the tilt never falls below its start.
    const Row rows[] = {{1, 0, 1}, {2, 0, -1}, {3, -1, 0}, {4, 1, 0}, {5, -1, 1}, {6, -1, -1}, {7, 1, 1}, {8, 1, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.direction);
        // The moves add up over the rows, so each row is measured from the position the previous
        // one left.
        const PtzPosition before = Sim()->GetPtzPosition(kDome, kDomeChannel);
        Post(BuildPtzCommand(LogicReq::PtzMove, r.direction, kDomeChannel, 2, 0, kDome));
        Settle();
        const PtzPosition after = Sim()->GetPtzPosition(kDome, kDomeChannel);
        // The pan wraps at 360, and this brings the difference into -180 to 179. Going from 0 to
        // 358 gives (358 + 540) % 360 - 180 = -2, a step of two to the left.
        EXPECT_EQ((after.pan - before.pan + 540) % 360 - 180, 2 * r.dx);
        EXPECT_EQ(after.tilt - before.tilt, 2 * r.dy);
    }
}

TEST_F(SimDome, PositioningCentresTheBoxAndZoomsByItsRatio)
{
    // A box centred at the right edge (offset 8192) turns the dome by half its field of view.
    Post(BuildPtzCommand(LogicReq::PtzPosition3D, 2, kDomeChannel, 8192, 0, kDome));
    Settle();
    PtzPosition p = Sim()->GetPtzPosition(kDome, kDomeChannel);
    // At 1.0x, stored as zoom 10, the view is 60 degrees wide and half of it is 30. The ratio 2
    // then doubles the zoom to 20.
    EXPECT_EQ(p.pan, 30);
    EXPECT_EQ(p.zoom, 20);
    // A negative ratio zooms out, here from 20 back to 10. The turn is worked out from the view
    // before that zoom; at 1.0x the half height would be about 22 and not 11.
    Post(BuildPtzCommand(LogicReq::PtzPosition3D, -2, kDomeChannel, 0, -8192, kDome));
    Settle();
    p = Sim()->GetPtzPosition(kDome, kDomeChannel);
    EXPECT_EQ(p.tilt, 11);  // half of a 22.5 degree high view at 2.0x
    EXPECT_EQ(p.zoom, 10);
    // A ratio of 0 with no offset must leave the zoom as it was.
    Post(BuildPtzCommand(LogicReq::PtzPosition3D, 0, kDomeChannel, 0, 0, kDome));
    Settle();
    EXPECT_EQ(Sim()->GetPtzPosition(kDome, kDomeChannel).zoom, 10);
}

TEST_F(SimDome, APresetNamedAsTheKeypadsTextIsStillSetAndDeleted)
{
    // Only a go-to with the text "111" is a keypad key; a preset may carry that name.
    Post(BuildPtzCommand(LogicReq::PtzPreset, 2, kDomeChannel, 6, 0, kDome, QStringLiteral("111")));
    Settle();
    const auto presets = Sim()->GetPresets(kDome, kDomeChannel);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].number, 6u);
    // The name is compared by its characters, as a comparison of the pointers would say nothing
    // about the text.
    EXPECT_STREQ(presets[0].name, "111");
    Post(BuildPtzCommand(LogicReq::PtzPreset, 3, kDomeChannel, 6, 0, kDome, QStringLiteral("111")));
    Settle();
    EXPECT_TRUE(Sim()->GetPresets(kDome, kDomeChannel).empty());
}

TEST_F(SimDome, ItTellsItsPresetListAndDeliversCruiseDocuments)
{
    Open(1, "204", kDomeChannel);
    // The panel follows the selected window, so the second dome is selected and the panel told of
    // it before the preset is set.
    workspace->Select(1);
    Panel().OnWindowSelected(TRUE);
    Post(BuildPtzCommand(LogicReq::PtzPreset, 2, kDomeChannel, 4, 0, "204", QStringLiteral("Yard")));
    Settle();
    ASSERT_EQ(Panel().Presets().size(), 1u);   // from its 604, not from an editor
    EXPECT_STREQ(Panel().Presets().at(4).name, "Yard");
    Sim()->SendCruiseDocument("204", kDomeChannel,
                              "<CruiseConfig><Cruise id=\"2\" name=\"Dome tour\" pointId=\"0\"/></CruiseConfig>");
    Settle();
    XMLCruiseConfig* set = Panel().CruiseConfigOf(MakePtzChannelKey("204", kDomeChannel));
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->FindCruiseById(2), nullptr);
    // The combo shows the cruise's id, two spaces and its name.
    EXPECT_EQ(Panel().CruiseCombo().GetLBText(0), QStringLiteral("2  Dome tour"));
    // Result 0 must pass without a message box.
    Sim()->SendCruiseResult(0);
    Settle();
    EXPECT_TRUE(Boxes().Shown().empty());
}

}  // namespace
}  // namespace ptztest
