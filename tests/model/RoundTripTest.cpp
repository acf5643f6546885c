// Every document the client writes reads back what it wrote: generated records with every kind
// of text (valid UTF-8, GBK bytes, cut characters, "&", "<", quotes, entities) and numbers
// across their ranges are saved, loaded and saved again, and the second save is the first.
// The TV-wall text the server sends is kept as "vms.xml" byte for byte: read from that file it
// gives what the text gave.
#include "model/CruiseConfig.h"
#include "model/HistoryDoc.h"
#include "model/MonitorScheme.h"
#include "model/TvWallDoc.h"
#include "model/XmlWriter.h"
#include "SchemeGenerator.h"
#include "tests/support/RecordGenerator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

using modeltest::FillScheme;
using testsupport::RecordGenerator;

// Seeds run from 1 to 200 in each of the four tests, one generated document per seed. The
// read-back checks print the seed, so a failure points to its document.
constexpr std::uint32_t kSeeds = 200;

TEST(DocumentRoundTrip, SchemeDocumentsReadBackAsWritten)
{
    testsupport::TempProgramDir dir;
    const std::string path = dir.file(QStringLiteral("s_u.orvaplan")).toStdString();
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        RecordGenerator g(seed);
        XMLMonitorScheme written;
        FillScheme(g, written);
        ASSERT_EQ(written.Save(path.c_str()), 0);
        const QByteArray first = dir.readFile(QStringLiteral("s_u.orvaplan"));
        // Round 1 loads what `written` saved, round 2 loads what round 1 saved, and both must
        // reproduce the bytes of that first save. `doc` is new in each round, so nothing left over
        // from an earlier load can help the comparison along.
        for (int round = 1; round <= 2; ++round) {
            XMLMonitorScheme doc;
            ASSERT_EQ(doc.Load(path.c_str()), 0) << "seed " << seed << ": " << doc.GetLastError();
            ASSERT_EQ(doc.Save(path.c_str()), 0);
            ASSERT_EQ(dir.readFile(QStringLiteral("s_u.orvaplan")), first) << "seed " << seed << " round " << round;
        }
        // In memory the same.
        XMLMonitorScheme text;
        // The same trip through SaveText and LoadText, with no file in between.
        ASSERT_EQ(text.LoadText(written.SaveText().c_str()), 0) << "seed " << seed;
        EXPECT_EQ(text.SaveText(), written.SaveText()) << "seed " << seed;
    }
}

// Either `doc` or `folder` is set: the top-level call passes the document and a null folder, the
// recursive calls pass null and the directory just made. Directories are added only at depths 0 to
// 2, so the recursion ends at depth 3 with favourites alone. With at most 3 items per level a
// document holds at most 3 + 9 + 27 + 81 = 120 items.
void FillItems(RecordGenerator& g, XMLHistoryDoc* doc, XMLDirectory* folder, int depth)
{
    for (int n = int(g.Between(0, 3)); n > 0; --n) {
        const std::string name = g.Text(63);
        if (depth < 3 && g.Chance(35)) {
            int type = g.AnyInt();
            // A directory may carry any generated type number except the one the favourites below
            // are given, so the type still tells the two kinds apart.
            if (type == XML_ITEM_FAVORITE)
                type = XML_ITEM_DIRECTORY;
            XMLDirectory* d = folder ? folder->AddDirectory(name.c_str(), type) : doc->AddDirectory(name.c_str(), type);
            FillItems(g, nullptr, d, depth + 1);
        } else {
            const std::string id = g.Text(31);
            if (folder)
                folder->AddFavorite(name.c_str(), XML_ITEM_FAVORITE, id.c_str(), g.AnyInt(), g.AnyInt());
            else
                doc->AddFavorite(name.c_str(), XML_ITEM_FAVORITE, id.c_str(), g.AnyInt(), g.AnyInt());
        }
    }
}

