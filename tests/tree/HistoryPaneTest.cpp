// The history pane on a fixed clock: day folders (new days on top, the file's order after a
// reload), one entry per name and day, tasks and plans, the images of one device's entries,
// delete and clear without a question, reopening an entry and the waiting restore.

#include "tests/tree/FavoriteFixture.h"

#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"

namespace {

// Runs the history pane against documents on disk and a scripted or simulated platform, and
// compares outline strings of the tree and of the document behind it. The fixture fills an
// organisation of three online devices; a test loads the history, adds, deletes or reopens
// entries, moves the clock on where a new day is needed, and compares again. A number after a
// colon is the entry's kind and stays the same when a device goes offline; a number after an
// equals sign is the image shown, 6 higher for an offline device. LoadHistory comes before any
// entry is added.
constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;

// Site[Rec (501, channels Rec 1..3), Gate (IPC 502), Other (503, its channel 2 named "Rec 1")].
void FillSite(CFLOrganization* org)
{
    CFLDepartment* site = MakeDepartment(1, "Site");
    site->AddDevice(0, MakeDevice("501", "DVR", "Rec", 3));
    site->AddDevice(0, MakeDevice("502", "IPC", "Gate"));
    CFLDevice* other = MakeDevice("503", "DVR", "Other", 2);
    // Same name as the first channel of 501, so a test can see that entries are matched by name
    // and not by device and channel number. The 2 is the channel number, not a zero-based
    // position.
    FLSetText(other->Channels().at(2)->m_szName, "Rec 1");
    site->AddDevice(0, other);
    org->AddDepartment(0, site);
}

class HistoryPane : public FavoritePanes {
protected:
    void SetUp() override
    {
        FavoritePanes::SetUp();
        UseFake(&FillSite);
        // State 1 is online and 0 offline. A test that writes 0 here must also have the pane
        // refresh before the images change.
        for (const char* id : {"501", "502", "503"})
            fake->states[id] = 1;
    }
    CFLDevice* Device(const char* id) { return Store()->FindDeviceById(id); }
    CFLXmlNode* Channel(const char* id, int number) { return Store()->FindDeviceChannel(Device(id), number); }

