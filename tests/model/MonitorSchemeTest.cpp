/*
 * Exercises the XML document that holds tasks, projects, sends and configs: building it in memory,
 * saving it, loading it back and handling bad input. Most tests build or load a document, write it
 * into a temporary directory and compare either the exact bytes or a second document read from
 * that file. LoadText and SaveText use the fixed names in.xml and out.xml, so a later call in the
 * same test replaces the earlier file. The remaining tests work on windows, cursors and removal
 * without touching a file.
 */
#include "model/MonitorScheme.h"

#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class MonitorSchemeTest : public ::testing::Test {
protected:
    testsupport::TempProgramDir dir;

    // Returns a string by value, so the callers use c_str() only inside the same expression, while
    // the temporary is still alive.
    std::string Path(const char* name) const { return dir.file(name).toStdString(); }
    // Puts the XML declaration in front of the body, so a test gives only the root element, and
    // hands back the code from Load unchanged.
    int LoadText(XMLMonitorScheme& doc, const std::string& body)
    {
        dir.writeFile("in.xml", QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" + body));
        return doc.Load(Path("in.xml").c_str());
    }
    // Leaves out.xml on disk, which several tests then load into a second document. The carriage
    // returns are dropped so that expected text can be written with plain line feeds; the exact
    // line endings are checked by EmptyDocumentRoundTrip.
    std::string SaveText(XMLMonitorScheme& doc)
    {
        EXPECT_EQ(doc.Save(Path("out.xml").c_str()), 0);
        std::string text = dir.readFile("out.xml").toStdString();
        std::string lf;
        for (char c : text)
            if (c != '\r')
                lf += c;
        return lf;
    }
};

TEST_F(MonitorSchemeTest, EmptyDocumentRoundTrip)
{
    XMLMonitorScheme doc;
    ASSERT_EQ(doc.Save(Path("e.xml").c_str()), 0);
    EXPECT_EQ(dir.readFile("e.xml"), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MonitorScheme />\r\n"));
    XMLMonitorScheme back;
    // Starts from a value other than 0 to show that Load resets the counter even when the file has
    // no Tasks element.
    back.m_nTaskIdCreator = 5;
    EXPECT_EQ(back.Load(Path("e.xml").c_str()), 0);
    EXPECT_EQ(back.GetTaskCount() + back.GetProjectCount() + back.GetSendCount() + back.GetConfigCount(), 0);
    EXPECT_EQ(back.m_nTaskIdCreator, 0);
}

TEST_F(MonitorSchemeTest, FullDocumentGoldenAndRoundTrip)
{
    XMLMonitorScheme doc;
    XMLTask* task = doc.AddTask("Tour", 2);
    task->SetWindowCount(2);
    // The arguments land in id, subStream, timeSpan, presetPos and devType, in that order, as the
    // expected text shows. The other channel fields are filled in directly.
    XMLChannel* c = task->window[1]->AddChannel(57, 1, 10, 4294967295u, 3);
    std::strcpy(c->deviceId, "1001");
    c->no = 2;
    std::strcpy(c->chlTitle, "Gate & <Door>");
    // Leaves the optional fields at their defaults, so deviceId, no, devType and chlTitle must be
    // missing from this channel's element.
    task->window[1]->AddChannel(58, 0, 5, 0, 0);
    XMLProject* project = doc.AddProject("Night");
    project->AddITask(task->id, 3600, 7200);
    XMLSend* send = doc.AddSend("Wall", 1, 2, 30, 4);
    send->AddServer("7", 1, 3);
    XMLConfig* config = doc.AddConfig("MonitorState", 1, 0, 0, 2, 9);
    config->SetWindowCount(1);
    // Channels under a config are written without chlTitle, unlike those under a task, so this
    // title is absent from the text and empty after loading.
    std::strcpy(config->window[0]->AddChannel(57, 0, 0, 0, 3)->chlTitle, "never written");
    // Set by hand because adding entries does not move the counters: the other three groups are
    // expected with idCreator 0 although each holds an entry with id 1.
    doc.m_nTaskIdCreator = 1;

    const std::string text = SaveText(doc);
    // Window numbers in the file start at 1 while the array starts at 0, so window[1] appears as
    // wndNO 2. Window 1 has no channels but is still written, which keeps the saved task complete.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<MonitorScheme>\n"
              "    <Tasks idCreator=\"1\">\n"
              "        <Task id=\"1\" name=\"Tour\" windows=\"2\">\n"
              "            <Window wndNO=\"1\" />\n"
              "            <Window wndNO=\"2\">\n"
              "                <Channel id=\"57\" subStream=\"1\" timeSpan=\"10\" presetPos=\"4294967295\" "
              "deviceId=\"1001\" no=\"2\" devType=\"3\" chlTitle=\"Gate &amp; &lt;Door&gt;\" />\n"
              "                <Channel id=\"58\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\" />\n"
              "            </Window>\n"
              "        </Task>\n"
              "    </Tasks>\n"
              "    <Projects idCreator=\"0\">\n"
              "        <Project id=\"1\" name=\"Night\">\n"
              "            <ITask id=\"1\" beginTime=\"3600\" endTime=\"7200\" />\n"
              "        </Project>\n"
              "    </Projects>\n"
              "    <Servers idCreator=\"0\">\n"
              "        <Send id=\"1\" name=\"Wall\" type=\"1\" oper=\"2\" time=\"30\" tvid=\"4\">\n"
              "            <Server id=\"1\" serverid=\"7\" num=\"3\" />\n"
              "        </Send>\n"
              "    </Servers>\n"
              "    <Configs idCreator=\"0\">\n"
              "        <Config id=\"1\" name=\"MonitorState\" windows=\"1\" type=\"0\" wndNO=\"2\" num=\"9\">\n"
              "            <Window wndNO=\"1\">\n"
              "                <Channel id=\"57\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" devType=\"3\" />\n"
              "            </Window>\n"
              "        </Config>\n"
              "    </Configs>\n"
              "</MonitorScheme>\n");

    XMLMonitorScheme back;
    ASSERT_EQ(back.Load(Path("out.xml").c_str()), 0);
    XMLTask* t = back.FindTask("Tour");
    ASSERT_NE(t, nullptr);
    // The saved position 4294967295 does not fit a signed 32-bit number, so reading stops at its
    // maximum, 2147483647. A position above that maximum therefore does not survive a save and
    // load.
    XMLChannel* first = t->window[1]->FirstChannel();
    EXPECT_EQ(first->presetPos, 2147483647u);  // read back saturated
    EXPECT_STREQ(first->chlTitle, "Gate & <Door>");
    XMLChannel* second = t->window[1]->NextChannel();
    // Attributes missing from the file come back as the defaults: empty text, -1 for no and 0 for
    // devType.
    EXPECT_STREQ(second->deviceId, "");
    EXPECT_EQ(second->no, -1);
    EXPECT_EQ(second->devType, 0);
    EXPECT_EQ(t->window[1]->NextChannel(), nullptr);
    EXPECT_STREQ(back.FindConfig("MonitorState")->window[0]->FirstChannel()->chlTitle, "");
    EXPECT_EQ(back.FindSend("Wall")->FirstServer()->num, 3);
}

