// The device-state list in the whole program: after login every channel of the demo recorder
// sits under its own header, the first channel in the first channel column.

#include "tests/app/AppStartFixture.h"
#include "tests/support/ClientFixture.h"
#include "tree/DeviceState.h"

#include <cstring>

namespace {

class DeviceStateEndToEnd : public apptest::AppStartFixture {};

TEST_F(DeviceStateEndToEnd, TheRecordersFirstChannelIsInTheFirstChannelColumn)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));

    CDeviceState* panel = GetAppContext()->m_windows.pDeviceState;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->m_rows.empty()) << "hidden since the login: filled when shown";
    panel->ShowWindow(SW_SHOW);
    const tagDeviceStateList* recorder = nullptr;
    for (const tagDeviceStateList& r : panel->m_rows)
        if (std::strcmp(r.deviceId, "101") == 0 && r.kind == StateDvr)
            recorder = &r;
    ASSERT_NE(recorder, nullptr);

    const auto header = [panel](int column) {
        LVCOLUMN c;
        c.mask = LVCF_TEXT;
        panel->m_stateList.GetColumn(column, &c);
        return c.pszText;
    };
    const auto motionCell = [&](int column) {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = recorder->firstRow + AlarmCellRow(AlarmMotion);
        item.iSubItem = column;
        return panel->m_stateList.GetItem(&item) ? item.iImage : -2;
    };
    // Lobby (channel 0) under "1", Fence (channel 15) under "16": all sixteen have a cell.
    EXPECT_EQ(header(2), QStringLiteral("1"));
    EXPECT_EQ(header(17), QStringLiteral("16"));
    for (int column = 2; column < kStateColumns; ++column)
        EXPECT_GE(motionCell(column), 0) << "column " << column;

    app.ExitInstance();
}

}  // namespace
