/*
 * Checks that CAlarmXmlInOut saves alarm tasks, plans, globals and relations as XML and loads them
 * again, and how it reports input it cannot use. Records go in through SetExportData, or as XML
 * text that a test writes to its temporary directory, and come out through GetImportData into
 * containers the fixture holds. A load or save gives 0 on success and a negative code otherwise,
 * with a text in GetErrorText. The nesting test stands apart: it calls XmlRead::NestingWithin on
 * plain byte strings and needs no file.
 */
#include "AlarmTestData.h"

#include "alarmcfg/AlarmXmlInOut.h"
#include "model/XmlRead.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace alarmtest;

namespace {

class AlarmXmlTest : public ::testing::Test {
protected:
    // Gives the path as UTF-8 bytes, the form the load and save calls take. The result owns those
    // bytes, so a constData() pointer taken from an unnamed result is good only until the end of
    // that statement.
    QByteArray Path(const char* name) const { return m_dir.file(QString::fromLatin1(name)).toUtf8(); }

    // Saves the containers and loads them back through a second object.
    void RoundTrip(CAlarmXmlInOut& out)
    {
        // The ASSERTs below leave only this helper, not the calling test. After a failure the
        // caller goes on with containers that were never filled, which is why the tests check
        // sizes before they index.
        const QByteArray path = Path("u-s.orvaalarm");
        ASSERT_EQ(out.SaveAlarmXmlFile(path.constData()), 0);
        CAlarmXmlInOut in;
        ASSERT_EQ(in.LoadAlarmXmlFile(path.constData()), 0) << in.GetErrorText();
        in.GetImportData(m_tasks, m_plans, m_globals, m_relations);
    }

    // Returns the load's result code instead of asserting on it, so that tests of refused input
    // can use it too. The file stays in the directory as in.orvaalarm, and some tests load it
    // again or save over it.
    int LoadText(CAlarmXmlInOut& in, const QByteArray& text)
    {
        m_dir.writeFile(QStringLiteral("in.orvaalarm"), text);
        return in.LoadAlarmXmlFile(Path("in.orvaalarm").constData());
    }

    testsupport::TempProgramDir m_dir;
    AlarmTaskMap m_tasks;
    AlarmPlanMap m_plans;
    AlarmGlobalVector m_globals;
    AlarmRelateVector m_relations;
};

// Fills the record kinds with values that are easy to lose on the way: characters XML must escape,
// a negative time, the outermost Telv flags and lists nested in other records. What reads back is
// compared field by field, including one field that the file does not carry.
TEST_F(AlarmXmlTest, EveryRecordRoundTrips)
{
    AlarmTaskMap tasks;
    AlarmTask task = Task(2, QString::fromUtf8("报警 \"A\" & <B>"));
    task.change = 3;
    task.used = 1;
    task.show = 1;
    task.start = -5;  // written as its low 32 bits, read back sign-extended
    // The quotes and the ampersand would end or corrupt the attribute if they were written without
    // escaping.
    tagAlarmParam channel = Channel(5, "dev&\"1\"", 2);
    channel.chlid = 9;
    channel.devtype = 7;
    // Flags 0 and 24 are the first and the last of the 25 written, so a loop that starts late or
    // stops early loses one of them.
    channel.telvalarm[0] = 1;
    channel.telvalarm[24] = 1;
    task.channels.push_back(channel);
    tasks[2] = task;

    AlarmPlanMap plans;
    AlarmPlan plan;
    plan.id = 1;
    plan.SetName(QStringLiteral("plan'1"));
    // The row is a full copy of the task, with its channel, so a plan's row carries the same
    // nested data as a task.
    plan.rows.push_back(task);
    plans[1] = plan;

    AlarmGlobal tv;
    tv.alarmtype = ALARM_GLOBAL_TV_RECORD;
    tv.tvs.resize(2);
    tv.tvs[1].devid = 3;
    tv.tvs[1].chlindex = 1;
    tv.tvs[1].wndnum = 9;
    tv.tvs[1].nextwnd = 5;  // in memory only
    AlarmRelate rule = Rule(7);
    rule.cameras.push_back(Camera(2));
    rule.cds = {11, 12};
    rule.tts.resize(1);
    SetAlarmText(rule.tts[0].ip, "10.0.0.1");
    rule.tts[0].port = 80;
    rule.sends.resize(1);
    SetAlarmText(rule.sends[0].telephone, "+86 10");
    rule.tvs.push_back({4, 2, 1});

    CAlarmXmlInOut out;
    out.SetExportData(tasks, plans, {Global(3), tv}, {rule});
    RoundTrip(out);

    ASSERT_EQ(m_tasks.size(), 1u);
    const AlarmTask& t = m_tasks.at(2);
    // The name has 12 characters, so left(31) cuts nothing here; it only allows for the length a
    // name can keep.
    EXPECT_EQ(t.Name(), task.Name().left(31));
    EXPECT_EQ(t.change, 3);
    EXPECT_EQ(t.show, 1);
    EXPECT_EQ(t.start, -5);
    ASSERT_EQ(t.channels.size(), 1u);
    EXPECT_EQ(AlarmText(t.channels[0].devid), QByteArray("dev&\"1\""));
    EXPECT_EQ(t.channels[0].chlid, 9);
    EXPECT_EQ(t.channels[0].alarmtype, 0x10001u);
    // Compares 28 bytes although 25 flags are written, so the three bytes behind the last flag
    // must come back unchanged as well.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.channels[0].telvalarm), 28),
              QByteArray(reinterpret_cast<const char*>(channel.telvalarm), 28));

