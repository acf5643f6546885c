// Password checks: a match serves one more check of the same password against the same entry
// for a few seconds without a second derivation; anything else is derived again.

#include "platform/logic/PasswordHash.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

namespace {

class PasswordCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&m_clock);
        ForgetPasswordMatch();
        m_entry = MakePasswordHash("secret", 1000);
        m_other = MakePasswordHash("secret", 1000);  // same password, another salt
    }
    void TearDown() override
    {
        ForgetPasswordMatch();
        SetClock(nullptr);
    }

    // Derivations a check made, and its result.
    std::uint64_t Check(const PasswordHash& entry, const QByteArray& password, bool expected)
    {
        const std::uint64_t before = PasswordVerifyDerivations();
        EXPECT_EQ(VerifyPassword(entry, password), expected) << password.constData();
        return PasswordVerifyDerivations() - before;
    }

    CFakeClock m_clock;
    PasswordHash m_entry;
    PasswordHash m_other;
};

TEST_F(PasswordCheck, AMatchServesOneMoreCheckOfTheSamePassword)
{
    EXPECT_EQ(Check(m_entry, "secret", true), 1u);
    EXPECT_EQ(Check(m_entry, "secret", true), 0u);
    EXPECT_EQ(Check(m_entry, "secret", true), 1u);  // used up
}

TEST_F(PasswordCheck, OtherPasswordsEntriesAndLateChecksAreDerivedAgain)
{
    struct Case {
        const char* what;
        const char* password;
        bool otherEntry;
        std::uint64_t laterMs;
        bool expected;
    };
    const Case cases[] = {
        {"another password", "secreT", false, 0, false},
        {"another entry", "secret", true, 0, true},
        {"after the remembered time", "secret", false, kPasswordMatchRememberedMs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetPasswordMatch();
        ASSERT_EQ(Check(m_entry, "secret", true), 1u);
        m_clock.Advance(c.laterMs);
        EXPECT_EQ(Check(c.otherEntry ? m_other : m_entry, c.password, c.expected), 1u);
    }
    // A refused password is never remembered.
    ForgetPasswordMatch();
    EXPECT_EQ(Check(m_entry, "wrong", false), 1u);
    EXPECT_EQ(Check(m_entry, "wrong", false), 1u);
}

TEST_F(PasswordCheck, AChangedEntryIsNotServedByTheOldMatch)
{
    ASSERT_EQ(Check(m_entry, "secret", true), 1u);
    PasswordHash changed = m_entry;
    changed.hash = DerivePasswordHash("fresh", changed.salt, changed.iterations);
    EXPECT_EQ(Check(changed, "secret", false), 1u);
    EXPECT_EQ(Check(changed, "fresh", true), 1u);
}

}  // namespace
