/*
 * Runs the built langcheck program as a separate process and judges it by its exit code and
 * printed text. The root of the tree to scan is its one argument: a fixture tree with known gaps
 * in the first test, a small tree written to a temporary folder in the second.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(LangCheck, ListsKeysTheLanguageFileLacks)
{
    QProcess check;
    check.start(testsupport::BuildPath(QStringLiteral("langcheck")),
                {testsupport::SourcePath(QStringLiteral("tests/fixtures/core/langcheck"))});
    // Exit code and output are complete only once the process has ended; a program that hangs or
    // never starts fails here within 30 seconds.
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_EQ(check.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("missing \"Missing \"quoted\" key\" (used at core/Sample.cpp:6)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\"Missing table key\"")));  // only in another section
    EXPECT_TRUE(out.contains(QStringLiteral("\"Missing skin key\"")));
    EXPECT_TRUE(out.contains(QStringLiteral("missing \"Missing tip\" (used at tools/skingen/dialogs/sample.json:6)")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Not a tip")));
    EXPECT_FALSE(out.contains(QStringLiteral("Present key")));
    EXPECT_FALSE(out.contains(QStringLiteral("\"Table key\"")));
    EXPECT_FALSE(out.contains(QStringLiteral("Not a key")));
    // The total equals the four missing keys checked above, so a further false report fails here
    // even without a check of its own.
    EXPECT_TRUE(out.contains(QStringLiteral("4 missing key(s)")));
    EXPECT_TRUE(out.contains(QStringLiteral("English.ini: duplicate \"present KEY\"")));
    EXPECT_TRUE(out.contains(QStringLiteral("1 duplicate key(s)")));
}

TEST(LangCheck, LinkLoopInTheTreeIsSkipped)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data/Language")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("core")));
    QFile language(root.filePath(QStringLiteral("data/Language/English.ini")));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[String]\r\nPresent key=Present key\r\n");
    // Closing flushes the text to disk before the other process reads it.
    language.close();
    QFile source(root.filePath(QStringLiteral("core/Use.cpp")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("auto t = TranslateText(\"Present key\");\n");
    source.close();
    // The link's target is its own name, relative to its folder, so following it never reaches a
    // file.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), root.filePath(QStringLiteral("core/loop"))));

    QProcess check;
    check.start(testsupport::BuildPath(QStringLiteral("langcheck")), {root.path()});
    ASSERT_TRUE(check.waitForFinished(30000));
    // A crash is told apart from a normal exit first, because the exit code means something only
    // after a normal one.
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    EXPECT_TRUE(check.readAllStandardOutput().contains("1 keys present"));
}

}  // namespace
