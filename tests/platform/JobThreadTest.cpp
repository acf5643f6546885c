// The job thread: work handed to it runs there, in order, and the caller goes on once it ended.
#include "platform/win/JobThread.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(JobThread, WorkRunsOnTheThreadAndTheCallerWaitsForItsEnd)
{
    CJobThread jobs;
    int ran = 0;
    jobs.Run([&] { ++ran; });
    EXPECT_EQ(ran, 0);   // not started: nothing runs

    ASSERT_TRUE(jobs.Start(QStringLiteral("Jobs")));
    ASSERT_TRUE(jobs.Start(QStringLiteral("Again")));   // once
    QThread* where = nullptr;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        jobs.Run([&, i] {
            where = QThread::currentThread();
            order.push_back(i);
        });
    ASSERT_NE(where, nullptr);
    EXPECT_NE(where, QThread::currentThread());
    EXPECT_EQ(where->objectName(), QStringLiteral("Jobs"));
    EXPECT_EQ(jobs.Host()->thread(), where);
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2}));

    jobs.Stop();
    EXPECT_FALSE(jobs.IsStarted());
    jobs.Run([&] { ++ran; });
    EXPECT_EQ(ran, 0);
}

}  // namespace
