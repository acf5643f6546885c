// The password dialog: its checks, the request 408 it sends and the reply that decides, the
// lock password of administrator mode, and what a user sees of both modes.

#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"
#include "tests/users/UserDialogsFixture.h"

#include "platform/logic/PlatformDescription.h"
#include "platform/win/Text.h"
#include "users/PasswordDlg.h"

namespace userstest {
namespace {

// Both conditions are needed for the lock password. The other three pairs of mode and level lead
// to the login password.
TEST(PasswordChange, ModeFollowsAdministratorModeAndLevel)
{
    EXPECT_EQ(CurrentPasswordMode(false, 1), PasswordMode::Login);
    EXPECT_EQ(CurrentPasswordMode(false, 0), PasswordMode::Login);
    EXPECT_EQ(CurrentPasswordMode(true, 0), PasswordMode::Login) << "the administrator's own password";
    EXPECT_EQ(CurrentPasswordMode(true, 1), PasswordMode::Lock);
    EXPECT_STREQ(PasswordCaptionKey(PasswordMode::Lock), "License Password Config");
    EXPECT_STREQ(PasswordCaptionKey(PasswordMode::Login), "Login Password Config");
}

TEST(PasswordChange, ChecksStopAtTheFirstFault)
{
    // The field expected is the password in force, against which the old one typed is checked. A
    // null message stands for an entry that passes, and the clearing and focus columns of such a
    // row are not looked at. The first row has two faults, a wrong old password and two different
    // new ones, and must report the old one.
    struct Case {
        PasswordMode mode;
        const char* expected;
        PasswordEntry entry;
        const char* message;
        bool clearOld;
        bool clearNew;
        PasswordField focus;
    } cases[] = {
        {PasswordMode::Login, "pw", {"px", "a", "b"}, "Old Password is wrong!", true, true, PasswordField::Old},
        {PasswordMode::Login, "pw", {"pw", "a", "b"}, "New Password is wrong!", false, true, PasswordField::New},
        {PasswordMode::Login, "pw", {"pw", "a", "a"}, nullptr, false, false, PasswordField::Old},
        // An empty login password may be set; an empty lock password may not.
        {PasswordMode::Login, "pw", {"pw", "", ""}, nullptr, false, false, PasswordField::Old},
        {PasswordMode::Lock, "lk", {"lk", "", ""}, "New Password can not empty!", false, true, PasswordField::New},
        // With no lock password yet, the old field stays empty.
        {PasswordMode::Lock, "", {"", "n", "n"}, nullptr, false, false, PasswordField::Old},
        {PasswordMode::Lock, "", {"x", "n", "n"}, "Old Password is wrong!", true, true, PasswordField::Old},
    };
    for (const Case& c : cases) {
        // Names the failing row by its old and new password, since the loop gives no other hint.
        SCOPED_TRACE(std::string(c.entry.oldPassword.toStdString()) + "/" + c.entry.newPassword.toStdString());
        const PasswordCheck check = CheckPasswordChange(c.mode, QString::fromLatin1(c.expected), c.entry);
        if (!c.message) {
            EXPECT_TRUE(check.Passed());
            continue;
        }
        ASSERT_FALSE(check.Passed());
        EXPECT_STREQ(check.messageKey, c.message);
        EXPECT_EQ(check.clearOld, c.clearOld);
        EXPECT_EQ(check.clearNew, c.clearNew);
        EXPECT_EQ(check.focus, c.focus);
    }
}

TEST(PasswordChange, RequestCarriesTheMappedResultTheUserAndTheNewPassword)
{
    const LogicCommand r = BuildChangePasswordCommand(-5, QStringLiteral("operator"), QStringLiteral("n3w"));
    EXPECT_EQ(r.code, 408u);
    // The constant is too large for a signed 32-bit number, so it is cast to INT and compared as
    // the negative value with the same bits. -5 and -6 share this code, -9 has its own, and -2
    // goes through unchanged.
    EXPECT_EQ(r.param1, INT(0x81000004u));
    EXPECT_STREQ(r.deviceId, "operator");
    EXPECT_STREQ(r.text2, "n3w");
    EXPECT_EQ(BuildChangePasswordCommand(-9, QString(), QString()).param1, INT(0x81000014u));
    EXPECT_EQ(BuildChangePasswordCommand(-6, QString(), QString()).param1, INT(0x81000004u));
    EXPECT_EQ(BuildChangePasswordCommand(-2, QString(), QString()).param1, -2);
    // A 300-byte password is cut to its 255-byte field.
    EXPECT_EQ(FieldBytes(BuildChangePasswordCommand(0, QString(), QString(300, u'x')).text2, 256).size(), 255);
}

class PasswordDlgTest : public UserDialogsTest {
protected:
    void SetUp() override
    {
        UserDialogsTest::SetUp();
        // The window is created once and shown without a modal loop, so control returns to the
        // test and it can look at the dialog between the request and the reply.
        ASSERT_TRUE(m_dlg.CreatePasswordWindow(nullptr));
        m_dlg.ShowWindow(SW_SHOW);
    }
    // Fills all three fields and presses OK at once, so each call is a complete attempt.
    void Type(const char* oldText, const char* newText, const char* repeated)
    {
        m_dlg.m_editOld.SetWindowText(QString::fromLatin1(oldText));
        m_dlg.m_editNew.SetWindowText(QString::fromLatin1(newText));
        m_dlg.m_editRepeat.SetWindowText(QString::fromLatin1(repeated));
        ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, IDC_PASSWORD_OK));
    }
    // Returns true at once when no reply is awaited, so it does not prove that anything was sent.
    // The tests look at the received requests before calling it.
    bool WaitForReply()
    {
        return testsupport::PumpUntil([this] { return !m_dlg.IsWaitingForReply(); });
    }
    // True only when all three are empty; one field left filled is enough to make it false.
    bool FieldsEmpty() const
    {
        return m_dlg.m_editOld.GetWindowText().isEmpty() && m_dlg.m_editNew.GetWindowText().isEmpty() &&
               m_dlg.m_editRepeat.GetWindowText().isEmpty();
    }

