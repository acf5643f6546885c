/*
 * Follows CInitLanguage from the choice of a language to the translated text, then the alarm type
 * names that draw on the shared instance. The tests that translate point the object at a program
 * folder, usually a temporary one with a small ini file, and select a language before asking for
 * text, because the selection decides which file answers. They cover falling back to the key
 * itself, agreement with the profile reader, rereading a changed file, and which windows of a
 * dialog get translated.
 */
#include "core/AlarmTypeNames.h"
#include "core/InitLanguage.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/Profile.h"
#include "platform/win/Wnd.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Encodes text as UTF-16 little-endian behind its byte order mark, low byte first: U+6210 becomes
// 10 62. Characters outside the basic plane go out as their two surrogates, since the loop works
// on QChar units.
QByteArray Utf16File(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

TEST(LanguageTable, CodeOfTheLanguageName)
{
    // Case is ignored but spacing is not: "eNGLISH" gives 2, while "U.S.A" without the spaces
    // falls to 1 like any unknown name.
    const std::pair<const char*, int> cases[] = {
        {"Chinese", 1}, {"English", 2}, {"eNGLISH", 2}, {"Spanish", 3}, {"U .S .A", 4}, {"U.S.A", 1}, {"Klingon", 1},
    };
    CInitLanguage language;
    for (const auto& [name, code] : cases) {
        language.SetLanguageName(QString::fromLatin1(name));
        EXPECT_EQ(language.LanguageCode(), code) << name;
    }
}

TEST(LanguageTable, SelectionByCodeOrSettings)
{
    testsupport::TempProgramDir dir;
    CInitLanguage language;
    // The skin folder's name is also the settings section in which "Solution" is looked up, hence
    // the [Interface] header in the files written below.
    language.SetSkinFolder(QStringLiteral("Interface"));
    language.Initialize(dir.path());

    const std::pair<int, const char*> byCode[] = {{1, "Chinese"}, {2, "English"}, {3, "Spanish"}, {4, "U .S .A"}};
    for (const auto& [code, name] : byCode) {
        language.SelectLanguage(code);
        EXPECT_EQ(language.LanguageName(), QString::fromLatin1(name));
    }

    // No record and no "Solution" key: English, from the English file of the Language folder.
    language.SelectLanguage(0);
    EXPECT_EQ(language.LanguageName(), QStringLiteral("English"));
    EXPECT_EQ(language.LanguageFilePath(), dir.file(QStringLiteral("Language/English.ini")));

    dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), "[Interface]\r\nSolution=Korean\r\n");
    // 7 is outside the codes 1 to 4, so the settings decide, as they do for 0. "Korean" is
    // accepted as a name although it has no code of its own and reports 1.
    language.SelectLanguage(7);
    EXPECT_EQ(language.LanguageName(), QStringLiteral("Korean"));
    EXPECT_EQ(language.LanguageCode(), 1);

    // A name from the settings file stays one file inside the Language folder.
    dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), "[Interface]\r\nSolution=../../etc/passwd\r\n");
    language.SelectLanguage(0);
    // The prefix alone would also match a path that climbs out again with "../" after the folder,
    // so the next check rules out any slash in the rest.
    EXPECT_TRUE(language.LanguageFilePath().startsWith(dir.file(QStringLiteral("Language/"))));
    EXPECT_FALSE(language.LanguageFilePath().mid(dir.file(QStringLiteral("Language/")).size()).contains('/'));

    // Before a skin folder is named, the file's section names never become a language name.
    CInitLanguage unnamed;
    unnamed.Initialize(dir.path());
    unnamed.SelectLanguage(0);
    EXPECT_EQ(unnamed.LanguageName(), QStringLiteral("English"));
}

