/*
 * Loads cruise, map, TV wall and history documents from literals and fixture files, and checks
 * what their readers keep, report and write back. The readers share a pattern: loading returns 0
 * or a negative code, FirstX and NextX move a cursor kept inside the object, and in the map, TV
 * wall and history documents GetLastError holds the text of a fault. In all four, -201 is a wrong
 * root and -202 a missing attribute, but other codes differ: broken XML is -101 for cruises and
 * -102 for TV walls. Some faults deep in a map or history document show up in the text alone,
 * while loading still returns 0.
 */
#include "model/CruiseConfig.h"
#include "model/HistoryDoc.h"
#include "model/Maps.h"
#include "model/TvWallDoc.h"
#include "model/XmlRead.h"

#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes a path below tests/fixtures/model/. The string is returned by value, so c_str() on the
// result is good just within the statement that calls this.
std::string Fixture(const char* relative)
{
    return testsupport::SourcePath(QStringLiteral("tests/fixtures/model/") + relative).toStdString();
}

// ---- cruise --------------------------------------------------------------------------------

const char kCruiseText[] =
    "<CruiseConfig><Cruise id=\"1\" name=\"Round\" pointId=\"7\">"
    "<PrePoint id=\"3\" code=\"1\" stay=\"5\"/><PrePoint id=\"5\" code=\"2\" stay=\"6\"/>"
    "<PrePoint id=\"6\" code=\"3\" stay=\"7\"/></Cruise></CruiseConfig>";

TEST(Cruise, LoadCountsOnAndPrintsCounter)
{
    XMLCruiseConfig doc;
    ASSERT_EQ(doc.LoadFromText(kCruiseText), 0);
    XMLCruise* cruise = doc.FindCruiseByName("Round");
    ASSERT_NE(cruise, nullptr);
    // Loading raises the stored counter by one for each point read: 7 and three points give 10.
    // The points keep their own ids, so the first is still 3.
    EXPECT_EQ(cruise->pointId, 10);
    EXPECT_EQ(cruise->FirstPrePoint()->pointId, 3);
    // A new point raises the counter first and takes the new value as its id, so both become 11.
    EXPECT_EQ(cruise->AddPrePoint(4, 8)->pointId, 11);

    char out[XML_CRUISE_TEXT_SIZE] = {};
    int length = 0;
    ASSERT_EQ(doc.BuildToText(out, &length), 0);
    EXPECT_EQ(length, int(std::strlen(out)));
    EXPECT_NE(std::string(out).find("<Cruise id=\"1\" name=\"Round\" pointId=\"11\">"), std::string::npos);
    EXPECT_NE(std::string(out).find("        <PrePoint id=\"11\" code=\"4\" stay=\"8\" />"), std::string::npos);
    EXPECT_EQ(doc.GetCruiseIdByName("Round"), 1);

    // A counter at its highest value wraps, and prints as the unsigned value it then holds.
    ASSERT_EQ(doc.LoadFromText("<CruiseConfig><Cruise id=\"2\" name=\"Top\" pointId=\"2147483647\">"
                               "<PrePoint id=\"1\" code=\"1\" stay=\"5\"/></Cruise></CruiseConfig>"),
              0);
    // One point is read, so the counter takes one step past 2147483647 and lands on INT32_MIN. The
    // same bits read as unsigned are 2147483648, which is what the text below must show.
    EXPECT_EQ(doc.FindCruiseById(2)->pointId, INT32_MIN);
    length = 0;
    ASSERT_EQ(doc.BuildToText(out, &length), 0);
    EXPECT_NE(std::string(out).find("pointId=\"2147483648\""), std::string::npos);
}

