// The local settings dialog: what its boxes offer, where its pages put their controls, the
// checks of a save in their order, how a save writes the live settings and the record and
// what it applies at once (transport, start-up entry, keyboard port), "Return", and the pages.

#include "tests/support/Screenshot.h"
#include "tests/users/UserDialogsFixture.h"

#include "core/BoardControl.h"
#include "core/InitLanguage.h"
#include "platform/serial/Comm.h"
#include "platform/system/StartupService.h"
#include "platform/win/Edit.h"
#include "platform/win/Profile.h"
#include "users/LocalSetDlg.h"

#include <QDir>
#include <QAbstractButton>
#include <QTabBar>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <set>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace userstest {
namespace {

// The order is record, picture, talk, download. Entry i of kDisplays is the display text of entry
// i here, so the two arrays must keep the same order: a save looks up the folder behind a display
// text through that pairing.
const QString kDefaults[4] = {QStringLiteral("/p/Record"), QStringLiteral("/p/PIC"), QStringLiteral("/p/Talk"),
                              QStringLiteral("/p/Download")};
const QString kDisplays[4] = {QStringLiteral("Default(/p/Record)"), QStringLiteral("Default(/p/PIC)"),
                              QStringLiteral("Default(/p/Talk)"), QStringLiteral("Default(/p/Download)")};

// A form that passes every check.
LocalSetForm GoodForm()
{
    LocalSetForm f;
    // Starting from the values that "Return" puts in the form means each case below differs from a
    // valid form only by its own edit, so a refusal can come from nothing else.
    ApplyReturnDefaults(f, kDisplays, 2);
    return f;
}

// Each case edits a valid form and names the control, message and selection flag that
// CheckLocalSetForm must report. The limits are probed from both sides: playback 60 passes and 61
// fails, record time 120 passes and 9 fails. A folder is also measured in bytes: 255 letters "r"
// pass, while 255 characters of U+5F55, three bytes each in UTF-8 and so 765 bytes, are refused.
TEST(LocalSetChecks, StopAtTheFirstBadValueInOrder)
{
    struct Case {
        const char* what;
        std::function<void(LocalSetForm&)> edit;
        int control;        // 0: passes
        // Null for a form that passes. The message and the flag are then not compared.
        const char* message;
        // True where the dialog should also select the refused text. In this table that holds for
        // record time, log number and tree level, but not for folders, playback, interval or
        // bound.
        bool selectAfter;
    } cases[] = {
        {"255 characters", [](LocalSetForm& f) { f.recordPath = QString(255, u'r'); }, 0, nullptr, false},
        {"256 characters", [](LocalSetForm& f) { f.recordPath = QString(256, u'r'); }, 1242,
         "Save path is too long, please sure that is less than 255 char!", false},
        {"255 characters past the field's bytes", [](LocalSetForm& f) { f.picPath = QString(255, u'\u5f55'); }, 1243,
         "Save path is too long, please sure that is less than 255 char!", false},
        {"empty talk folder", [](LocalSetForm& f) { f.talkPath.clear(); }, 1250, "Save Talk Path can't be empty!", false},
        {"playback 1.5", [](LocalSetForm& f) { f.playbackBefore = QStringLiteral("1.5"); }, 1264,
         "Pleace write int for playback!", false},
        {"playback 0", [](LocalSetForm& f) { f.playbackBefore = QStringLiteral("0"); }, 1264, "Pleace write int for playback!", false},
        {"playback 61", [](LocalSetForm& f) { f.playbackBefore = QStringLiteral("61"); }, 1264, "Pleace write int for playback!", false},
        {"playback -1", [](LocalSetForm& f) { f.playbackBefore = QStringLiteral("-1"); }, 1264, "Pleace write int for playback!", false},
        {"playback empty", [](LocalSetForm& f) { f.playbackBefore.clear(); }, 1264, "Pleace write int for playback!", false},
        {"playback 60", [](LocalSetForm& f) { f.playbackBefore = QStringLiteral("60"); }, 0, nullptr, false},
        {"interval empty", [](LocalSetForm& f) { f.timeInterval.clear(); }, 1269, "Pleace write int for Interval!", false},
        {"interval 0", [](LocalSetForm& f) { f.timeInterval = QStringLiteral("0"); }, 0, nullptr, false},
        {"interval past 32 bits", [](LocalSetForm& f) { f.timeInterval = QStringLiteral("99999999999"); }, 1269,
         "Pleace write int for Interval!", false},
        {"bound 2.", [](LocalSetForm& f) { f.timeBound = QStringLiteral("2."); }, 1272, "Pleace write int for Bound!", false},
        {"record time 9", [](LocalSetForm& f) { f.recordTime = QStringLiteral("9"); }, 1038,
         "Pleace write the time between 10m and 120m!", true},
        {"record time 120", [](LocalSetForm& f) { f.recordTime = QStringLiteral("120"); }, 0, nullptr, false},
        {"record time empty", [](LocalSetForm& f) { f.recordTime.clear(); }, 1038,
         "Pleace write the time between 10m and 120m!", true},
        {"log number 499", [](LocalSetForm& f) { f.logNum = QStringLiteral("499"); }, 1040,
         "Pleace write lognum between 500 and 50000!", true},
        {"tree level 10", [](LocalSetForm& f) { f.treeLevel = QStringLiteral("10"); }, 1041,
         "Pleace write TreeLevel between 0 and 9!", true},
        {"tree level empty", [](LocalSetForm& f) { f.treeLevel.clear(); }, 0, nullptr, false},
        {"empty record folder and a bad log number",
         [](LocalSetForm& f) {
             // Two values are wrong at once. The folder is checked before the log number, so
             // control 1242 is reported and 1040 is not.
             f.recordPath.clear();
             f.logNum = QStringLiteral("x");
         },
         1242, "Record Save Path can't be empty!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh form for each case keeps one edit from leaking into the next.
        LocalSetForm form = GoodForm();
        c.edit(form);
        const LocalSetCheck check = CheckLocalSetForm(form);
        EXPECT_EQ(check.control, c.control);
        if (c.message) {
            EXPECT_STREQ(check.messageKey, c.message);
            EXPECT_EQ(check.selectAfter, c.selectAfter);
        }
    }
}

TEST(LocalSetBoxes, EntriesAndSelections)
{
    // The maximum is passed as text, the type StartDivisionEntries takes.
    const auto count = [](const char* max) { return StartDivisionEntries(QString::fromLatin1(max)).size(); };
    // A maximum of 16 gives eight entries, the last being 16 itself. "0" gives as many entries as
    // "36", so it does not empty the box.
    EXPECT_EQ(count("16"), 8u);
    EXPECT_EQ(StartDivisionEntries(QStringLiteral("16")).back(), 16);
    EXPECT_EQ(count("36"), 11u);
    EXPECT_EQ(count("0"), 11u);
    // Entries above the maximum are left out, so with 3 only the single division remains.
    EXPECT_EQ(StartDivisionEntries(QStringLiteral("3")), std::vector<int>({1}));
    // Entry 0 of a monitor box is NotConfig, so monitor n sits at index n, and 2 of 2 gives index
    // 2.
    EXPECT_EQ(MonitorSelection(2, 2), 2);
    EXPECT_EQ(MonitorSelection(3, 2), 0) << "a monitor that is not there shows NotConfig";
    EXPECT_EQ(PortSelection(1, 0), -1) << "no port entries";
    // Ports count from 1 and box entries from 0, with no leading extra entry as in the monitor
    // box: port 3 of 4 is index 2.
    EXPECT_EQ(PortSelection(3, 4), 2);
    // Black is moved to the nearest dark grey, 0x010101, and other colours pass unchanged, as
    // 0x123456 shows.
    EXPECT_EQ(PickedOsdColour(0), COLORREF(0x010101));
    EXPECT_EQ(PickedOsdColour(0x123456), COLORREF(0x123456));
    // Only a folder equal to its default is replaced by the display text. Another path is shown as
    // it is.
    EXPECT_EQ(ShownFolder(kDefaults[0], kDefaults[0], kDisplays[0]), kDisplays[0]);
    EXPECT_EQ(ShownFolder(QStringLiteral("/x"), kDefaults[0], kDisplays[0]), QStringLiteral("/x"));

    testsupport::TempProgramDir dir;
    // The codes follow from which files exist: English is 2 and Spanish is 3. With no file for
    // Chinese, code 1 is missing from the result.
    dir.writeFile(QStringLiteral("Language/English.ini"), "[String]\n");
    dir.writeFile(QStringLiteral("Language/Spanish.ini"), "[String]\n");
    EXPECT_EQ(InstalledLanguageCodes(dir.file(QStringLiteral("Language/"))), std::vector<int>({2, 3}));
}

TEST(LocalSetPages, ControlsStandInTheirRows)
{
    // Finds a control's rectangle on one page. An id that is not on that page gives a default
    // CRect, so a control moved to another page shows up as a failed comparison and not as a
    // crash.
    const auto at = [](int page, int id) {
        for (const PlacedControl& p : LocalSetPageLayout(page))
            if (p.id == id)
                return p.rect;
        return CRect();
    };
    // Label at 10; the edit 5 px above the row at 150; "..." right after it; "DefaultPath" 10 after.
    EXPECT_EQ(at(0, 1235).TopLeft(), CPoint(10, 61));
    const CRect edit = at(0, 1242);
    // The row is at 61, where the label stands, and 61 - 5 gives 56.
    EXPECT_EQ(edit.TopLeft(), CPoint(150, 56));
    EXPECT_EQ(at(0, 2007).left, edit.right);
    EXPECT_EQ(at(0, 145).left, at(0, 2007).right + 10);
    EXPECT_EQ(at(0, 1219).left, at(0, 1038).right + 2) << "the unit text";
    // Adding the 2 px back puts row 6 at 261.
    EXPECT_EQ(at(0, 1078).TopLeft(), CPoint(150, 259)) << "a check 2 px above row 6";
    // The monitor boxes: a combo 2 px after its label inside the row.
    EXPECT_EQ(at(2, 1254).left, at(2, 1255).right + 2);
    EXPECT_EQ(at(2, 1257).left, at(2, 1254).right + 10);
    EXPECT_EQ(at(2, 1258).TopLeft(), CPoint(150, 181));
    // Pages 4 and 5: rows 50 apart, controls 5 px higher.
    EXPECT_EQ(at(4, 1096).TopLeft(), CPoint(150, 206));
    // Adding back the 5 px gives rows at 211 for control 1096 and 261 for control 1110, which is
    // the 50 px step.
    EXPECT_EQ(at(5, 1110).TopLeft(), CPoint(150, 256));
    EXPECT_TRUE(LocalSetPageLayout(6).empty());
    // Every control belongs to one page and every page fits the dialog.
    std::set<int> ids;
    // The set spans all six pages, so insert() reports a control that is placed twice, whether on
    // one page or on two.
    for (int page = 0; page < 6; ++page)
        for (const PlacedControl& p : LocalSetPageLayout(page)) {
            EXPECT_TRUE(ids.insert(p.id).second) << p.id;
            // Leaves at least 8 px free at the right side of the dialog.
            EXPECT_LE(p.rect.right, kLocalSetWidth - 8) << p.id;
        }
    // The ids are already known to be distinct, so equal counts mean the layout has not dropped a
    // control of the table.
    EXPECT_EQ(ids.size(), LocalSetControls().size());
}

// Follows values from the form into the live settings and the record, then from the record into a
// second settings object. SaveLocalSetForm changes the live settings in place, fills the record
// and returns what the caller has to act on.
TEST(LocalSetSave, FormBecomesTheLiveSettingsAndTheRecord)
{
    // The base folder has to be "/p/" so that the default folders equal kDefaults. Otherwise the
    // form would show plain paths instead of display texts.
    LocalSettings live = DefaultLocalSettings(QStringLiteral("/p/"));
    LocalSetForm form = LocalSetFormFromSettings(live, kDefaults, kDisplays, 2, 1, 3);
    EXPECT_EQ(form.recordPath, kDisplays[0]) << "the default folder shows as its display text";
    form.picPath = QStringLiteral("/pictures");
    // The form holds the index of the box entry, and that index is what the record stores, not the
    // number 1.5.
    form.stopBits = 1;  // "1.5"
    form.osdPosition = -1;  // no radio of the group set: the live value stays
    // Set after the form was filled, so the 3 found in the record can only have come from the live
    // settings.
    live.OsdPosition = 3;
    // The entry index and the task number differ on purpose: the record must take 7, the number,
    // and not 2, the position in the box.
    form.autoTaskEntry = 2;
    form.autoTaskNo = 7;
    form.autoTaskName = QStringLiteral("Night");
    LocalConfigRecord record;
    // The 2 passed here is the language code that turns up in record.Language.
    LocalSetSaved saved = SaveLocalSetForm(form, kDefaults, kDisplays, live, 2, record);
    EXPECT_EQ(live.RecordPath, kDefaults[0]) << "the display text stands for the folder itself";
    EXPECT_EQ(QByteArray(record.RecordPath), QByteArray("/p/Record"));
    EXPECT_EQ(QByteArray(record.PicPath), QByteArray("/pictures"));
    EXPECT_EQ(record.StopBits, 1);
    EXPECT_EQ(record.OsdPosition, 3);
    EXPECT_EQ(record.AutoTaskNo, 7);
    EXPECT_EQ(record.Language, 2);
    // The stop bits are the serial value edited above, and a change in one serial value is enough
    // to set the flag.
    EXPECT_TRUE(saved.serialChanged);
    // The record reads back as the same live settings.
    LocalSettings reread = DefaultLocalSettings(QStringLiteral("/p/"));
    // Goes through the record alone, so a field that the save or the reading leaves out would keep
    // its default and fail the comparisons below.
    ApplyLocalConfigRecord(record, reread);
    EXPECT_EQ(reread.StopBits, 1);
    EXPECT_EQ(reread.PicPath, QStringLiteral("/pictures"));
    EXPECT_EQ(reread.AutoTaskName, QStringLiteral("Night"));
    EXPECT_EQ(reread.OsdBkColor, live.OsdBkColor);

    // Saving the same values again changes no serial setting; an empty port list keeps the
    // live port instead of storing port 0.
    form = LocalSetFormFromSettings(live, kDefaults, kDisplays, 2, 1, 0);
    saved = SaveLocalSetForm(form, kDefaults, kDisplays, live, 2, record);
    EXPECT_FALSE(saved.serialChanged);
    EXPECT_EQ(record.CommPort, 1);
    // The baud rate is held as text in the form and becomes the number 19200 in the live settings.
    form.baudRate = QStringLiteral("19200");
    form.onlyRead = 1;
    saved = SaveLocalSetForm(form, kDefaults, kDisplays, live, 2, record);
    EXPECT_TRUE(saved.serialChanged);
    EXPECT_EQ(live.BaudRate, 19200);
}

// Runs the real dialog against a pseudo terminal that plays serial port 1, so a test can read
// which speed the keyboard port was given. Start-up service calls are recorded instead of carried
// out. The base fixture supplies the application, its database and the scripted answers to modal
// dialogs.
class LocalSetDlgTest : public UserDialogsTest {
protected:
    void SetUp() override
    {
        UserDialogsTest::SetUp();
        // openpty also writes the slave's device name into m_ptyName, which the next line gives to
        // CComm as port 1. That must happen before the keyboard is opened.
        ASSERT_EQ(::openpty(&m_master, &m_slave, m_ptyName, nullptr, nullptr), 0);
        CComm::SetPortDevice(1, m_ptyName);
        // The runner captures this fixture, so TearDown has to put the previous one back before
        // the fixture goes away.
        m_previousRunner = SetStartupServiceRunner([this](const QString& argument, const QString& program) {
            m_serviceRuns << argument + QLatin1Char(' ') + program;
        });
        // The settings and the monitor table are set before the window is created, because the
        // dialog fills its boxes from them.
        m_app.m_settings = DefaultLocalSettings(client().dir().path());
        // Two screens side by side. Together with NotConfig they give the monitor boxes three
        // entries.
        m_app.m_monitorTable = {CRect(0, 0, 1280, 1024), CRect(1280, 0, 2560, 1024)};
        // The keyboard in use, as the start-up opens it when "Board" is set.
        const LocalSettings& s = m_app.m_settings;
        // Must come before the window is created: the port box stays empty while no keyboard port
        // has been opened. A result of 0 means the port is open.
        ASSERT_EQ(GetBoardControl()->Open(s.CommPort, s.BaudRate, s.Parity, s.ByteSize, s.StopBits), 0);
        ASSERT_TRUE(m_dlg.CreateLocalSetWindow());
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The order runs from user to resource: the dialog goes first, then the keyboard that
        // holds the port, then the port name, and the descriptors of the pseudo terminal last.
        m_dlg.DestroyWindow();
        DeleteBoardControl();
        SetStartupServiceRunner(m_previousRunner);
        CComm::SetPortDevice(1, "");
        ::close(m_master);
        ::close(m_slave);
        UserDialogsTest::TearDown();
    }
    // The id must name a combo box, since the result of the cast is dereferenced directly.
    CComboBox& Box(int id) { return *dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(id)); }
    // Presses the real button, so the checks, the save and the closing run as they do for a user.
    // A refused form still counts as a successful press.
    void Save() { ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, IDC_LOCALSET_SAVE)); }
    // Reads the record back from the database, so it shows what was stored and not what the dialog
    // holds. Whether a record was found is not reported; the test of Cancel calls
    // ReadLocalConfigRecord itself for that.
    LocalConfigRecord Stored()
    {
        LocalConfigRecord r;
        ReadLocalConfigRecord(client().database(), r);
        return r;
    }
    // Terminal attributes belong to the device and not to a descriptor, so a speed set by CComm
    // through its own descriptor is visible through m_slave.
    speed_t PortSpeed() const
    {
        termios tio {};
        ::tcgetattr(m_slave, &tio);
        return cfgetospeed(&tio);
    }

    int m_master = -1;
    int m_slave = -1;
    char m_ptyName[256] = {};
    StartupServiceRunner m_previousRunner;
    // One entry per call, as argument, space and program, in the order of the calls.
    QStringList m_serviceRuns;
    CLocalSetDlg m_dlg;
};