TEST(LanguageTable, TranslateText)
{
    testsupport::TempProgramDir dir;
    // Longer than a translation may be: the expected answer is the first 299 characters, which is
    // what a 300-character profile buffer holds beside its terminator.
    const QString longValue(400, QChar(u'字'));
    dir.writeFile(QStringLiteral("Language/Chinese.ini"),
                  Utf16File(QStringLiteral("[Info]\r\nLanguage=Chinese\r\n[String]\r\nSuccess=成功\r\n"
                                           "Empty=\r\nLong=") + longValue + QStringLiteral("\r\nsystem prompt=系统提示\r\n")));
    CInitLanguage language;
    language.Initialize(dir.path());
    language.SelectLanguage(1);

    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Success"), QStringLiteral("成功")},
        {QStringLiteral("System Prompt"), QStringLiteral("系统提示")},  // keys are case-insensitive
        {QStringLiteral("Missing key"), QStringLiteral("Missing key")},
        {QStringLiteral("Empty"), QStringLiteral("Empty")},
        {QString(), QStringLiteral("")},
        {QStringLiteral("Long"), longValue.left(299)},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(language.TranslateText(key), expected) << key.toStdString();

    language.SelectLanguage(3);  // no Spanish file: English wording
    EXPECT_EQ(language.TranslateText(QStringLiteral("Success")), QStringLiteral("Success"));
}