// A cruise that lacks an attribute of its own is not kept, so that case counts 0. When a later
// point is faulty, the code is the same -202 but the cruise stays, with the points read before the
// fault.
TEST(Cruise, ErrorsKeepWhatWasRead)
{
    struct Case {
        const char* text;
        int code;
        int cruises;
    } cases[] = {
        {"not xml <", -101, 0},
        {"<Other/>", -201, 0},
        {"<CruiseConfig/>", 0, 0},
        {"<CruiseConfig><Cruise id=\"1\" name=\"a\"/></CruiseConfig>", -202, 0},
        {"<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\"><PrePoint id=\"1\" code=\"1\" stay=\"1\"/>"
         "<PrePoint id=\"2\" code=\"1\"/></Cruise></CruiseConfig>",
         -202, 1},
    };
    for (const Case& c : cases) {
        XMLCruiseConfig doc;
        // A cruise from before the load, which must be gone afterwards even when the text can't be
        // parsed.
        doc.AddCruise("stale", 9);
        EXPECT_EQ(doc.LoadFromText(c.text), c.code) << c.text;
        EXPECT_EQ(doc.GetCruiseCount(), c.cruises) << c.text;
        EXPECT_FALSE(doc.CruiseExists(9));
    }
    XMLCruiseConfig doc;
    // Case 4 has a second point without stay, so one point is left.
    doc.LoadFromText(cases[4].text);
    EXPECT_EQ(doc.FirstCruise()->GetPrePointCount(), 1);
    int length = 0;
    EXPECT_EQ(doc.BuildToText(nullptr, &length), -101);
}

TEST(Cruise, TextTooLongForTheBlock)
{
    XMLCruiseConfig doc;
    XMLCruise* cruise = doc.AddCruise("big", 1);
    // A point's line takes at least 45 characters with its indent, so 300 of them need more than
    // 13,000. That is beyond XML_CRUISE_TEXT_SIZE, and building answers -102.
    for (int i = 0; i < 300; ++i)
        cruise->AddPrePoint(i, i);
    char out[XML_CRUISE_TEXT_SIZE] = {};
    int length = 0;
    EXPECT_EQ(doc.BuildToText(out, &length), -102);
}

TEST(Cruise, TourCursorCyclesAndListCursorStops)
{
    XMLCruise cruise("c", 1);
    EXPECT_EQ(cruise.FirstTourPoint(), nullptr);
    EXPECT_EQ(cruise.NextTourPoint(), nullptr);
    for (int code : {1, 2, 3})
        cruise.AddPrePoint(code, 0);
    // Adding points does not start the tour; FirstTourPoint has to be called before NextTourPoint
    // gives anything.
    EXPECT_EQ(cruise.NextTourPoint(), nullptr);  // never started
    ASSERT_EQ(cruise.FirstTourPoint()->code, 1);
    std::vector<int> codes;
    for (int i = 0; i < 6; ++i)
        codes.push_back(cruise.NextTourPoint()->code);
    // The tour stands on 1 after FirstTourPoint, so six steps go 2, 3, 1 twice: after the last
    // point it begins again.
    EXPECT_EQ(codes, (std::vector<int>{2, 3, 1, 2, 3, 1}));

    // The list cursor doesn't wrap. It starts on the first point, two steps bring it to the third,
    // and further steps give null.
    cruise.FirstPrePoint();
    cruise.NextPrePoint();
    cruise.NextPrePoint();
    EXPECT_EQ(cruise.NextPrePoint(), nullptr);
    EXPECT_EQ(cruise.NextPrePoint(), nullptr);
    EXPECT_EQ(cruise.RemovePrePoint(2), 0);
    EXPECT_EQ(cruise.RemovePrePoint(2), -1);
}

// An id already in use is not refused. Removing by id takes out the first match, so of two cruises
// with id 4 the second is left.
TEST(Cruise, DuplicateIdsAndLongNames)
{
    XMLCruiseConfig doc;
    doc.AddCruise("first", 4);
    doc.AddCruise("second", 4);
    EXPECT_EQ(doc.GetCruiseCount(), 2);
    EXPECT_EQ(doc.RemoveCruise(4), 0);
    EXPECT_STREQ(doc.FirstCruise()->name, "second");
    EXPECT_EQ(doc.RemoveCruise(7), -1);
    // Names are cut to 31 characters, here from 40, without an error. A null name adds nothing and
    // gives null.
    EXPECT_EQ(std::strlen(doc.AddCruise(std::string(40, 'n').c_str(), 1)->name), 31u);
    EXPECT_EQ(doc.AddCruise(nullptr, 1), nullptr);
}

// ---- e-map ---------------------------------------------------------------------------------

