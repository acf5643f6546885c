/*
 * Drives the Orva_Config_* functions against a small platform description written to a temporary
 * directory. The fixture points the configuration at that file before it opens a handle and undoes
 * both afterwards, so each fixture test starts with a fresh handle and nobody logged in. Several
 * tests rest on one order of calls: a password check has to succeed before a login can be set, and
 * password changes and rights messages need that login. The last test does without the fixture
 * because it needs the open itself to fail.
 */
#include "platform/admin/AdminConfig.h"

#include "platform/logic/PasswordHash.h"
#include "platform/win/Interaction.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Two users with cheap hashes: "op" (level 1, one department) and "off" (disabled).
QByteArray Description()
{
    // The count given here has to match the iterations attributes below, because a check can only
    // repeat the hash with the count it was made with.
    const PasswordHash op = MakePasswordHash("secret", 1000);
    const PasswordHash off = MakePasswordHash("x", 1000);
    QByteArray xml = "<Platform name=\"t\" port=\"9000\"><Users>";
    // departments="2" names only the outer department; the login is still expected to bring D3,
    // which sits in department 3 nested inside it.
    xml += "<User name=\"op\" level=\"1\" enabled=\"1\" iterations=\"1000\" salt=\"" + op.salt.toHex() +
           "\" hash=\"" + op.hash.toHex() + "\" talk=\"0\" departments=\"2\"/>";
    // Its password is known to the tests, so a refusal of the right password can only come from
    // enabled="0".
    xml += "<User name=\"off\" level=\"1\" enabled=\"0\" iterations=\"1000\" salt=\"" + off.salt.toHex() +
           "\" hash=\"" + off.hash.toHex() + "\"/>";
    xml += "</Users>"
           "<Department id=\"1\" code=\"a\" title=\"A\"><Device id=\"D1\" type=\"IPC\" vendor=\"x\" title=\"d1\"/></Department>"
           "<Department id=\"2\" code=\"b\" title=\"B\"><Device id=\"D2\" type=\"IPC\" vendor=\"x\" title=\"d2\"/>"
           "<Department id=\"3\" code=\"c\" title=\"C\"><Device id=\"D3\" type=\"IPC\" vendor=\"x\" title=\"d3\"/></Department>"
           "</Department></Platform>";
    return xml;
}

class AdminConfig : public testing::Test {
protected:
    void SetUp() override
    {
        // The file has to be written and its path set before the open, which reads the users from
        // it.
        dir.writeFile("platform.xml", Description());
        SetAdminConfigDescriptionPath(dir.file("platform.xml"));
        // If this assertion fails, the test body is skipped but TearDown still runs, with handle
        // left as the open set it.
        ASSERT_EQ(Orva_Config_Open(&handle), 0) << Orva_Config_LastError().toStdString();
        ASSERT_GT(handle, 0);
    }
    void TearDown() override
    {
        Orva_Config_Close(handle);
        // The path is set for the whole process and not through the handle, so the next test would
        // inherit this one if it stayed.
        SetAdminConfigDescriptionPath(QString());
    }
    testsupport::TempProgramDir dir;
    int handle = 0;
};

}  // namespace

TEST_F(AdminConfig, UserChecks)
{
    // Each way to fail has its own code: op with a wrong or missing password, a name not in the
    // file, a disabled user even with the right password, and names that are empty, too long or
    // hold a line break.
    const struct {
        const char* user;
        const char* password;
        int result;
    } cases[] = {
        {"op", "secret", 0},
        {"op", "wrong", kAdminWrongPassword},
        {"op", "", kAdminWrongPassword},
        {"nobody", "secret", kAdminNoUser},
        {"off", "x", kAdminUserLocked},
        {"", "secret", kAdminBadUserId},
        {"line\nbreak", "secret", kAdminBadUserId},
        {"0123456789012345678901234567890123456789012345678901234567890123", "x", kAdminBadUserId},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Orva_Config_IsCheckUser(handle, c.user, c.password), c.result) << c.user << "/" << c.password;
    // The name and password are right, so only the unknown handle can cause the failure.
    EXPECT_EQ(Orva_Config_IsCheckUser(handle + 1000, "op", "secret"), kAdminFailed);
}

