// The favourites pane: names that fit or are refused, unique folder names, moves by drag and
// drop, renames, deletes by identity, the file written after each change and read back, adding
// nodes and opening entries into the grid with their history.

#include "tests/tree/FavoriteFixture.h"

#include "platform/win/Text.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/win/Paths.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The limit is 63 encoded bytes, not characters. U+4E2D takes three bytes, so 21 of them just fit,
// while a check of the string's length would also let 22 through. An empty name has a result of
// its own, apart from the one for length.
TEST(FavoriteRules, NamesFitTheirFieldOrAreRefused)
{
    const struct {
        QString name;
        FavoriteNameCheck check;
    } cases[] = {
        {QStringLiteral("Gate"), FavoriteNameCheck::Ok},
        {QString(63, QLatin1Char('a')), FavoriteNameCheck::Ok},
        {QString(64, QLatin1Char('a')), FavoriteNameCheck::TooLong},
        {QString(21, QChar(0x4E2D)), FavoriteNameCheck::Ok},       // 63 bytes
        {QString(22, QChar(0x4E2D)), FavoriteNameCheck::TooLong},  // 22 characters, 66 bytes
        {QString(), FavoriteNameCheck::Empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CheckFavoriteName(c.name), c.check);
    }
}

// The bare name is tried first, then 1, 2 and so on until the predicate says a name is free. A gap
// is filled: with NewFolder and NewFolder2 taken the answer is NewFolder1, not NewFolder3.
TEST(FavoriteRules, AFolderNameTakesTheFirstFreeNumber)
{
    const struct {
        std::set<QByteArray> taken;
        const char* name;
    } cases[] = {
        {{}, "NewFolder"},
        {{"NewFolder"}, "NewFolder1"},
        {{"NewFolder", "NewFolder1"}, "NewFolder2"},
        {{"NewFolder", "NewFolder2"}, "NewFolder1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniqueItemName("NewFolder", [&c](const QByteArray& n) { return c.taken.count(n) > 0; }), c.name);
}

// The two panes number their images separately: 7 is an offline IPC device among the favourites
// but a task in the history. Tasks and plans look the same online and offline; a department
// changes in the favourites only.
TEST(FavoriteRules, ImagesFollowTheKindAndTheDeviceState)
{
    const struct {
        int favtype;
        int favOnline, favOffline, histOnline, histOffline;
    } cases[] = {
        {FavDepartment, 2, 6, 2, 2}, {FavDevice, 3, 6, 3, 9}, {FavIpcDevice, 4, 7, 4, 10},
        {FavChannel, 5, 6, 5, 11},   {FavTask, 6, 6, 7, 7},   {FavPlan, 6, 6, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.favtype);
        EXPECT_EQ(FavoriteEntryImage(c.favtype, true), c.favOnline);
        EXPECT_EQ(FavoriteEntryImage(c.favtype, false), c.favOffline);
        EXPECT_EQ(HistoryEntryImage(c.favtype, true), c.histOnline);
        EXPECT_EQ(HistoryEntryImage(c.favtype, false), c.histOffline);
    }
}

// In a loaded file two items may share a name: the level removes and places the item itself.
TEST(FavoriteRules, EqualNamesAreRemovedAndPlacedByIdentity)
{
    XMLHistoryDoc doc;
    doc.AddFavorite("A", XML_ITEM_FAVORITE, "1", FavChannel, 1);
    XMLFavorite* first = doc.AddFavorite("B", XML_ITEM_FAVORITE, "2", FavChannel, 1);
    XMLFavorite* second = doc.AddFavorite("B", XML_ITEM_FAVORITE, "3", FavChannel, 1);
    doc.AddFavorite("C", XML_ITEM_FAVORITE, "4", FavChannel, 1);
    XMLDirectory* folder = doc.AddDirectoryNamed("F");
    // A null folder makes this the document's top level; with a folder given, as below, the level
    // is that folder's list.
    FavoriteLevel top(doc, nullptr);

    XMLFavorite* moved = folder->AddFavorite("X", XML_ITEM_FAVORITE, "5", FavChannel, 1);
    // The entry must leave its old level before it joins the new one. Detach hands its reference
    // on, which is why the count below is still one after the move.
    ASSERT_TRUE(FavoriteLevel(doc, folder).Detach(moved));
    // Places the entry directly behind the given item. Looking up "B" by name would hit the first
    // one and put X at index 2 instead of 3.
    top.Attach(moved, second);
    EXPECT_EQ(DocOutline(doc), "A:5,B:5,B:5,X:5,C:5,F");
    EXPECT_EQ(top.Items()[3], moved);
    EXPECT_EQ(moved->parent, nullptr);
    EXPECT_EQ(moved->RefCount(), 1);

    // The outline reads the same whichever B is removed, so only the pointer comparison below
    // shows that the right one stayed.
    EXPECT_TRUE(top.Remove(second));
    EXPECT_EQ(top.Find("B"), first);
    EXPECT_EQ(DocOutline(doc), "A:5,B:5,X:5,C:5,F");
}

// One window mode takes the selected index, and -1 gives nothing. The shown windows are normally 0
// to division - 1; when one window is shown alone, only the first index counts, so first 3 gives
// {3} although window 2 is selected. A first index of -1 gives an empty list.
TEST(FavoriteRules, ASaveTakesTheWindowsOfItsMode)
{
    const struct {
        int mode, selected, first, division;
        bool single;
        std::vector<int> windows;
    } cases[] = {
        {SaveCurrentWindow, 2, 0, 4, false, {2}},
        {SaveCurrentWindow, -1, 0, 4, false, {}},
        {SaveShownWindows, 2, 0, 4, false, {0, 1, 2, 3}},
        {SaveShownWindows, 2, 3, 1, true, {3}},
        {SaveShownWindows, 0, 0, 9, true, {0}},
        {SaveShownWindows, 0, -1, 4, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveWindowIndexes(c.mode, c.selected, c.first, c.division, c.single), c.windows) << c.mode;
    // Saving all windows ignores the division: 36 indexes come back although only four windows are
    // shown.
    EXPECT_EQ(SaveWindowIndexes(SaveAllWindows, 0, 0, 4, false).size(), 36u);
}

// The login's server and user are outside input: whatever they hold, the file stays in the
// pane's folder, and two different logins never share a file.
TEST(FavoriteRules, ThePerUserFileStaysInItsFolder)
{
    testsupport::TempProgramDir dir;
    COrvaZevirEvaradaApp app;
    // PerUserPaneFile is given only the folder name and takes the login from the application, so
    // both fields are set before each call.
    const auto fileOf = [&app](const char* server, const char* user) {
        app.m_strLogServer = QString::fromUtf8(server);
        app.m_strLogUser = QString::fromUtf8(user);
        return PerUserPaneFile(QStringLiteral("Favorite"));
    };
    const QString folder = QFileInfo(AppPath(QStringLiteral("Favorite"))).absoluteFilePath();
    for (const auto& [server, user] : {std::pair{"../../etc", "admin"}, std::pair{"10.0.0.1", "../a/b"},
                                       std::pair{"srv", "..\\up"}}) {
        // A separator kept from the server or user would show up in absolutePath, so comparing it
        // with the plain folder catches a name that leads elsewhere.
        const QFileInfo file(fileOf(server, user));
        EXPECT_EQ(file.absolutePath(), folder) << server << " " << user;
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".xml")));
    }
    // Joined by a plain underscore, user "a" with server "b_c" and user "a_b" with server "c"
    // would both become "a_b_c". The file name has to keep the boundary between the two parts.
    EXPECT_NE(fileOf("b_c", "a"), fileOf("c", "a_b"));
}

}  // namespace