TEST(Maps, WalkOrderLookupsAndFaults)
{
    XMLMaps maps;
    ASSERT_EQ(maps.Load(Fixture("maps/map.xml").c_str()), 0);
    EXPECT_STREQ(maps.url1, "base/emap/");
    EXPECT_STREQ(maps.url2, "http://host/emap/");

    std::vector<int> ids;
    for (XMLImage* m = maps.FirstImage(); m; m = maps.NextImage())
        ids.push_back(m->id);
    // Map 20 is not met on this walk, though FindImage finds it further down, so FirstImage and
    // NextImage can't be used to visit the nested maps.
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 9}));

    XMLImage* five = maps.FindImage(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetCameraCount(), 1);
    EXPECT_STREQ(five->FindCamera("c2")->title, "second");
    // AlarmDev num 0 stopped map 5's reading; the other maps were read.
    EXPECT_EQ(five->GetAlarmDevCount(), 0);
    EXPECT_NE(maps.FindAlarmDev("t1", 3), nullptr);
    EXPECT_STREQ(maps.FindAlarmDev("t1", 3)->attribute, "host.ico");

    // On the whole document FindCamera matches a device id together with a number, so 1001 is
    // found with 1 but not with 2. On a single map, as with c2 above, FindCamera takes the
    // camera's own id; the document's counterpart of that is FindCameraById.
    EXPECT_EQ(maps.FindCamera("1001", 1)->id, std::string("c2"));
    EXPECT_EQ(maps.FindCamera("1001", 2), nullptr);
    EXPECT_STREQ(maps.FindCamera("1002", 0)->title, "deep");
    EXPECT_STREQ(maps.FindCameraById("c9")->deviceid, "1002");
    ASSERT_NE(maps.FindImage(20), nullptr);
    EXPECT_EQ(maps.FindImage(21), nullptr);  // nested map without linkPos
    // Load returned 0 although this map was dropped, so a caller who wants to know about skipped
    // parts has to look at the error text.
    EXPECT_STREQ(maps.GetLastError(), "Not Found Attribute=[linkPos]");
    EXPECT_EQ(maps.FindImage(2)->FindAlarmDevById("a3")->num, 3);
}

TEST(Maps, LoadErrors)
{
    XMLMaps maps;
    EXPECT_EQ(maps.Load(nullptr), -101);
    EXPECT_EQ(maps.Load("/nonexistent/map.xml"), -102);
    EXPECT_EQ(maps.GetImageCount(), 0);
    EXPECT_EQ(maps.LoadText("<Other/>"), -201);
    // The root has imgRoot and url1 but no url2, and a missing root attribute fails the load.
    EXPECT_EQ(maps.LoadText("<Maps imgRoot=\"a\" url1=\"b\"/>"), -202);
    EXPECT_STREQ(maps.GetLastError(), "Not Found Attribute=[url2]");
}

TEST(Maps, NestingDeeperThanTheLimitIsReported)
{
    std::string text = "<Maps imgRoot=\"\" url1=\"\" url2=\"\">";
    // The id is the nesting level, counted from 0, which lets the checks below name the exact
    // level where reading stopped. Each map has linkPos, because a nested map without it would be
    // dropped for that reason instead.
    for (int i = 0; i < XML_MAX_DEPTH + 5; ++i)
        text += "<Map id=\"" + std::to_string(i) + "\" name=\"n\" title=\"t\" image=\"i\" linkPos=\"p\">";
    for (int i = 0; i < XML_MAX_DEPTH + 5; ++i)
        text += "</Map>";
    text += "</Maps>";
    XMLMaps maps;
    EXPECT_EQ(maps.LoadText(text.c_str()), 0);
    // Levels 0 to XML_MAX_DEPTH - 1 are read and XML_MAX_DEPTH is the first one left out. The load
    // still returns 0; the limit is reported in the error text.
    EXPECT_NE(maps.FindImage(XML_MAX_DEPTH - 1), nullptr);
    EXPECT_EQ(maps.FindImage(XML_MAX_DEPTH), nullptr);
    EXPECT_NE(std::string(maps.GetLastError()).find("Too Deep"), std::string::npos);
}

// ---- TV wall -------------------------------------------------------------------------------

