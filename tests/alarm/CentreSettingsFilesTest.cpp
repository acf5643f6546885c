// The alarm centre's own buttons for the user's alarm settings: "Import" (1106) of an XML store
// or of a legacy container, "Export" (1107), both under right 17; the four fixed-record files
// deleted on the engine's 1550; "SaveToConfig" (1186) under right 15.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmSettingsFiles.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Interaction.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// These endings follow the user's settings name, so one user's files can be told from another's.
// The XML store's ".orvaalarm" is not among them and must survive their deletion.
const char* const kFixedEndings[] = {".orvaa", "-plan.orvaa", "-global.orvaa", "-Relation.orvaa"};

// A store with the single task 4, the number by which the import test recognises that the engine
// has loaded this text.
const char* const kStore = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>\n"
                           "    <Task id=\"4\" name=\"Gate\" change=\"1\" used=\"0\" show=\"0\" start=\"0\" end=\"0\" />\n"
                           "</Alarm>\n";

// The fixture grants both rights, names the engine's settings after the user and creates the
// centre. Engine commands stay queued until a test calls RunEngine, so a test can count them first
// and let them run afterwards.
class CentreSettingsFilesTest : public testsupport::ClientTest {
protected:
    CentreSettingsFilesTest() : ClientTest({.clock = true, .language = "English", .skin = true, .context = true}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        m_app.m_rights.flags[RightAlarmInputOutput] = 1;
        m_app.m_rights.flags[RightAlarmTask] = 1;
        Engine()->SetAlarmConfigName(m_name);
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
    }
    void TearDown() override
    {
        // The flag is global and outlives the fixture. Left set, it would let the engine of the
        // next test take its commands before that test has counted them.
        g_bOrganizationLoaded = 0;
        m_centre.DestroyWindow();
        ClientTest::TearDown();
    }
    CAlarmEngine* Engine() { return GetAppContext()->AlarmEngine(); }
    QString AlarmFile(const QString& ending) const { return QStringLiteral("Alarm/") + m_name + ending; }
    bool Exists(const char* ending) { return QFileInfo::exists(client().dir().file(AlarmFile(QLatin1String(ending)))); }
    // The engine's worker takes commands once the organisation is loaded.
    void RunEngine()
    {
        // The flag has to be set before the event: a worker woken first could still find the
        // organisation not loaded and leave its commands waiting.
        g_bOrganizationLoaded = 1;
        Engine()->SetEvent();
    }
    void ChooseFile(const QString& path)
    {
        CInteractionScript::Step choose;
        choose.kind = ModalKind::FileDialog;
        // The script stands in for the user: the step fills in the chosen path when the file
        // dialog is requested, so it must be added before the button's command is sent.
        choose.fill = [path](ModalRequest& r) { r.paths = QStringList{path}; };
        client().script().Add(choose);
    }

    // Answers the success message and notes how many engine commands were waiting when it showed.
    void AnswerSuccess(std::size_t* pendingWhenShown)
    {
        CInteractionScript::Step success;
        success.kind = ModalKind::MessageBox;
        success.match = QStringLiteral("Success to import Alarm file!");
        success.answer = IDOK;
        // The count is taken while the message box is being answered, which is the only moment
        // that shows what was posted before it. The pointer is kept in the step, so the caller's
        // variable must live until the box has been shown.
        success.fill = [this, pendingWhenShown](ModalRequest&) { *pendingWhenShown = Engine()->PendingCommands(); };
        client().script().Add(success);
    }

    COrvaZevirEvaradaApp m_app;
    QString m_name = AlarmSettingsName(QStringLiteral("admin"), QStringLiteral("127.0.0.1"));
    CAlarmDlg m_centre;
};

TEST_F(CentreSettingsFilesTest, ImportingAnXmlStoreReplacesTheUsersStoreAndTheEngineLoadsIt)
{
    // The user already has a store, so the import has to overwrite a file and not merely create
    // one.
    client().dir().writeFile(AlarmFile(QStringLiteral(".orvaalarm")), "<Alarm />");
    client().dir().writeFile(QStringLiteral("pick/settings.orvaalarm"), kStore);
    ChooseFile(client().dir().file(QStringLiteral("pick/settings.orvaalarm")));
    std::size_t pending = 0;
    AnswerSuccess(&pending);
    // The queue may already hold commands from the setup, so the test compares with this count and
    // not with zero.
    const std::size_t before = Engine()->PendingCommands();
    m_centre.SendMessage(WM_COMMAND, 1106, 0);
    EXPECT_EQ(client().script().PendingSteps(), 0u);
    EXPECT_EQ(pending, before + 1) << "command 201 is posted before the message shows";
    EXPECT_EQ(client().dir().readFile(AlarmFile(QStringLiteral(".orvaalarm"))), QByteArray(kStore));
    RunEngine();
    // The worker loads the store on its own time, so the test asks for the engine's tasks again
    // until task 4 is among them.
    EXPECT_TRUE(testsupport::PumpUntil([this] {
        AlarmTaskMap tasks;
        Engine()->GetAlarmTasks(tasks);
        return tasks.count(4) == 1;
    })) << "command 201 loads the imported store";
    for (const char* ending : kFixedEndings)
        EXPECT_FALSE(Exists(ending)) << ending;
}

