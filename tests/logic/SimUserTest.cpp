// The simulated platform's password change and software update: the session user's new
// password as a salted hash in memory and in the description it serves, the update's files
// copied with their digests one step at a time, cancelled or refused.

#include "platform/logic/PasswordHash.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/logicapi/UpdatePackage.h"
#include "platform/win/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The hash is made with 1000 iterations and the same number goes into the iterations attribute,
// because a later check of the password has to repeat the same computation. The line break before
// salt gives the file a layout that a rewrite of another user's line must leave alone.
QByteArray UserXml(const char* name, int level, const QByteArray& password)
{
    const PasswordHash h = MakePasswordHash(password, 1000);
    return QByteArray("  <User name=\"") + name + "\" level=\"" + QByteArray::number(level) +
           "\" iterations=\"1000\"\n        salt=\"" + h.salt.toHex() + "\" hash=\"" + h.hash.toHex() + "\"/>\n";
}

QByteArray Sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class SimUser : public ::testing::Test {
protected:
    // Writes the description to the temporary folder, loads it back and starts the module on it.
    // The commented-out operator element stands before the real one, so a save that just searched
    // for the name would change the wrong place. The callback is set before the tests post a
    // command, so no answer is missed. A failed load returns from here with m_sim not replaced.
    void Start(bool save, const QByteArray& update = QByteArray())
    {
        m_xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Platform name=\"t\">\n <Users>\n"
                "  <!-- <User name=\"operator\" salt=\"00\" hash=\"00\"/> -->\n" +
                UserXml("admin", 0, "admin-pw") + UserXml("operator", 1, "operator-pw") + " </Users>\n" + update +
                "</Platform>\n";
        m_dir.writeFile(QStringLiteral("platform/platform.xml"), m_xml);
        PlatformDescription desc;
        QString error;
        ASSERT_TRUE(LoadPlatformDescription(DescriptionPath(), desc, error)) << error.toStdString();
        m_sim = std::make_unique<CSimLogicMdl>(std::move(desc), SimOptions {.frameThread = false, .saveDescription = save});
        m_sim->SetMsgCallback(&SimUser::Collect, this);
    }
    // Stops the module while the fixture is still whole: m_mutex and m_received are declared after
    // m_sim, so they are destroyed before it, and Collect uses both. The check covers a Start that
    // failed before it made the module.
    void TearDown() override
    {
        if (m_sim)
            m_sim->Shutdown();
    }

    // The callback is a plain function with a user pointer, so the fixture comes in through user.
    // The notification is copied into m_received under the lock, because the test reads that list
    // from its own thread.
    static void Collect(const LogicNotify* n, void* user)
    {
        auto* self = static_cast<SimUser*>(user);
        // On the module's thread, before its next step: the download stops after one file.
        if (n->code == LogicNtf::UpdateDownloaded && self->m_holdAfterFile)
            self->m_sim->HoldUpdateDownload(true);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_received.push_back(*n);
    }
    // Returns the notifications with this code in order of arrival, then empties the whole list,
    // other codes included. A test that needs two codes from the same step can't call this twice;
    // the second call would find nothing.
    std::vector<LogicNotify> Take(UINT code)
    {
        // This wait has to come before the lock. Collect takes the same mutex on the module's
        // thread, so waiting for the module while holding it would deadlock.
        m_sim->WaitIdle();
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<LogicNotify> out;
        for (const LogicNotify& n : m_received)
            if (n.code == code)
                out.push_back(n);
        m_received.clear();
        return out;
    }
    void Post(const LogicCommand& cmd) { m_sim->PostCommand(&cmd); }
    // The first Take drops what earlier steps left behind, whatever its code, so just the answer
    // to this login is counted. Returns the result code in param1, or -1 when there was not
    // exactly one answer.
    int LoginResult(const char* user, const char* password)
    {
        Take(0);
        Post(BuildLoginCommand(9000, 0, QString::fromLatin1(user), QStringLiteral("127.0.0.1"),
                               QString::fromLatin1(password)));
        const std::vector<LogicNotify> answers = Take(LogicNtf::LoginResult);
        return answers.size() == 1 ? answers[0].param1 : -1;
    }
    // adminResult stands for the code the administration library gave before the platform was
    // asked; 0 lets the platform decide. As with LoginResult, -1 means that there was not exactly
    // one answer.
    int ChangeResult(int adminResult, const char* user, const char* password)
    {
        Post(BuildChangePasswordCommand(adminResult, QString::fromLatin1(user), QString::fromLatin1(password)));
        const std::vector<LogicNotify> answers = Take(LogicNtf::PasswordResult);
        return answers.size() == 1 ? answers[0].param1 : -1;
    }
    QString DescriptionPath() const { return m_dir.file(QStringLiteral("platform/platform.xml")); }
    // Path of the downloaded copy. The source files lie elsewhere, under platform/update beside
    // the description.
    QString UpdateFile(const char* name) const { return UpdateFolderPath(m_dir.path()) + QLatin1String(name); }

    testsupport::TempProgramDir m_dir;
    QByteArray m_xml;
    std::unique_ptr<CSimLogicMdl> m_sim;
    std::mutex m_mutex;
    std::vector<LogicNotify> m_received;
    // Read by Collect on the module's thread without the lock, so set it before posting the
    // command that starts the download.
    bool m_holdAfterFile = false;
};

