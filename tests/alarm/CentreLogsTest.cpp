// The alarm centre's log files and Telv records: an alarm that begins, ends and is confirmed
// gives its day's line; a Telv alarm is counted, listed, kept over a restart, and an exit
// before the first load leaves the week's file alone.
#include "alarm/AlarmDlg.h"
#include "alarm/TelvAlarmInfoDlg.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "platform/logicapi/LogicCodes.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/NullLogic.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

namespace {

// Runs whole alarm centres against a logic module that keeps the operation logs it is sent, and
// reads back the files they write. NewCentre fixes the user and server names, so each centre in a
// test works on the same paths. Telv alarms arrive as a memory token and become records;
// AppendTelvRecord then joins them with those in the week's file. Destroying one centre and
// creating another plays a restart, in which the file is what carries the records over.
class RecordingLogic : public testsupport::NullLogicMdl {
public:
    // Keeps a copy of the command, so the tests can read it after the call; commands that are not
    // operation logs are dropped.
    int PostCommand(const LogicCommand* command) override
    {
        if (command && LogicReq::IsOperationLog(command->code))
            logs.push_back(*command);
        return 0;
    }
    std::vector<LogicCommand> logs;
};

class CentreLogs : public testsupport::ClientTest {
protected:
    // The base class is constructed before the member logic, so only its address may be used until
    // that constructor has returned.
    CentreLogs() : ClientTest({.language = QStringLiteral("English"), .logic = &logic, .context = true}) {}

    RecordingLogic logic;

    std::unique_ptr<CAlarmDlg> NewCentre()
    {
        auto centre = std::make_unique<CAlarmDlg>();
        centre->m_LogNames.SetSource([](QString& user, QString& server) {
            user = QStringLiteral("op");
            server = QStringLiteral("srv");
            return true;
        });
        return centre;
    }

    QString TelvFile() const { return TelvRecordFilePath(QStringLiteral("srv"), QStringLiteral("op")); }

    // A payload of notification 807 with one target in block 0.
    DWORD Payload()
    {
        // The caller owns the token and has to give it to DeleteMemory once the centre has handled
        // the notification.
        const DWORD token = NewMemory(TelvAlarmPayload::kSize);
        auto* bytes = static_cast<char*>(ResolveMemory(token));
        const std::int32_t header[4] = {1, 2, 3, 4};
        std::memcpy(bytes + TelvAlarmPayload::kFirstBlock, header, sizeof header);
        const std::int32_t id = 77;
        // The target's id is placed right after the block header; OnTelvAlarm reads it from there,
        // and it shows up as "77" in the log and as targets[0].id.
        std::memcpy(bytes + TelvAlarmPayload::kFirstBlock + TelvAlarmPayload::kBlockHeader, &id, 4);
        return token;
    }
};

}  // namespace

TEST_F(CentreLogs, AnAlarmThatBeginsEndsAndIsConfirmedIsWrittenToItsDay)
{
    auto centre = NewCentre();
    // The three times follow from this one: start 10:00:05, end 30 seconds later at 10:00:35,
    // confirmation after 115 seconds at 10:02:00.
    const std::int64_t began = CTime(2011, 5, 3, 10, 0, 5).GetTime();
    centre->m_state.OnAlarm(3, 1, 0, kAlarmClassDevice, "101", began);
    EXPECT_EQ(centre->GetPendingAlarmLogRecords("101", 0, 3).size(), 1u);
    centre->m_state.OnAlarm(3, 2, 0, kAlarmClassDevice, "101", began + 30);
    centre->m_state.ConfirmAll(began + 115);
    // A record stays pending from the start of the alarm until it is confirmed, and then leaves
    // the list.
    EXPECT_TRUE(centre->GetPendingAlarmLogRecords("101", 0, 3).empty());
    // Two commands for three steps: the start and the confirmation are logged here, while the end
    // shows up in the day's file.
    ASSERT_EQ(logic.logs.size(), 2u);
    EXPECT_EQ(logic.logs[0].code, LogicReq::LogAlarmRecord);
    EXPECT_EQ(logic.logs[0].param1, 0);
    EXPECT_EQ(logic.logs[0].param2, 3);
    EXPECT_EQ(logic.logs[0].value1, began);
    EXPECT_STREQ(logic.logs[0].deviceId, "101");
    EXPECT_EQ(QString::fromUtf8(logic.logs[0].logText).left(21), QStringLiteral("Motion Detect Device:"));
    EXPECT_EQ(logic.logs[1].code, LogicReq::LogAlarmConfirm);
    EXPECT_EQ(logic.logs[1].value1, began);
    EXPECT_EQ(logic.logs[1].value2, began + 115);
    EXPECT_TRUE(QString::fromUtf8(logic.logs[1].logText).startsWith(QStringLiteral("Alarm confirm:Motion Detect")));
    // The file is chosen by the time the alarm began, not by when it was confirmed.
    QFile day(AlarmLogFilePath(QStringLiteral("srv"), QStringLiteral("op"), began));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    const QByteArray line = day.readAll();
    // The separator is the two characters slash and t, not a tab. One line carries the start, end
    // and confirmation times together.
    EXPECT_TRUE(line.contains("/tMotion Detect/t2011-05-03 10:00:05/t2011-05-03 10:00:35/t2011-05-03 10:02:00/t"))
        << line.constData();
}

