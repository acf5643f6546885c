// A start that cannot go on says why and ends with a non-zero exit code; a settings file the
// client cannot use is reported once and left as it is.

#include "platform/logic/SimModule.h"
#include "tests/app/AppStartFixture.h"

namespace {

using namespace apptest;

// Shown also records dialogs such as the login, so the message boxes are picked out, in the order
// they appeared; a list of one then means exactly one box.
QStringList BoxTexts(const CInteractionScript& script)
{
    QStringList texts;
    for (const CInteractionScript::Record& shown : script.Shown())
        if (shown.kind == ModalKind::MessageBox)
            texts << shown.text;
    return texts;
}

class StartErrorsTest : public AppStartFixture {
protected:
    // Starts with the settings file as the test left it, logs the operator in and quits; the
    // texts of the boxes the run showed.
    static QStringList StartAndQuit(COrvaZevirEvaradaApp& app)
    {
        testsupport::ScopedInteractionScript script;
        // The text given is a fragment that the box's message has to contain, here the settings
        // file's name.
        script->AnswerMessageBox(QStringLiteral("OrvaSoft_Config.ini"), IDOK);
        script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
            TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
        });
        // EXPECT is used because a function returning a value cannot contain ASSERT; the run goes
        // on to ExitInstance even when the start fails.
        EXPECT_TRUE(app.AdoptApplication());
        EXPECT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
        // After a failed start there may be no frame to receive the quit message.
        if (app.GetMainFrame())
            app.GetMainFrame()->SendMessage(WM_APP_QUIT);
        app.ExitInstance();
        return BoxTexts(*script);
    }
};

TEST_F(StartErrorsTest, AMalformedDescriptionEndsTheStartWithItsReason)
{
    // Both elements are left open, so the XML is not well formed and the description cannot be
    // parsed.
    m_dir.writeFile(QStringLiteral("platform/platform.xml"), "<Platform><Department id=\"1\">");
    InstallSimulatedLogicModule(m_dir.file(QStringLiteral("platform/platform.xml")), SimOptions {false});
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("logic module"), IDOK);
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_FALSE(app.InitInstance());
    const QStringList texts = BoxTexts(*script);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Invalid platform description"))) << texts[0].toStdString();
    // The box and StartFailure must give the same reason, so a caller without a screen learns as
    // much as the user.
    EXPECT_EQ(app.StartFailure(), texts[0]);
    EXPECT_NE(app.ExitInstance(), 0);
    EXPECT_EQ(script->UnexpectedCount(), 0u);
}

TEST_F(StartErrorsTest, AMissingControlFileEndsTheStartWithItsPrompt)
{
    const QString control = m_dir.file(QStringLiteral("ocx/MapActiveX.ocx"));
    // Asserted, because if the file had not been there to remove, the start would not be tested
    // against its loss.
    ASSERT_TRUE(QFile::remove(control));
    testsupport::ScopedInteractionScript script;
    script->AnswerMessageBox(QStringLiteral("can't   be   import!"), IDOK);
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    EXPECT_FALSE(app.InitInstance());
    std::vector<CInteractionScript::Record> boxes;
    // Whole records are kept here, not just the texts, because the caption is checked too.
    for (const CInteractionScript::Record& shown : script->Shown())
        if (shown.kind == ModalKind::MessageBox)
            boxes.push_back(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, control + QStringLiteral(" can't   be   import! "));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("System Prompt"));
    app.ExitInstance();
    EXPECT_EQ(script->UnexpectedCount(), 0u);
}

TEST_F(StartErrorsTest, AJunkSettingsFileIsReportedOnceAndNeverWritten)
{
    // The length is given because the data contains a zero byte at offset 25, where a plain C
    // string would end. The 40 bytes include a Rect entry that looks like a setting.
    const QByteArray junk = QByteArray("\x01\x02 not a settings file \xff\xfe\x00 Rect=1&2&3&4\n", 40);
    m_dir.writeFile(QStringLiteral("OrvaSoft_Config.ini"), junk);
    COrvaZevirEvaradaApp app;
    const QStringList texts = StartAndQuit(app);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("holds no settings"))) << texts[0].toStdString();
    EXPECT_EQ(app.m_strMaxScreen, QStringLiteral("36"));  // the defaults
    EXPECT_EQ(m_dir.readFile(QStringLiteral("OrvaSoft_Config.ini")), junk);  // not even appended to
}

TEST_F(StartErrorsTest, ASettingsFileThatCannotBeReadIsReportedOnce)
{
    // A directory in the file's place exists but cannot be read as a file.
    QDir().mkpath(m_dir.file(QStringLiteral("OrvaSoft_Config.ini")));
    COrvaZevirEvaradaApp app;
    const QStringList texts = StartAndQuit(app);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("not a file"))) << texts[0].toStdString();
    // The directory is still there, so the run did not replace it with a new settings file.
    EXPECT_TRUE(QFileInfo(m_dir.file(QStringLiteral("OrvaSoft_Config.ini"))).isDir());
}

}  // namespace
