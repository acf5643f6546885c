// The device-state list: device blocks in department order with their rows, columns and images,
// the three-state alarm cells, rates and totals, the open-stream records (one per channel, found
// again by device and channel after a refill) and showing a device.

#include "tests/tree/FavoriteFixture.h"

#include "platform/logicapi/LogicCodes.h"
#include "tests/support/Screenshot.h"
#include "tree/DeviceState.h"

#include <tuple>

namespace {

// Works on the free rule functions alone, with no panel, window or module. The image numbers and
// rows fixed here are the ones the panel tests further down read back from list cells, so a
// changed rule shows up here first.
TEST(DeviceStateRules, CellsRowsImagesAndRates)
{
    // For type t the images run 2t when active, 2t + 1 when neither and 9 + t when armed; type 3
    // gives 6, 7 and 12. The last value is the row inside the device's block. Row 1 is missing
    // from it because that row holds the rates.
    const struct {
        int type;
        int active, armed, neither, row;
    } cells[] = {{1, 2, 10, 3, 4}, {2, 4, 11, 5, 0}, {3, 6, 12, 7, 2}, {4, 8, 13, 9, 3}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(AlarmCellImage(c.type, true, true), c.active) << "active wins over armed";
        EXPECT_EQ(AlarmCellImage(c.type, false, true), c.armed);
        EXPECT_EQ(AlarmCellImage(c.type, false, false), c.neither);
        EXPECT_EQ(AlarmCellRow(c.type), c.row);
    }
    // The first argument tells a camera from a recorder and the second is the online state, so a
    // camera that is offline gives 15.
    EXPECT_EQ(DeviceStateImage(false, true), 0);
    EXPECT_EQ(DeviceStateImage(false, false), 14);
    EXPECT_EQ(DeviceStateImage(true, true), 1);
    EXPECT_EQ(DeviceStateImage(true, false), 15);
    // The module answers bytes per second and the cell shows kilobits, which is a division by 128:
    // 128000 / 128 = 1000, and 127 rounds down to 0. Multiplying by 8 before dividing by 1024
    // would overflow an int for the largest rate below.
    EXPECT_EQ(RateText(128000), "1000");
    EXPECT_EQ(RateText(127), "0");
    EXPECT_EQ(RateText(0x7FFFFFFF), "16777215") << "no overflow on the way";
    // An empty cell adds nothing, so 12, empty and 3 make 15.
    EXPECT_EQ(SumRates({QStringLiteral("12"), QString(), QStringLiteral("3")}), 15);
    // The fields are kind, first row, device id and number. On an IPC record the number tells
    // whether the camera has alarm inputs and is not a channel, which is why the channel rule has
    // to look at the kind first.
    const tagDeviceStateList ipcWithInputs{StateIpc, 0, "7", 1};
    const tagDeviceStateList channel{StateDvrChannel, 5, "8", 4};
    const tagDeviceStateList input{StateDvrAlarmIn, 5, "8", 4};
    EXPECT_EQ(RecordChannel(ipcWithInputs), 0) << "an IPC device is its channel 0, inputs or not";
    EXPECT_EQ(RecordChannel(channel), 4);
    // An alarm input has no stream, so -1 keeps it from being matched with a channel of the same
    // number.
    EXPECT_EQ(RecordChannel(input), -1);
    // The column is the channel plus 2: channel 0 of the camera lands in column 2 and channel 4 of
    // the recorder in column 6.
    EXPECT_EQ(RecordColumn(ipcWithInputs), 2);
    EXPECT_EQ(RecordColumn(channel), 6);
}

// Streams, rates and active alarms answered per channel.
class StateLogic : public TreeLogic {
public:
    // Bytes per second by device and channel. A missing entry is answered as -1, an unknown rate,
    // which the list treats differently from a rate of 0.
    std::map<Key, int> rates;
    // Device, channel or input number, and alarm type of the alarms going on now. Armed alarms are
    // kept apart, in the base class's alarms set.
    std::set<std::tuple<std::string, int, int>> active;
    // Reports success even for an unknown rate, so the caller has to tell it by the -1 in the out
    // value and not by the return code.
    int GetChannelByteRate(const char* id, int channel, int, int* rate) override
    {
        const auto it = rates.find({id ? id : "", channel});
        *rate = it == rates.end() ? -1 : it->second;
        return 0;
    }
    int QueryAlarmFlag(const char* id, int channel, int type, BYTE* out, int) override
    {
        *out = active.count({id ? id : "", channel, type}) ? 1 : 0;
        return 0;
    }
    // Arming and activity are independent here: a test can make a cell armed, active or both,
    // which is how the three cell states are produced.
    void Arm(const char* id, int channel, int type) { alarms.insert({id, channel, type, 1}); }
};

// Site[Depot[Big (601, 20 channels)], Rec (501: channels 1..3, inputs 1, 2), Gate (IPC 502 with
// input 0 but no right for it), Yard (IPC 503), Hidden (504, not listed)].
void FillSite(CFLOrganization* org, bool extraFirst)
{
    CFLDepartment* site = MakeDepartment(1, "Site");
    CFLDepartment* depot = MakeDepartment(2, "Depot");
    depot->AddDevice(0, MakeDevice("601", "DVR", "Big", 20));
    site->AddDepartment(0, depot);
    if (extraFirst)
        site->AddDevice(0, MakeDevice("500", "DVR", "New", 1));
    CFLDevice* rec = MakeDevice("501", "DVR", "Rec", 3);
    // Input 2 goes in before input 1 on purpose: the records expected later come out as 1, 2, so
    // the order of adding must not show in the list.
    AddAlarmInput(rec, 2, "Door");
    AddAlarmInput(rec, 1, "Window");
    site->AddDevice(0, rec);
    CFLDevice* gate = MakeDevice("502", "IPC", "Gate");
    AddAlarmInput(gate, 0, "Bell");
    // Takes away right 4 for number 0, the number of the Bell input. The fill then leaves the
    // external alarm cell without an image, while later events and refreshes still set it.
    gate->m_rights.SetNumberByte(4, 0, 0);
    site->AddDevice(0, gate);
    site->AddDevice(0, MakeDevice("503", "IPC", "Yard"));
    CFLDevice* hidden = MakeDevice("504", "DVR", "Hidden", 1);
    // With right 0 cleared the recorder gets no block, so the list has four devices and 20 rows
    // instead of 25.
    hidden->m_rights.SetValue(0, 0);
    site->AddDevice(0, hidden);
    org->AddDepartment(0, site);
}

// Runs a real panel in a hidden host window on top of a scripted module. Tests set up the module's
// answers first and then call a fill, refresh or event method, since the panel reads the module at
// those moments.
class DeviceStateList : public ::testing::Test {
protected:
    // The provider below is a static object built once, so it must not capture a fixture. It goes
    // through this pointer instead, which each SetUp aims at the current test's module and
    // TearDown clears.
    static StateLogic*& Module()
    {
        static StateLogic* module = nullptr;
        return module;
    }
    void SetUp() override
    {
        ResetSessionFlagsForTest();
        Module() = &logic;
        // Reads extraFirst at each reload, not now, so a test can flip the flag and call Reload to
        // get a different organisation.
        logic.fill = [this](CFLOrganization* org) { FillSite(org, extraFirst); };
        for (const char* id : {"500", "501", "502", "503", "601"})
            logic.states[id] = 1;
        // One recorder is offline from the start, so both online and offline images appear after
        // the first fill.
        logic.states["601"] = 0;
        static const LogicModuleProvider provider{
            [] { return 0; }, [] { return static_cast<ILogicMdl*>(Module()); }, [](ILogicMdl*) {}, [] {}};
        SetLogicModuleProvider(&provider);
        // Needs the provider and the fill function set above, because the organisation is built
        // through them. The panel is created afterwards and finds it loaded.
        GetAppContext()->ReloadOrganization();
        host = std::make_unique<CWnd>();
        ASSERT_TRUE(host->CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 900, 500), nullptr, 0));
        ASSERT_TRUE(panel.CreatePanel(host.get()));
        // Creating the panel also enters it in the context's window table, which is why TearDown
        // has to empty that table.
        EXPECT_EQ(GetAppContext()->m_windows.pDeviceState, &panel);
    }
    // The panel goes before its parent window, and the window table is emptied before the context
    // is deleted so that it no longer points at the destroyed panel. The module is a fixture
    // member and outlives this method, so it is still there while the context is being deleted.
    void TearDown() override
    {
        panel.DestroyWindow();
        host.reset();
        if (CAppContext* context = PeekAppContext())
            context->m_windows = CWindowTable();
        DeleteAppContext();
        SetLogicModuleProvider(nullptr);
        Module() = nullptr;
        ResetSessionFlagsForTest();
    }
    void Reload()
    {
        GetAppContext()->ReloadOrganization();
        panel.FillDeviceStateList();
    }
    // A recorder has several records, one for itself and one for each channel and input, all with
    // the same first row, so the first match is enough. Text and Image use the result without a
    // null check and must be given a listed device.
    const tagDeviceStateList* Block(const char* id) const
    {
        for (const tagDeviceStateList& r : panel.m_rows)
            if (std::strcmp(r.deviceId, id) == 0)
                return &r;
        return nullptr;
    }
    QString Text(const char* id, int row, int column) const
    {
        return panel.m_stateList.GetItemText(Block(id)->firstRow + row, column);
    }
    // The row counts from the top of the device's block. -2 means the item could not be read,
    // which keeps it apart from -1, a cell without an image.
    int Image(const char* id, int row, int column) const
    {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = Block(id)->firstRow + row;
        item.iSubItem = column;
        return panel.m_stateList.GetItem(&item) ? item.iImage : -2;
    }
    // Writes each record as kind:device:number@firstRow, joined by commas. 3:501:2@5 is channel 2
    // of device 501, whose block starts at row 5.
    std::string Records(const std::vector<tagDeviceStateList>& records) const
    {
        std::string out;
        for (const tagDeviceStateList& r : records)
            out += (out.empty() ? "" : ",") + std::to_string(r.kind) + ":" + r.deviceId + ":" + std::to_string(r.number) +
                   "@" + std::to_string(r.firstRow);
        return out;
    }

    StateLogic logic;
    bool extraFirst = false;
    std::unique_ptr<CWnd> host;
    CDeviceState panel;
};