TEST(DocumentRoundTrip, FavouritesAndHistoryReadBackAsWritten)
{
    testsupport::TempProgramDir dir;
    const std::string path = dir.file(QStringLiteral("favorite.xml")).toStdString();
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        RecordGenerator g(seed);
        XMLHistoryDoc written;
        FillItems(g, &written, nullptr, 0);
        ASSERT_EQ(written.Save(path.c_str()), 0);
        const QByteArray first = dir.readFile(QStringLiteral("favorite.xml"));
        for (int round = 1; round <= 2; ++round) {
            XMLHistoryDoc doc;
            ASSERT_EQ(doc.Load(path.c_str()), 0) << "seed " << seed << ": " << doc.GetLastError();
            ASSERT_EQ(doc.Save(path.c_str()), 0);
            ASSERT_EQ(dir.readFile(QStringLiteral("favorite.xml")), first) << "seed " << seed << " round " << round;
        }
    }
}

// Everything but the point counter, which each load counts on by the points it adds.
std::string Dump(XMLCruiseConfig& doc)
{
    std::ostringstream out;
    // FirstCruise and NextCruise keep their position inside the document, which is why it is
    // passed as a non-const reference. A second walk over the same document must not start inside
    // this loop, or it would move the position.
    for (XMLCruise* c = doc.FirstCruise(); c; c = doc.NextCruise()) {
        out << c->id << '|' << c->name << '\n';
        for (XMLPrePoint* p = c->FirstPrePoint(); p; p = c->NextPrePoint())
            out << "  " << p->pointId << '|' << p->code << '|' << p->stay << '\n';
    }
    return out.str();
}

TEST(DocumentRoundTrip, CruiseTextsReadBackAsWritten)
{
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        RecordGenerator g(seed);
        XMLCruiseConfig written;
        for (int n = int(g.Between(0, 3)); n > 0; --n) {
            XMLCruise* c = written.AddCruise(g.Text(31).c_str(), g.Unsigned());
            for (int p = int(g.Between(0, 4)); p > 0; --p)
                c->AddPrePoint(g.Unsigned(), g.Unsigned())->pointId = g.Unsigned();
            // Set after the points are added, so that adding them cannot change the value under
            // test. The upper bound of 1000000 leaves ample room for the up to 4 points a load
            // counts on.
            c->pointId = std::int32_t(g.Between(0, 1000000));
        }
        char text[XML_CRUISE_TEXT_SIZE];
        int length = 0;
        ASSERT_EQ(written.BuildToText(text, &length), 0) << "seed " << seed;
        XMLCruiseConfig doc;
        ASSERT_EQ(doc.LoadFromText(text), 0) << "seed " << seed;
        EXPECT_EQ(Dump(doc), Dump(written)) << "seed " << seed;
        XMLCruise* c = written.FirstCruise();
        // Both documents are walked in step, each with its own position. A cruise written with the
        // counter at 500 and 3 points must read back with 503. The loop ends with the shorter
        // list; a difference in the number of cruises shows in the Dump comparison above.
        for (XMLCruise* read = doc.FirstCruise(); read && c; read = doc.NextCruise(), c = written.NextCruise())
            EXPECT_EQ(read->pointId, c->pointId + c->GetPrePointCount()) << "seed " << seed;
    }
}

// The layout has to match, field by field, the `expected` stream that the test below writes: one
// line for the two URLs, one per wall, and one per channel indented by two spaces. A field added
// here must be added there in the same place.
std::string Dump(XMLTvWallDoc& doc)
{
    std::ostringstream out;
    out << doc.serverurl << '|' << doc.serverur2 << '\n';
    for (XMLTvWall* w = doc.FirstTvWall(); w; w = doc.NextTvWall()) {
        out << w->id << '|' << w->title << '|' << w->pic << '|' << w->pic_width << '|' << w->pic_height << '|'
            << w->order << '\n';
        for (XMLVmsChannel* c = w->FirstVmsChannel(); c; c = w->NextVmsChannel())
            out << "  " << c->sid << '|' << c->num << '|' << c->name << '|' << c->type << '|' << c->pos << '|'
                << c->width << '|' << c->height << '|' << c->order << '\n';
    }
    return out.str();
}

