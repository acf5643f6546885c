#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

TEST(LangCheck, ListsKeysTheLanguageFileLacks)
{
    QProcess check;
    check.start(testsupport::BuildPath(QStringLiteral("langcheck")),
                {testsupport::SourcePath(QStringLiteral("tests/fixtures/core/langcheck"))});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_EQ(check.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("missing \"Missing \"quoted\" key\" (used at core/Sample.cpp:6)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\"Missing table key\"")));  // only in another section
    EXPECT_FALSE(out.contains(QStringLiteral("Present key")));
    EXPECT_FALSE(out.contains(QStringLiteral("\"Table key\"")));
    EXPECT_FALSE(out.contains(QStringLiteral("Not a key")));
    EXPECT_TRUE(out.contains(QStringLiteral("2 missing key(s)")));
}

}  // namespace