TEST_F(DeviceStateList, EachListedDeviceHasABlockOfFiveRowsInDepartmentOrder)
{
    panel.FillDeviceStateList();
    // Two leading columns and sixteen for channels 0 to 15, in columns 2 to 17.
    EXPECT_EQ(panel.m_stateList.GetColumnCount(), 18);
    EXPECT_EQ(panel.m_stateList.GetItemCount(), 20) << "Big, Rec, Gate and Yard; Hidden is not listed";
    EXPECT_EQ(panel.m_nNextRow, 20);
    // All 20 channels get a record although the ones past 15 have no column, so the records and
    // the visible cells do not match one to one.
    std::string big = "1:601:0@0";
    for (int n = 1; n <= 20; ++n)
        big += ",3:601:" + std::to_string(n) + "@0";
    // Big stands first because the sub-department comes before the devices of Site itself. The
    // blocks then start at rows 0, 5, 10 and 15. The 1 on device 502 says it has an alarm input,
    // the 0 on 503 that it has none.
    EXPECT_EQ(Records(panel.m_rows), big + ",1:501:0@5,3:501:1@5,3:501:2@5,3:501:3@5,4:501:1@5,4:501:2@5,2:502:1@10,2:503:0@15");
    const QStringList dvrRows = {"OuterAlarm", "MaLiuInfo", "Moving Detect", "Video Cover", "Video Lose"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Text("501", row, 1), dvrRows[row]);
        EXPECT_EQ(Text("503", row, 1), row == 3 ? QStringLiteral("VideoCover") : dvrRows[row]);
    }
    EXPECT_EQ(Text("501", 0, 0), "Rec");
    EXPECT_EQ(Image("501", 0, 0), 0);
    EXPECT_EQ(Image("601", 0, 0), 14) << "offline";
    EXPECT_EQ(Image("503", 0, 0), 1);
    EXPECT_EQ(Image("501", 1, 0), -1) << "rows 1 to 4 have no image";
    // Channel n is column n + 2: the 20-channel recorder's channels past 15 have none.
    EXPECT_EQ(Image("601", 4, 17), 3);
    // Channel 16 would need column 18, which does not exist and reads back as an empty text.
    EXPECT_EQ(panel.m_stateList.GetItemText(0, 18), QString());
    logic.states["601"] = 1;
    // A status event rereads one device, while RefreshDeviceStatus below goes through the list.
    // Neither needs a new fill.
    panel.OnDeviceStatus("601");
    EXPECT_EQ(Image("601", 0, 0), 0);
    logic.states["503"] = 0;
    panel.RefreshDeviceStatus();
    EXPECT_EQ(Image("503", 0, 0), 15);
}