// `expected` is put together from the generated values themselves, next to the attributes they are
// stored in, and not from a parsed document. A mistake that LoadText and LoadFile share would
// therefore still show.
TEST(DocumentRoundTrip, TheTvWallTextKeptAsVmsXmlReadsAsTheTextDid)
{
    testsupport::TempProgramDir dir;
    const std::string path = dir.file(QStringLiteral("vms/vms.xml")).toStdString();
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        RecordGenerator g(seed);
        // The server's document, as the client would print it.
        TiXmlDocument source;
        // LinkEndChild hands the node over to its parent, so the declaration and the elements made
        // with `new` below are freed together with `source` at the end of each seed and must not
        // be deleted here.
        source.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        auto* root = new TiXmlElement("Root");
        source.LinkEndChild(root);
        std::ostringstream expected;
        // Generated values go into named variables first because each is used twice, once as an
        // attribute and once in `expected`; a second call to the generator would give another
        // value.
        const std::string url1 = g.Text(255), url2 = g.Text(255);
        root->SetAttribute("serverurl", url1.c_str());
        root->SetAttribute("serverur2", url2.c_str());
        expected << url1 << '|' << url2 << '\n';
        for (int n = int(g.Between(0, 3)); n > 0; --n) {
            auto* wall = new TiXmlElement("TvWall");
            root->LinkEndChild(wall);
            const std::int32_t id = g.AnyInt(), width = g.AnyInt(), height = g.AnyInt(), order = g.AnyInt();
            const std::string title = g.Text(31), pic = g.Text(255);
            wall->SetAttribute("id", id);
            wall->SetAttribute("title", title.c_str());
            wall->SetAttribute("pic", pic.c_str());
            wall->SetAttribute("pic_width", width);
            wall->SetAttribute("pic_height", height);
            wall->SetAttribute("order", order);
            expected << id << '|' << title << '|' << pic << '|' << width << '|' << height << '|' << order << '\n';
            for (int k = int(g.Between(0, 3)); k > 0; --k) {
                auto* channel = new TiXmlElement("VmsChannel");
                wall->LinkEndChild(channel);
                const std::string sid = g.Text(31), name = g.Text(63), type = g.Text(31), pos = g.Text(15);
                const std::int32_t num = g.AnyInt(), w = g.AnyInt(), h = g.AnyInt(), o = g.AnyInt();
                channel->SetAttribute("sid", sid.c_str());
                channel->SetAttribute("num", num);
                channel->SetAttribute("name", name.c_str());
                channel->SetAttribute("type", type.c_str());
                channel->SetAttribute("pos", pos.c_str());
                channel->SetAttribute("width", w);
                channel->SetAttribute("height", h);
                channel->SetAttribute("order", o);
                expected << "  " << sid << '|' << num << '|' << name << '|' << type << '|' << pos << '|' << w << '|'
                         << h << '|' << o << '\n';
            }
        }
        // One printed string feeds both readers: LoadText takes it from memory, LoadFile from the
        // file written below.
        const std::string text = XmlWriter::PrintToString(&source);
        XMLTvWallDoc received;
        ASSERT_EQ(received.LoadText(text.c_str()), 0) << "seed " << seed << ": " << received.GetLastError();
        EXPECT_EQ(Dump(received), expected.str()) << "seed " << seed;
        // The file gets the bytes LoadText has just read, so if only the second dump differs, the
        // cause lies in the way through the file and not in the data.
        dir.writeFile(QStringLiteral("vms/vms.xml"), QByteArray::fromStdString(text));
        XMLTvWallDoc kept;
        ASSERT_EQ(kept.LoadFile(path.c_str()), 0) << "seed " << seed << ": " << kept.GetLastError();
        EXPECT_EQ(Dump(kept), expected.str()) << "seed " << seed;
    }
}

}  // namespace
