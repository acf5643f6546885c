// The alarm centre's video control in the whole program: when the demo's lobby alarm shows its
// linked dome, a click on the dome's window selects that window and locates the dome in the
// workspace's device tree and device-state list; a right click opens the video menu 141.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tree/DeviceState.h"
#include "tree/DeviceTreeDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <cstring>

namespace apptest {
namespace {

class AlarmVideoEventsEndToEnd : public AlarmAppFixture {
protected:
    static QWidget* Pane(long index)
    {
        CWnd* wnd = CWnd::FromHandle(HWND(Centre()->VideoControl().GetWindowHwnd(index)));
        return wnd ? wnd->GetQWidget() : nullptr;
    }
    static int IndexOf(HWND window)
    {
        for (long i = 0; i < 36; ++i)
            if (HWND(Centre()->VideoControl().GetWindowHwnd(i)) == window)
                return int(i);
        return -1;
    }
};

TEST_F(AlarmVideoEventsEndToEnd, AClickOnALinkageVideoLocatesItsCameraAndARightClickOpensTheVideoMenu)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);

    // 08:00:30: the lobby's motion opens its linked domes in the centre's windows.
    m_clock.Advance(30000 - 5);
    ASSERT_TRUE(PumpWithClock([&] { return centre->IsWindowVisible() && !centre->m_LinkageVideos.empty(); }, 1));
    const LinkageVideoEntry video = centre->m_LinkageVideos.front();
    const int window = IndexOf(video.window);
    ASSERT_GE(window, 0);
    ASSERT_TRUE(PumpWithClock([&] {
        tagWindowChannelInfo stream{};
        return GetAppContext()->OrganizationStore()->GetActiveWindowChannel(video.window, &stream) == 0;
    }, 1)) << "the platform plays the dome in its window";

    // Another window selected first, so the click is what selects the dome's.
    centre->VideoControl().SelectWindow(window == 0 ? 1 : 0);
    testsupport::MouseClick(Pane(window), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(centre->VideoControl().GetSelectedWindow(), window);
    CDeviceTreeDlg* pane = GetAppContext()->m_windows.pDeviceTreeDlg;
    ASSERT_NE(pane, nullptr);
    const HTREEITEM item = pane->m_deviceTree.GetSelectedItem();
    ASSERT_NE(item, nullptr);
    const auto* node = reinterpret_cast<const CFLXmlNode*>(pane->m_deviceTree.GetItemData(item));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetType(), FL_NODE_CHANNEL) << "the dome's channel is selected in the tree";
    EXPECT_EQ(static_cast<const CFLChannel*>(node)->m_nNumber, video.linkedChannel);
    const auto* device = reinterpret_cast<const CFLXmlNode*>(pane->m_deviceTree.GetItemData(pane->m_deviceTree.GetParentItem(item)));
    ASSERT_TRUE(device && device->GetType() == FL_NODE_DEVICE);
    EXPECT_EQ(std::strncmp(static_cast<const CFLDevice*>(device)->m_szId, video.linkedId, 32), 0);
    if (CDeviceState* states = GetAppContext()->m_windows.pDeviceState; states && states->GetSafeHwnd()) {
        states->ShowWindow(SW_SHOW);  // as the operator opens it: the panel is filled when shown
        int selected = -1;
        for (int row = 0; row < states->m_stateList.GetItemCount() && selected < 0; ++row)
            if (states->m_stateList.GetItemState(row, LVIS_SELECTED))
                selected = row;
        int first = -2;
        for (const tagDeviceStateList& r : states->m_rows)
            if (first == -2 && std::strncmp(r.deviceId, video.linkedId, 32) == 0)
                first = r.firstRow;
        EXPECT_EQ(selected, first) << "the device-state list shows the dome";
        states->ShowWindow(SW_HIDE);
    }

    // A right click opens menu 141 for the dome's window.
    QStringList items;
    bool shot = false;
    m_script->RunReal(ModalKind::PopupMenu, QString(), [&](ModalRequest& r) {
        if (auto* menu = qobject_cast<QMenu*>(r.widget)) {
            for (QAction* action : menu->actions())
                items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (grey)"));
            shot = menu->grab().save(testsupport::ScreenshotPath(QStringLiteral("alarm_centre_video_menu")));
            menu->close();
        }
    });
    QWidget* target = Pane(window);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), target->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(target, &e);
    EXPECT_TRUE(shot);
    EXPECT_EQ(items, (QStringList{TranslateText(QStringLiteral("Start Talk")),
                                  TranslateText(QStringLiteral("send_to_remote")),
                                  TranslateText(QStringLiteral("MapToVMS")) + QStringLiteral(" (grey)"),
                                  TranslateText(QStringLiteral("send_to_playback"))}));
}

}  // namespace
}  // namespace apptest