    ASSERT_EQ(m_plans.size(), 1u);
    EXPECT_EQ(m_plans.at(1).Name(), QStringLiteral("plan'1"));
    ASSERT_EQ(m_plans.at(1).rows.size(), 1u);
    EXPECT_EQ(m_plans.at(1).rows[0].channels.size(), 1u);  // rows are kept whole

    ASSERT_EQ(m_globals.size(), 2u);
    // The test sets none of these sound and video values itself; they are what Global(3) puts into
    // the record. The same holds for nparam2 of the relation below, which comes from Rule(7).
    EXPECT_EQ(m_globals[0].sound.flags, 0x10001);
    EXPECT_EQ(m_globals[0].sound.modeOrSeconds, 2);
    EXPECT_EQ(AlarmText(m_globals[0].sound.szParam10), QByteArray("a.wav"));
    EXPECT_EQ(m_globals[0].video.nparam10, 7);
    EXPECT_TRUE(m_globals[0].tvs.empty());
    ASSERT_EQ(m_globals[1].tvs.size(), 2u);
    EXPECT_EQ(m_globals[1].tvs[1].wndnum, 9);
    // The record was saved with nextwnd 5, but the file does not carry that field, so the loaded
    // one has 0.
    EXPECT_EQ(m_globals[1].tvs[1].nextwnd, 0);

    ASSERT_EQ(m_relations.size(), 1u);
    const AlarmRelate& r = m_relations[0];
    EXPECT_EQ(r.nparam2, 0x9);
    ASSERT_EQ(r.cameras.size(), 1u);
    EXPECT_EQ(AlarmText(r.cameras[0].depname), QByteArray("dep"));
    EXPECT_EQ(r.cds, (std::vector<std::int32_t>{11, 12}));
    ASSERT_EQ(r.tts.size(), 1u);
    EXPECT_EQ(r.tts[0].port, 80);
    EXPECT_EQ(AlarmText(r.sends[0].telephone), QByteArray("+86 10"));
    ASSERT_EQ(r.tvs.size(), 1u);
    EXPECT_EQ(r.tvs[0].chlindex, 2);
    EXPECT_EQ(r.tvs[0].nextwnd, 0);
}