TEST_F(DeviceStateList, AlarmCellsAreRedWhileActiveGreenWhileArmedGreyOtherwise)
{
    logic.Arm("501", 1, AlarmMotion);
    logic.active.insert({"501", 2, AlarmVideoLoss});
    logic.Arm("501", 2, AlarmExternal);
    panel.FillDeviceStateList();
    EXPECT_EQ(Image("501", 2, 3), 12) << "channel 1 motion armed";
    EXPECT_EQ(Image("501", 4, 4), 2) << "channel 2 video loss active";
    EXPECT_EQ(Image("501", 3, 5), 9) << "channel 3 cover neither";
    // Inputs share the channel columns, number plus 2, but use row 0: input 2 is in column 4.
    EXPECT_EQ(Image("501", 0, 4), 11) << "alarm input 2 armed";
    EXPECT_EQ(Image("501", 0, 3), 5);
    EXPECT_EQ(Image("502", 0, 2), -1) << "no right for the camera's input 0 at the fill";
    EXPECT_EQ(Image("503", 0, 2), -1) << "no inputs: never an external cell";

    // The arguments are channel or input, 1 for a start or 2 for an end, alarm type and device.
    // The event alone turns the cell active; the module's own active set is not changed by it.
    panel.OnChannelAlarm(1, 1, AlarmVideoCover, "501");
    EXPECT_EQ(Image("501", 3, 3), 8);
    panel.OnChannelAlarm(1, 2, AlarmMotion, "501");
    EXPECT_EQ(Image("501", 2, 3), 12) << "ended: armed again";
    // Video cover was never armed on this channel, so its end leads to the neither image 9, where
    // motion above went back to the armed 12.
    panel.OnChannelAlarm(1, 2, AlarmVideoCover, "501");
    EXPECT_EQ(Image("501", 3, 3), 9);
    panel.OnChannelAlarm(0, 1, AlarmExternal, "502");
    EXPECT_EQ(Image("502", 0, 2), 4) << "a camera with inputs shows its external alarm";
    panel.OnChannelAlarm(0, 1, AlarmExternal, "503");
    EXPECT_EQ(Image("503", 0, 2), -1);
    panel.OnChannelAlarm(2, 1, AlarmExternal, "501");
    EXPECT_EQ(Image("501", 0, 4), 4) << "alarm input 2";
    EXPECT_EQ(Image("501", 0, 3), 5) << "not input 1";

    logic.alarms.clear();
    logic.active.clear();
    // Rereads each state from the module and so overwrites what the events had set: input 2 goes
    // from active 4 to 5, because the module now knows of nothing armed or active.
    panel.RefreshAlarmStates();
    EXPECT_EQ(Image("501", 0, 4), 5);
    EXPECT_EQ(Image("501", 4, 4), 3);
    EXPECT_EQ(Image("502", 0, 2), 5) << "set by the refresh whatever the right";
    EXPECT_EQ(Image("503", 0, 2), -1);
}

