/*
 * Runs the alarm centre dialog against a fake logic module and hands tests plain strings to
 * compare. The fake answers state queries from sets that a test fills, and subscription calls both
 * change the armed set and leave a line of text. Device records are built by small helpers and
 * placed in the dialog by the test, after which the grid rows can be filled from them. Engine
 * commands stay queued until they are asked for, when a global flag is raised just long enough to
 * let them through. Mutexes guard the recorded calls and commands, because they may arrive on
 * another thread than the test's.
 */
#pragma once
// The alarm centre with hand-made device records over a 420 x 270 grid area, a logic module
// that keeps armed, active and bypassed sources and records what is sent to it, and the
// engine's posted commands read back in order.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmShowBtn.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Input.h"
#include "tests/support/NullLogic.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace paneltest {

using Key = std::tuple<std::string, int, int, int>;  // id, number, type, category

class PanelLogic : public testsupport::NullLogicMdl {
public:
    // The answer goes into the out byte, while the return value 0 only reports success. A key that
    // is not in the set reads as 0, so a test lists just the sources that are on.
    int QueryAlarmState(const char* id, int number, int type, BYTE* out, int category) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *out = armed.count({id, number, type, category}) ? 1 : 0;
        return 0;
    }
    int QueryAlarmFlag(const char* id, int number, int type, BYTE* out, int category) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *out = active.count({id, number, type, category}) ? 1 : 0;
        return 0;
    }
    // The third parameter is ignored: a bypass is looked up by id and zone number alone.
    int QueryHostState(const char* id, int zone, int, BYTE* out) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *out = bypassed.count({id, zone}) ? 1 : 0;
        return 0;
    }
    int SubscribeAlarm(const AlarmSubscription* s, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The fields must stand in the same order as in the queries, id, number, type, category,
        // or a source armed here would not be found by QueryAlarmState.
        const Key key{s->id, s->number, s->alarmType, s->category};
        if (s->on)
            armed.insert(key);
        else
            armed.erase(key);
        // Switching off is recorded too, even if the key was not armed. For id h1, number 17, type
        // 5, category 1 and on set, the line reads "sub h1/17 t5 c1 on".
        sent.push_back("sub " + std::string(s->id) + "/" + std::to_string(s->number) + " t" +
                       std::to_string(s->alarmType) + " c" + std::to_string(s->category) + (s->on ? " on" : " off"));
        return 0;
    }
    // Only records the call. The bypassed set stays as it is, so a test that expects the new state
    // to be read back must change the set itself.
    int SubscribeDeviceAlarms(const AlarmSubscription* s, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sent.push_back("bypass " + std::string(s->id) + "/" + std::to_string(s->number) + " t" +
                       std::to_string(s->alarmType) + " c" + std::to_string(s->category) + (s->on ? " on" : " off"));
        return 0;
    }
    void ClearHostAlarm(const char* id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sent.push_back(std::string("clear ") + id);
    }
    // This and the next two queries report state 1 for whatever id they are given.
    int GetDeviceState(const char*, int* state) override
    {
        *state = 1;
        return 0;
    }
    int GetAlarmHostState(const char*, int* state) override
    {
        *state = 1;
        return 0;
    }
    int GetHostChannelState(const char*, int, int* state) override
    {
        *state = 1;
        return 0;
    }
    // One department with alarm host "h1" (zones 0 and 17; the arm, disarm and bypass rights
    // on zone 0 and 17 while hostRights is set) and Telv server "t1" (channels 3 and 4).
    int FillOrganization(CFLOrganization* organization) override
    {
        // The tree is built from the bottom up: each node is filled, then passed by pointer to its
        // parent, and nothing is deleted here.
        auto* department = new CFLDepartment();
        department->m_nId = 1;
        auto* host = new CFLAlarmHost;
        std::strcpy(host->m_szId, "h1");
        std::strcpy(host->m_szTitle, "Host");
        // Set regardless of hostRights, which governs only the zone bytes written in the loop
        // below.
        host->m_rights.m_nValues[0] = 1;
        for (int number : {0, 17}) {
            auto* zone = new CFLHostChannel;
            zone->m_nNumber = number;
            std::strcpy(zone->m_szName, "Door");
            host->AddZone(number, zone);
            for (int array : {0, 1, 2})
                host->m_rights.SetZoneByte(array, number, hostRights ? 1 : 0);
        }
        department->AddAlarmHost(0, host);
        auto* telv = new CFLTelv;
        std::strcpy(telv->m_szId, "t1");
        std::strcpy(telv->m_szName, "Plates");
        for (int number : {3, 4}) {
            auto* channel = new CFLTelvChannel;
            channel->m_nNumber = number;
            std::strcpy(channel->m_szName, number == 3 ? "Lane" : "Exit");
            telv->AddChannel(number, channel);
        }
        department->AddTelv(0, telv);
        organization->AddDepartment(0, department);
        return 0;
    }
    // Swapping hands over the lines and leaves the list empty in one step under the lock, so no
    // call is lost or returned twice.
    std::vector<std::string> TakeSent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        out.swap(sent);
        return out;
    }

    // Covers the sets and the sent list inside the methods. Tests reach these members directly and
    // need the same lock if a call may be running meanwhile.
    std::mutex m_mutex;
    std::set<Key> armed;
    std::set<Key> active;
    std::set<std::pair<std::string, int>> bypassed;
    // Read only while the organization is being filled, so change it before that; zones already
    // built keep their rights.
    bool hostRights = true;
    std::vector<std::string> sent;
};