// Checks what the boxes show straight after creation, without a further call to InitControls.
TEST_F(LocalSetDlgTest, OpensWithTheLiveSettings)
{
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_LOCALSET_RECORDPATH),
              Tr("DefaulPath") + QStringLiteral("(") + client().dir().path() + QStringLiteral("Record)"));
    EXPECT_EQ(Box(1239).GetLBText(Box(1239).GetCurSel()), QStringLiteral("4"));
    // The index is also the protocol value: 0 is AutoDetect, 1 is UDP and 2 is TCP.
    EXPECT_EQ(Box(1244).GetCurSel(), 2) << "TCP";
    // Two monitors: NotConfig and Screen1, Screen2.
    EXPECT_EQ(Box(1254).GetCount(), 3);
    EXPECT_EQ(Box(1254).GetLBText(2), Tr("Screen") + QStringLiteral("2"));
    // The keyboard's port is open: the ports are counted.
    int ports[10] = {};
    // Compared with a fresh enumeration and not with a fixed number, since the machine running the
    // test may have serial ports of its own.
    EXPECT_EQ(Box(1106).GetCount(), CComm::WnumerateSerialPorts(ports, 10));
    EXPECT_GE(Box(1106).GetCount(), 1);
    EXPECT_EQ(Box(1106).GetCurSel(), 0) << "COM1";
    EXPECT_EQ(Box(1107).GetLBText(Box(1107).GetCurSel()), QStringLiteral("9600"));
    // Every language that has a file: the fixture copies Chinese and English.
    ASSERT_EQ(Box(1275).GetCount(), 2);
    EXPECT_EQ(Box(1275).GetLBText(Box(1275).GetCurSel()), Tr("English"));
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_LOCALSET_PLAYBACKBEFORE), QStringLiteral("10"));
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(1094), UINT(BST_CHECKED)) << "Middle";
    // Only the first page's controls show.
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_LOCALSET_RECORDPATH)->IsWindowVisible());
    // The port box belongs to another page, so it exists and is filled but stays hidden.
    EXPECT_FALSE(m_dlg.GetDlgItem(1106)->IsWindowVisible());
}