// Looks at the built document itself, because a round trip alone would not notice two attributes
// swapped in both the writer and the reader.
TEST_F(AlarmXmlTest, OptionBlocksAndTelvFlagsAreWrittenAsTheAttributesSay)
{
    AlarmGlobal sound = Global(3);
    sound.sound.flags = ALARM_OPTION_SOUND_FILE | ALARM_OPTION_FIXED_SECONDS;
    sound.sound.modeOrSeconds = 30;
    AlarmGlobal tv;
    // A record of this type is written as its list of AlarmTv elements, without the Autio and
    // Video blocks that the sound record gets.
    tv.alarmtype = -1;
    tv.tvs.resize(2);
    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("t"));
    tasks[1].channels.push_back(Channel(5, "d", 1));  // all Telv flags off

    CAlarmXmlInOut out;
    out.SetExportData(tasks, {}, {sound, tv}, {});
    TiXmlDocument document;
    ASSERT_EQ(out.BuildAlarmXml(document), 0);
    // ToDeclaration gives null for any other kind of node, so this also checks that the
    // declaration comes first in the document.
    const TiXmlDeclaration* declaration = document.FirstChild()->ToDeclaration();
    ASSERT_NE(declaration, nullptr);
    EXPECT_STREQ(declaration->Encoding(), "UTF-8");
    const TiXmlElement* alarm = document.FirstChildElement("Alarm");
    ASSERT_NE(alarm, nullptr);

    const TiXmlElement* global = alarm->FirstChildElement("Global");
    const TiXmlElement* autio = global->FirstChildElement("Autio");
    ASSERT_NE(autio, nullptr);
    EXPECT_STREQ(autio->Attribute("nparam1"), "30");     // the seconds
    EXPECT_STREQ(autio->Attribute("nparam2"), "65538");  // the flag word
    EXPECT_STREQ(global->FirstChildElement("Video")->Attribute("nparam1"), "20");
    EXPECT_STREQ(global->FirstChildElement("Video")->Attribute("nparam2"), "2");
    EXPECT_NE(global->FirstChildElement("Assistant"), nullptr);
    EXPECT_EQ(global->FirstChildElement("AlarmTv"), nullptr);

    const TiXmlElement* tvGlobal = global->NextSiblingElement("Global");
    EXPECT_EQ(tvGlobal->FirstChildElement("Autio"), nullptr);
    EXPECT_EQ(tvGlobal->FirstChildElement("Video"), nullptr);
    int tvCount = 0;
    for (const TiXmlElement* e = tvGlobal->FirstChildElement("AlarmTv"); e; e = e->NextSiblingElement("AlarmTv"))
        ++tvCount;
    EXPECT_EQ(tvCount, 2);

    const char* flags = alarm->FirstChildElement("Task")->FirstChildElement("Channel")->Attribute("telvalarm");
    // An off flag is written as byte 2, because a zero byte would end the attribute's C string.
    // Building a std::string from the pointer stops at the first zero, so the comparison proves
    // that all 25 flags are there.
    EXPECT_EQ(std::string(flags), std::string(25, '\2'));

    // ...and read back as 25 zero flags.
    RoundTrip(out);
    const tagAlarmParam& back = m_tasks.at(1).channels[0];
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.telvalarm), 28), QByteArray(28, '\0'));
    EXPECT_EQ(m_globals[0].sound.Seconds(), 30);
}