TEST_F(CentreSettingsFilesTest, ALegacyContainersFourFilesAreWrittenAndGoAgainOnTheEnginesAnswer)
{
    // The container is a 48-byte head followed by 12 bytes of 'z'. The head is zeroed apart from
    // its first four letters and the four end offsets written below.
    QByteArray container(60, 'z');
    container.replace(0, 48, QByteArray(48, '\0'));
    container.replace(0, 4, "Orva");
    // Each number is the offset at which a part ends, and the next part begins there. The first
    // two parts end at 48 and are empty, the third runs from 48 to 60 and holds the 12 bytes, and
    // the fourth is empty again. The third belongs to "-global.orvaa".
    const std::int32_t ends[4] = {48, 48, 60, 60};
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 4; ++b)
            container[32 + 4 * k + b] = char((ends[k] >> (8 * b)) & 0xff);
    client().dir().writeFile(QStringLiteral("pick/legacy"), container);
    ChooseFile(client().dir().file(QStringLiteral("pick/legacy")));
    std::size_t pending = 0;
    AnswerSuccess(&pending);
    const std::size_t before = Engine()->PendingCommands();
    m_centre.SendMessage(WM_COMMAND, 1106, 0);
    EXPECT_EQ(client().script().PendingSteps(), 0u);
    EXPECT_EQ(pending, before) << "the container's loads follow the message";
    EXPECT_EQ(Engine()->PendingCommands(), before + 5);
    // Empty parts are written as well, so all four files must exist although three of them have no
    // content.
    for (const char* ending : kFixedEndings)
        EXPECT_TRUE(Exists(ending)) << ending;
    EXPECT_EQ(client().dir().readFile(AlarmFile(QStringLiteral("-global.orvaa"))), QByteArray(12, 'z'));
    // 30, 1, 10, 20 load them, 202 is answered with 1550: the centre deletes them.
    RunEngine();
    EXPECT_TRUE(testsupport::PumpUntil([this] {
        for (const char* ending : kFixedEndings)
            if (Exists(ending))
                return false;
        return true;
    }));
}

TEST_F(CentreSettingsFilesTest, TheEnginesAnswerDeletesTheFourFilesAndPassesOverAMissingOne)
{
    // "-plan.orvaa" is left out on purpose: the deletion has to go on past the missing file to the
    // two that follow it.
    for (const char* ending : {".orvaa", "-global.orvaa", "-Relation.orvaa", ".orvaalarm"})
        client().dir().writeFile(AlarmFile(QLatin1String(ending)), "x");
    const QString other = QStringLiteral("Alarm/") + AlarmSettingsName(QStringLiteral("op"), QStringLiteral("127.0.0.1"));
    client().dir().writeFile(other + QStringLiteral(".orvaa"), "x");
    PostAlarmCommand(Engine(), 202, 0, 0);  // the end of an import: 1550
    RunEngine();
    // The wait covers the first and the last ending, so the deletion has passed the gap by the
    // time the other files are checked.
    EXPECT_TRUE(testsupport::PumpUntil([this] { return !Exists(".orvaa") && !Exists("-Relation.orvaa"); }));
    EXPECT_FALSE(Exists("-global.orvaa"));
    EXPECT_TRUE(Exists(".orvaalarm")) << "the XML store stays";
    EXPECT_TRUE(QFileInfo::exists(client().dir().file(other + QStringLiteral(".orvaa")))) << "another user's stays";
}

TEST_F(CentreSettingsFilesTest, ExportCopiesTheStoreAndNeitherButtonActsWithoutRight17)
{
    client().dir().writeFile(AlarmFile(QStringLiteral(".orvaalarm")), kStore);
    const QString chosen = client().dir().file(QStringLiteral("out/copy.orvaalarm"));
    // Writing this file creates the folder "out", so the export finds a folder for its copy.
    client().dir().writeFile(QStringLiteral("out/old"), "");
    ChooseFile(chosen);
    client().script().AnswerMessageBox(QStringLiteral("Success to export Alarm file!"), IDOK);
    m_centre.SendMessage(WM_COMMAND, 1107, 0);
    EXPECT_EQ(client().script().PendingSteps(), 0u);
    EXPECT_EQ(client().dir().readFile(QStringLiteral("out/copy.orvaalarm")), QByteArray(kStore));

    // Without right 17 no picker opens; the administrator mode passes.
    m_app.m_rights.flags[RightAlarmInputOutput] = 0;
    // The number of dialogs shown so far; if it is unchanged after both commands, neither of them
    // opened a picker.
    const std::size_t shown = client().script().Shown().size();
    m_centre.SendMessage(WM_COMMAND, 1106, 0);
    m_centre.SendMessage(WM_COMMAND, 1107, 0);
    EXPECT_EQ(client().script().Shown().size(), shown);
    m_app.m_bAdminMode = 1;
    CInteractionScript::Step cancel;
    cancel.kind = ModalKind::FileDialog;
    cancel.answer = IDCANCEL;
    // The cancelled picker is enough here: a used-up step proves that it opened, and no export
    // follows that would need an answer.
    client().script().Add(cancel);
    m_centre.SendMessage(WM_COMMAND, 1107, 0);
    EXPECT_EQ(client().script().PendingSteps(), 0u) << "the administrator gets the picker";
    EXPECT_EQ(client().script().UnexpectedCount(), 0u);
}

TEST_F(CentreSettingsFilesTest, SaveToConfigOfTheToolRowNeedsRight15)
{
    m_app.m_rights.flags[RightAlarmTask] = 0;
    m_centre.SendMessage(WM_COMMAND, 1186, 0);
    // The dialog is created only on demand, so a null pointer shows that the command stopped at
    // the rights check.
    EXPECT_EQ(m_centre.m_pSaveToConfigDlg, nullptr);
    m_app.m_rights.flags[RightAlarmTask] = 1;
    m_centre.SendMessage(WM_COMMAND, 1186, 0);
    ASSERT_NE(m_centre.m_pSaveToConfigDlg, nullptr);
    EXPECT_TRUE(m_centre.m_pSaveToConfigDlg->IsWindowVisible());
    EXPECT_EQ(m_centre.m_LastConfigTask.id, 0) << "the lowest free number";
}

}  // namespace