TEST_F(LocalSetDlgTest, ThePortBoxIsEmptyUntilTheKeyboardHasOpenedAPortAndSavingKeepsTheLivePort)
{
    DeleteBoardControl();  // a keyboard never opened holds no serial-port object
    m_dlg.InitControls();
    EXPECT_EQ(Box(1106).GetCount(), 0);
    EXPECT_EQ(Box(1107).GetLBText(Box(1107).GetCurSel()), QStringLiteral("9600")) << "the other boxes fill";
    // Changed after the boxes were filled, and different from the port 1 opened in SetUp. If the
    // save took a port from the empty box, the 3 would be lost.
    m_app.m_settings.CommPort = 3;
    Save();
    EXPECT_EQ(m_app.m_settings.CommPort, 3);
    EXPECT_EQ(Stored().CommPort, 3);
}

TEST_F(LocalSetDlgTest, ReturnThenCancelLeavesEverythingAsItWas)
{
    // Both values differ from what "Return" sets, 60 and AutoDetect. Without that, a "Return" that
    // wrote to the live settings at once would go unnoticed.
    m_app.m_settings.RecordTime = QStringLiteral("90");
    m_app.m_settings.Protocol = QStringLiteral("1");
    m_dlg.InitControls();
    // A copy, not a reference, so the comparison after Cancel is against the old values.
    const LocalSettings before = m_app.m_settings;
    ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, IDC_LOCALSET_RETURN));
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_LOCALSET_RECORDTIME), QStringLiteral("60"));
    EXPECT_EQ(Box(1244).GetCurSel(), 0) << "AutoDetect";
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(1076), UINT(BST_UNCHECKED)) << "device names cleared";
    ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, IDC_LOCALSET_CANCEL));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_app.m_settings.RecordTime, before.RecordTime);
    EXPECT_EQ(m_app.m_settings.Protocol, before.Protocol);
    // Only a place to read into. The check is on the return value, which is false while the
    // database has no record.
    LocalConfigRecord none;
    EXPECT_FALSE(ReadLocalConfigRecord(client().database(), none)) << "nothing stored";
    // The next opening shows the live settings again.
    m_dlg.InitControls();
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_LOCALSET_RECORDTIME), QStringLiteral("90"));
}