// A record with its slots (key, alarm type).
inline tagDeviceInfoList Entry(int kind, const char* id, int number, int baseRow,
                               std::initializer_list<std::pair<int, int>> keyTypes, const char* name = "")
{
    // The id also serves as owner name, and the department is HQ for each record made here.
    tagDeviceInfoList e;
    e.kind = kind;
    e.SetId(id);
    e.number = number;
    e.baseRow = baseRow;
    for (const auto& [key, type] : keyTypes)
        e.AddSlot(key, type);
    e.name = QString::fromLatin1(name);
    e.ownerName = QString::fromLatin1(id);
    e.department = QStringLiteral("HQ");
    return e;
}
inline tagDeviceInfoList Recorder(const char* id, int baseRow)
{
    return Entry(kEntryDevice, id, 0, baseRow, {{kSlotDevice, kTypeDevice}}, id);
}
// Three slots on one record. Channel("d1", 2, 4) has number 2 and starts at row 4, so FillGridRows
// gives it rows 4 to 7.
inline tagDeviceInfoList Channel(const char* id, int number, int baseRow)
{
    return Entry(kEntryChannel, id, number, baseRow,
                 {{kSlotMotion, kTypeMotion}, {kSlotLoss, kTypeLoss}, {kSlotCover, kTypeCover}}, "ch");
}
inline tagDeviceInfoList Input(const char* id, int number, int baseRow)
{
    return Entry(kEntryInput, id, number, baseRow, {{kSlotExternal, kTypeExternal}}, "in");
}

// Puts the mouse over a client point of a window: the cursor moves there and the widget under
// it gets the move, as the program's own mouse tracking sees it.
inline void PointAt(CWnd& wnd, CPoint client)
{
    // ClientToScreen converts the point in place, so it works on a copy.
    CPoint global = client;
    wnd.ClientToScreen(&global);
    const QPoint at(global.x, global.y);
    QCursor::setPos(at);
    QWidget* target = wnd.GetQWidget();
    // childAt returns null where no child lies under the point, and the window itself then gets
    // the move.
    if (QWidget* child = target->childAt(target->mapFromGlobal(at)))
        target = child;
    // Mapped again because the target may now be the child, whose coordinates start elsewhere.
    testsupport::MouseMove(target, target->mapFromGlobal(at));
}

