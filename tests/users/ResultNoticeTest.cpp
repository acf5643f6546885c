/*
 * Checks how numeric reply codes and status indexes turn into the texts a user reads, and on which
 * page. ShowResultCodeText and ShowIndexedStatusText raise message boxes, which a recording script
 * catches, while ResolveResultNotice is a plain lookup whose answer is compared field by field.
 * ReportLogicResult goes one step further and hands the resolved notice to an installed sink. The
 * interaction service, the sink and the language instance are shared by the whole process, so a
 * test that replaces one puts it back or deletes it before it ends.
 */
#include "users/ResultNotice.h"

#include "core/InitLanguage.h"
#include "platform/win/Interaction.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

namespace {

// Records message boxes for as long as it lives. The former service is held here meanwhile and
// goes back in the destructor, so nested scopes restore in reverse order.
class ScriptedBoxes {
public:
    ScriptedBoxes()
    {
        // The raw pointer is taken before the move, since SetInteraction becomes the owner of the
        // script. m_script is therefore valid only while this script stays installed.
        auto script = std::make_unique<CInteractionScript>();
        m_script = script.get();
        m_previous = SetInteraction(std::move(script));
    }
    // The script goes out of use here, so Shown() has to be read before the object leaves its
    // scope.
    ~ScriptedBoxes() { SetInteraction(std::move(m_previous)); }
    const std::vector<CInteractionScript::Record>& Shown() const { return m_script->Shown(); }

private:
    CInteractionScript* m_script;
    std::unique_ptr<IInteractionService> m_previous;
};

// Builds a platform reply: the result travels in param1 and the key of the stream window in
// value2.
LogicNotify Reply(UINT code, std::int32_t result, std::uint32_t streamKey = 0)
{
    LogicNotify r;
    // Zeroes the fields that are not set below, so that a lookup cannot depend on leftover stack
    // bytes.
    std::memset(&r, 0, sizeof r);
    r.code = code;
    r.param1 = result;
    r.value2 = streamKey;
    return r;
}

}  // namespace

TEST(ResultCodes, TableHoldsEveryEntryInOrder)
{
    // With 77 entries the last valid index is 76, which the checks below use.
    EXPECT_EQ(std::size(kResultCodeTable), 77u);
    for (const ResultCodeEntry& e : kResultCodeTable)
        ASSERT_NE(e.text, nullptr);
    EXPECT_EQ(kResultCodeTable[0].code, 421);
    EXPECT_EQ(kResultCodeTable[76].code, 1113);
    EXPECT_STREQ(kResultCodeTable[76].text, "SS record query timeout");
    // 542 sits after 557, as the result table has it; each code appears once.
    std::set<std::int32_t> codes;
    // insert() reports false in second when the code is already in the set, so a duplicate fails
    // and is printed.
    for (const ResultCodeEntry& e : kResultCodeTable)
        EXPECT_TRUE(codes.insert(e.code).second) << e.code;
    // The texts also serve as translation keys, so they are compared letter for letter, spelling
    // included.
    EXPECT_STREQ(kStatusTexts[1], "Unkonw error");
    EXPECT_STREQ(kStatusTexts[33], "Failed to find the time of slice!");
}

TEST(ResultCodes, MessageBoxTexts)
{
    // Codes from 0x81000000 up do not fit a positive 32-bit int, so they are cast and compared as
    // negative numbers. 0x8100000C has an entry with an empty text, while 0 and 999999 have none
    // of their own and get the general error text.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {424, "Password error"},
        {423, "User is not exist"},
        {531, "User is not exist"},
        {426, "The user is locked"},
        {std::int32_t(0x81000009), "The user is locked"},
        {std::int32_t(0x8100000B), "No right"},
        {std::int32_t(0x8100000C), ""},
        {0, "Unkonw error"},
        {999999, "Unkonw error"},
    };
    ScriptedBoxes boxes;
    for (const auto& c : cases)
        ShowResultCodeText(c.code);
    // Each call raises exactly one box, the one with the empty text too, so box i belongs to case
    // i.
    ASSERT_EQ(boxes.Shown().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(boxes.Shown()[i].text, QString::fromLatin1(cases[i].text)) << cases[i].code;

    // Index 23 adds a box; 34 and -1 are out of range and add none. The count thus grows by one
    // and the last box is still that of 23.
    ShowIndexedStatusText(23);
    ShowIndexedStatusText(34);
    ShowIndexedStatusText(-1);
    ASSERT_EQ(boxes.Shown().size(), std::size(cases) + 1);
    EXPECT_EQ(boxes.Shown().back().text, QStringLiteral("Please select device"));
}

