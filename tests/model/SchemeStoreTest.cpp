/*
 * Checks how a CSchemeStore turns a login into file names and keeps plan, VMS and monitor-state
 * documents in those files. SetLogin comes first, since the paths depend on it; after that a load
 * creates a missing file, and a save writes the document back. The load flags tie the two
 * together: 1 after a load, 0 after a successful save, unchanged after a failed one. Tests that
 * touch the disk put a TempProgramDir in place before the store, so the files land in a folder of
 * their own.
 */
#include "model/SchemeStore.h"

#include "platform/win/Paths.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SchemeStore, FirstLoadCreatesTheSkeletonWhichLoadsEmpty)
{
    testsupport::TempProgramDir dir;
    CSchemeStore store;
    store.SetLogin("192.168.1.10", "admin");
    store.LoadPlanScheme();
    EXPECT_EQ(store.m_nPlanLoaded, 1);
    EXPECT_EQ(dir.readFile("192.168.1.10_admin.orvaplan"), QByteArray(CSchemeStore::kSkeleton));
    // The file exists by now, so this load reads the skeleton instead of creating it.
    store.LoadPlanScheme();
    EXPECT_EQ(store.PlanScheme().GetTaskCount(), 0);
    XMLMonitorScheme direct;
    // An empty store proves little, as it is also empty after a file it could not read. Loading
    // the skeleton directly shows that the document itself accepts it.
    EXPECT_EQ(direct.Load(dir.file("192.168.1.10_admin.orvaplan").toUtf8().constData()), 0);

    store.PlanScheme().AddTask("t", 1);
    store.SavePlanScheme();
    EXPECT_EQ(store.m_nPlanLoaded, 0);
    store.LoadPlanScheme();
    EXPECT_TRUE(store.PlanScheme().TaskExists("t"));
}

TEST(SchemeStore, FileNamesNeverCollide)
{
    // Joined plainly with an underscore, the first two pairs would both give "a_b_c". The last two
    // differ only in "/" against "%2F" and would meet if the slash were escaped but the percent
    // sign were not.
    struct Case {
        const char* server;
        const char* user;
    } cases[] = {{"a_b", "c"}, {"a", "b_c"}, {"10.0.0.1", "../../etc"}, {"10.0.0.1", "..%2F..%2Fetc"}};
    std::vector<QString> names;
    for (const Case& c : cases) {
        CSchemeStore store;
        store.SetLogin(c.server, c.user);
        const QString path = store.PlanPath();
        EXPECT_TRUE(path.startsWith(GetAppDirectory())) << path.toStdString();
        // Nothing behind the application directory may contain a slash, so a user name such as
        // "../../etc" stays a single file name inside that folder.
        EXPECT_FALSE(path.mid(GetAppDirectory().size()).contains('/')) << path.toStdString();
        for (const QString& other : names)
            EXPECT_NE(path, other);
        names.push_back(path);
    }
    // The server-wide monitor state of server "a_b" is not the per-user one of "a" and "b".
    CSchemeStore serverWide;
    serverWide.SetLogin("a_b", "c");
    CSchemeStore perUser;
    perUser.SetLogin("a", "b");
    EXPECT_NE(serverWide.MonitorStatePath(false), perUser.MonitorStatePath(true));
    CSchemeStore plain;
    plain.SetLogin("192.168.1.10", "admin");
    EXPECT_TRUE(plain.VmsPath().endsWith("/192.168.1.10_admin.orvaVms"));
    EXPECT_TRUE(plain.MonitorStatePath(false).endsWith("/MonitorState/192.168.1.10.orvaMonitor"));
}

TEST(SchemeStore, UnreadableFileIsKeptAndSetAsideOnSave)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("s_u.orvaVms", "<MonitorScheme><Servers idCreator=\"0\"><Send id=\"1\"/></Servers></MonitorScheme>");
    CSchemeStore store;
    store.SetLogin("s", "u");
    store.LoadVmsScheme();
    EXPECT_EQ(store.m_nVmsLoaded, 1);
    EXPECT_EQ(store.VmsScheme().GetSendCount(), 0);
    EXPECT_EQ(dir.readFile("s_u.orvaVms").left(15), QByteArray("<MonitorScheme>"));  // not replaced at load

    // Saving moves the old file to a name with ".unreadable" appended before the new document
    // takes its place, so the content that could not be loaded survives.
    EXPECT_EQ(store.SaveVmsScheme(), 0);
    EXPECT_EQ(store.m_nVmsLoaded, 0);
    EXPECT_NE(dir.readFile("s_u.orvaVms.unreadable").indexOf("<Send id=\"1\"/>"), -1);
}

TEST(SchemeStore, FailedSaveReportsAndKeepsTheFlag)
{
    testsupport::TempProgramDir dir;
    CSchemeStore store;
    std::vector<std::string> shown;
    store.SetSaveFailedHandler([&](const char* key) { shown.push_back(key); });
    store.SetLogin("s", "u");
    store.LoadPlanScheme();
    // The load above created the plan file, so it has to go before a folder can take its name.
    QFile::remove(dir.file("s_u.orvaplan"));
    ASSERT_TRUE(QDir().mkpath(dir.file("s_u.orvaplan")));  // a folder in the way
    store.SavePlanScheme();
    EXPECT_EQ(shown, (std::vector<std::string>{"failed to save xml!"}));
    EXPECT_EQ(store.m_nPlanLoaded, 1);
}

TEST(SchemeStore, MonitorStateFilesAndFolder)
{
    testsupport::TempProgramDir dir;
    CSchemeStore store;
    QString logServer, logUser;
    store.SetLogOwnerTexts(&logServer, &logUser);
    store.SetLogin("srv", "bob");
    XMLConfig* c = store.MonitorState().AddConfig("MonitorState", 36, 0, 0, 1, 16);
    c->SetWindowCount(36);
    EXPECT_EQ(store.SaveMonitorState(0), 0);
    EXPECT_EQ(store.SaveMonitorState(1), 0);
    EXPECT_EQ(logServer, QString("srv"));
    EXPECT_EQ(logUser, QString("bob"));
    EXPECT_TRUE(QFile::exists(dir.file("MonitorState/srv_bob.orvaMonitor")));
    EXPECT_TRUE(QFile::exists(dir.file("MonitorState/srv.orvaMonitor")));

    // A new store for another user: the value 16 can only come from the file that bob's store
    // wrote. Mode 2 reads the server-wide file, mode 1 the one of the logged-in user.
    CSchemeStore other;
    other.SetLogin("srv", "alice");
    other.LoadMonitorState(2);  // the server's layout, written by any user
    ASSERT_NE(other.MonitorState().FirstConfig(), nullptr);
    EXPECT_EQ(other.MonitorState().FirstConfig()->num, 16);
    other.LoadMonitorState(1);  // alice has none yet: created empty
    EXPECT_EQ(other.MonitorState().GetConfigCount(), 0);
    EXPECT_TRUE(QFile::exists(dir.file("MonitorState/srv_alice.orvaMonitor")));
}

}  // namespace