// ---- the pane on the demo platform

// F1[F2[Lobby], Reception], F3[Corridor A, Corridor B], Main gate: entries of the HQ recorder.
class FavoriteMoves : public FavoritePanes {
protected:
    // The order matters: the file name is built from the login, so the pane is started first, and
    // the document must be on disk before LoadFavorites reads it.
    void SetUp() override
    {
        FavoritePanes::SetUp();
        UseSim();
        XMLHistoryDoc doc;
        XMLDirectory* f1 = doc.AddDirectoryNamed("F1");
        f1->AddDirectory("F2", 1)->AddFavorite("Lobby", 2, "101", FavChannel, 1);
        f1->AddFavorite("Reception", 2, "101", FavChannel, 2);
        XMLDirectory* f3 = doc.AddDirectoryNamed("F3");
        f3->AddFavorite("Corridor A", 2, "101", FavChannel, 3);
        f3->AddFavorite("Corridor B", 2, "101", FavChannel, 4);
        doc.AddFavorite("Main gate", 2, "103", FavIpcDevice, 0);
        WriteFile("Favorite", doc);
        Fav().LoadFavorites();
        pane->SelectTab(TabFavorite);
    }
    // Gives the first item of that text from the root down, children before the next sibling, or
    // null if there is none. The root itself can be found too, under the text "Favorite".
    HTREEITEM At(const char* text) { return FindPaneItem(Fav(), QString::fromLatin1(text)); }
    // The number after a name is the entry's kind: 5 for a channel, 4 for an IPC device. Folders
    // carry none.
    static constexpr const char* kLoaded = "F1[F2[Lobby:5],Reception:5],F3[Corridor A:5,Corridor B:5],Main gate:4";
};

