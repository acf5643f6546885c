/*
 * Checks the table of user rights and the file that stores it. Rights are one byte each, written
 * raw, with a separate tag file beside them that ties the bytes to a key and to the file's name.
 * Reading has three outcomes: a missing file leaves the caller's rights alone, a file whose tag
 * does not match resets them to the defaults, and a matching one overwrites as many rights as it
 * has bytes.
 */
#include "users/UserRights.h"

#include "platform/system/SecretProtector.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(UserRights, DefaultsGrantAllAndTree)
{
    UserRights r;
    for (int i = 0; i < int(UserRights::kCount); ++i)
        EXPECT_EQ(r.Has(i), i == RightMainMonitor || i == RightSettings) << i;
    r.GrantAll();
    for (int i = 0; i < int(UserRights::kCount); ++i)
        EXPECT_TRUE(r.Has(i));
    // Valid indexes run from 0 to 27, so 28 is denied even after everything was granted.
    EXPECT_FALSE(r.Has(28));
    // The two "Imput&Output" items are different rights under different parents.
    EXPECT_STREQ(kUserRightNames[RightProjectImportExport], "Imput&Output");
    EXPECT_STREQ(kUserRightNames[RightConfigImportExport], "Imput&Output");
    EXPECT_EQ(kUserRightParents[RightProjectImportExport], RightMonitorProject);
    EXPECT_EQ(kUserRightParents[RightConfigImportExport], RightSettings);
    EXPECT_EQ(kUserRightParents[RightAlarmGlobal], RightRelateConfig);
}

TEST(UserRights, FilePathIsSanitised)
{
    EXPECT_EQ(GetRightsFilePath("/p/", "10.0.0.5", "op"), QStringLiteral("/p/Right/10.0.0.5_op.pw"));
    const QString hostile = GetRightsFilePath("/p/", "../x", "a/../../b");
    EXPECT_TRUE(hostile.startsWith("/p/Right/"));
    // The prefix "/p/Right/" is 9 characters long, so what follows must be one plain file name
    // without a separator.
    EXPECT_FALSE(hostile.mid(9).contains(u'/'));
    // Joined with a bare underscore, both pairs would give a_b_c and two users would share one
    // file.
    EXPECT_NE(GetRightsFilePath("/p/", "a_b", "c"), GetRightsFilePath("/p/", "a", "b_c"));
}

class RightsFile : public testing::Test {
protected:
    testsupport::TempProgramDir dir;
    // Members are built in the order they are declared, so dir must stay above protector and path,
    // which both use it.
    CSecretProtector protector{dir.file("key/secret.key")};
    QString path = GetRightsFilePath(dir.path(), "10.0.0.5", "op");

    UserRights Sample() const
    {
        UserRights r;
        r.flags[RightTask] = 1;
        r.flags[RightEmap] = 1;
        r.flags[RightSettings] = 0;
        return r;
    }
};

TEST_F(RightsFile, RoundTripWritesExactly28BytesAndATag)
{
    ASSERT_TRUE(WriteRightsFile(path, Sample(), protector));
    EXPECT_EQ(QFileInfo(path).size(), 28);
    EXPECT_TRUE(QFileInfo::exists(RightsTagPath(path)));
    EXPECT_EQ(dir.readFile("Right/10.0.0.5_op.pw"),
              QByteArray(reinterpret_cast<const char*>(Sample().flags), 28));
    UserRights back;
    // Starting from all rights granted shows that reading also clears flags and does not just add
    // them.
    back.GrantAll();
    EXPECT_EQ(ReadRightsFile(path, back, protector), RightsFileResult::Read);
    EXPECT_EQ(back, Sample());
    // Reading is read-only: even a file without write permission is read.
    ::chmod(QFile::encodeName(path).constData(), 0400);
    UserRights again;
    EXPECT_EQ(ReadRightsFile(path, again, protector), RightsFileResult::Read);
    EXPECT_EQ(again, Sample());
}

TEST_F(RightsFile, MissingFileLeavesTheRights)
{
    UserRights r;
    r.GrantAll();
    EXPECT_EQ(ReadRightsFile(path, r, protector), RightsFileResult::Missing);
    UserRights all;
    all.GrantAll();
    EXPECT_EQ(r, all);
}

TEST_F(RightsFile, TamperedFilesGiveOnlyTheDefaults)
{
    ASSERT_TRUE(WriteRightsFile(path, Sample(), protector));
    QByteArray all(28, '\1');
    const QString other = GetRightsFilePath(dir.path(), "10.0.0.5", "admin");
    // Each case changes one thing about a valid pair of files and names the file to read
    // afterwards.
    const struct {
        const char* what;
        std::function<void()> tamper;
        QString file;
    } cases[] = {
        {"bytes edited", [&] { dir.writeFile("Right/10.0.0.5_op.pw", all); }, path},
        {"tag removed", [&] { QFile::remove(RightsTagPath(path)); }, path},
        {"tag garbage", [&] { dir.writeFile("Right/10.0.0.5_op.pw.tag", "00ff"); }, path},
        {"copied to another user",
         [&] {
             // Data and tag are copied together and still match each other; the refusal comes from
             // the file name that goes into the tag.
             QFile::copy(path, other);
             QFile::copy(RightsTagPath(path), RightsTagPath(other));
         },
         other},
        {"another key", [&] { protector = CSecretProtector(dir.file("key/other.key")); }, path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes a valid pair again before every case, so that damage from the previous one does
        // not carry over.
        ASSERT_TRUE(WriteRightsFile(path, Sample(), protector));
        c.tamper();
        UserRights r;
        // All rights are granted first, so a refusal that merely left them alone would fail the
        // comparison with the defaults.
        r.GrantAll();
        EXPECT_EQ(ReadRightsFile(c.file, r, protector), RightsFileResult::Refused);
        EXPECT_EQ(r, UserRights());
    }
}

TEST_F(RightsFile, ShortFileWithItsTagIsReadAsFarAsItGoes)
{
    const QByteArray shortData("\1\1\1", 3);
    dir.writeFile("Right/10.0.0.5_op.pw", shortData);
    // The tag covers the label "rights:" with the file name, then the data, and is stored as hex
    // text.
    const QByteArray tag = protector.Tag("rights:10.0.0.5_op.pw", shortData);
    dir.writeFile("Right/10.0.0.5_op.pw.tag", tag.toHex());
    UserRights r;
    EXPECT_EQ(ReadRightsFile(path, r, protector), RightsFileResult::Read);
    // The three bytes set rights 0 to 2; those after them keep their defaults.
    EXPECT_TRUE(r.Has(RightMonitorProject) && r.Has(RightTask));
    EXPECT_FALSE(r.Has(RightPlan));
    EXPECT_TRUE(r.Has(RightSettings));  // beyond the file's bytes the rights stay
}
