/*
 * Checks the XML writer by exact text: small trees are built in memory from TinyXML nodes, printed
 * to a string and to a caller's buffer, and compared with literals. Further tests parse what was
 * printed, or save it and load it again, so that writer and reader are held to each other. The
 * later tests exercise the reader alone: number conversion, the nesting limit applied ahead of
 * parsing, and text that ends inside a character. Only the save test touches the disk, inside a
 * temporary directory.
 */
#include "model/XmlRead.h"
#include "model/XmlWriter.h"

#include "platform/win/File.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// LinkEndChild hands the new element to the parent, which deletes it with the rest of the tree.
// The returned pointer is borrowed and must not outlive the document.
TiXmlElement* AddElement(TiXmlNode* parent, const char* name)
{
    auto* e = new TiXmlElement(name);
    parent->LinkEndChild(e);
    return e;
}

// Declaration plus root "Task" with one attribute, Window > Channel.
void BuildTaskDocument(TiXmlDocument& doc)
{
    // The empty third field, standalone, is left out of the print altogether.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* task = AddElement(&doc, "Task");
    task->SetAttribute("id", 1);
    AddElement(AddElement(task, "Window"), "Channel");
}

// The exact print of BuildTaskDocument: four spaces per level, and a space before each closing
// "?>" or "/>". The size limits in the bounded test are derived from its length, so a layout
// change moves them too.
const char kTaskText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<Task id=\"1\">\n"
    "    <Window>\n"
    "        <Channel />\n"
    "    </Window>\n"
    "</Task>\n";

// The row with -1 shows that only 32 bits are printed: where unsigned long has 64 bits the
// argument is 18446744073709551615, yet 4294967295 is expected.
TEST(XmlWriter, GoldenTexts)
{
    struct Case {
        const char* name;
        void (*build)(TiXmlDocument&);
        const char* text;
    } cases[] = {
        {"nested layout", BuildTaskDocument, kTaskText},
        {"empty element",
         [](TiXmlDocument& d) { AddElement(&d, "MonitorScheme"); },
         "<MonitorScheme />\n"},
        {"only a text child",
         [](TiXmlDocument& d) { AddElement(&d, "CmdType")->LinkEndChild(new TiXmlText("1500")); },
         "<CmdType>1500</CmdType>\n"},
        {"text then element",
         [](TiXmlDocument& d) {
             // A leading text child stays on the line of the start tag, while the element after it
             // still gets its own indented line.
             TiXmlElement* e = AddElement(&d, "A");
             e->LinkEndChild(new TiXmlText("t"));
             AddElement(e, "B");
         },
         "<A>t\n    <B />\n</A>\n"},
        {"declaration without fields",
         [](TiXmlDocument& d) { d.LinkEndChild(new TiXmlDeclaration("", "", "")); },
         "<?xml ?>\n"},
        {"declaration with standalone",
         [](TiXmlDocument& d) { d.LinkEndChild(new TiXmlDeclaration("1.0", "", "yes")); },
         "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"},
        {"entities in attribute and text",
         [](TiXmlDocument& d) {
             TiXmlElement* e = AddElement(&d, "E");
             e->SetAttribute("v", "a&b<c>d\"e'f");
             e->LinkEndChild(new TiXmlText("<&>"));
         },
         "<E v=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\">&lt;&amp;&gt;</E>\n"},
        {"attribute order is first-set order",
         [](TiXmlDocument& d) {
             TiXmlElement* e = AddElement(&d, "E");
             e->SetAttribute("b", 1);
             e->SetAttribute("a", 2);
             // Setting b again replaces its value in place, so b="3" still stands before a="2".
             e->SetAttribute("b", 3);
         },
         "<E b=\"3\" a=\"2\" />\n"},
        {"unsigned overload",
         [](TiXmlDocument& d) { XmlWriter::SetAttribute(AddElement(&d, "E"), "id", 4294967295ul); },
         "<E id=\"4294967295\" />\n"},
        {"negative int through the unsigned overload",
         [](TiXmlDocument& d) { XmlWriter::SetAttribute(AddElement(&d, "E"), "id", (unsigned long)-1); },
         "<E id=\"4294967295\" />\n"},
        {"comment and unknown at depth",
         [](TiXmlDocument& d) {
             TiXmlElement* e = AddElement(&d, "E");
             e->LinkEndChild(new TiXmlComment("c"));
         },
         "<E>\n    <!--c-->\n</E>\n"},
        {"empty document", [](TiXmlDocument&) {}, ""},
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        c.build(doc);
        EXPECT_EQ(XmlWriter::PrintToString(&doc), c.text) << c.name;

        // The 'x' fill exposes a missing terminator: without a zero after the text, the string
        // made from the buffer would run on into the fill.
        std::vector<char> buffer(4096, 'x');
        int length = 0;
        EXPECT_TRUE(XmlWriter::PrintToBuffer(doc, buffer.data(), int(buffer.size()), &length)) << c.name;
        EXPECT_EQ(std::string(buffer.data()), c.text) << c.name;
        EXPECT_EQ(length, int(std::strlen(c.text))) << c.name;
    }
}