TEST_F(DeviceStateList, RatesAndTotalsInKbitPerSecond)
{
    logic.Play("501", 1);
    logic.Play("501", 2);
    logic.Play("502", 0);
    // 12800 / 128 = 100 and 64000 / 128 = 500. Channel 2 is open too but gets no rate, so it has a
    // record and an empty cell.
    logic.rates[{"501", 1}] = 12800;
    logic.rates[{"502", 0}] = 64000;
    panel.FillDeviceStateList();
    EXPECT_EQ(Text("501", 1, 3), "100");
    EXPECT_EQ(Text("501", 1, 4), "") << "a stream whose rate is unknown is not written";
    EXPECT_EQ(Text("501", 1, 0), "100");
    EXPECT_EQ(Text("502", 1, 2), "500");
    EXPECT_EQ(Text("502", 1, 0), "500");
    EXPECT_EQ(Text("601", 1, 0), "") << "every rate -1: an empty total";
    EXPECT_EQ(Records(panel.m_openStreams), "3:501:1@5,3:501:2@5,2:502:1@10");

    // Each second: known rates are written, unknown ones emptied, a zero rate of a known
    // stream is "0"; the total is the row's sum.
    logic.rates[{"501", 1}] = 25600;
    logic.rates[{"501", 2}] = 0;
    logic.rates.erase({"502", 0});
    // 25600 / 128 = 200, and channel 2 adds 0, so the total stays 200.
    panel.RefreshStreamRates();
    EXPECT_EQ(Text("501", 1, 3), "200");
    EXPECT_EQ(Text("501", 1, 4), "0");
    EXPECT_EQ(Text("501", 1, 0), "200");
    EXPECT_EQ(Text("502", 1, 2), "");
    EXPECT_EQ(Text("502", 1, 0), "");
    logic.rates.clear();
    panel.RefreshStreamRates();
    // With no known rate left the total is empty and not "0", which would claim a measured
    // standstill.
    EXPECT_EQ(Text("501", 1, 0), "");
}