TEST_F(FavoriteMoves, ADropMovesTheItemOrLeavesItWhereItIs)
{
    ASSERT_EQ(DocOutline(Fav().Document()), kLoaded);
    ASSERT_EQ(TreeOutline(Fav()), kLoaded);
    // Each row starts from the result of the row before, so rows can't be reordered or removed
    // alone. Dropped on an entry, an item lands right behind it in the same level: Reception goes
    // between Corridor A and B. Dropped on a folder or on the top level it goes to the end, as
    // Lobby does in F3.
    const struct {
        const char* dragged;
        const char* target;  // null: the top level
        const char* result;
    } cases[] = {
        {"F1", "F1", kLoaded},
        {"F1", "F2", kLoaded},                                  // into its own sub-folder
        {"Main gate", nullptr, kLoaded},                        // already at the top level
        {"Main gate", "Favorite", kLoaded},                     // the root is the top level too
        {"Reception", "Corridor A", "F1[F2[Lobby:5]],F3[Corridor A:5,Reception:5,Corridor B:5],Main gate:4"},
        {"Lobby", "F3", "F1[F2],F3[Corridor A:5,Reception:5,Corridor B:5,Lobby:5],Main gate:4"},
        {"F2", nullptr, "F1,F3[Corridor A:5,Reception:5,Corridor B:5,Lobby:5],Main gate:4,F2"},
        {"Corridor B", "Main gate", "F1,F3[Corridor A:5,Reception:5,Lobby:5],Main gate:4,Corridor B:5,F2"},
        {"F3", "F1", "F1[F3[Corridor A:5,Reception:5,Lobby:5]],Main gate:4,Corridor B:5,F2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " onto " + (c.target ? c.target : "(top)"));
        // A move changes the document and the tree separately, so both outlines are compared after
        // each row.
        Fav().MoveDraggedItem(At(c.dragged), c.target ? At(c.target) : nullptr);
        EXPECT_EQ(DocOutline(Fav().Document()), c.result);
        EXPECT_EQ(TreeOutline(Fav()), c.result);
    }
    // A name the new level holds already refuses the move.
    XMLHistoryDoc& doc = Fav().Document();
    XMLDirectory* f1 = static_cast<XMLDirectory*>(doc.FindItem("F1"));
    Fav().AddNodeToFavorites(Store()->FindChannelById(1016), f1, QStringLiteral("Main gate"));
    Fav().MoveDraggedItem(At("Main gate"), At("F1"));
    EXPECT_EQ(DocOutline(doc), "F1[F3[Corridor A:5,Reception:5,Lobby:5],Main gate:5],Main gate:4,Corridor B:5,F2");
    // Every item keeps one reference and its parent is the list that holds it.
    XMLHistoryBase* f3 = f1->FindChild("F3");
    // F3 began at the top level, where the parent is null, so the move must have set its parent to
    // F1. Lobby, which moved along inside it, still points to F3.
    EXPECT_EQ(f3->parent, f1);
    EXPECT_EQ(f3->RefCount(), 1);
    EXPECT_EQ(static_cast<XMLDirectory*>(f3)->FindChild("Lobby")->parent, f3);
    // Saved as it stands.
    ASSERT_TRUE(Saved(Fav()));
    // A second document reads the file, so the comparison covers what was written and not what the
    // pane has in memory.
    XMLHistoryDoc reread;
    ASSERT_EQ(reread.Load(WideToAnsi(Fav().DocumentPath()).constData()), 0);
    EXPECT_EQ(DocOutline(reread), DocOutline(doc));
}

// The operator drags with the mouse: within 20 pixels of the left edge the drop goes to the top
// level; a release over a video window opens the entry there.
TEST_F(FavoriteMoves, MouseDragsMoveToTheTopLevelAtTheLeftEdgeAndOpenOnAWindow)
{
    // Plays a whole drag without a real mouse: the tree's begin notice, one move and the release.
    // The points are in the pane's client coordinates, because the pane and not the tree receives
    // the mouse messages during a drag.
    auto drag = [this](const char* text, CPoint to) {
        NMTREEVIEW begin;
        begin.itemNew.hItem = At(text);
        Fav().BeginFavoriteDrag(&begin);
        EXPECT_TRUE(Fav().m_bDragging);
        Fav().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
        Fav().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        EXPECT_FALSE(Fav().m_bDragging);
    };
    // The x is counted from the tree's left edge and the y is the middle of the row. The way over
    // screen coordinates turns the tree's point into the pane's.
    auto rowPoint = [this](const char* text, int x) {
        CRect row;
        Fav().m_tree.GetItemRect(At(text), &row, FALSE);
        CPoint point(x, row.CenterPoint().y);
        Fav().m_tree.ClientToScreen(&point);
        Fav().ScreenToClient(&point);
        return point;
    };
    // The pointer is on the row of F3 in both drags and only x differs: 10 is within the 20 pixels
    // and means the top level, 60 means the folder under the pointer.
    drag("Lobby", rowPoint("F3", 10));
    EXPECT_EQ(DocOutline(Fav().Document()), "F1[F2,Reception:5],F3[Corridor A:5,Corridor B:5],Main gate:4,Lobby:5");
    drag("Lobby", rowPoint("F3", 60));
    EXPECT_EQ(DocOutline(Fav().Document()), "F1[F2,Reception:5],F3[Corridor A:5,Corridor B:5,Lobby:5],Main gate:4");

    CRect target;
    grid->PaneAt(1)->GetWindowRect(&target);
    // This point lies outside the pane. It is still expressed in the pane's coordinates, as a
    // release during a drag would report it.
    CPoint onWindow = target.CenterPoint();
    Fav().ScreenToClient(&onWindow);
    drag("Corridor A", onWindow);
    EXPECT_EQ(grid->GetSelectedWindow(), 1);
    // The entry's own device and channel are queued for the window under the pointer, and one
    // channel is recorded in the history. The document stays as the previous drag left it: opening
    // is not a move.
    ASSERT_EQ(links->queued.size(), 1u);
    EXPECT_EQ(links->queued[0].window, Window(1));
    EXPECT_STREQ(links->queued[0].deviceId, "101");
    EXPECT_EQ(links->queued[0].channel, 3);
    EXPECT_EQ(links->history, std::vector<int>{FL_NODE_CHANNEL});
    EXPECT_EQ(Fav().m_tree.GetSelectedItem(), At("Corridor A"));
    EXPECT_EQ(DocOutline(Fav().Document()), "F1[F2,Reception:5],F3[Corridor A:5,Corridor B:5,Lobby:5],Main gate:4");
}

TEST_F(FavoriteMoves, NewFoldersTakeUniqueNamesInTheSelectedLevel)
{
    // Creating a folder leaves the selection on the root. If the new folder were selected, the
    // second one would end up inside it.
    for (int i = 0; i < 3; ++i)
        Fav().OnCreateFolder();  // the root is selected
    EXPECT_EQ(DocOutline(Fav().Document()), QString(kLoaded) + ",NewFolder,NewFolder1,NewFolder2");
    // With an entry of a folder selected the new folder goes into that folder.
    Fav().m_tree.SelectItem(At("Corridor B"));
    // Names need to be unique within their own level only, so numbering starts over in F3 although
    // the top level already holds NewFolder and NewFolder1.
    Fav().OnCreateFolder();
    Fav().OnCreateFolder();
    const QString expected = "F1[F2[Lobby:5],Reception:5],F3[Corridor A:5,Corridor B:5,NewFolder,NewFolder1],"
                             "Main gate:4,NewFolder,NewFolder1,NewFolder2";
    EXPECT_EQ(DocOutline(Fav().Document()), expected);
    EXPECT_EQ(TreeOutline(Fav()), expected);
    // Written shortly after the change, not only at the end.
    ASSERT_TRUE(Saved(Fav()));
    XMLHistoryDoc reread;
    ASSERT_EQ(reread.Load(WideToAnsi(Fav().DocumentPath()).constData()), 0);
    EXPECT_EQ(DocOutline(reread), expected);
}

TEST_F(FavoriteMoves, ARenameRefusesATakenOrOverlongNameAndTheEditCanBeCancelled)
{
    // Goes the way of the user: select, start the edit, type, then end it. With commit false the
    // typed text is dropped, as when the edit is cancelled.
    auto rename = [this](const char* text, const QString& to, bool commit = true) {
        Fav().m_tree.SelectItem(At(text));
        Fav().OnRename();
        ASSERT_TRUE(Fav().LabelEdit().IsEditing());
        Fav().LabelEdit().Editor()->setText(to);
        Fav().LabelEdit().End(commit);
    };
    // F2 lies beside Reception in F1, so the name is taken there. The answer is queued before the
    // rename because the message appears during it.
    boxes->AnswerMessageBox(QStringLiteral("The same name is exist!"), IDOK);
    rename("Reception", QStringLiteral("F2"));
    boxes->AnswerMessageBox(QStringLiteral("The length of name must between 1 - 63!"), IDOK);
    rename("Reception", QString(22, QChar(0x4E2D)));
    rename("Reception", QStringLiteral("Lobby"), false);
    // An emptied name is dropped without a message and the old one stays, so the box count below
    // is two and not three.
    rename("Reception", QString());
    EXPECT_EQ(DocOutline(Fav().Document()), kLoaded);
    EXPECT_EQ(boxes->Shown().size(), 2u);

    rename("Reception", QStringLiteral("Front desk"));  // a name of another folder is free here
    Fav().m_tree.SelectItem(Fav().RootItem());
    // The helper can't be used for the root, since it requires that an edit has started.
    Fav().OnRename();
    EXPECT_FALSE(Fav().LabelEdit().IsEditing()) << "the root keeps its name";
    const QString renamed = "F1[F2[Lobby:5],Front desk:5],F3[Corridor A:5,Corridor B:5],Main gate:4";
    EXPECT_EQ(DocOutline(Fav().Document()), renamed);
    EXPECT_EQ(TreeOutline(Fav()), renamed);
    boxes.ExpectAllUsed();
}

// Delete asks nothing; in a loaded file with two entries of one name the selected one goes.
TEST_F(FavoritePanes, DeleteRemovesTheSelectedItemWithWhatLiesBelowWithoutAsking)
{
    UseSim();
    XMLHistoryDoc doc;
    doc.AddFavorite("Cam", 2, "101", FavChannel, 1);
    doc.AddFavorite("Cam", 2, "101", FavChannel, 2);
    doc.AddDirectoryNamed("Box")->AddDirectory("Inner", 1)->AddFavorite("Gate", 2, "103", FavIpcDevice, 0);
    WriteFile("Favorite", doc);
    Fav().LoadFavorites();
    Fav().m_tree.SelectItem(Fav().RootItem());
    Fav().OnDelete();
    EXPECT_EQ(DocOutline(Fav().Document()), "Cam:5,Cam:5,Box[Inner[Gate:4]]") << "the root stays";
    // Reached by position, because a search by text would return the first "Cam".
    HTREEITEM second = Fav().m_tree.GetNextSiblingItem(Fav().m_tree.GetChildItem(Fav().RootItem()));
    Fav().m_tree.SelectItem(second);
    Fav().OnDelete();
    EXPECT_EQ(DocOutline(Fav().Document()), "Cam:5,Box[Inner[Gate:4]]");
    // Both entries print as "Cam:5", so the channel number is what tells which one is left: 1
    // belongs to the first.
    EXPECT_EQ(static_cast<XMLFavorite*>(Fav().Document().FindItem("Cam"))->chlnum, 1) << "the other Cam stays";

    Fav().m_tree.SelectItem(FindPaneItem(Fav(), QStringLiteral("Box")));
    Fav().OnDelete();
    EXPECT_EQ(TreeOutline(Fav()), "Cam:5");
    // A null item has no tree item, not even the root, although a null target means the top level
    // when an item is moved.
    EXPECT_EQ(Fav().TreeItemOf(nullptr), nullptr);
    boxes.ExpectAllUsed();
}

// Every kind and level survives a load and a save byte for byte; a broken file gives an
// empty pane and is set aside rather than written over.
TEST_F(FavoritePanes, ASaveAndLoadRoundTripReproducesTheFile)
{
    UseSim();
    XMLHistoryDoc doc;
    XMLDirectory* sites = doc.AddDirectoryNamed("Sites");
    sites->AddFavorite("Headquarters", 2, "1", FavDepartment, 0);
    XMLDirectory* inner = sites->AddDirectory("Recorders", 1);
    inner->AddFavorite("HQ recorder", 2, "101", FavDevice, 0);
    // An empty folder must come back as a folder too, though nothing in the file lies below it.
    inner->AddDirectory("Empty", 1);
    doc.AddFavorite("Main gate", 2, "103", FavIpcDevice, 0);
    doc.AddFavorite("Lobby", 2, "101", FavChannel, 1);
    WriteFile("Favorite", doc);
    const QString path = PerUserPaneFile(QStringLiteral("Favorite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept before the pane saves, because SaveDocument writes to this same path and
    // the comparison needs the earlier content.
    const QByteArray written = file.readAll();
    file.close();
    Fav().LoadFavorites();
    EXPECT_EQ(TreeOutline(Fav()), "Sites[Headquarters:2,Recorders[HQ recorder:3,Empty]],Main gate:4,Lobby:5");
    EXPECT_EQ(Fav().DocumentPath(), path);
    // Called directly, the save is done when it returns. A save that follows a change is posted
    // and has to be waited for with Saved.
    ASSERT_EQ(Fav().SaveDocument(), 0);
    EXPECT_EQ(FileOf(Fav()), written);

    // XML that breaks off inside an attribute, under the name the pane loads for this login.
    dir.writeFile(QStringLiteral("Favorite/") + QFileInfo(path).fileName(), "<history><favorite name=");
    Fav().LoadFavorites();
    EXPECT_EQ(TreeOutline(Fav()), "");
    // The change makes the pane save to the path of the broken file, which is when the old content
    // would be lost had it not been set aside.
    Fav().OnCreateFolder();
    ASSERT_TRUE(Saved(Fav()));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".unreadable")));
}