TEST_F(SimUser, TheSessionUsersNewPasswordIsSavedAsANewSaltedHash)
{
    Start(true);
    // A password change is for the session's user, so a login has to come first.
    ASSERT_EQ(LoginResult("operator", "operator-pw"), 0);
    EXPECT_EQ(ChangeResult(0, "operator", "fresh pw"), 0);

    // The description now holds the operator's new hash under a new salt; the admin's line,
    // the comment and every other byte of the file stay as they were.
    const QByteArray saved = m_dir.readFile(QStringLiteral("platform/platform.xml"));
    PlatformDescription reread;
    QString error;
    ASSERT_TRUE(ParsePlatformDescription(saved, reread, error)) << error.toStdString();
    EXPECT_TRUE(VerifyPassword(reread.users[1].password, "fresh pw"));
    EXPECT_FALSE(VerifyPassword(reread.users[1].password, "operator-pw"));
    EXPECT_TRUE(VerifyPassword(reread.users[0].password, "admin-pw"));
    // The search text runs on into level, which the commented-out operator element doesn't have
    // there: its name is followed by salt. So the compared part reaches up to the real element and
    // takes in the comment and the admin's line.
    EXPECT_EQ(saved.left(saved.indexOf("<User name=\"operator\" level")),
              m_xml.left(m_xml.indexOf("<User name=\"operator\" level")));
    EXPECT_FALSE(saved.contains("fresh pw"));

    // The platform's memory changed too: the next login takes the new password only.
    EXPECT_EQ(LoginResult("operator", "operator-pw"), LogicResult::PasswordError);
    EXPECT_EQ(LoginResult("operator", "fresh pw"), 0);
}

TEST_F(SimUser, RefusalsChangeNothing)
{
    Start(false);
    ASSERT_EQ(LoginResult("operator", "operator-pw"), 0);
    // The administration library's code decides; another user than the session's is refused.
    EXPECT_EQ(ChangeResult(LogicResult::ParamError, "operator", "x"), LogicResult::ParamError);
    EXPECT_EQ(ChangeResult(LogicResult::PasswordChangeRefused, "operator", "x"), LogicResult::PasswordChangeRefused);
    // The session still belongs to the operator here, as the changes refused above did not end it.
    EXPECT_EQ(ChangeResult(0, "admin", "x"), LogicResult::NoRight);
    EXPECT_EQ(LoginResult("operator", "operator-pw"), 0);
    // This login makes the admin the session's user, so the change to the admin's password that
    // was refused with NoRight above is accepted below.
    EXPECT_EQ(LoginResult("admin", "admin-pw"), 0);

    // Without saving, a change lives in memory only.
    EXPECT_EQ(ChangeResult(0, "admin", "new"), 0);
    EXPECT_EQ(LoginResult("admin", "new"), 0);
    EXPECT_EQ(m_dir.readFile(QStringLiteral("platform/platform.xml")), m_xml);
}