// One record per open channel; a close keeps it while another stream of the channel is open.
// A camera with alarm inputs is matched by its channel 0.
TEST_F(DeviceStateList, AnOpenChannelHasOneRecordUntilItsLastStreamCloses)
{
    panel.FillDeviceStateList();
    // The open notice is enough to make a record, even though the module has no stream yet.
    // Repeating it must not add a second one, or the channel would be handled twice at each
    // refresh.
    panel.UpdateChannelCell("501", TRUE, 2);
    panel.UpdateChannelCell("501", TRUE, 2);
    panel.UpdateChannelCell("502", TRUE, 0);
    panel.UpdateChannelCell("501", TRUE, 7);  // no such channel
    EXPECT_EQ(Records(panel.m_openStreams), "3:501:2@5,2:502:1@10");
    logic.rates[{"501", 2}] = 1280;
    logic.rates[{"502", 0}] = 2560;
    logic.Play("501", 2);
    logic.Play("502", 0);
    panel.RefreshStreamRates();
    EXPECT_EQ(Text("501", 1, 4), "10");
    EXPECT_EQ(Text("502", 1, 2), "20");
    // On a close the panel asks the module whether the channel still has a stream. Play has left
    // one there, so the record stays until channelStreams is cleared.
    panel.UpdateChannelCell("501", FALSE, 2);
    EXPECT_EQ(Records(panel.m_openStreams), "3:501:2@5,2:502:1@10") << "a stream of the channel is still open";
    logic.channelStreams.clear();
    panel.UpdateChannelCell("501", FALSE, 2);
    panel.UpdateChannelCell("502", FALSE, 0);
    EXPECT_EQ(Records(panel.m_openStreams), "");
    // Closing the last stream also empties the rate cell and the total; a later refresh would no
    // longer reach them, as the record is gone.
    EXPECT_EQ(Text("501", 1, 4), "");
    EXPECT_EQ(Text("501", 1, 0), "");
    EXPECT_EQ(Text("502", 1, 2), "");
}

// A reload that moves the blocks: the open streams are found again by device and channel, so
// the rate goes to the camera's new row and never into the device now standing at its old one.
TEST_F(DeviceStateList, ARefillFindsTheOpenStreamsAgainByDeviceAndChannel)
{
    logic.Play("503", 0);
    logic.rates[{"503", 0}] = 12800;
    panel.FillDeviceStateList();
    EXPECT_EQ(Records(panel.m_openStreams), "2:503:0@15");
    // The new device takes rows 5 to 9 behind Big and pushes the others down by five. Camera 503
    // moves from row 15 to 20 and camera 502 now stands at 15.
    extraFirst = true;
    Reload();
    EXPECT_EQ(Records(panel.m_openStreams), "2:503:0@20");
    logic.rates[{"503", 0}] = 25600;
    panel.RefreshStreamRates();
    EXPECT_EQ(Text("503", 1, 2), "200");
    EXPECT_EQ(Text("502", 1, 2), "") << "the block at the camera's old row keeps its cells";
    EXPECT_EQ(Text("502", 1, 0), "");
}