TEST(TvWall, ReadsInDocumentOrder)
{
    XMLTvWallDoc doc;
    ASSERT_EQ(doc.LoadFile(Fixture("tvwall/tvwall.xml").c_str()), 0);
    EXPECT_STREQ(doc.serverur2, "http://b/");
    XMLTvWall* wall = doc.FirstTvWall();
    ASSERT_NE(wall, nullptr);
    // The title is cut to 31 characters.
    EXPECT_EQ(std::strlen(wall->title), 31u);
    EXPECT_EQ(wall->pic_width, 800);
    EXPECT_STREQ(wall->FirstVmsChannel()->sid, "s1");
    EXPECT_STREQ(wall->NextVmsChannel()->sid, "s2");
    // The channel cursor belongs to the wall and the wall cursor to the document, so running out
    // of channels here doesn't disturb NextTvWall below.
    EXPECT_EQ(wall->NextVmsChannel(), nullptr);
    EXPECT_EQ(doc.NextTvWall()->id, 4);
    EXPECT_EQ(doc.NextTvWall(), nullptr);
}

// The second case fails at its second channel, which has no order: the load returns -202, but the
// wall and its first channel stay. A missing attribute on the root stops the reading before any
// wall.
TEST(TvWall, Errors)
{
    struct Case {
        const char* text;
        int code;
        const char* message;
        int walls;
    } cases[] = {
        {"<Root serverurl=\"a\" serverur=\"b\"/>", -202, "Not Found Attribute=[serverur2]", 0},
        {"<Root serverurl=\"a\" serverur2=\"b\"><TvWall id=\"1\" title=\"t\" pic=\"p\" pic_width=\"1\" pic_height=\"1\" order=\"1\">"
         "<VmsChannel sid=\"s\" num=\"1\" name=\"n\" type=\"t\" pos=\"p\" width=\"1\" height=\"1\" order=\"1\"/>"
         "<VmsChannel sid=\"s\" num=\"1\" name=\"n\" type=\"t\" pos=\"p\" width=\"1\" height=\"1\"/></TvWall></Root>",
         -202, "Not Found Attribute=[order]", 1},
        {"<Root", -102, "Document Parse Data Failed, Maybe Invalid XML Format", 0},
        {"<Other/>", -201, "Not Found Root Node", 0},
    };
    for (const Case& c : cases) {
        XMLTvWallDoc doc;
        EXPECT_EQ(doc.LoadText(c.text), c.code) << c.text;
        EXPECT_STREQ(doc.GetLastError(), c.message);
        EXPECT_EQ(doc.GetTvWallCount(), c.walls);
    }
    XMLTvWallDoc doc;
    doc.LoadText(cases[1].text);
    EXPECT_EQ(doc.FirstTvWall()->GetVmsChannelCount(), 1);
    // Null is refused without clearing the document, so the wall from the load above is still
    // there.
    EXPECT_EQ(doc.LoadText(nullptr), -101);
    EXPECT_EQ(doc.GetTvWallCount(), 1);  // untouched
}

// ---- favourites and history ----------------------------------------------------------------

TEST(History, LoadSaveRoundTrip)
{
    testsupport::TempProgramDir dir;
    XMLHistoryDoc doc;
    ASSERT_EQ(doc.Load(Fixture("history/history.xml").c_str()), 0);
    ASSERT_EQ(doc.GetItemCount(), 3);
    // The items come back as their base class. A dynamic_cast tells folders from favourites, and
    // it gives null for the wrong kind.
    auto* folder = dynamic_cast<XMLDirectory*>(doc.FirstItem());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetChildCount(), 3);
    EXPECT_EQ(folder->FirstChild()->parent, folder);
    EXPECT_NE(dynamic_cast<XMLDirectory*>(doc.NextItem()), nullptr);  // xmltype 7 is a folder
    auto* task = dynamic_cast<XMLFavorite*>(doc.NextItem());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->favtype, 3);

    const std::string path = dir.file("h.xml").toStdString();
    ASSERT_EQ(doc.Save(path.c_str()), 0);
    XMLHistoryDoc back;
    ASSERT_EQ(back.Load(path.c_str()), 0);
    ASSERT_EQ(back.Save(dir.file("h2.xml").toStdString().c_str()), 0);
    // The first save may be laid out differently from the fixture, so the comparison is between
    // two saves: loading a saved file and saving it again must give the same bytes.
    EXPECT_EQ(dir.readFile("h.xml"), dir.readFile("h2.xml"));
    // A folder of type 7 is written with its own type, not turned into 1. An empty folder closes
    // itself, and lines end in CRLF.
    EXPECT_NE(dir.readFile("h.xml").indexOf("<favorite name=\"Seven\" xmltype=\"7\" />\r\n"), -1);
}