TEST(ResultCodes, RoutingByPage)
{
    // The replies are named locals because the table below stores their addresses; they must
    // outlive the loop.
    const LogicNotify query427 = Reply(501, 427);
    const LogicNotify play0x81000010 = Reply(502, std::int32_t(0x81000010));
    const LogicNotify playUnknown = Reply(502, 77777);
    const LogicNotify download509 = Reply(509, 77777);
    const LogicNotify stop510 = Reply(510, 424);
    const LogicNotify ok501 = Reply(501, 0);
    const LogicNotify other = Reply(503, 424);
    const LogicNotify emptyText = Reply(501, std::int32_t(0x8100000C));
    // The page can change the text of one code: 427 reads "is playing or used" for playback and
    // slice but "is used" for download. An unlisted code such as 77777 falls back to a text chosen
    // by the command, 502 for playback and 509 for download. A 502 reply on the download page
    // shows nothing, as does 503 on the playback page.
    const struct {
        int page, kind, value;
        const LogicNotify* reply;
        bool show;
        const char* text;
        int severity;
    } cases[] = {
        {NoticePlayback, NoticeReply, 0, &query427, true, "The Playback video is playing or used", kSeverityError},
        {NoticeSlice, NoticeReply, 0, &query427, true, "The Playback video is playing or used", kSeverityError},
        {NoticeDownload, NoticeReply, 0, &query427, true, "The Playback video is used", kSeverityError},
        {NoticePlayback, NoticeReply, 0, &play0x81000010, true, "The Playback video is playing or used", kSeverityError},
        {NoticePlayback, NoticeReply, 0, &playUnknown, true, "Playback video play error", kSeverityError},
        {NoticeDownload, NoticeReply, 0, &download509, true, "Download file error", kSeverityError},
        {NoticeDownload, NoticeReply, 0, &stop510, true, "Password error", kSeverityError},
        {NoticeDownload, NoticeReply, 0, &playUnknown, false, "", 0},
        {NoticePlayback, NoticeReply, 0, &emptyText, true, "", kSeverityError},
        {NoticePlayback, NoticeReply, 0, &other, false, "", 0},
        {NoticePlayback, NoticeStatus, 0, nullptr, true, "", kSeverityInfo},
        {NoticeDownload, NoticeStatus2, 20, nullptr, true, "Please select which channel to download", kSeverityInfo},
        {NoticeSlice, NoticeStatus, 28, nullptr, true, "The num of slice is more than 20", kSeverityInfo},
        {NoticePlayback, 1, 5, nullptr, false, "", 0},
        {NoticeLive, NoticeStatus, 5, nullptr, false, "", 0},
        {7, NoticeStatus, 5, nullptr, false, "", 0},
    };
    for (const auto& c : cases) {
        ResultNotice n;
        n.page = c.page;
        n.kind = c.kind;
        n.value = c.value;
        n.reply = c.reply;
        const ResolvedNotice r = ResolveResultNotice(n);
        SCOPED_TRACE(testing::Message() << "page " << c.page << " kind " << c.kind << " text " << c.text);
        EXPECT_EQ(r.show, c.show);
        // For a hidden notice just the show flag is defined here; page, text and severity are not
        // compared.
        if (!c.show)
            continue;
        EXPECT_EQ(r.page, c.page);
        EXPECT_EQ(r.text, QString::fromLatin1(c.text));
        EXPECT_EQ(r.severity, c.severity);
    }
    // Every page ignores a successful reply.
    for (int page : {0, 1, 2, 3}) {
        ResultNotice n;
        n.page = page;
        n.kind = NoticeReply;
        n.reply = &ok501;
        EXPECT_FALSE(ResolveResultNotice(n).show) << page;
    }
}