// The table answers every key as the profile reader answers it from the file.
TEST(LanguageTable, TheTableAnswersAsTheProfileReader)
{
    testsupport::TempProgramDir dir;
    // The emoji takes two UTF-16 units, at positions 298 and 299. A plain cut at 299 would keep
    // only its first half, so the expected text ends after the 298 letters.
    const QString nearCut = QString(298, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    // Each line is one odd case of the ini format: padding, whole and half quotes, a repeated key,
    // a line without "=", an empty name, "=" inside a value, a comment-like line, a section that
    // appears twice and one without a name.
    dir.writeFile(QStringLiteral("Language/English.ini"),
                  ("[string]\r\n Padded Key \t=  padded value  \r\nQuoted=\"  inner  \"\r\nSingle='x'\r\n"
                   "Half=\"open\r\nDup=first\r\ndup=second\r\nNameOnly\r\nnameonly=later\r\nEmpty=\r\n=nameless\r\n"
                   "Eq=a=b\r\n; Comment=no\r\nNear=" + nearCut + "\r\n[Other]\r\nOther=no\r\n[String]\r\n"
                   "Second=second section\r\n[]\r\nAfterNameless=no\r\n").toUtf8());
    CInitLanguage language;
    language.Initialize(dir.path());
    language.SelectLanguage(2);
    const QString file = language.LanguageFilePath();
    const char* const keys[] = {"Padded Key", " padded KEY\t", "Quoted", "Single", "Half", "DUP", "NameOnly", "Empty",
                                "", "Eq", "; Comment", "Near", "Other", "Second", "AfterNameless", "Missing"};
    for (const char* key : keys) {
        const QString k = QString::fromLatin1(key);
        // The empty default makes a missing key and an empty value look alike; both then have to
        // come back from TranslateText as the key itself.
        const QString read = GetPrivateProfileString(QStringLiteral("String"), k, QString(), file, 300);
        EXPECT_EQ(language.TranslateText(k), read.isEmpty() ? k : read) << key;
    }
    // Fixed values as well, because the comparison above would still pass if table and reader were
    // wrong in the same way.
    EXPECT_EQ(language.TranslateText(QStringLiteral("Padded Key")), QStringLiteral("padded value"));
    EXPECT_EQ(language.TranslateText(QStringLiteral("Near")), nearCut.left(298)) << "no half surrogate pair";
}

// A change of the file is read when the language is chosen again, or a second later.
TEST(LanguageTable, AChangedFileIsReadAgain)
{
    testsupport::FakeClock clock;
    testsupport::TempProgramDir dir;
    dir.writeFile(QStringLiteral("Language/English.ini"), "[String]\r\nOK=one\r\n");
    CInitLanguage language;
    language.Initialize(dir.path());
    language.SelectLanguage(2);
    EXPECT_EQ(language.TranslateText(QStringLiteral("OK")), QStringLiteral("one"));

    dir.writeFile(QStringLiteral("Language/English.ini"), "[String]\r\nOK=two, longer\r\n");
    // Choosing the same language again rereads the file at once, without any time having passed on
    // the clock.
    language.SelectLanguage(2);
    EXPECT_EQ(language.TranslateText(QStringLiteral("OK")), QStringLiteral("two, longer"));

    dir.writeFile(QStringLiteral("Language/English.ini"), "[String]\r\nOK=three, longer still\r\n");
    // 999 ms after the last read the old text still stands; the single millisecond that follows
    // completes the second and brings the new one.
    clock.Advance(999);
    EXPECT_EQ(language.TranslateText(QStringLiteral("OK")), QStringLiteral("two, longer")) << "read within the second";
    clock.Advance(1);
    EXPECT_EQ(language.TranslateText(QStringLiteral("OK")), QStringLiteral("three, longer still"));

    QFile::remove(dir.file(QStringLiteral("Language/English.ini")));
    // The file was last read at the previous translation, so another full second has to pass
    // before its removal is noticed.
    clock.Advance(1000);
    EXPECT_EQ(language.TranslateText(QStringLiteral("OK")), QStringLiteral("OK")) << "no file: the wording itself";
}

TEST(LanguageTable, ShippedChineseFileIsRead)
{
    CInitLanguage language;
    // Uses the data folder of the source tree, so this test breaks when either of the two keys is
    // renamed or reworded in the real file.
    language.Initialize(testsupport::SourcePath(QStringLiteral("data/")));
    language.SelectLanguage(1);
    EXPECT_EQ(language.TranslateText(QStringLiteral("Success")), QStringLiteral("成功"));
    EXPECT_EQ(language.TranslateText(QStringLiteral("PlateKnownAlarm")), QStringLiteral("已知车牌报警"));
}

TEST(AlarmTypeNames, NamesIndexesAndCodes)
{
    testsupport::TempProgramDir dir;
    dir.writeFile(QStringLiteral("Language/Chinese.ini"),
                  "[String]\r\nTelvAlarm=generic\r\nPlateUnknownAlarm=plate?\r\nPlateKnownAlarm=plate!\r\n"
                  "PasteAlarm=paste\r\n");
    // The name functions take no language object and use the shared instance, so the test has to
    // set up that one rather than a local table.
    GetLanguageInstance()->Initialize(dir.path());
    GetLanguageInstance()->SelectLanguage(1);

    QString name;
    const std::pair<int, const char*> byCode[] = {
        {100, "paste"}, {109, "generic"}, {400, "plate?"}, {401, "plate!"}, {402, "generic"}, {3, "generic"},
        {211, "CameraNoiseAlarm"},  // no translation: the key itself
    };
    // Codes without a name of their own get the TelvAlarm wording. 211 does have its own key, but
    // this file has no line for it, so the key comes back.
    for (const auto& [code, expected] : byCode)
        EXPECT_EQ(TelvAlarmTypeName(name, code), QString::fromLatin1(expected)) << code;

    // These indexes count from 0 through the table; positions outside it, 25 and -1 here, give the
    // generic name instead of failing.
    EXPECT_EQ(TelvAlarmTypeNameByIndex(name, 0), QStringLiteral("paste"));
    EXPECT_EQ(TelvAlarmTypeNameByIndex(name, 24), QStringLiteral("plate!"));
    EXPECT_EQ(TelvAlarmTypeNameByIndex(name, 25), QStringLiteral("generic"));
    EXPECT_EQ(TelvAlarmTypeNameByIndex(name, -1), QStringLiteral("generic"));

    // Table position i has index i + 7, so 401 at position 24 has index 31, and 32 is one past the
    // end. 150 is not in the table and still yields 57, and 3 yields 7, the index of the first
    // entry, so an index does not always lead back to its code.
    EXPECT_EQ(AlarmTypeToIndex(150), 57);
    EXPECT_EQ(AlarmTypeToIndex(3), 7);
    EXPECT_EQ(IndexToAlarmType(32), -1);
    EXPECT_EQ(IndexToAlarmType(31), 401);
    for (int i = 0; i < kTelvAlarmTypeCount; ++i) {
        EXPECT_EQ(AlarmTypeToIndex(kTelvAlarmTypeCodes[i]), i + 7);
        EXPECT_EQ(IndexToAlarmType(i + 7), kTelvAlarmTypeCodes[i]);
    }
    // Drops the shared instance so that its language and the temporary folder's path do not carry
    // over into later tests.
    DeleteLanguageInstance();
}

}  // namespace