// The object already holds a task, a global and a relation when it loads. An Alarm element without
// children is a valid, empty store, so the load succeeds and must replace those records rather
// than add to them.
TEST_F(AlarmXmlTest, EmptyAlarmElementEmptiesEveryContainer)
{
    CAlarmXmlInOut xml;
    AlarmTaskMap tasks;
    tasks[1] = Task(1, QStringLiteral("t"));
    xml.SetExportData(tasks, {}, {Global(1)}, {Rule(1)});
    EXPECT_EQ(LoadText(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm />\n"), 0);
    xml.GetImportData(m_tasks, m_plans, m_globals, m_relations);
    EXPECT_TRUE(m_tasks.empty());
    EXPECT_TRUE(m_globals.empty());
    EXPECT_TRUE(m_relations.empty());
}

// The second task lacks show. The load stops there with -202, so task 1 stays available, while
// task 3 is never reached although it is complete.
TEST_F(AlarmXmlTest, MissingAttributeStopsWithItsNameAndKeepsEarlierRecords)
{
    CAlarmXmlInOut xml;
    const QByteArray text =
        "<Alarm>"
        "<Task id=\"1\" name=\"a\" change=\"1\" used=\"0\" show=\"0\" start=\"0\" end=\"0\" />"
        "<Task id=\"2\" name=\"b\" change=\"1\" used=\"0\" start=\"0\" end=\"0\" />"
        "<Task id=\"3\" name=\"c\" change=\"1\" used=\"0\" show=\"0\" start=\"0\" end=\"0\" />"
        "</Alarm>";
    EXPECT_EQ(LoadText(xml, text), -202);
    EXPECT_STREQ(xml.GetErrorText(), "Not Found Attribute=[show]");
    xml.GetImportData(m_tasks, m_plans, m_globals, m_relations);
    ASSERT_EQ(m_tasks.size(), 1u);
    EXPECT_EQ(m_tasks.begin()->first, 1);
}

// Relate stands before the tasks and lacks devid, its Channel lacks point and has an attribute
// nobody reads, and one element is unknown; none of this fails the load. Of two tasks with id 5
// the later one wins. Numbers are read as far as they go: "-7z" gives -7, and "x" is no error
// either.
TEST_F(AlarmXmlTest, ReaderToleratesOptionalAttributesDuplicatesAndOrder)
{
    CAlarmXmlInOut xml;
    const QByteArray text =
        "<Alarm>"
        "<Relate nparam2=\"1\" alarmtype=\"3\" devtype=\"3\" chlid=\"0\" chlindex=\"1\" id=\"4\">"
        "<Channel id=\"1\" chlindex=\"2\" chlid=\"0\" devtype=\"3\" nparam2=\"0\" extra=\"x\" />"
        "</Relate>"
        "<Task id=\"5\" name=\"old\" change=\"1\" used=\"0\" show=\"0\" start=\"x\" end=\"0\" />"
        "<Task id=\"5\" name=\"new\" change=\"1\" used=\"0\" show=\"0\" start=\"-7z\" end=\"0\" />"
        "<Unknown />"
        "</Alarm>";
    EXPECT_EQ(LoadText(xml, text), 0) << xml.GetErrorText();
    xml.GetImportData(m_tasks, m_plans, m_globals, m_relations);
    ASSERT_EQ(m_tasks.size(), 1u);
    EXPECT_EQ(m_tasks.at(5).Name(), QStringLiteral("new"));
    EXPECT_EQ(m_tasks.at(5).start, -7);
    ASSERT_EQ(m_relations.size(), 1u);
    ASSERT_EQ(m_relations[0].cameras.size(), 1u);
    EXPECT_EQ(AlarmText(m_relations[0].cameras[0].point), QByteArray());
    EXPECT_EQ(AlarmText(m_relations[0].devid), QByteArray());
}

TEST_F(AlarmXmlTest, FailuresGiveTheirCodesAndTexts)
{
    struct Case {
        const char* file;  // nullptr: no path
        // Null and empty differ here: a null text leaves the file missing, while QByteArray("")
        // creates a file of zero bytes.
        QByteArray text;   // written to the file when not null
        int result;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, {}, -101, "Invalid Param"},
        {"missing.orvaalarm", {}, -102, "Load File Failed"},
        {"empty.orvaalarm", QByteArray(""), -102, "Load File Failed"},
        {"broken.orvaalarm", QByteArray("<Alarm><Task"), -102, "Load File Failed"},
        {"other.orvaalarm", QByteArray("<Other />"), -201, "Not Found Root Node"},
    };
    for (const Case& c : cases) {
        CAlarmXmlInOut xml;
        // Declared outside the if so that the bytes behind constData() still exist when the load
        // runs.
        QByteArray path;
        if (c.file) {
            path = Path(c.file);
            if (!c.text.isNull())
                m_dir.writeFile(QString::fromLatin1(c.file), c.text);
        }
        EXPECT_EQ(xml.LoadAlarmXmlFile(c.file ? path.constData() : nullptr), c.result) << c.file;
        EXPECT_STREQ(xml.GetErrorText(), c.error);
    }
    // Nesting too deep for the parser is refused before parsing.
    CAlarmXmlInOut deep;
    QByteArray nested = "<Alarm>";
    // TinyXML parses nested elements recursively, so this many levels could exhaust the stack if
    // they reached it.
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    EXPECT_EQ(LoadText(deep, nested), -102);

    CAlarmXmlInOut xml;
    EXPECT_EQ(xml.SaveAlarmXmlFile(""), -101);
    // Saving does not create missing directories; the call fails with -102, the same number a
    // failed load gives, and only the text tells the two apart.
    EXPECT_EQ(xml.SaveAlarmXmlFile(Path("no/such/dir/x.orvaalarm").constData()), -102);
    EXPECT_STREQ(xml.GetErrorText(), "Save File Failed");
}

// NestingWithin tells whether the elements open at one time stay within maxDepth. It takes the
// length separately and has to cope with text that is cut off or malformed, since it runs on files
// before they are parsed.
TEST(XmlNesting, CountsElementsNotMarkup)
{
    struct Case {
        const char* text;
        int maxDepth;
        bool within;
    };
    // A self-closing element adds no level: with c written as <c /> only a and b count, which fits
    // 2, but <c></c> makes 3. Markup inside quotes, comments and CDATA is not counted, while an
    // unfinished "<b" is. In the case "<a>< ..." the stray '<' ends at the '>' of <b>, so a, c and
    // d count, and 3 exceeds 2.
    const Case cases[] = {
        {"<a><b><c /></b></a>", 2, true},
        {"<a><b><c></c></b></a>", 2, false},
        {"<?xml version=\"1.0\" ?><a x=\"/>\" y='<b>'><b /></a>", 2, true},
        {"<a><!-- <b><c><d> --><![CDATA[<e><f>]]></a>", 1, true},
        {"<a><b", 1, false},
        {"<a x = \"<b>\" />", 1, true},
        // A '<' that starts no element ends at its first '>', whatever quotes it holds.
        {"<a>< \"<b><c><d>\"", 2, false},
        {"<a><1 x=\"<b><c><d>\"", 2, false},
        {"<a><\xb4 /><\x7f>", 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlRead::NestingWithin(c.text, std::strlen(c.text), c.maxDepth), c.within) << c.text;
}

TEST_F(AlarmXmlTest, GbkTextsReadBackUnderTheGbkSettingForEveryLeadByte)
{
    // Puts the code page back when the test ends, also when an ASSERT leaves it early, so later
    // tests do not run under GBK. The member is initialised before the constructor body runs, so
    // it holds the old setting.
    struct Gbk {
        unsigned saved = GetAnsiCodePage();
        Gbk() { SetAnsiCodePage(CP_GBK); }
        ~Gbk() { SetAnsiCodePage(saved); }
    } gbk;
    AlarmRelateVector rules;
    // Makes 126 rules, one for each lead byte. With 0xE4, for example, a UTF-8 reader expects
    // three bytes and would take 0x40 and the closing quote as part of the character.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        AlarmRelate rule = Rule(lead);
        // The character right before the closing quote, where a UTF-8 reading would run over it.
        SetAlarmText(rule.devname, QByteArray("D") + char(lead) + char(0x40));
        rules.push_back(rule);
    }
    CAlarmXmlInOut out;
    out.SetExportData({}, {}, {}, rules);
    RoundTrip(out);
    ASSERT_EQ(m_relations.size(), rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(AlarmText(m_relations[i].devname), AlarmText(rules[i].devname)) << "lead byte " << (0x81 + i);
}

// The declaration claims UTF-8 while the values are not valid UTF-8, and the bytes must survive
// anyway. For "\xc2&amp;" a reader that took 0xC2 as the start of a two-byte character would
// swallow the '&' and leave "amp;" as plain text, instead of giving the two bytes 0xC2 and '&'.
TEST_F(AlarmXmlTest, TextsReadBackAsTheBytesHeldWhateverTheDeclarationSays)
{
    // Under the UTF-8 setting too: a byte that would lead a UTF-8 sequence, right before the
    // closing quote, in a text and in the Telv flags (a store from a GBK installation).
    struct Case {
        const char* what;
        QByteArray written;  // the attribute value in the file
        QByteArray held;     // the record's bytes
    };
    const Case cases[] = {
        {"two GBK characters", "\xb6\xab\xb4\xf3", "\xb6\xab\xb4\xf3"},
        {"a lead byte before an entity", "\xc2&amp;", "\xc2&"},
        {"a cut UTF-8 character", "a\xe4\xb8", "a\xe4\xb8"},
        {"the highest lead byte", "\xf4", "\xf4"},
    };
    for (const Case& c : cases) {
        const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>\n"
                                "<Task id=\"1\" name=\"a\" change=\"1\" used=\"0\" show=\"0\" start=\"0\" end=\"0\">"
                                "<Channel id=\"1\" devid=\"d\" chlindex=\"0\" chlid=\"0\" devname=\"" + c.written +
                                "\" chlname=\"c\" devtype=\"7\" alarmtype=\"0\" valid=\"0\" telvalarm=\"\x01\x02" +
                                c.written + "\" /></Task>\n"
                                "<Task id=\"2\" name=\"b\" change=\"1\" used=\"0\" show=\"0\" start=\"0\" end=\"0\" />\n"
                                "</Alarm>\n";
        CAlarmXmlInOut first;
        ASSERT_EQ(LoadText(first, text), 0) << c.what << ": " << first.GetErrorText();
        const QByteArray path = Path("in.orvaalarm");
        QByteArray saved;
        // Round 0 reads the handwritten file and saves over it; round 1 reads what round 0 saved
        // and must hold the same records.
        for (int round = 0; round < 2; ++round) {
            CAlarmXmlInOut xml;
            ASSERT_EQ(xml.LoadAlarmXmlFile(path.constData()), 0) << c.what << " round " << round;
            xml.GetImportData(m_tasks, m_plans, m_globals, m_relations);
            // The second task is found only if the closing quotes in the first one were
            // recognised.
            ASSERT_EQ(m_tasks.size(), 2u) << c.what << " round " << round;
            const tagAlarmParam& channel = m_tasks.at(1).channels.at(0);
            EXPECT_EQ(AlarmText(channel.devname), c.held) << c.what << " round " << round;
            EXPECT_EQ(channel.telvalarm[0], 1);
            EXPECT_EQ(channel.telvalarm[1], 0);
            // In the flags, byte 1 reads as 1 and byte 2 as 0, but other bytes are kept as they
            // are, here from the third flag on.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(channel.telvalarm) + 2, int(c.held.size())), c.held)
                << c.what;
            ASSERT_EQ(xml.SaveAlarmXmlFile(path.constData()), 0);
            // The same records print the same file: nothing grows from one save to the next.
            if (round == 1) {
                // The variable still holds the file of round 0 at this point; it is replaced only
                // after the comparison.
                EXPECT_EQ(m_dir.readFile(QStringLiteral("in.orvaalarm")), saved) << c.what;
            }
            saved = m_dir.readFile(QStringLiteral("in.orvaalarm"));
        }
        EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("in.orvaalarm.unreadable")))) << c.what;
    }
}