// Before the login's load the panes keep nothing and their end writes no file.
TEST_F(FavoritePanes, BeforeTheLoadNothingIsKeptOrWritten)
{
    UseSim();
    // LoadFavorites has not run, so neither the new folder nor the history entry below may reach
    // its document.
    Fav().OnCreateFolder();
    Hist().AddChannelEntry(Store()->FindChannelById(1001));
    EXPECT_EQ(DocOutline(Fav().Document()), "");
    EXPECT_EQ(DocOutline(Hist().Document()), "");
    pane->DestroyWindow();
    // Even the two folders must be missing after the window's end, not just the files in them.
    for (const char* folder : {"Favorite", "History"})
        EXPECT_FALSE(QFileInfo::exists(dir.file(QString::fromLatin1(folder)))) << folder;
}

TEST_F(FavoritePanes, AFailedSaveIsReportedOnceUntilASaveSucceeds)
{
    UseSim();
    Fav().LoadFavorites();
    const QString path = Fav().m_strPath;
    // Saving fails because the directory does not exist. The path is changed after the load, which
    // needs the real one.
    Fav().m_strPath = dir.file(QStringLiteral("no such folder/fav.xml"));
    boxes->AnswerMessageBox(QStringLiteral("Failed to save the favorites!"), IDOK);
    Fav().OnCreateFolder();
    // Runs the posted save before the next change. Without it one save could serve both changes,
    // and the second failure would go untested.
    testsupport::PumpEvents();
    Fav().OnCreateFolder();
    testsupport::PumpEvents();
    // A failed save leaves the changes pending, so a later one can still write them. Only one
    // answer was queued, and the second failure must not ask for another.
    EXPECT_TRUE(Fav().HasUnsavedChanges());
    EXPECT_EQ(boxes->Shown().size(), 1u);
    Fav().m_strPath = path;
    // A new change posts a new save, and with the path restored it succeeds and clears the pending
    // state.
    Fav().OnCreateFolder();
    EXPECT_TRUE(Saved(Fav()));
    boxes.ExpectAllUsed();
}