namespace {

// Neither an edit nor a combo box, so its caption is expected to be translated.
class CNamedButton : public CWnd {};
// Adds nothing to CEdit; it only gives the child another dynamic type, to show that the exception
// for edits goes by exact class.
class CMyEdit : public CEdit {};

TEST(LanguageTable, TranslateDialogCaptionAndDirectChildren)
{
    testsupport::TempProgramDir dir;
    // The escapes are the UTF-8 bytes of 日志 and 确定, written without a byte order mark, so this
    // file also takes the reader through an encoding other than that of Utf16File.
    dir.writeFile(QStringLiteral("Language/Chinese.ini"),
                  "[String]\r\nLog=\xE6\x97\xA5\xE5\xBF\x97\r\nOK=\xE7\xA1\xAE\xE5\xAE\x9A\r\nInner=inner!\r\n");
    CInitLanguage language;
    language.Initialize(dir.path());
    language.SelectLanguage(1);

    CWnd dialog;
    ASSERT_TRUE(dialog.Create(QString(), QStringLiteral("Log"), WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CNamedButton ok;
    ok.Create(QString(), QStringLiteral("OK"), WS_CHILD, CRect(0, 0, 10, 10), &dialog, 1);
    CWnd empty;
    empty.Create(QString(), QString(), WS_CHILD, CRect(0, 0, 10, 10), &dialog, 2);
    CWnd unknown;
    unknown.Create(QString(), QStringLiteral("No such key"), WS_CHILD, CRect(0, 0, 10, 10), &dialog, 3);
    CWnd grandchild;
    // "Inner" has a translation in the file, so an unchanged caption proves that the window was
    // not visited, not merely that its key was missing.
    grandchild.Create(QString(), QStringLiteral("Inner"), WS_CHILD, CRect(0, 0, 5, 5), &unknown, 4);
    CEdit edit;  // the user's text stays
    edit.Create(WS_CHILD, CRect(0, 0, 10, 10), &dialog, 5);
    // The texts of the edit and the combo box are keys of the file too; if either were treated
    // like an ordinary child, its text would change.
    edit.SetWindowText(QStringLiteral("OK"));
    CComboBox combo;
    combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 10, 10), &dialog, 6);
    combo.SetWindowText(QStringLiteral("Log"));
    CMyEdit derived;  // not exactly CEdit: translated like any other child
    derived.Create(WS_CHILD, CRect(0, 0, 10, 10), &dialog, 7);
    derived.SetWindowText(QStringLiteral("OK"));

    language.TranslateDialog(&dialog);
    EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("日志"));
    EXPECT_EQ(ok.GetWindowText(), QStringLiteral("确定"));
    EXPECT_EQ(empty.GetWindowText(), QString());
    EXPECT_EQ(unknown.GetWindowText(), QStringLiteral("No such key"));
    EXPECT_EQ(grandchild.GetWindowText(), QStringLiteral("Inner"));  // not a direct child
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("OK"));
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("Log"));
    EXPECT_EQ(derived.GetWindowText(), QStringLiteral("确定"));
}

}  // namespace