    testsupport::FakeClock clock;  // 2024-01-15 08:00 local
};

TEST_F(HistoryPane, NewDaysGoOnTopAndTheFileKeepsTheirOrder)
{
    Hist().LoadHistory();
    EXPECT_EQ(Hist().AddChannelEntry(Channel("501", 1)), 0);
    EXPECT_EQ(Hist().AddChannelEntry(Channel("501", 1)), -1) << "once a day";
    clock.Advance(kDayMs);
    EXPECT_EQ(Hist().AddChannelEntry(Channel("501", 1)), 0);
    // The same two days in opposite orders: the tree puts a new day first, while the document
    // appends it. Saving writes the document's order, which is why the reload below shows the
    // older day on top.
    EXPECT_EQ(TreeOutline(Hist()), "2024-01-16[Rec 1:5],2024-01-15[Rec 1:5]");
    EXPECT_EQ(DocOutline(Hist().Document()), "2024-01-15[Rec 1:5],2024-01-16[Rec 1:5]");
    ASSERT_TRUE(Saved(Hist()));
    Hist().LoadHistory();
    EXPECT_EQ(TreeOutline(Hist()), "2024-01-15[Rec 1:5],2024-01-16[Rec 1:5]");
}

TEST_F(HistoryPane, EachNameIsRecordedOnceADayWithTheLastOpening)
{
    Hist().LoadHistory();
    EXPECT_EQ(Hist().AddChannelEntry(nullptr), -1);
    EXPECT_EQ(Hist().AddChannelEntry(Channel("501", 1)), 0);
    EXPECT_EQ(Hist().AddChannelEntry(Channel("503", 2)), -1) << "the same name: the entry is updated";
    EXPECT_EQ(Hist().AddChannelEntry(Store()->FindDepartmentById(1)), 0);
    EXPECT_EQ(Hist().AddChannelEntry(Device("502")), 0);
    EXPECT_EQ(Hist().AddChannelEntry(Device("501")), 0);
    EXPECT_EQ(Hist().AddTaskEntry(QStringLiteral("Tour"), FavTask, 3), 0);
    EXPECT_EQ(Hist().AddTaskEntry(QStringLiteral("Tour"), FavTask, 3), -1);
    EXPECT_EQ(Hist().AddTaskEntry(QString(), FavPlan, 1), -1);
    EXPECT_EQ(Hist().AddTaskEntry(QStringLiteral("Night"), FavPlan, 5), 0);
    // "Rec 1" keeps its first place although it was opened again through 503: an update changes
    // the entry where it stands and returns -1, just as a refused null node or empty name does.
    EXPECT_EQ(TreeOutline(Hist(), true), "2024-01-15=0[Rec 1=5,Site=2,Gate=4,Rec=3,Tour=7,Night=8]");
    XMLDirectory* day = static_cast<XMLDirectory*>(Hist().Document().FindItem("2024-01-15"));
    auto* channel = static_cast<XMLFavorite*>(day->FindChild("Rec 1"));
    // The entry now points at the last opening, 503 channel 2, and no longer at 501 channel 1.
    // Kept at the old values, it would reopen the wrong camera.
    EXPECT_STREQ(channel->id, "503");
    EXPECT_EQ(channel->chlnum, 2);
    EXPECT_STREQ(static_cast<XMLFavorite*>(day->FindChild("Site"))->id, "1");
    // The number of a plan or task is kept as text in the id field, the same field that holds a
    // device's id.
    EXPECT_STREQ(static_cast<XMLFavorite*>(day->FindChild("Night"))->id, "5");
}

// A 403 for one device changes only the images of that device's entries, in every day.
TEST_F(HistoryPane, TheImagesOfOneDevicesEntriesFollowItsState)
{
    Hist().LoadHistory();
    Hist().AddChannelEntry(Channel("501", 2));
    Hist().AddChannelEntry(Device("502"));
    clock.Advance(kDayMs);
    Hist().AddChannelEntry(Device("501"));
    Hist().AddTaskEntry(QStringLiteral("Tour"), FavTask, 3);
    fake->states["501"] = 0;
    fake->states["502"] = 0;
    Hist().RefreshStatus("501");
    // Both devices are off by now, but the refresh named 501, so Gate still shows 4. Rec goes from
    // 3 to 9 and Rec 2 from 5 to 11; Tour has no device and keeps 7.
    EXPECT_EQ(TreeOutline(Hist(), true), "2024-01-16=0[Rec=9,Tour=7],2024-01-15=0[Rec 2=11,Gate=4]");
    // A null id refreshes the entries of all devices, so Gate now catches up, from 4 to 10.
    Hist().RefreshStatus(nullptr);
    EXPECT_EQ(TreeOutline(Hist(), true), "2024-01-16=0[Rec=9,Tour=7],2024-01-15=0[Rec 2=11,Gate=10]");
    fake->states["501"] = 1;
    Hist().RefreshStatus("501");
    EXPECT_EQ(TreeOutline(Hist(), true), "2024-01-16=0[Rec=3,Tour=7],2024-01-15=0[Rec 2=5,Gate=10]");
}

TEST_F(HistoryPane, ClearAllAsksNothingAndThenTheFileHoldsOnlyTheEmptyRoot)
{
    Hist().LoadHistory();
    Hist().AddChannelEntry(Channel("501", 1));
    Hist().OnClearAll();
    EXPECT_EQ(TreeOutline(Hist()), "");
    EXPECT_EQ(Hist().m_tree.GetCount(), 1u) << "the root stays";
    ASSERT_TRUE(Saved(Hist()));
    // A document that never held an entry is saved for comparison, so any day folder or attribute
    // left behind by the clear would show as a difference in the file's text.
    XMLHistoryDoc empty;
    ASSERT_EQ(empty.Save(WideToAnsi(dir.file(QStringLiteral("empty.xml"))).constData()), 0);
    EXPECT_EQ(FileOf(Hist()), dir.readFile(QStringLiteral("empty.xml")));
    boxes.ExpectAllUsed();
}

// Days and their entries go without a question; the root and entries at the top level stay.
TEST_F(HistoryPane, DeleteRemovesADayOrOneOfItsEntriesWithoutAsking)
{
    XMLHistoryDoc doc;
    // This entry sits beside the days rather than in one, which adding through the pane does not
    // produce here. It is written to the file directly to test that delete leaves it alone.
    doc.AddFavorite("Loose", 2, "501", FavDevice, 0);
    XMLDirectory* day = doc.AddDirectoryNamed("2024-01-10");
    day->AddFavorite("Rec 1", 2, "501", FavChannel, 1);
    day->AddFavorite("Rec 1", 2, "503", FavChannel, 2);
    WriteFile("History", doc);
    Hist().LoadHistory();
    auto select = [this](HTREEITEM item) { Hist().m_tree.SelectItem(item); };
    select(FindPaneItem(Hist(), QStringLiteral("Loose")));
    Hist().OnDelete();
    select(Hist().RootItem());
    Hist().OnDelete();
    EXPECT_EQ(DocOutline(Hist().Document()), "Loose:3,2024-01-10[Rec 1:5,Rec 1:5]");
    // The second of two equal names is the one deleted.
    HTREEITEM dayItem = FindPaneItem(Hist(), QStringLiteral("2024-01-10"));
    // The first child's next sibling is the entry of 503. A lookup by text would not tell it from
    // the entry of 501.
    select(Hist().m_tree.GetNextSiblingItem(Hist().m_tree.GetChildItem(dayItem)));
    Hist().OnDelete();
    // FindChild goes by name, so it is conclusive only now that one "Rec 1" is left. A delete that
    // went by name could have removed 501 and left 503.
    EXPECT_STREQ(static_cast<XMLFavorite*>(static_cast<XMLDirectory*>(Hist().Document().FindItem("2024-01-10"))
                                               ->FindChild("Rec 1"))
                     ->id,
                 "501");
    EXPECT_EQ(DocOutline(Hist().Document()), "Loose:3,2024-01-10[Rec 1:5]");
    // The day's tree handle is still valid after one of its children was deleted, so it is used
    // again without a new search.
    select(dayItem);
    Hist().OnDelete();
    EXPECT_EQ(DocOutline(Hist().Document()), "Loose:3");
    EXPECT_EQ(TreeOutline(Hist()), "Loose:3");
    boxes.ExpectAllUsed();
}

TEST_F(HistoryPane, LoadingRunsTheRestoreTheWorkspaceWaitedFor)
{
    EXPECT_FALSE(Hist().m_bHistoryLoaded);
    // The flag stands for a restore that was asked for before the history was loaded. Loading runs
    // it and clears the flag, so the second load below leaves the count at 1.
    Hist().m_bRestorePending = TRUE;
    Hist().LoadHistory();
    EXPECT_TRUE(Hist().m_bHistoryLoaded);
    EXPECT_FALSE(Hist().m_bRestorePending);
    EXPECT_EQ(paneLinks->restores, 1);
    Hist().LoadHistory();
    EXPECT_EQ(paneLinks->restores, 1);
}

// Yesterday's device opens its channels and is recorded today; a plan or task starts again by
// its number and name.
TEST_F(HistoryPane, AnEntryReopensAndIsRecordedToday)
{
    XMLHistoryDoc doc;
    XMLDirectory* day = doc.AddDirectoryNamed("2024-01-14");
    day->AddFavorite("Rec", 2, "501", FavDevice, 0);
    day->AddFavorite("Night", 2, "5", FavPlan, 0);
    day->AddFavorite("Tour", 2, "3", FavTask, 0);
    WriteFile("History", doc);
    Hist().LoadHistory();
    for (const char* name : {"Rec", "Night", "Tour"}) {
        Hist().m_tree.SelectItem(FindPaneItem(Hist(), QString::fromLatin1(name)));
        Hist().OnDblClick();
    }
    ASSERT_EQ(links->queued.size(), 3u);
    // Device 501 has three channels, so one double click fills windows 0 to 2 with channels 1 to
    // 3. The plan and the task queue nothing.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(links->queued[k].window, Window(k));
        EXPECT_EQ(links->queued[k].channel, k + 1);
    }
    EXPECT_EQ(paneLinks->runs, (std::vector<std::string>{"plan 5 Night", "task 3 Tour"}));
    // The pane itself records just the device under today. Starting the plan and the task is
    // handed to the links, and no entry for them appears here.
    EXPECT_EQ(TreeOutline(Hist()), "2024-01-15[Rec:3],2024-01-14[Rec:3,Night:8,Tour:7]");
    // An offline device opens nothing and adds nothing.
    fake->states["501"] = 0;
    // The day moves on so that a wrongly added entry would open a new 2024-01-16 folder. On the
    // same day it would merely update the existing Rec and go unnoticed.
    clock.Advance(kDayMs);
    Hist().m_tree.SelectItem(FindPaneItem(Hist(), QStringLiteral("Rec")));
    Hist().OnDblClick();
    EXPECT_EQ(links->queued.size(), 3u);
    EXPECT_EQ(TreeOutline(Hist()), "2024-01-15[Rec:3],2024-01-14[Rec:3,Night:8,Tour:7]");
}

}  // namespace