// The text is full of near misses: a commented-out element with the same name, a name in single
// quotes with an entity, odd spacing, a Users2 tag that starts like User, and a target element
// without iterations.
TEST(SimDescriptionWriter, ReplacesOnlyTheNamedUsersAttributes)
{
    testsupport::TempProgramDir dir;
    const QByteArray xml = "<Platform>\n<Users>\n<!-- <User name=\"a&amp;b\" salt=\"11\"/> -->\n"
                           "<User   name='a&amp;b'\n salt=\"aa\" hash=\"bb\" level=\"1\"/>\n"
                           "<Users2/><User name=\"c\" salt=\"cc\" hash=\"dd\" iterations=\"5\"/>\n</Users>\n</Platform>\n";
    dir.writeFile(QStringLiteral("d.xml"), xml);
    PasswordHash h {QByteArray::fromHex("0102"), QByteArray::fromHex("0304"), 77};
    // The name is passed decoded, as a&b, and has to match a&amp;b in the file.
    ASSERT_TRUE(SaveUserPasswordHash(dir.file(QStringLiteral("d.xml")), "a&b", h));
    // Salt aa becomes 0102 and hash bb becomes 0304 in place, while the missing iterations
    // attribute is added after the last one as 77. Spacing, quotes, attribute order and the user c
    // stay byte for byte.
    EXPECT_EQ(dir.readFile(QStringLiteral("d.xml")),
              QByteArray("<Platform>\n<Users>\n<!-- <User name=\"a&amp;b\" salt=\"11\"/> -->\n"
                         "<User   name='a&amp;b'\n salt=\"0102\" hash=\"0304\" level=\"1\" iterations=\"77\"/>\n"
                         "<Users2/><User name=\"c\" salt=\"cc\" hash=\"dd\" iterations=\"5\"/>\n</Users>\n</Platform>\n"));
    // An unknown user and a file that can't be opened both give false.
    EXPECT_FALSE(SaveUserPasswordHash(dir.file(QStringLiteral("d.xml")), "nobody", h));
    EXPECT_FALSE(SaveUserPasswordHash(dir.file(QStringLiteral("missing.xml")), "c", h));
}

class SimUpdate : public SimUser {
protected:
    // Puts two source files beside the description and lists them in an Update block with the
    // digests of their real contents. The files are written first, so they are in place when the
    // module starts.
    void StartWithUpdate()
    {
        m_files = {{"app.pkg", "package bytes"}, {"notes.txt", "notes"}};
        QByteArray update = " <Update version=\"2\" folder=\"update\">\n";
        for (const auto& [name, bytes] : m_files) {
            m_dir.writeFile(QStringLiteral("platform/update/") + QLatin1String(name), bytes);
            update += "  <File name=\"" + QByteArray(name) + "\" sha256=\"" + Sha256Hex(bytes) + "\"/>\n";
        }
        Start(false, update + " </Update>\n");
    }
    // Flag 1 asks for the download to start, and 0 asks for a running one to stop.
    LogicCommand Update(int flag)
    {
        LogicCommand cmd = MakeLogicCommand(LogicReq::SoftwareUpdate);
        cmd.param1 = flag;
        return cmd;
    }

    // Name and contents in the order of the Update block, which is also the order in which the
    // download is expected to report them.
    std::vector<std::pair<const char*, QByteArray>> m_files;
};

TEST_F(SimUpdate, DownloadsEachFileAndThenPublishesTheDigests)
{
    StartWithUpdate();
    Post(Update(1));
    m_sim->WaitIdle();
    // Copies the list directly instead of using Take, because the order between different codes
    // matters here: two UpdateDownloaded first, then one UpdateResult.
    const std::vector<LogicNotify> all = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }();
    ASSERT_EQ(all.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[size_t(i)].code, LogicNtf::UpdateDownloaded);
        // param1 counts the files done so far and param2 is the total, so the two reports read 1
        // of 2 and 2 of 2.
        EXPECT_EQ(all[size_t(i)].param1, i + 1);
        EXPECT_EQ(all[size_t(i)].param2, 2);
        EXPECT_EQ(FieldBytes(all[size_t(i)].deviceId, LOGIC_TEXT_FIELD), QByteArray(m_files[size_t(i)].first));
        QFile copy(UpdateFile(m_files[size_t(i)].first));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), m_files[size_t(i)].second);
    }
    EXPECT_EQ(all[2].code, LogicNtf::UpdateResult);
    EXPECT_EQ(all[2].param1, 0);
    // param1 is the error code and param2 tells how the download ended: 1 for completed here, 0
    // for cancelled in the next test.
    EXPECT_EQ(all[2].param2, 1);
    QFile manifest(UpdateFile(kUpdateManifestName));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    std::vector<UpdateManifestEntry> entries;
    ASSERT_TRUE(ParseUpdateManifest(manifest.readAll(), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, QByteArray("notes.txt"));
    EXPECT_EQ(entries[1].sha256, Sha256Hex("notes"));
}