// A department opens its online channels from the selected window to the end of the division
// and is recorded; when task windows use up the range nothing is recorded.
TEST_F(FavoritePanes, ADepartmentEntryOpensWithinTheWindowRangeAndIsRecorded)
{
    UseSim();
    XMLHistoryDoc doc;
    doc.AddFavorite("Headquarters", 2, "1", FavDepartment, 0);
    doc.AddFavorite("Stairs", 2, "101", FavChannel, 5);
    WriteFile("Favorite", doc);
    Fav().LoadFavorites();
    // The division has four windows, so from window 2 on only 2 and 3 are left and the department
    // opens just two channels.
    grid->SelectWindow(2);
    Fav().m_tree.SelectItem(FindPaneItem(Fav(), QStringLiteral("Headquarters")));
    Fav().SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, [this] {
        // Static because the message is sent after the lambda has returned: the pointer it hands
        // over must still be valid then.
        static NMHDR hdr;
        hdr.idFrom = IDC_FAVORITE_TREE;
        hdr.code = NM_DBLCLK;
        hdr.hwndFrom = Fav().m_tree.GetSafeHwnd();
        return reinterpret_cast<LPARAM>(&hdr);
    }());
    ASSERT_EQ(links->queued.size(), 2u);
    EXPECT_EQ(links->queued[0].window, Window(2));
    EXPECT_EQ(links->queued[1].window, Window(3));
    EXPECT_STREQ(links->queued[0].deviceId, "101");
    EXPECT_EQ(links->queued[0].channel, 0);
    EXPECT_EQ(links->queued[1].channel, 1);
    // The history gets one department entry for the whole action, not one for each channel opened.
    EXPECT_EQ(links->history, std::vector<int>{FL_NODE_DEPARTMENT});

    // A task now holds window 3, which leaves only window 2. One more channel is queued, 2 + 1 =
    // 3, but the department is not recorded again.
    grid->SetWindowState(long(Window(3)), 1, 6, 2);
    Fav().OpenFavorite(static_cast<XMLFavorite*>(Fav().Document().FindItem("Headquarters")));
    EXPECT_EQ(links->queued.size(), 3u);
    EXPECT_EQ(links->history.size(), 1u) << "the range ran out: nothing recorded";

    // An offline device opens nothing and is not recorded.
    sim->SetDeviceOnline("101", false);
    // The store learns of the change through the event loop; opened earlier, the entry could still
    // find the device online.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Store()->GetDeviceState("101") == 0; }));
    Fav().OpenFavorite(static_cast<XMLFavorite*>(Fav().Document().FindItem("Stairs")));
    EXPECT_EQ(links->queued.size(), 3u);
    EXPECT_EQ(links->history.size(), 1u);
}

