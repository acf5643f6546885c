/*
 * Posts 500 more logout entries than the record ring holds to the simulated platform, once with
 * the full record off and once with it on. It then compares how many commands and operation log
 * entries were kept. The entry texts are running numbers, so the first and the last one show which
 * part survived.
 */
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <gtest/gtest.h>

TEST(SimRecord, ARunningProgramKeepsARingAndTestsAskForTheFullRecord)
{
    PlatformDescription desc;
    QString error;
    ASSERT_TRUE(ParsePlatformDescription("<Platform name='t'/>", desc, error)) << error.toStdString();
    const std::size_t posted = SimOptions::kRecordRing + 500;
    for (const bool full : {false, true}) {
        CSimLogicMdl sim(desc, SimOptions{false, full});
        for (std::size_t i = 0; i < posted; ++i) {
            const LogicCommand command = BuildOperationLog(LogicReq::LogLogout, QString::number(i));
            ASSERT_EQ(sim.PostCommand(&command), 0);
        }
        ASSERT_TRUE(sim.WaitIdle());
        const std::size_t kept = full ? posted : SimOptions::kRecordRing;
        const std::vector<LogicCommand> received = sim.ReceivedCommands();
        ASSERT_EQ(received.size(), kept) << "full record " << full;
        const std::vector<SimOperationLogEntry> log = sim.OperationLog();
        ASSERT_EQ(log.size(), kept);
        // The ring keeps the newest, in order.
        EXPECT_EQ(log.back().text, QByteArray::number(qulonglong(posted - 1)));
        // posted - kept is 500 with the ring, so numbers 0 to 499 were dropped; with the full
        // record it is 0.
        EXPECT_EQ(log.front().text, QByteArray::number(qulonglong(posted - kept)));
        sim.Shutdown();
    }
}