TEST_F(MonitorSchemeTest, IdentifiersFirstFreeAndLimit)
{
    XMLMonitorScheme doc;
    // With nothing removed, the lowest free identifier is simply the next number, so the hundred
    // tasks get 1 to 100.
    for (int i = 1; i <= 100; ++i)
        ASSERT_EQ(doc.AddTask(("t" + std::to_string(i)).c_str(), 1)->id, i);
    // A 101st task would duplicate an identifier: refused.
    EXPECT_EQ(doc.AddTask("t101", 1), nullptr);
    EXPECT_NE(std::string(doc.GetLastError()).find("100"), std::string::npos);
    EXPECT_EQ(doc.GetTaskCount(), 100);

    // Removing t3 opens the only gap, and the next task must fill it with 3 rather than go past
    // 100.
    EXPECT_EQ(doc.RemoveTask("t3"), 0);
    EXPECT_EQ(doc.AddTask("again", 1)->id, 3);

    // Projects keep their identifiers, gaps included, across save and load.
    XMLMonitorScheme plans;
    for (const char* n : {"p1", "p2", "p3", "p4"})
        plans.AddProject(n);
    plans.RemoveProject("p2");
    // Called only for the out.xml it leaves behind; the returned text is not needed.
    SaveText(plans);
    XMLMonitorScheme back;
    ASSERT_EQ(back.Load(Path("out.xml").c_str()), 0);
    std::vector<int> ids;
    for (XMLProject* p = back.FirstProject(); p; p = back.NextProject())
        ids.push_back(p->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
    // Loading kept 1, 3 and 4, so the lowest free identifier is 2, the one p2 gave up.
    EXPECT_EQ(back.AddProject("new")->id, 2);
}

TEST_F(MonitorSchemeTest, AddMovesTheCursor)
{
    XMLMonitorScheme doc;
    doc.AddTask("a", 0);
    doc.AddTask("b", 0);
    ASSERT_STREQ(doc.FirstTask()->name, "a");
    // Adding puts the cursor on the new last entry. The walk stood on "a", yet the next step finds
    // nothing and "b" is skipped, so code that adds while walking must start again from FirstTask.
    doc.AddTask("c", 0);
    EXPECT_EQ(doc.NextTask(), nullptr);  // the walk must restart
    EXPECT_STREQ(doc.FirstTask()->name, "a");
    EXPECT_STREQ(doc.NextTask()->name, "b");
    EXPECT_STREQ(doc.NextTask()->name, "c");
    EXPECT_EQ(doc.NextTask(), nullptr);
    // A second step past the end stays null instead of wrapping round to the first task.
    EXPECT_EQ(doc.NextTask(), nullptr);
    EXPECT_EQ(doc.AddTask(nullptr, 0), nullptr);
}

TEST_F(MonitorSchemeTest, WindowCounts)
{
    XMLTask task("t", 1, 0);
    // A refused count leaves the task as it was, so windows stays 0.
    EXPECT_EQ(task.SetWindowCount(65), -1);
    EXPECT_EQ(task.windows, 0);
    EXPECT_EQ(task.SetWindowCount(4), 0);
    // In memory wndNO equals the array index; the shift to numbers from 1 belongs to the file
    // format.
    EXPECT_EQ(task.window[3]->wndNO, 3);
    // SetWindowCount lowers only the count, while ResizeWindows also destroys the windows past the
    // new count. After this call window[3] still exists although windows is 2.
    EXPECT_EQ(task.SetWindowCount(2), 0);  // keeps windows 2 and 3
    EXPECT_NE(task.window[3], nullptr);
    EXPECT_EQ(task.ResizeWindows(4), 0);
    EXPECT_EQ(task.ResizeWindows(1), 0);  // destroys 1..3
    EXPECT_EQ(task.window[1], nullptr);
    EXPECT_NE(task.window[0], nullptr);
    EXPECT_EQ(task.ResizeWindows(70), -1);
    // Destroys the windows but leaves the count at 1, so windows alone does not prove that
    // window[0] can be used.
    task.ClearWindows();
    EXPECT_EQ(task.window[0], nullptr);
    EXPECT_EQ(task.windows, 1);
}

TEST_F(MonitorSchemeTest, ReaderSkipsAndKeepsCounts)
{
    XMLMonitorScheme doc;
    // The first task asks for 70 windows, which is too many, so none are created and its channel
    // is dropped, but the load still succeeds. In the second task the window numbers 0, 65 and 3
    // do not fit its two windows and are skipped. Their channels have no attributes, which would
    // fail the load if they were read. The unknown Other element is passed over.
    ASSERT_EQ(LoadText(doc,
                       "<MonitorScheme><Tasks idCreator=\"4\">"
                       "<Task id=\"1\" name=\"big\" windows=\"70\"><Window wndNO=\"1\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/></Window></Task>"
                       "<Task id=\"2\" name=\"small\" windows=\"2\">"
                       "<Window wndNO=\"0\"><Channel/></Window>"
                       "<Window wndNO=\"65\"><Channel/></Window>"
                       "<Window wndNO=\"3\"><Channel/></Window>"
                       "<Window wndNO=\"2\"><Channel id=\"9\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" "
                       "deviceId=\"0123456789012345678901234567890123456789\"/></Window>"
                       "</Task></Tasks><Other/></MonitorScheme>"),
              0);
    EXPECT_EQ(doc.m_nTaskIdCreator, 4);
    XMLTask* big = doc.FindTask("big");
    // The refused number is kept as read, so the check on window[0] is needed before using a
    // loaded task.
    EXPECT_EQ(big->windows, 70);
    EXPECT_EQ(big->window[0], nullptr);
    XMLTask* small = doc.FindTask("small");
    EXPECT_EQ(small->window[0]->GetChannelCount(), 0);
    // Number 2 in the file is window[1]. Its 40-character device identifier is cut to 31
    // characters.
    EXPECT_EQ(std::strlen(small->window[1]->FirstChannel()->deviceId), 31u);

    const std::string text = SaveText(doc);
    // The 70 is written back with no Window elements, so loading and saving does not change the
    // count in the file.
    EXPECT_NE(text.find("<Task id=\"1\" name=\"big\" windows=\"70\" />"), std::string::npos);
}

TEST_F(MonitorSchemeTest, LoadErrors)
{
    XMLMonitorScheme doc;
    // Null paths are refused with the same code by Load and Save.
    EXPECT_EQ(doc.Load(nullptr), -101);
    EXPECT_STREQ(doc.GetLastError(), "Invalid Param");
    EXPECT_EQ(doc.Save(nullptr), -101);

    // Pairs a document body with the code and message that Load must give: -201 for a wrong root,
    // -202 for a missing attribute, where the message names the attribute, and -102 for text that
    // cannot be parsed.
    struct Case {
        const char* body;
        int code;
        const char* message;
    } cases[] = {
        {"<Other/>", -201, "Not Found Root Node"},
        {"<MonitorScheme><Tasks/></MonitorScheme>", -202, "Not Found Attribute=[idCreator]"},
        {"<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\"/></Tasks></MonitorScheme>", -202,
         "Not Found Attribute=[windows]"},
        {"<MonitorScheme><Projects idCreator=\"0\"><Project id=\"1\"/></Projects></MonitorScheme>", -202,
         "Not Found Attribute=[name]"},
        {"<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\" windows=\"1\"><Window wndNO=\"1\">"
         "<Channel id=\"1\" subStream=\"0\" timeSpan=\"0\"/></Window></Task></Tasks></MonitorScheme>",
         -202, "Not Found Attribute=[presetPos]"},
        {"<MonitorScheme", -102, "Load File Failed"},
    };
    // The same document takes every case in turn, so the checks also show that each failure
    // replaces the previous message.
    for (const Case& c : cases) {
        EXPECT_EQ(LoadText(doc, c.body), c.code) << c.body;
        EXPECT_STREQ(doc.GetLastError(), c.message) << c.body;
    }
    // A missing file and an empty one give the same code as malformed XML, so the code alone does
    // not tell a caller which it was.
    EXPECT_EQ(doc.Load(Path("missing.xml").c_str()), -102);
    dir.writeFile("empty.xml", "");
    EXPECT_EQ(doc.Load(Path("empty.xml").c_str()), -102);

    // Tasks read before a missing project name stay in the document.
    EXPECT_EQ(LoadText(doc, "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"kept\" windows=\"0\"/></Tasks>"
                            "<Projects idCreator=\"0\"><Project id=\"1\"/></Projects></MonitorScheme>"),
              -202);
    EXPECT_TRUE(doc.TaskExists("kept"));
}

TEST_F(MonitorSchemeTest, SavingOverAnUnreadableFileSetsItAside)
{
    XMLMonitorScheme doc;
    // The load must fail here: the failure is what makes the later save to the same path keep the
    // old file instead of just replacing it.
    ASSERT_EQ(LoadText(doc, "<MonitorScheme><Tasks/></MonitorScheme>"), -202);
    // Read before saving, because Save puts the new document in this file's place.
    const QByteArray original = dir.readFile("in.xml");
    doc.AddTask("new", 0);
    ASSERT_EQ(doc.Save(Path("in.xml").c_str()), 0);
    EXPECT_EQ(dir.readFile("in.xml.unreadable"), original);
    EXPECT_NE(dir.readFile("in.xml").indexOf("new"), -1);
    // Once saved, the next save simply replaces the file.
    ASSERT_EQ(doc.Save(Path("in.xml").c_str()), 0);
    EXPECT_FALSE(QFile::exists(dir.file("in.xml.unreadable.1")));
}

TEST_F(MonitorSchemeTest, NamesReadBackAsTheBytesHeldUnderTheUtf8Declaration)
{
    // A GBK character right before the closing quote: a UTF-8 reading would run over the quote.
    XMLMonitorScheme doc;
    XMLTask* task = doc.AddTask("Tour\xb4\xf3", 1);
    task->SetWindowCount(1);
    // The byte C2 opens a two-byte UTF-8 character, so a reader that trusts the declaration would
    // take the start of the escaped ampersand as its second byte.
    std::strcpy(task->window[0]->AddChannel(5, 0, 10, 0, 3)->chlTitle, "\xc2&");
    // E4 B8 are the first two bytes of a three-byte UTF-8 character, which would make the closing
    // quote the third.
    doc.AddProject("Plan\xe4\xb8")->AddITask(task->id, 0, 60);
    ASSERT_EQ(doc.Save(Path("gbk.orvaplan").c_str()), 0);
    // The first round reads the original file and writes it again; the second reads that rewritten
    // file, so a byte changed by one load and save would show up here.
    for (int round = 0; round < 2; ++round) {
        XMLMonitorScheme back;
        ASSERT_EQ(back.Load(Path("gbk.orvaplan").c_str()), 0) << back.GetLastError();
        ASSERT_EQ(back.GetTaskCount(), 1);
        EXPECT_STREQ(back.FirstTask()->name, "Tour\xb4\xf3");
        EXPECT_STREQ(back.FirstTask()->window[0]->FirstChannel()->chlTitle, "\xc2&");
        ASSERT_EQ(back.GetProjectCount(), 1);
        EXPECT_STREQ(back.FirstProject()->name, "Plan\xe4\xb8");
        EXPECT_EQ(back.FirstProject()->GetITaskCount(), 1);
        ASSERT_EQ(back.Save(Path("gbk.orvaplan").c_str()), 0);
    }
    // A byte-order mark before the declaration is passed over.
    dir.writeFile("bom.orvaplan", "\xEF\xBB\xBF" + dir.readFile("gbk.orvaplan"));
    XMLMonitorScheme bom;
    ASSERT_EQ(bom.Load(Path("bom.orvaplan").c_str()), 0) << bom.GetLastError();
    EXPECT_STREQ(bom.FirstTask()->name, "Tour\xb4\xf3");
}

TEST_F(MonitorSchemeTest, RemoveTaskAndRows)
{
    XMLMonitorScheme doc;
    XMLTask* t = doc.AddTask("t", 0);
    XMLProject* p1 = doc.AddProject("p1");
    // Two rows for the same task in one project show how far RemoveTask goes: it takes out the
    // first matching row of each project. Here p1 keeps the row starting at 3, and p2, which had a
    // single row, ends up empty.
    p1->AddITask(t->id, 1, 2);
    p1->AddITask(t->id, 3, 4);
    XMLProject* p2 = doc.AddProject("p2");
    p2->AddITask(t->id, 5, 6);
    EXPECT_EQ(doc.RemoveTask("t"), 0);
    EXPECT_EQ(p1->GetITaskCount(), 1);
    EXPECT_EQ(p1->FirstITask()->beginTime, 3u);
    EXPECT_EQ(p2->GetITaskCount(), 0);
    // The return codes differ by method: an unknown task gives -1 and a null name 0, while
    // RemoveProject gives 0 for an unknown name and -1 for null. A caller cannot use one test for
    // both.
    EXPECT_EQ(doc.RemoveTask("t"), -1);
    EXPECT_EQ(doc.RemoveTask(nullptr), 0);
    EXPECT_EQ(doc.RemoveProject("nobody"), 0);
    EXPECT_EQ(doc.RemoveProject(nullptr), -1);
    EXPECT_EQ(p1->RemoveITask(99), -1);
}

TEST_F(MonitorSchemeTest, NamesAreCut)
{
    XMLMonitorScheme doc;
    const std::string name(70, 'n');
    // Names hold 63 characters, so a longer one must be cut the same way before it is looked up,
    // as the next check does.
    EXPECT_EQ(std::strlen(doc.AddTask(name.c_str(), 0)->name), 63u);
    EXPECT_TRUE(doc.TaskExists(name.substr(0, 63).c_str()));
    EXPECT_FALSE(doc.TaskExists(nullptr));
}

TEST_F(MonitorSchemeTest, WindowCopiesCopyFiveFields)
{
    XMLProtocalWindow w(5);
    // These five arguments are the fields a window copy carries over. The identifier and number
    // set below are left out, so the copy shows their defaults, "" and -1.
    XMLChannel* c = w.AddChannel(7, 1, 2, 3, 2);
    std::strcpy(c->deviceId, "dev");
    c->no = 4;
    // Clone hands over ownership, so the copy goes into a unique_ptr and is destroyed apart from
    // the source window.
    std::unique_ptr<XMLProtocalWindow> copy(w.Clone());
    EXPECT_EQ(copy->wndNO, 5);
    XMLChannel* cc = copy->FirstChannel();
    EXPECT_EQ(cc->id, 7u);
    EXPECT_EQ(cc->devType, 2);
    EXPECT_STREQ(cc->deviceId, "");
    EXPECT_EQ(cc->no, -1);
    // The copied channel starts with one reference of its own instead of taking over the source's
    // count.
    EXPECT_EQ(cc->RefCount(), 1);
    EXPECT_TRUE(w.HasChannel(7));
    EXPECT_FALSE(w.HasChannel(8));
    EXPECT_EQ(w.AddChannelCopy(nullptr), nullptr);
}

}  // namespace