TEST_F(AdminConfig, LoginEntriesOnlyAfterAnAcceptedCheck)
{
    AdminLoginEntry* entries = nullptr;
    // Both start at -1 so that the 2 and the 1 expected further down must have been written by the
    // login.
    int count = -1, level = -1;
    EXPECT_LT(Orva_Config_SetLoginUser(handle, "op", &entries, &count, &level), 0);
    EXPECT_EQ(entries, nullptr);
    // A failed check must not open the way to a login; the call after it is still refused.
    EXPECT_EQ(Orva_Config_IsCheckUser(handle, "op", "wrong"), kAdminWrongPassword);
    EXPECT_LT(Orva_Config_SetLoginUser(handle, "op", &entries, &count, &level), 0);

    ASSERT_EQ(Orva_Config_IsCheckUser(handle, "op", "secret"), 0);
    ASSERT_EQ(Orva_Config_SetLoginUser(handle, "op", &entries, &count, &level), 0);
    EXPECT_EQ(level, 1);
    // Department 2 and the one inside it; department 1 is not the user's.
    ASSERT_EQ(count, 2);
    // The rights block starts with the device id as text and carries its flags from offset 64,
    // four bytes apart. D3 is read through that block and D2 through deviceId, so both places are
    // covered.
    EXPECT_STREQ(entries[0].deviceId, "D2");
    EXPECT_STREQ(entries[1].rights, "D3");
    EXPECT_EQ(entries[1].rights[64], 1);  // live
    EXPECT_EQ(entries[1].rights[68], 0);  // talk
    // The buffer goes back with the handle and count it came with; entries keeps the old address
    // and must not be read after this.
    Orva_Config_FreeBuffer(handle, entries, count);
    // The check is used up by the login.
    EXPECT_LT(Orva_Config_SetLoginUser(handle, "op", &entries, &count, &level), 0);
}

TEST_F(AdminConfig, PasswordChangeOfTheLoggedInUser)
{
    // The old password is right here, so the refusal is due to the missing login alone.
    EXPECT_EQ(Orva_Config_ModifyUserPassword(handle, "secret", "new"), kAdminNotLoggedIn);
    AdminLoginEntry* entries = nullptr;
    int count = 0, level = 0;
    ASSERT_EQ(Orva_Config_IsCheckUser(handle, "op", "secret"), 0);
    ASSERT_EQ(Orva_Config_SetLoginUser(handle, "op", &entries, &count, &level), 0);
    Orva_Config_FreeBuffer(handle, entries, count);

    EXPECT_EQ(Orva_Config_ModifyUserPassword(handle, "bad", "new"), kAdminWrongPassword);
    // The old password is right again, so it is the 255 characters of the new one that are
    // refused. The change on the next line still accepts "secret", which shows that neither
    // refused call altered it.
    EXPECT_EQ(Orva_Config_ModifyUserPassword(handle, "secret", std::string(255, 'p').c_str()), kAdminBadNewPassword);
    EXPECT_EQ(Orva_Config_ModifyUserPassword(handle, "secret", "new"), 0);
    EXPECT_EQ(Orva_Config_IsCheckUser(handle, "op", "secret"), kAdminWrongPassword);
    EXPECT_EQ(Orva_Config_IsCheckUser(handle, "op", "new"), 0);
}