TEST(XmlWriter, EscapedValuesAndRawBytesReadBack)
{
    // The space after \x02 is needed: a hex escape takes every hex digit that follows, so
    // "\x02ctl" would swallow the c.
    const char* values[] = {"a&b<c>d\"e'f", "\xe4\xb8\xad\xe6\x96\x87", "\x01\x02 ctl"};
    for (const char* v : values) {
        TiXmlDocument doc;
        TiXmlElement* e = AddElement(&doc, "E");
        e->SetAttribute("v", v);
        e->LinkEndChild(new TiXmlText(v));
        const std::string text = XmlWriter::PrintToString(&doc);
        // One match satisfies find, so this does not cover attribute and text separately; the two
        // comparisons after the parse do.
        EXPECT_NE(text.find(XmlWriter::Escape(v)), std::string::npos);

        TiXmlDocument back;
        ASSERT_TRUE(XmlRead::ParseDocument(back, text.c_str())) << text;
        EXPECT_STREQ(back.RootElement()->Attribute("v"), v);
        EXPECT_STREQ(back.RootElement()->GetText(), v);
    }
}

TEST(XmlWriter, BoundedPrintFitsExactlyWithTerminator)
{
    TiXmlDocument doc;
    BuildTaskDocument(doc);
    // This is 109: </Task> ends at character 108 and the last line feed is the 109th. As the
    // terminator needs a byte too, size 110 holds everything, 109 loses the line feed and 108
    // loses the end tag.
    const int n = int(std::strlen(kTaskText));

    std::vector<char> buffer(n + 8, 0);
    int length = 0;
    EXPECT_TRUE(XmlWriter::PrintToBuffer(doc, buffer.data(), n + 1, &length));
    EXPECT_EQ(length, n);

    length = 0;
    EXPECT_FALSE(XmlWriter::PrintToBuffer(doc, buffer.data(), n, &length));
    EXPECT_LT(int(std::strlen(buffer.data())), n);  // zero-terminated, pieces before the failure
    EXPECT_EQ(buffer[n], 0);                          // nothing written past the size

    // The innermost piece gives -1, every enclosing node -2.
    TiXmlElement* channel = doc.RootElement()->FirstChildElement("Window")->FirstChildElement("Channel");
    buffer.assign(buffer.size(), 0);
    length = 0;
    // Four characters and a terminator cannot hold "<Channel", so the element fails on a piece of
    // its own.
    EXPECT_EQ(XmlWriter::PrintBounded(channel, buffer.data(), 5, 0, &length), -1);
    buffer.assign(buffer.size(), 0);
    length = 0;
    // The document's own final line feed is the piece that misses with size n ...
    EXPECT_EQ(XmlWriter::PrintBounded(&doc, buffer.data(), n, 0, &length), -1);
    // ... one byte less and the root element's end tag misses, so the document reports -2.
    buffer.assign(buffer.size(), 0);
    length = 0;
    EXPECT_EQ(XmlWriter::PrintBounded(&doc, buffer.data(), n - 1, 0, &length), -2);
}