TEST_F(LocalSetDlgTest, ABadValueKeepsTheDialogOpenWithItsTextSelected)
{
    // One below the lower limit of 10, and one character long, which makes the expected selection
    // 0 to 1.
    m_dlg.SetDlgItemText(IDC_LOCALSET_RECORDTIME, QStringLiteral("9"));
    Save();
    // value(0) gives an empty string if no box appeared, so the test fails with a message instead
    // of reading past the end of the list.
    EXPECT_EQ(Boxes().value(0), Tr("Pleace write the time between 10m and 120m!"));
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    auto* edit = dynamic_cast<CEdit*>(m_dlg.GetDlgItem(IDC_LOCALSET_RECORDTIME));
    int start = -1;
    int end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    // The refusal comes before anything is written, so the live value is still the default.
    EXPECT_EQ(m_app.m_settings.RecordTime, QStringLiteral("60"));
}

TEST_F(LocalSetDlgTest, OnlyASerialChangeReopensTheKeyboardPort)
{
    const speed_t untouched = PortSpeed();
    // If the port already ran at 19200, the check after the second save would prove nothing.
    ASSERT_NE(untouched, speed_t(B19200));
    Save();
    EXPECT_EQ(PortSpeed(), untouched) << "unchanged serial values leave the port alone";
    // The entry is the argument and the program's file name without its folder.
    EXPECT_EQ(m_serviceRuns, QStringList {QStringLiteral("-u ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName()})
        << "every save removes the start-up entry while read-only mode is off";
    EXPECT_FALSE(m_dlg.IsWindowVisible());

    // The first save hid the dialog, so it is filled and shown again as at a new opening.
    m_dlg.InitControls();
    m_dlg.ShowWindow(SW_SHOW);
    // Chosen by its text, so the test does not depend on the position of the rate in the box.
    Box(1107).SetCurSel(Box(1107).FindStringExact(-1, QStringLiteral("19200")));
    Save();
    EXPECT_EQ(PortSpeed(), speed_t(B19200));
    EXPECT_EQ(m_app.m_settings.BaudRate, 19200);
    EXPECT_EQ(Stored().BaudRate, 19200);
}

TEST_F(LocalSetDlgTest, SavingAppliesTransportStartUpAndLanguage)
{
    Box(1244).SetCurSel(1);                        // UDP
    m_dlg.CheckDlgButton(IDC_LOCALSET_ONLYREAD, BST_CHECKED);
    Box(1275).SetCurSel(0);                        // Chinese
    // The save shows this message while it runs, so the answer must be queued before the button is
    // pressed.
    client().script().AnswerMessageBox(Tr("You must restart software for changing the language!"), IDOK);
    Save();
    EXPECT_EQ(client().context()->LogicMdl()->GetMode(), 1);
    // Stops here on a wrong count, as the next lines read the first entry.
    ASSERT_EQ(m_serviceRuns.size(), 1);
    EXPECT_TRUE(m_serviceRuns[0].startsWith(QStringLiteral("-i "))) << m_serviceRuns[0].toStdString();
    EXPECT_FALSE(m_serviceRuns[0].contains(u'/')) << "the program's file name only";
    EXPECT_EQ(Boxes().value(0), Tr("You must restart software for changing the language!"));
    const LocalConfigRecord stored = Stored();
    EXPECT_EQ(stored.Language, 1);
    EXPECT_EQ(stored.Protocol, 1);
    EXPECT_EQ(stored.OnlyRead, 1);
    EXPECT_EQ(GetLanguageInstance()->LanguageCode(), 2) << "the language changes at the next start";

    // Saved again unchanged: "-i" again; then unchecked: "-u".
    m_dlg.InitControls();
    // English is the language in use, so no answer to a restart message is queued for this save.
    Box(1275).SetCurSel(1);
    Save();
    ASSERT_EQ(m_serviceRuns.size(), 2);
    EXPECT_TRUE(m_serviceRuns[1].startsWith(QStringLiteral("-i ")));
    m_dlg.InitControls();
    m_dlg.CheckDlgButton(IDC_LOCALSET_ONLYREAD, BST_UNCHECKED);
    Save();
    ASSERT_EQ(m_serviceRuns.size(), 3);
    EXPECT_TRUE(m_serviceRuns[2].startsWith(QStringLiteral("-u ")));
}

TEST_F(LocalSetDlgTest, FolderAndColourPickers)
{
    // A step is queued before the button is pressed, because the press opens the modal dialog and
    // its fill function supplies the user's choice.
    CInteractionScript::Step folder;
    folder.kind = ModalKind::FolderDialog;
    folder.fill = [](ModalRequest& r) { r.paths = {QStringLiteral("/data/pictures")}; };
    client().script().Add(folder);
    m_dlg.SetDlgItemText(IDC_LOCALSET_RECORDTIME, QStringLiteral("75"));
    ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, 2006));
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_LOCALSET_PICPATH), QStringLiteral("/data/pictures"));
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_LOCALSET_RECORDTIME), QStringLiteral("75")) << "typed values stay";
    // Button 146 puts the display text of the default picture folder back in place of the picked
    // path.
    ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, 146));
    EXPECT_TRUE(m_dlg.GetDlgItemText(IDC_LOCALSET_PICPATH).startsWith(Tr("DefaulPath") + QStringLiteral("(")));

    CInteractionScript::Step black;
    black.kind = ModalKind::ColorDialog;
    black.fill = [](ModalRequest& r) { r.color = 0; };
    client().script().Add(black);
    ASSERT_TRUE(testsupport::PressDlgButton(&m_dlg, IDC_LOCALSET_OSDBK));
    // The picked colour is held in the dialog, already moved from 0 to 0x010101, and reaches the
    // live settings with the save below.
    EXPECT_EQ(m_dlg.m_crOsdBk, COLORREF(0x010101));
    Save();
    EXPECT_EQ(m_app.m_settings.OsdBkColor, COLORREF(0x010101));
    // The edit held the display text, and the save turned it back into the folder it stands for.
    EXPECT_EQ(m_app.m_settings.PicPath, client().dir().path() + QStringLiteral("PIC"));
}