TEST_F(CentreLogs, ATelvAlarmIsCountedListedAndKeptOverARestart)
{
    {
        auto centre = NewCentre();
        const DWORD payload = Payload();
        const QString key = centre->OnTelvAlarm(payload, "T1", 2, 101, QString());
        // Freed at once, so the checks that follow rest on what the centre copied out of it.
        DeleteMemory(payload);
        EXPECT_EQ(key, QStringLiteral("T1|2|0"));
        ASSERT_EQ(logic.logs.size(), 1u);
        EXPECT_EQ(logic.logs[0].code, LogicReq::LogTelvAlarm);
        EXPECT_STREQ(logic.logs[0].text2, "77");
        EXPECT_EQ(centre->CountOpenAlarms("T1", 2, 101), 1);
        // Passing -1 for both numbers drops them from the match and counts by id alone.
        EXPECT_EQ(centre->CountOpenAlarms("T1", -1, -1), 1);
        centre->AppendTelvRecord();  // the first 402: the file's records, then this run's
        // The alarm came before the load, so finding it afterwards shows that loading adds to this
        // run's records and does not replace them.
        EXPECT_TRUE(centre->m_TelvRecords.Contains(key));

        CTelvAlarmInfoDlg* list = centre->TelvAlarmInfoDlg();
        list->Reset(QStringLiteral("T1"), 2, 101);
        centre->FillTelvAlarmList("T1", 2, 101);
        ASSERT_EQ(list->m_List.GetItemCount(), 1);
        EXPECT_EQ(list->m_List.GetItemText(0, 0), QStringLiteral("1"));
        list->ShowWindow(SW_SHOW);
        // The time is read whole (grey on grey: the list's own colours).
        const QImage shot(testsupport::SaveScreenshot(list, QStringLiteral("alarm_telv_list")));
        const QStringList cut = skintest::CellTextsThatAreCut(shot, list, &list->m_List, {0, 1}, 1.3);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        // Closing hides the list and empties its rows, but the dialog object lives on and is read
        // right after.
        list->SendMessage(WM_CLOSE);
        EXPECT_FALSE(list->IsWindowVisible());
        EXPECT_TRUE(list->Rows().empty());
    }
    // The first centre is destroyed by now, so the file is all that the next one can learn the
    // alarm from.
    ASSERT_TRUE(QFile::exists(TelvFile()));
    auto again = NewCentre();
    again->AppendTelvRecord();
    // Still 1 after the reload: the record is neither lost nor doubled.
    EXPECT_EQ(again->CountOpenAlarms("T1", 2, 101), 1);
    EXPECT_EQ(again->m_TelvRecords.Find(QStringLiteral("T1|2|0"))->targets[0].id, 77);
}

TEST_F(CentreLogs, AnExitBeforeTheFirstLoadLeavesTheWeeksFileAlone)
{
    {
        auto centre = NewCentre();
        const DWORD payload = Payload();
        centre->OnTelvAlarm(payload, "T1", 2, 101, QString());
        DeleteMemory(payload);
        // Once the file has been loaded, this centre may write it, which gives the test a week's
        // file to compare with.
        centre->AppendTelvRecord();
    }
    QFile file(TelvFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray week = file.readAll();
    // The same QFile is opened again below, and open() fails on a file that is already open.
    file.close();
    {
        auto early = NewCentre();
        const DWORD payload = Payload();
        // This centre holds a record of its own but is destroyed without AppendTelvRecord. Writing
        // then would put its single record in place of a week it had not read, so the file must
        // stay the same byte for byte.
        early->OnTelvAlarm(payload, "T9", 0, 100, QString());
        DeleteMemory(payload);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), week);
}