TEST(History, LoadFaults)
{
    XMLHistoryDoc doc;
    EXPECT_EQ(doc.Load(nullptr), -101);
    EXPECT_EQ(doc.Load("/nonexistent.xml"), -102);
    EXPECT_EQ(doc.LoadText("<Favorite/>"), -201);
    EXPECT_STREQ(doc.GetLastError(), "Not Found Root Node");

    // A fault inside a folder is reported in the text; the rest of the document is read.
    ASSERT_EQ(doc.LoadText("<history><favorite name=\"F\" xmltype=\"1\">"
                           "<favorite name=\"a\" xmltype=\"2\" favtype=\"1\" id=\"1\" chlnum=\"0\"/>"
                           "<favorite name=\"b\" xmltype=\"2\" favtype=\"1\" id=\"1\"/>"
                           "<favorite name=\"c\" xmltype=\"2\" favtype=\"1\" id=\"1\" chlnum=\"0\"/></favorite>"
                           "<favorite name=\"after\" xmltype=\"1\"/></history>"),
              0);
    EXPECT_STREQ(doc.GetLastError(), "Not Found Attribute=[chlnum]");
    // Reading of folder F stops at b, which has no chlnum. So a is kept, and c is lost even though
    // it is complete; the next item outside the folder is still read.
    EXPECT_EQ(static_cast<XMLDirectory*>(doc.FindItem("F"))->GetChildCount(), 1);
    EXPECT_TRUE(doc.ItemExists("after"));

    // The same kind of fault on an entry directly below the root fails the load with -202 instead
    // of being reported in the text alone.
    EXPECT_EQ(doc.LoadText("<history><favorite xmltype=\"1\"/></history>"), -202);
    EXPECT_STREQ(doc.GetLastError(), "Not Found Attribute=[name]");
}