    CPasswordDlg m_dlg;
};

TEST_F(PasswordDlgTest, ALoginPasswordChangeWaitsForThePlatformsReply)
{
    LogIn("operator", "operator123");
    ASSERT_EQ(client().context()->m_windows.pPasswordDlg, &m_dlg);
    EXPECT_EQ(m_dlg.GetWindowText(), Tr("Login Password Config"));
    EXPECT_EQ(m_dlg.GetStyle() & WS_CAPTION, DWORD(WS_CAPTION)) << "a caption to read and to move it by";
    EXPECT_FALSE(m_dlg.GetQWidget()->windowFlags().testFlag(Qt::FramelessWindowHint));

    Type("operator123", "s3cond", "s3cond");
    // Read before events are pumped: the request is out but its reply has not been handled. The
    // visible dialog and the unchanged password below belong to this state in between.
    const std::vector<LogicCommand> sent = Received(LogicReq::ChangePassword);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param1, 0) << "the administration library accepted the old password";
    EXPECT_STREQ(sent[0].deviceId, "operator");
    EXPECT_STREQ(sent[0].text2, "s3cond");
    EXPECT_TRUE(m_dlg.IsWindowVisible()) << "open until the reply";
    EXPECT_EQ(m_app.m_strLoginPassword, QStringLiteral("operator123"));

    ASSERT_TRUE(WaitForReply());
    // value() gives an empty string when there was no box, so a missing one fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(Boxes().value(0), Tr("Modify Password Success!"));
    EXPECT_EQ(m_app.m_strLoginPassword, QStringLiteral("s3cond"));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(FieldsEmpty());
    // The platform keeps it: the description it serves holds the new hash.
    PlatformDescription saved;
    QString error;
    ASSERT_TRUE(LoadPlatformDescription(client().descriptionPath(), saved, error));
    // Index 1 has to be the operator, so this line depends on the order of the users in the
    // description.
    EXPECT_TRUE(VerifyPassword(saved.users[1].password, "s3cond"));

    // A reply nobody asked for changes nothing, so it cannot set the unlock password.
    m_dlg.OnModifyPasswordResult(0);
    EXPECT_EQ(m_app.m_strLoginPassword, QStringLiteral("s3cond"));
    // Still the one box from the change itself; the stray reply did not report a success either.
    EXPECT_EQ(Boxes().size(), 1);
}