TEST_F(AdminConfig, ParametersRightsAndWindow)
{
    AdminSystemParam param;
    // Filled with 0x7F so that the zeros expected below must have been written by the call.
    std::memset(&param, 0x7F, sizeof param);
    ASSERT_EQ(Orva_Config_GetSystemParam(handle, &param), 0);
    EXPECT_EQ(param.enabled, 0);
    EXPECT_EQ(param.address[5][0], 0);

    // The pattern differs from its own reverse, so flags stored in the wrong order would show.
    const std::int32_t rights[7] = {1, 0, 1, 0, 1, 1, 0};
    ASSERT_EQ(Orva_Config_SetUserRight(handle, rights), 0);
    std::int32_t back[7] = {};
    ASSERT_TRUE(Orva_Config_GetUserRightForTest(handle, back));
    EXPECT_TRUE(std::equal(rights, rights + 7, back));

    auto script = std::make_unique<CInteractionScript>();
    // Ownership moves to SetInteraction below, so this raw pointer is the only way left to ask the
    // script about unexpected dialogs. It has to be used before the previous interaction is put
    // back.
    CInteractionScript* s = script.get();
    // The prepared answer closes the modal dialog as a press on Cancel would, so Show returns
    // IDCANCEL without waiting for a user.
    s->Answer(ModalKind::Dialog, QStringLiteral("CAdminConfigDlg"), IDCANCEL);
    auto previous = SetInteraction(std::move(script));
    EXPECT_EQ(Orva_Config_Show(handle, 0, 0, 1024, 768, 0), IDCANCEL);
    EXPECT_EQ(s->UnexpectedCount(), 0u);
    SetInteraction(std::move(previous));
}

TEST_F(AdminConfig, TheWindowsMessagesReachTheCallback)
{
    struct Message {
        int handle, type, length;
        QByteArray data;
    };
    // Static so that the lambda can reach it without a capture, which a plain callback pointer
    // does not allow. It outlives the test, hence the clear before use.
    static std::vector<Message> messages;
    messages.clear();
    EXPECT_LT(Orva_Config_RaiseMessage(handle, kAdminMsgRequest4, nullptr, 0), 0) << "no callback yet";
    ASSERT_EQ(Orva_Config_SetMsgCallback(handle,
                                         [](int h, int type, const void* data, int length, void*) {
                                             // The bytes are copied during the call, so the later
                                             // comparison does not depend on how long the sender
                                             // keeps its buffer.
                                             messages.push_back({h, type, length,
                                                                 data ? QByteArray(static_cast<const char*>(data), length)
                                                                      : QByteArray()});
                                         },
                                         nullptr),
              0);
    EXPECT_EQ(Orva_Config_RaiseMessage(handle, kAdminMsgRequest5, nullptr, 0), 0);
    EXPECT_EQ(Orva_Config_RaiseRightsChanged(handle), kAdminNotLoggedIn);

    // Logged in as "op": its two devices' entries, as the login handed them out.
    AdminLoginEntry* entries = nullptr;
    int count = 0, level = 0;
    ASSERT_EQ(Orva_Config_IsCheckUser(handle, "op", "secret"), 0);
    ASSERT_EQ(Orva_Config_SetLoginUser(handle, "op", &entries, &count, &level), 0);
    // Copied before the buffer is freed, to be compared with the data of the rights message.
    const QByteArray atLogin(reinterpret_cast<const char*>(entries), count * int(sizeof(AdminLoginEntry)));
    Orva_Config_FreeBuffer(handle, entries, count);
    EXPECT_EQ(Orva_Config_RaiseRightsChanged(handle), 0);
    // One message for the request and one for the rights change. The attempt without a callback
    // and the one without a login must have delivered nothing.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, kAdminMsgRequest5);
    EXPECT_EQ(messages[1].handle, handle);
    EXPECT_EQ(messages[1].type, kAdminMsgRightsChanged);
    EXPECT_EQ(messages[1].length, 2 * int(kAdminEntrySize));
    EXPECT_EQ(messages[1].data, atLogin);

    // What the client gives back is kept.
    RemoteDeviceRecord record {};
    record.key = 3;
    ASSERT_EQ(Orva_Config_SetInfo(handle, 1, &record, sizeof record), 0);
    const auto infos = Orva_Config_GetInfoForTest(handle);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].second, QByteArray(reinterpret_cast<const char*>(&record), sizeof record));
}

TEST(AdminConfigOpen, UnreadableUserSourceFailsTheOpen)
{
    testsupport::TempProgramDir dir;
    SetAdminConfigDescriptionPath(dir.file("missing.xml"));
    // A non-zero start value shows that the failed open sets the handle to 0 itself.
    int handle = 5;
    EXPECT_LT(Orva_Config_Open(&handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_FALSE(Orva_Config_LastError().isEmpty());
    SetAdminConfigDescriptionPath(QString());
}