// Saving writes back just what was read, so anything dropped or cut on loading would be lost from
// the file. In those cases the old file has to be set aside under the extra ending .unreadable.
TEST(History, SavingOverAnIncompleteFileSetsItAside)
{
    // 63 and 31 characters are the longest name and identifier that fit; the cases add one more
    // character to go over the limit.
    const std::string name63(63, 'n');
    const std::string id31(31, '7');
    const struct {
        const char* what;
        std::string favorite;  // the one entry inside folder "F"
        bool setAside;
    } cases[] = {
        {"an entry without its attributes", "<favorite name=\"b\" xmltype=\"2\"/>", true},
        {"a name wider than its field",
         "<favorite name=\"" + name63 + "x\" xmltype=\"2\" favtype=\"5\" id=\"1\" chlnum=\"0\"/>", true},
        {"an identifier wider than its field",
         "<favorite name=\"b\" xmltype=\"2\" favtype=\"5\" id=\"" + id31 + "8\" chlnum=\"0\"/>", true},
        {"a folder name wider than its field", "<favorite name=\"" + name63 + "x\" xmltype=\"1\"/>", true},
        {"values that just fit",
         "<favorite name=\"" + name63 + "\" xmltype=\"2\" favtype=\"5\" id=\"" + id31 + "\" chlnum=\"0\"/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempProgramDir dir;
        const QByteArray original =
            QByteArray("<history><favorite name=\"F\" xmltype=\"1\">") + c.favorite.c_str() + "</favorite></history>";
        dir.writeFile("f.xml", original);
        const std::string path = dir.file("f.xml").toStdString();
        XMLHistoryDoc doc;
        // Loading returns 0 in all five cases, so its code does not tell the caller that a value
        // was dropped or cut.
        ASSERT_EQ(doc.Load(path.c_str()), 0);
        ASSERT_EQ(doc.Save(path.c_str()), 0);
        // The last case fits exactly and must not leave a copy, so a normal save doesn't litter
        // the folder.
        EXPECT_EQ(QFile::exists(dir.file("f.xml.unreadable")), c.setAside);
        if (c.setAside)
            EXPECT_EQ(dir.readFile("f.xml.unreadable"), original) << "the copy is the file as it was";
    }
}

// Detaching hands the list's reference to the caller, and attaching takes it over again. The count
// therefore stays 1 through each move, with no AddRef or Release in between.
TEST(History, DetachAttachKeepsReferences)
{
    XMLHistoryDoc doc;
    XMLDirectory* from = doc.AddDirectoryNamed("from");
    XMLDirectory* to = doc.AddDirectory("to", 1);
    XMLFavorite* item = from->AddFavorite("cam", 2, "1001", 1, 0);
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(from->DetachChild(item), 1);
    to->AttachChild(item);
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(item->parent, to);
    EXPECT_EQ(from->GetChildCount(), 0);
    EXPECT_EQ(to->FirstChild(), item);

    EXPECT_EQ(to->DetachChild(item), 1);
    doc.AttachItem(item);
    // An item at the top level has no parent; attaching it there clears the link to its former
    // folder.
    EXPECT_EQ(item->parent, nullptr);
    EXPECT_EQ(item->RefCount(), 1);
    // Deleting the document releases everything exactly once (ASan checks).
}

// Items are compared by identity, not just by name. DetachItem answers 1 when it took the item
// out, 0 when it found the name but on other items, and -1 when no item has that name.
TEST(History, DetachOfAnotherItemOfTheSameNameRemovesNothing)
{
    XMLHistoryDoc doc;
    XMLFavorite* earlier = doc.AddFavorite("same", 2, "1", 0, 0);
    XMLFavorite* later = doc.AddFavorite("same", 2, "2", 0, 0);
    XMLDirectory* elsewhere = doc.AddDirectoryNamed("elsewhere");
    XMLFavorite* stranger = elsewhere->AddFavorite("same", 2, "3", 0, 0);
    EXPECT_EQ(doc.DetachItem(stranger), 0);
    EXPECT_EQ(doc.GetItemCount(), 3);
    // The earlier item has the same name and comes first, so the search must go on past it to
    // reach this one.
    EXPECT_EQ(doc.DetachItem(later), 1);
    EXPECT_EQ(doc.FindItem("same"), earlier);
    // The detached item's reference now belongs to the test, which has to give it back.
    later->Release();
    XMLFavorite loose("nobody", 2);
    loose.AddRef();
    EXPECT_EQ(doc.DetachItem(&loose), -1);
}

TEST(History, InsertAfterAndRemove)
{
    XMLHistoryDoc doc;
    XMLHistoryBase* a = doc.AddDirectoryNamed("a");
    doc.AddDirectoryNamed("c");
    auto* b = new XMLFavorite("b", 2);
    // This is the reference that a successful insert hands over to the document, so b is not
    // released here.
    b->AddRef();
    EXPECT_EQ(doc.InsertItemAfter(a, b), 0);
    std::vector<std::string> names;
    for (XMLHistoryBase* i = doc.FirstItem(); i; i = doc.NextItem())
        names.push_back(i->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    XMLFavorite missingAnchor("zz", 2);
    auto* d = new XMLFavorite("d", 2);
    d->AddRef();
    // The anchor is not in the document, so nothing is inserted and -1 comes back. The reference
    // to d stays with the caller, which is why d is released below, unlike b.
    EXPECT_EQ(doc.InsertItemAfter(&missingAnchor, d), -1);
    EXPECT_EQ(doc.GetItemCount(), 3);
    d->Release();

    EXPECT_EQ(doc.RemoveItem("b"), 0);
    EXPECT_EQ(doc.RemoveItem("b"), -1);
    // Folder names are cut to 63 characters, here from 70, while a favourite with a null name is
    // not added at all.
    EXPECT_EQ(std::strlen(doc.AddDirectoryNamed(std::string(70, 'x').c_str())->name), 63u);
    EXPECT_EQ(doc.AddFavorite(nullptr, 2, "", 0, 0), nullptr);
}

}  // namespace