TEST_F(DeviceStateList, ShowingADeviceSelectsItsFirstRowAtTheTop)
{
    // The window is kept low so that the list has to scroll; with all 20 rows in view the top
    // index would say nothing.
    panel.SetWindowPos(nullptr, 0, 0, 860, 200, SWP_NOZORDER | SWP_SHOWWINDOW);
    panel.FillDeviceStateList();
    testsupport::PumpEvents();
    // Selects a row of another device first, so the count of 1 below proves that the old selection
    // is cleared.
    panel.m_stateList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    panel.FindDeviceState("501");
    EXPECT_EQ(panel.m_stateList.GetSelectedCount(), 1u);
    EXPECT_EQ(panel.m_stateList.GetItemState(5, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(panel.m_stateList.GetTopIndex(), 5);
    // An unknown device leaves the scroll position as it was.
    panel.FindDeviceState("999");
    EXPECT_EQ(panel.m_stateList.GetTopIndex(), 5);
    panel.FindDeviceState("601");
    EXPECT_EQ(panel.m_stateList.GetTopIndex(), 0);
    EXPECT_EQ(panel.m_stateList.GetSelectedCount(), 1u);
}

TEST_F(DeviceStateList, AHiddenPanelListingNothingIsFilledWhenShownWithTheDeviceShownMeanwhile)
{
    panel.RebuildDeviceList();
    EXPECT_EQ(panel.m_stateList.GetItemCount(), 0) << "hidden: filled when shown";
    // Both calls arrive while the list is still empty. The status has no row to change, and the
    // device to show is remembered until the fill.
    panel.OnDeviceStatus("501");
    panel.FindDeviceState("501");
    panel.SetWindowPos(nullptr, 0, 0, 860, 200, SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_EQ(panel.m_stateList.GetItemCount(), 20);
    EXPECT_EQ(panel.m_stateList.GetSelectedCount(), 1u);
    EXPECT_EQ(panel.m_stateList.GetItemState(5, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    // The selection is there as soon as the window is shown, but the scroll position is checked
    // after the pending events have run.
    testsupport::PumpEvents();
    EXPECT_EQ(panel.m_stateList.GetTopIndex(), 5);

    // Once it lists devices, a hidden panel is filled again at once.
    panel.ShowWindow(SW_HIDE);
    logic.states["601"] = 1;
    panel.RebuildDeviceList();
    EXPECT_EQ(Image("601", 0, 0), 0);
    // This fill keeps no selection: the device remembered earlier was used up when the panel was
    // first shown.
    EXPECT_EQ(panel.m_stateList.GetSelectedCount(), 0u);
}

}  // namespace

// On the demo platform: streams open in four windows and the list shows their live rates.
TEST_F(FavoritePanes, DeviceStateListShowsLiveRates)
{
    UseEnglish();
    UseSim();
    CDeviceState panel;
    ASSERT_TRUE(panel.CreatePanel(host.get()));
    CAppContext* context = GetAppContext();
    QueueSwitchRecord(context, MakeTreeOpenRecord(Window(0), "101", 1));
    QueueSwitchRecord(context, MakeTreeOpenRecord(Window(1), "101", 2));
    QueueSwitchRecord(context, MakeTreeOpenRecord(Window(2), "103", 0));
    QueueSwitchRecord(context, MakeTreeOpenRecord(Window(3), "201", 3));
    // Waits for the window queued last, then for idle, so that the fill finds the streams open.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Store()->GetActiveWindowChannel(Window(3), nullptr) == 0; }));
    sim->InjectAlarm("101", 3, 1, 4, 1);
    ASSERT_TRUE(WaitIdle());
    panel.FillDeviceStateList();
    panel.RefreshStreamRates();
    ASSERT_GE(panel.m_openStreams.size(), 4u);
    // Row 1 is the rate row of the first block, here device 101. Its two open channels are in
    // columns 3 and 4, so their sum has to equal the total. A text that is no number turns into 0
    // and fails the check above 0.
    const int total = panel.m_stateList.GetItemText(1, 0).toInt();
    EXPECT_GT(total, 0);
    EXPECT_EQ(total, panel.m_stateList.GetItemText(1, 3).toInt() + panel.m_stateList.GetItemText(1, 4).toInt());
    panel.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    testsupport::PumpEvents();
    EXPECT_FALSE(testsupport::SaveScreenshot(&panel, QStringLiteral("device_state_list")).isEmpty());
    EXPECT_EQ(panel.m_stateList.GetItemText(1, 1), QStringLiteral("Rate (kbps)"));
}