// A load that stopped early leaves the object with less than the file holds, so saving over that
// file would lose the rest. The first save therefore keeps the old bytes under the name with
// .unreadable added.
TEST_F(AlarmXmlTest, AFileThatFailedToLoadIsSetAsideBeforeTheNextSave)
{
    const QByteArray damaged = "<Alarm><Task id=\"1\" name=\"a\" /></Alarm>";
    CAlarmXmlInOut xml;
    EXPECT_EQ(LoadText(xml, damaged), -202);
    const QByteArray path = Path("in.orvaalarm");
    EXPECT_EQ(xml.SaveAlarmXmlFile(path.constData()), 0);
    EXPECT_EQ(m_dir.readFile(QStringLiteral("in.orvaalarm.unreadable")), damaged);
    EXPECT_TRUE(m_dir.readFile(QStringLiteral("in.orvaalarm")).contains("<Alarm"));
    // Later saves of the session replace the new file and set nothing more aside.
    EXPECT_EQ(xml.SaveAlarmXmlFile(path.constData()), 0);
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("in.orvaalarm.unreadable.1"))));


    // A missing file is no reason to refuse: the user starts with empty settings.
    CAlarmXmlInOut fresh;
    // The load reports -102 here too, but there is no file to preserve, so the save simply creates
    // one.
    const QByteArray missing = Path("new.orvaalarm");
    EXPECT_EQ(fresh.LoadAlarmXmlFile(missing.constData()), -102);
    EXPECT_EQ(fresh.SaveAlarmXmlFile(missing.constData()), 0);
}

}  // namespace
