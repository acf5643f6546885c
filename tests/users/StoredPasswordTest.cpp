/*
 * Checks the text form in which a remembered password is stored. EncodeStoredPassword writes the
 * protected form, and DecodeStoredPassword reads that as well as the older plain hex, telling
 * through its flag which one it met. Text that fits neither form gives an empty password.
 */
#include "users/StoredPassword.h"

#include "platform/system/SecretProtector.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Points the key path, a setting of the whole process, into a temporary directory for each test,
// so the key used here is a fresh one.
class StoredPassword : public testing::Test {
protected:
    void SetUp() override { SetSecretKeyPathForTest(dir.file("key/secret.key")); }
    void TearDown() override { SetSecretKeyPathForTest(QString()); }
    testsupport::TempProgramDir dir;
};

TEST_F(StoredPassword, ProtectedRoundTripAndOlderForm)
{
    const QString stored = EncodeStoredPassword(QStringLiteral("admin123"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, QStringLiteral("61646d696e313233"));
    // Starts as true, so the check below proves that decoding writes the flag for the new form
    // too.
    bool legacy = true;
    EXPECT_EQ(DecodeStoredPassword(stored, &legacy), QStringLiteral("admin123"));
    EXPECT_FALSE(legacy);

    // Each hex pair is one character, so "4f" gives "O". "0041" is refused as a whole because of
    // its first pair, although 41 alone would be "A".
    const struct {
        const char* stored;
        const char* password;
        bool legacy;
    } cases[] = {
        {"61646d696e313233", "admin123", true},
        {"4f", "O", true},
        {"", "", false},
        {"6", "", false},       // odd length
        {"zz", "", false},      // not hex
        {"0041", "", false},    // control codes are no password characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeStoredPassword(QString::fromLatin1(c.stored), &legacy), QString::fromLatin1(c.password))
            << c.stored;
        EXPECT_EQ(legacy, c.legacy) << c.stored;
    }
}

TEST_F(StoredPassword, ValueOfAnotherKeyIsNotReadAsThePassword)
{
    // Uses a key file other than the fixture's, so the text is well formed but cannot be opened
    // with the current key.
    CSecretProtector other(dir.file("other.key"));
    QString foreign;
    ASSERT_TRUE(other.Protect("secret", foreign));
    bool legacy = false;
    // Protected text is even-length hex too, yet it is not taken for the older form.
    EXPECT_EQ(DecodeStoredPassword(foreign, &legacy), QString());
    EXPECT_FALSE(legacy);
}