TEST_F(LocalSetDlgTest, EachPageShowsOnlyItsControls)
{
    // The six tabs fit the dialog in English: no tab is cut or scrolled away, none is narrower
    // than 69 pixels and each name keeps a margin to its tab's borders.
    QTabBar* tabs = m_dlg.PageTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_LE(tabs->tabRect(5).right(), tabs->width());
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_GE(tabs->tabRect(i).width(), 69) << i;
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + 10)
            << tabs->tabText(i).toStdString();
    }
    // Indexed by page number, so the order must follow the tabs.
    const char* const names[] = {"localset_record", "localset_display", "localset_system",
                                 "localset_others", "localset_screenout", "localset_boardout"};
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        m_dlg.SelectTab(page);
        for (const LocalSetControlSpec& c : LocalSetControls()) {
            CWnd* control = m_dlg.GetDlgItem(c.id);
            // Goes through the whole control table for each page, so it finds controls left over
            // from the previous page as well as missing ones.
            EXPECT_EQ(bool(control->IsWindowVisible()), c.page == page) << c.id;
            // A check or radio shows its whole English text.
            if (c.page == page && (c.kind == LocalSetKind::Check || c.kind == LocalSetKind::Radio)) {
                // Controls without a Qt button inside are passed over. For the others, the width
                // the button asks for must fit the width the layout gave it.
                if (auto* button = qobject_cast<QAbstractButton*>(control->GetQWidget())) {
                    EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
                }
            }
        }
        // The Save button is on no page and stays visible through all six.
        EXPECT_TRUE(m_dlg.GetDlgItem(IDC_LOCALSET_SAVE)->IsWindowVisible());
        EXPECT_FALSE(testsupport::SaveScreenshot(&m_dlg, QString::fromLatin1(names[page])).isEmpty());
    }
}

TEST(StartupService, TheEntryAndItsSettingsFileArePerUser)
{
    testsupport::TempProgramDir home;
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The end of the test relies on that difference to restore the environment.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Both the settings file and the start-up entry are placed below this folder, so the test
    // leaves the user's own configuration alone.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    RunStartupServiceWithConfig(QStringLiteral("-i"), QStringLiteral("OrvaZevirEvarada"));
    EXPECT_EQ(StartupServiceConfigPath(), home.path() + QStringLiteral("/OrvaZevirEvarada/ssconfig.ini"));
    // Installing stores the program name under "path" in the Startup section of the settings file.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Startup"), QStringLiteral("path"), QString(),
                                      StartupServiceConfigPath(), 256),
              QStringLiteral("OrvaZevirEvarada"));
    EXPECT_TRUE(QFile::exists(AutostartEntryPath()));
    RunStartupServiceWithConfig(QStringLiteral("-u"), QStringLiteral("OrvaZevirEvarada"));
    EXPECT_FALSE(QFile::exists(AutostartEntryPath()));
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}

}  // namespace
}  // namespace userstest