TEST_F(SimUpdate, AStopBeforeTheLastFileCancelsAndRemovesWhatCame)
{
    StartWithUpdate();
    // Makes Collect hold the download from within the first file's report, so the stop below
    // arrives with one of the two files copied, whatever the timing.
    m_holdAfterFile = true;
    Post(Update(1));
    EXPECT_EQ(Take(LogicNtf::UpdateDownloaded).size(), 1u);
    EXPECT_TRUE(m_sim->UpdateDownloadRunning());
    EXPECT_TRUE(QFile::exists(UpdateFile("app.pkg")));
    // The stop has to work on a held download too: it ends the run, removes app.pkg and leaves no
    // manifest. Take above emptied the list, so the result found next belongs to this stop.
    Post(Update(0));
    const std::vector<LogicNotify> outcome = Take(LogicNtf::UpdateResult);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].param1, 0);
    EXPECT_EQ(outcome[0].param2, 0) << "cancelled by the user";
    EXPECT_FALSE(m_sim->UpdateDownloadRunning());
    EXPECT_FALSE(QFile::exists(UpdateFile("app.pkg")));
    EXPECT_FALSE(QFile::exists(UpdateFile(kUpdateManifestName)));
    // A stop with nothing running is not answered.
    Post(Update(0));
    EXPECT_TRUE(Take(LogicNtf::UpdateResult).empty());
}

TEST_F(SimUpdate, NoUpdateOrAMissingFileIsAnsweredWithItsCode)
{
    // This description has no Update block, so the request is answered with NoUpdateVersion.
    Start(false);
    Post(Update(1));
    std::vector<LogicNotify> outcome = Take(LogicNtf::UpdateResult);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].param1, LogicResult::NoUpdateVersion);

    // Start replaces m_sim, so the first module is stopped before that, as TearDown would do it.
    m_sim->Shutdown();
    StartWithUpdate();
    // The file goes missing after the description was loaded, so the update still lists it.
    // app.pkg comes before it in the list, which is why the last check looks for a leftover copy
    // of app.pkg.
    QFile::remove(m_dir.file(QStringLiteral("platform/update/notes.txt")));
    Post(Update(1));
    outcome = Take(LogicNtf::UpdateResult);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].param1, LogicResult::WriteFileFailed);
    EXPECT_FALSE(QFile::exists(UpdateFile("app.pkg"))) << "a failed download leaves nothing";
}

// The accepted digest has 64 hex digits in mixed case. The refused ones are a name that leads out
// of the folder, a digest of 4 digits, and one of the right length that ends in g.
TEST(SimDescriptionUpdate, NamesAndDigestsAreChecked)
{
    const struct {
        const char* file;
        bool ok;
    } cases[] = {
        {"<File name=\"a.pkg\" sha256=\"" "0123456789abcdef0123456789abcdef0123456789abcdef0123456789ABCDEF" "\"/>", true},
        {"<File name=\"../a.pkg\" sha256=\"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\"/>", false},
        {"<File name=\"a.pkg\" sha256=\"0123\"/>", false},
        {"<File name=\"a.pkg\" sha256=\"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg\"/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PlatformDescription d;
        QString error;
        const QByteArray xml = QByteArray("<Platform><Update folder=\"u\">") + c.file + "</Update></Platform>";
        EXPECT_EQ(ParsePlatformDescription(xml, d, error), c.ok) << error.toStdString();
        // A refused entry fails the whole description and must not leave hasUpdate set either.
        EXPECT_EQ(d.hasUpdate, c.ok);
    }
}

}  // namespace