// The pane as the operator sees it: yesterday's day from its file, today's on top, in English.
TEST_F(FavoritePanes, HistoryPaneScreenshot)
{
    UseEnglish();
    UseSim();
    XMLHistoryDoc doc;
    XMLDirectory* yesterday = doc.AddDirectoryNamed("2024-01-15");
    yesterday->AddFavorite("Reception", 2, "101", FavChannel, 2);
    yesterday->AddFavorite("Main gate", 2, "103", FavIpcDevice, 0);
    yesterday->AddFavorite("Morning tour", 2, "1", FavTask, 0);
    WriteFile("History", doc);
    Hist().LoadHistory();
    Hist().AddChannelEntry(Store()->FindDepartmentById(2));
    Hist().AddChannelEntry(Store()->FindChannelById(2003));
    Hist().AddTaskEntry(QStringLiteral("Night plan"), FavPlan, 2);
    sim->SetDeviceOnline("103", false);
    // The state change reaches the pane through notifications, so messages are pumped until the
    // offline image shows. Without the wait the picture could be taken too early.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return TreeOutline(Hist(), true).contains(QStringLiteral("Main gate=10")); }));
    pane->SelectTab(TabHistory);
    EXPECT_FALSE(testsupport::SaveScreenshot(pane.get(), QStringLiteral("history_pane")).isEmpty());
    const QString today = CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d"));
    // Main gate reads 4 here although its image is 10, because the colon form gives the kind of
    // entry.
    EXPECT_EQ(TreeOutline(Hist()), today + "[Warehouse:2,Dock:5,Night plan:8],2024-01-15[Reception:5,Main gate:4,Morning tour:7]");
    EXPECT_EQ(Hist().m_buttons[1]->GetButtonText(), QStringLiteral("Clear All"));
}