TEST(ResultCodes, LiveRepliesGoToTheirStreamWindowThroughTheSink)
{
    std::vector<ResolvedNotice> got;
    // The sink holds a reference to the local vector, so it has to be replaced before the vector
    // goes away.
    ResultNoticeSink previous = SetResultNoticeSink([&](const ResolvedNotice& r) { got.push_back(r); });
    const LogicNotify camera = Reply(201, 431, 0x1234);
    const LogicNotify unknown = Reply(201, 88888, 0x99);
    const LogicNotify success = Reply(201, 0, 0x99);
    const LogicNotify notLive = Reply(502, 431, 0x99);
    ResultNotice n;
    n.page = NoticeLive;
    n.kind = NoticeReply;
    // Four replies give two notices: result 0 is a success and 502 is not a live command. The
    // unlisted 88888 still gets through, with the live page's fallback text.
    for (const LogicNotify* r : {&camera, &unknown, &success, &notLive}) {
        n.reply = r;
        ReportLogicResult(n);
    }
    SetResultNoticeSink(std::move(previous));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, QStringLiteral("Camera ID error"));
    // The key passed in value2 comes out as the window handle, which is how a notice finds its
    // stream window.
    EXPECT_EQ(got[0].streamKey, HWND(0x1234));
    EXPECT_EQ(got[1].text, QStringLiteral("No video sign"));

    // The page operations keep a notice on their own page.
    got.clear();
    previous = SetResultNoticeSink([&](const ResolvedNotice& r) { got.push_back(r); });
    // The page is not set here, so the one that reaches the sink is supplied by
    // ShowDownloadResultText.
    ResultNotice status;
    status.kind = NoticeStatus2;
    status.value = 22;
    ShowDownloadResultText(status);
    SetResultNoticeSink(std::move(previous));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].page, int(NoticeDownload));
}

TEST(ResultCodes, ChineseShowsTheTranslationOfEveryTableText)
{
    testsupport::TempProgramDir dir;
    QDir().mkpath(dir.file(QStringLiteral("Language")));
    ASSERT_TRUE(QFile::copy(testsupport::BuildPath(QStringLiteral("Language/Chinese.ini")),
                            dir.file(QStringLiteral("Language/Chinese.ini"))));
    // Initialize has to come first: it names the directory whose Language folder holds the file
    // copied above.
    GetLanguageInstance()->Initialize(dir.path());
    GetLanguageInstance()->SelectLanguage(1);
    {
        // The inner scope ends the recording before the checks that need no boxes.
        ScriptedBoxes boxes;
        ShowResultCodeText(424);
        ShowResultCodeText(999999);
        ShowIndexedStatusText(23);
        ASSERT_EQ(boxes.Shown().size(), 3u);
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("密码错误"));
        EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("未知错误"));
        EXPECT_EQ(boxes.Shown()[2].text, QStringLiteral("请选择设备"));
    }
    const LogicNotify download = Reply(509, 999999);
    ResultNotice n;
    n.page = NoticeDownload;
    n.kind = NoticeReply;
    n.reply = &download;
    EXPECT_EQ(ResolveResultNotice(n).text, QStringLiteral("下载文件出错"));
    // No table text is left in English.
    std::vector<const char*> texts;
    for (const ResultCodeEntry& e : kResultCodeTable)
        texts.push_back(e.text);
    // These tables give one text each to the list, the one in their first entry.
    for (const ResultCodeEntry* table : {kLiveResultTable, kDownloadResultTable})
        texts.push_back(table[0].text);
    texts.push_back(kPlaybackResultTable[0].text);
    for (const char* text : kStatusTexts)
        texts.push_back(text);
    for (const char* text : texts) {
        // An empty text has nothing to translate and would equal its own key.
        if (!*text)
            continue;
        const QString key = QString::fromLatin1(text);
        // A result equal to the key means that the language file has no different text for it.
        EXPECT_NE(TranslateText(key), key) << text;
    }
    // The instance is global; left in place, it would give later tests Chinese texts.
    DeleteLanguageInstance();
}