class PanelTest : public testsupport::ClientTest {
protected:
    // The base is constructed before m_logic, so only the member's address may be passed on here;
    // nothing may call through it yet.
    PanelTest()
        : ClientTest({.clock = true, .language = "English", .skin = true, .logic = &m_logic, .context = true})
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        client().clock().Advance(10000);
        m_app.m_nDefend = 1;
        m_app.m_bAdminMode = 1;
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
        // Creates the list only if the centre came up without its window, so that the move below
        // has a window to act on.
        if (!m_centre.m_DevInfoList.GetSafeHwnd())
            m_centre.m_DevInfoList.Create(WS_CHILD | LVS_REPORT, CRect(290, 91, 710, 361), &m_centre, 1095);
        // Gives the same area as the rectangle above, with width and height in place of right and
        // bottom: 710 - 290 = 420 and 361 - 91 = 270.
        m_centre.m_DevInfoList.MoveWindow(290, 91, 420, 270, TRUE);
        Engine()->m_onCommand = [this](const AlarmCommand& c) {
            std::lock_guard<std::mutex> lock(m_postedMutex);
            m_posted.push_back(c);
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is taken off before anything is torn down. The
        // flag is global and would otherwise carry over into the next test.
        Engine()->m_onCommand = nullptr;
        g_bOrganizationLoaded = 0;
        m_centre.DestroyWindow();
        ClientTest::TearDown();
    }
    CAlarmEngine* Engine() { return PeekAppContext()->AlarmEngine(); }
    // The engine's commands posted since the last call, as "code/p1/p2".
    std::vector<std::string> TakePosted()
    {
        // Counted before the engine is let go, because the queue shrinks as commands are run. With
        // nothing pending, the wait is skipped.
        const std::size_t n = Engine()->PendingCommands();
        if (n > 0) {
            g_bOrganizationLoaded = 1;
            Engine()->SetEvent();
            // The lock is held only for each check, so the hook can append between checks. If the
            // wait runs out, the test is marked as failed but the commands that did arrive are
            // still returned.
            EXPECT_TRUE(testsupport::PumpUntil([&] {
                std::lock_guard<std::mutex> lock(m_postedMutex);
                return m_posted.size() >= n;
            }));
            // Lowered again so that commands posted later are held until the next call.
            g_bOrganizationLoaded = 0;
        }
        std::lock_guard<std::mutex> lock(m_postedMutex);
        std::vector<std::string> out;
        for (const AlarmCommand& c : m_posted)
            out.push_back(std::to_string(c.code) + "/" + std::to_string(c.p1) + "/" + std::to_string(c.p2));
        m_posted.clear();
        return out;
    }
    // The grid's rows, each carrying its group's first row.
    void FillGridRows(int rows)
    {
        CListCtrl& grid = m_centre.m_DevInfoList;
        grid.DeleteAllItems();
        // Deleting the items leaves the columns in place, so a second call must not insert another
        // one.
        if (grid.GetHeaderCtrl() == nullptr || grid.GetHeaderCtrl()->GetItemCount() == 0)
            grid.InsertColumn(0, QStringLiteral("Devicelist"), LVCFMT_LEFT, 60);
        for (int r = 0; r < rows; ++r)
            grid.InsertItem(r, QString());
        for (const tagDeviceInfoList& e : m_centre.m_DevInfos) {
            // Hosts and zones take two rows, other kinds four. A group is cut off at the end of
            // the grid: base row 4 with 6 rows in all marks only rows 4 and 5.
            const int span = e.kind == kEntryHost || e.kind == kEntryZone ? 2 : 4;
            for (int r = e.baseRow; r < e.baseRow + span && r < rows; ++r)
                grid.SetItemData(r, DWORD_PTR(e.baseRow));
        }
    }
    // Every slot with a button window, in record order.
    std::vector<AlarmSlot*> Buttons()
    {
        // The pointers lead into the centre's own records and are good only until those records or
        // their slots are changed.
        std::vector<AlarmSlot*> out;
        for (tagDeviceInfoList& e : m_centre.m_DevInfos)
            for (auto& [key, slot] : e.alarmSlots) {
                (void)key;
                // A slot counts only if its button object exists and also has a live window.
                if (slot.button && slot.button->GetSafeHwnd())
                    out.push_back(&slot);
            }
        return out;
    }
    QString InfoCaption()
    {
        QString text;
        m_centre.GetDlgItem(IDC_ALARM_DEVICE_INFO)->GetWindowText(text);
        return text;
    }

    // Declared ahead of the app and the centre, so it is built before them and destroyed after
    // them.
    PanelLogic m_logic;
    COrvaZevirEvaradaApp m_app;
    CAlarmDlg m_centre;
    std::mutex m_postedMutex;
    std::vector<AlarmCommand> m_posted;
};

}  // namespace paneltest