// A department is added flattened (IPC devices whole, other devices by channel); an entry of the
// same name is replaced, a folder of that name blocks; a 403 changes only that device's images.
TEST_F(FavoritePanes, NodesAreAddedFlatAndTheirImagesFollowTheDevicesState)
{
    // The language must be set before UseSim makes the panes, because the button caption checked
    // at the end is translated.
    UseEnglish();
    UseSim();
    Fav().LoadFavorites();
    Fav().OnCreateFolder();
    auto* folder = static_cast<XMLDirectory*>(Fav().Document().FindItem("NewFolder"));
    ASSERT_NE(folder, nullptr);
    // A missing node gives -1 and adds nothing, while a successful add gives 0.
    EXPECT_EQ(Fav().AddNodeToFavorites(nullptr, folder, QString()), -1);
    EXPECT_EQ(Fav().AddNodeToFavorites(Store()->FindDepartmentById(2), folder, QString()), 0);
    EXPECT_EQ(DocOutline(Fav().Document()),
              "NewFolder[Aisle 1:5,Aisle 2:5,Dock:5,Office:5,Yard east:4,Yard west:4,Yard:5]");
    // Null stands for the top level here. The second "Watch" takes the place of the first, and the
    // channel named like the folder is left out.
    Fav().AddNodeToFavorites(Store()->FindChannelById(2003), nullptr, QStringLiteral("Watch"));
    Fav().AddNodeToFavorites(Store()->FindChannelById(1001), nullptr, QStringLiteral("Watch"));
    Fav().AddNodeToFavorites(Store()->FindChannelById(1002), nullptr, QStringLiteral("NewFolder"));
    EXPECT_EQ(DocOutline(Fav().Document()),
              "NewFolder[Aisle 1:5,Aisle 2:5,Dock:5,Office:5,Yard east:4,Yard west:4,Yard:5],Watch:5");
    auto* watch = static_cast<XMLFavorite*>(Fav().Document().FindItem("Watch"));
    // Both channels would print as "Watch:5", so the device id and channel number show that the
    // later one is kept.
    EXPECT_STREQ(watch->id, "101");
    EXPECT_EQ(watch->chlnum, 0);

    // Taken while all is online, as the base for the comparison after the device goes offline.
    const QString online = TreeOutline(Fav(), true);
    sim->SetDeviceOnline("202", false);
    ASSERT_TRUE(testsupport::PumpUntil([this] {
        return TreeOutline(Fav(), true).contains(QStringLiteral("Yard east=7"));
    }));
    // The whole outline is compared with just one number exchanged, 4 to 7, so a change to the
    // image of any other entry fails the test.
    EXPECT_EQ(TreeOutline(Fav(), true), QString(online).replace(QStringLiteral("Yard east=4"), QStringLiteral("Yard east=7")));
    EXPECT_EQ(online, "NewFolder=0[Aisle 1=5,Aisle 2=5,Dock=5,Office=5,Yard east=4,Yard west=4,Yard=5],Watch=5");

    pane->SelectTab(TabFavorite);
    Fav().m_tree.SelectItem(FindPaneItem(Fav(), QStringLiteral("Dock")));
    const QImage shot = testsupport::RenderWindow(pane.get());
    EXPECT_FALSE(testsupport::SaveScreenshot(pane.get(), QStringLiteral("favorites_pane")).isEmpty());
    // The tree's dark ground above the skin's buttons, which carry their translated captions.
    EXPECT_EQ(shot.pixelColor(160, 34 + 380).rgb() & 0xFFFFFF, 0x1E1E1Eu);
    // QColor::rgb sets the alpha byte to 0xFF; the mask removes it, so that only the colour is
    // compared.
    EXPECT_NE(shot.pixelColor(5, 34 + 447).rgb() & 0xFFFFFF, 0x1E1E1Eu);
    EXPECT_EQ(Fav().m_buttons[0]->GetButtonText(), QStringLiteral("New Dir"));
}
