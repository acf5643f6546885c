/*
 * Checks the protection of short secrets with a key kept in a file: Protect turns bytes into hex
 * text, Unprotect reverses it, and Tag with VerifyTag authenticate data under a context. The key
 * file is the state that protectors share, so two objects on one path understand each other and
 * two paths do not. Each test works in its own temporary directory.
 */
#include "platform/system/SecretProtector.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns the permission bits, or -1 when the file cannot be examined, which no expected mode
// equals.
int FileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

}  // namespace

TEST(SecretProtector, RoundTripCreatesPrivateKeyOnFirstUse)
{
    testsupport::TempProgramDir dir;
    const QString keyPath = dir.file("keys/secret.key");
    CSecretProtector protector(keyPath);
    // Constructing a protector writes nothing; the key file appears with the first use.
    EXPECT_FALSE(QFileInfo::exists(keyPath));

    // The explicit length of 16 keeps the bytes after the embedded zero: 6 for the two Chinese
    // characters, 5 for " with", 1 for the zero and 4 for "zero".
    for (const QByteArray& plain : {QByteArray(), QByteArray("admin123"), QByteArray("密码 with\0zero", 16)}) {
        QString hex;
        ASSERT_TRUE(protector.Protect(plain, hex)) << protector.LastError().toStdString();
        // Every string contains the empty one, so the check would fail for the empty secret.
        if (!plain.isEmpty()) {
            EXPECT_FALSE(hex.contains(QString::fromLatin1(plain.toHex()))) << "no clear text inside";
        }
        QByteArray back;
        ASSERT_TRUE(protector.Unprotect(hex, back));
        EXPECT_EQ(back, plain);
    }
    EXPECT_EQ(FileMode(keyPath), 0600);
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);

    // Two protections of one secret differ (fresh nonce), and a second protector on the same
    // file reads both.
    QString a, b;
    ASSERT_TRUE(protector.Protect("same", a));
    ASSERT_TRUE(protector.Protect("same", b));
    EXPECT_NE(a, b);
    CSecretProtector again(keyPath);
    QByteArray back;
    EXPECT_TRUE(again.Unprotect(b, back));
    EXPECT_EQ(back, "same");
}

TEST(SecretProtector, WrongKeyChangedTextAndForeignTextAreRefused)
{
    testsupport::TempProgramDir dir;
    CSecretProtector mine(dir.file("a.key"));
    CSecretProtector other(dir.file("b.key"));
    QString hex;
    ASSERT_TRUE(mine.Protect("operator123", hex));

    // A preset value shows that a refused Unprotect leaves the caller's buffer alone.
    QByteArray out = "untouched";
    EXPECT_FALSE(other.Unprotect(hex, out));
    EXPECT_EQ(out, "untouched");

    QString flipped = hex;
    // Picks a digit that differs from the present one, so the text stays valid hex of the same
    // length and only its content is wrong.
    flipped[flipped.size() - 1] = flipped.back() == u'0' ? u'1' : u'0';
    EXPECT_FALSE(mine.Unprotect(flipped, out));
    // The older form of a remembered password (hex pairs of the characters) is not ours.
    EXPECT_FALSE(mine.Unprotect(QStringLiteral("61646d696e313233"), out));
    EXPECT_FALSE(mine.Unprotect(QStringLiteral("zz"), out));
}

TEST(SecretProtector, KeyFileOfWrongSizeIsReportedAndKept)
{
    testsupport::TempProgramDir dir;
    // Five bytes instead of 32. Replacing such a file would make everything protected with the
    // former key unreadable, so Protect fails and leaves it as it is.
    dir.writeFile("bad.key", "short");
    CSecretProtector protector(dir.file("bad.key"));
    QString hex;
    EXPECT_FALSE(protector.Protect("x", hex));
    EXPECT_FALSE(protector.LastError().isEmpty());
    EXPECT_EQ(dir.readFile("bad.key"), "short");
}

TEST(SecretProtector, TagsAreBoundToKeyContextAndData)
{
    testsupport::TempProgramDir dir;
    CSecretProtector mine(dir.file("a.key"));
    CSecretProtector other(dir.file("b.key"));
    const QByteArray tag = mine.Tag("ctx", "data");
    ASSERT_EQ(tag.size(), 32);
    EXPECT_TRUE(mine.VerifyTag("ctx", "data", tag));
    // Each refusal changes one input: the data, the context, the key, and last the length, where a
    // correct prefix of 31 bytes is not enough.
    EXPECT_FALSE(mine.VerifyTag("ctx", "datb", tag));
    EXPECT_FALSE(mine.VerifyTag("ctx2", "data", tag));
    EXPECT_FALSE(other.VerifyTag("ctx", "data", tag));
    EXPECT_FALSE(mine.VerifyTag("ctx", "data", tag.left(31)));
}