TEST(XmlWriter, SaveFileWritesCrLfAndReadsBack)
{
    testsupport::TempProgramDir dir;
    TiXmlDocument doc;
    BuildTaskDocument(doc);
    const QByteArray path = dir.file("task.xml").toUtf8();
    ASSERT_TRUE(XmlWriter::SaveFile(doc, path.constData()));

    std::string expected;
    // The file has CR LF line ends while prints in memory have LF alone, so the expected text is
    // derived from the same literal.
    for (const char* p = kTaskText; *p; ++p) {
        if (*p == '\n')
            expected += '\r';
        expected += *p;
    }
    EXPECT_EQ(dir.readFile("task.xml").toStdString(), expected);

    TiXmlDocument back;
    ASSERT_TRUE(XmlRead::LoadDocument(back, path.constData()));
    EXPECT_EQ(XmlWriter::PrintToString(&back), kTaskText);

    EXPECT_FALSE(XmlWriter::SaveFile(doc, dir.file("missing/dir/x.xml").toUtf8().constData()));

    // A read-only file is left alone; a link keeps naming the file it updates.
    dir.writeFile("locked.xml", "<locked/>");
    ASSERT_TRUE(SetFileAttributes(dir.file("locked.xml"), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(XmlWriter::SaveFile(doc, dir.file("locked.xml").toUtf8().constData()));
    EXPECT_EQ(dir.readFile("locked.xml"), "<locked/>");
    const QByteArray link = dir.file("link.xml").toUtf8();
    // A relative link target is resolved from the link's own directory, so this works whatever the
    // current directory is.
    ASSERT_EQ(::symlink("task.xml", link.constData()), 0);
    ASSERT_TRUE(XmlWriter::SaveFile(doc, link.constData()));
    struct stat st{};
    // lstat looks at the link itself. A save that put a new file in place of the path would show
    // up here as a regular file.
    ASSERT_EQ(::lstat(link.constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(XmlRead, NumberConversions)
{
    // Conversion skips leading blanks, stops at the first non-digit and clamps instead of
    // wrapping. A minus in the unsigned form counts back from 2^32, so -7 gives 4294967296 - 7 =
    // 4294967289; digits beyond 32 bits give 4294967295 with or without a minus.
    struct Case {
        const char* text;
        std::int32_t asInt;
        std::uint32_t asUInt;
    } cases[] = {
        {"42", 42, 42},
        {"  -7x", -7, 4294967289u},
        {"+5", 5, 5},
        {"abc", 0, 0},
        {"", 0, 0},
        {"4294967295", INT32_MAX, 4294967295u},
        {"99999999999", INT32_MAX, 4294967295u},
        {"-99999999999", INT32_MIN, 4294967295u},
        {"2147483648", INT32_MAX, 2147483648u},
        {"-2147483648", INT32_MIN, 2147483648u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlRead::ToInt32(c.text), c.asInt) << c.text;
        EXPECT_EQ(XmlRead::ToUInt32(c.text), c.asUInt) << c.text;
    }
    // TinyXML returns null for an absent attribute, so null has to convert like an empty text.
    EXPECT_EQ(XmlRead::ToInt32(nullptr), 0);
}

}  // namespace

TEST(XmlRead, DeepNestingIsRefusedBeforeTheParserRecurses)
{
    // The quoted "/>" is there on purpose: a depth count that ignored quotes would take each tag
    // for an empty element and see no nesting.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<a x=\"/>\">";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text;
    };
    TiXmlDocument shallow;
    // The limit is inclusive: exactly XML_MAX_PARSE_DEPTH levels still parse.
    EXPECT_TRUE(XmlRead::ParseDocument(shallow, nested(XML_MAX_PARSE_DEPTH).c_str()));
    // Deep enough to exhaust the stack if it reached the parser.
    TiXmlDocument deep;
    EXPECT_FALSE(XmlRead::ParseDocument(deep, nested(200000).c_str()));
    // Empty-element tags, comments and CDATA do not nest.
    EXPECT_TRUE(XmlRead::NestingWithin("<a><b/><!--<c>--><![CDATA[<d>]]></a>", 37, 1));
    // Here b opens inside a, which makes depth 2 against a limit of 1.
    EXPECT_FALSE(XmlRead::NestingWithin("<a><b></b></a>", 14, 1));
}

TEST(XmlRead, TextCutInsideAMultiByteCharacterParsesSafely)
{
    // The last byte starts a three-byte sequence that the text does not hold.
    const char text[] = "<Root name=\"\xe4\xb8";
    TiXmlDocument document;
    // The length leaves out the literal's zero and so ends after two bytes of the three-byte
    // sequence. A step of three from the lead byte would pass the end.
    EXPECT_FALSE(XmlRead::ParseDocument(document, text, sizeof text - 1));
}