TEST_F(PasswordDlgTest, ARefusedChangeKeepsTheOldPassword)
{
    LogIn("operator", "operator123");
    // A wrong old password is refused before anything is sent.
    Type("wrong", "a", "a");
    EXPECT_TRUE(Received(LogicReq::ChangePassword).empty());
    EXPECT_EQ(Boxes().value(0), Tr("Old Password is wrong!"));
    // A wrong old password empties all three fields.
    EXPECT_TRUE(FieldsEmpty());
    Type("operator123", "a", "b");
    EXPECT_EQ(Boxes().value(1), Tr("New Password is wrong!"));
    // When only the new passwords differ, the old one stays, so the user has to type just the
    // other two again.
    EXPECT_EQ(m_dlg.m_editOld.GetWindowText(), QStringLiteral("operator123"));

    // The library no longer knows a logged-in user (-5): the request carries 0x81000004 and
    // the reply reports the failure.
    Orva_Config_Close(m_adminHandle);
    // Reopening gives a handle on which nobody has logged in. The context has to receive it as
    // well, because the one it held is closed. The application still remembers operator123, so the
    // dialog's own check passes and the request goes out with the library's refusal in it.
    ASSERT_EQ(Orva_Config_Open(&m_adminHandle), 0);
    client().context()->m_nAdminHandle = m_adminHandle;
    Type("operator123", "b", "b");
    const std::vector<LogicCommand> sent = Received(LogicReq::ChangePassword);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param1, INT(0x81000004u));
    ASSERT_TRUE(WaitForReply());
    // The third box of this test; the first two came from the attempts refused before sending.
    EXPECT_EQ(Boxes().value(2), Tr("Modify Password Failed!"));
    EXPECT_EQ(m_app.m_strLoginPassword, QStringLiteral("operator123")) << "the old one still unlocks";
    // After a failure the dialog stays open with its fields emptied, while a success hides it.
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(FieldsEmpty());
}

TEST_F(PasswordDlgTest, LockPasswordModeChangesTheLicenseAtOnce)
{
    m_app.m_bAdminMode = 1;
    m_app.m_nLoginLevel = 1;
    // The mode and the level are set first, because the caption follows them only when the fields
    // are reset.
    m_dlg.ResetFields();
    EXPECT_EQ(m_dlg.GetWindowText(), Tr("License Password Config"));
    // There is no lock password yet, so the empty old field is right and the check goes on to the
    // new one, which must not be empty.
    Type("", "", "");
    EXPECT_EQ(Boxes().value(0), Tr("New Password can not empty!"));
    Type("", "l0ck", "l0ck");
    // The result is read without waiting: this mode sends no request, so the change is complete
    // when the press returns.
    EXPECT_EQ(Boxes().value(1), Tr("Modify Password Success!"));
    EXPECT_EQ(m_app.m_strLockPassword, QStringLiteral("l0ck"));
    EXPECT_TRUE(m_app.m_strLoginPassword.isEmpty());
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(Received(LogicReq::ChangePassword).empty()) << "the lock password stays local";
}

TEST_F(PasswordDlgTest, BothModesAreLegible)
{
    struct Mode {
        int admin;
        const char* title;
        const char* shot;
    } modes[] = {{0, "Login Password Config", "password_login"}, {1, "License Password Config", "password_lock"}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.shot);
        m_app.m_bAdminMode = m.admin;
        m_dlg.ResetFields();
        // Typed after ResetFields, so that the field has something in it when the picture is
        // taken.
        m_dlg.m_editOld.SetWindowText(QStringLiteral("secret"));
        EXPECT_EQ(m_dlg.m_skin.m_stTitle.GetStaticText(), Tr(m.title));
        const QStringList cut = skintest::LabelsThatDoNotFit(&m_dlg);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        // The typed (masked) password stands out from its field.
        const QImage image = testsupport::RenderWindow(&m_dlg);
        // The area is given in fixed coordinates and has to lie within the old password's field.
        // Moving that field in the layout means changing these numbers too.
        EXPECT_GE(skintest::MeasureTextContrast(image, QRect(120, 45, 100, 16)).legiblePixels, 12);
        EXPECT_FALSE(testsupport::SaveScreenshot(&m_dlg, QString::fromLatin1(m.shot)).isEmpty());
    }
}

}  // namespace
}  // namespace userstest
