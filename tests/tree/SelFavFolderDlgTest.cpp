// The save-to-favourites dialog: the typed name's rules and the replace question, the folder
// combo's lines and their indentation, saving one node or the grid's windows by mode.

#include "tests/tree/FavoriteFixture.h"

#include "platform/win/DC.h"
#include "tests/support/Screenshot.h"
#include "tree/SelFavFolderDlg.h"

#include <QComboBox>

namespace {

TEST(SaveName, TheTypedNameIsSavedRefusedOrAsksToReplace)
{
    const struct {
        bool enabled;
        QString name;
        bool exists;
        SaveNameVerdict verdict;
    } cases[] = {
        {false, QString(), false, SaveNameVerdict::Save},  // window saves: no name, no check
        {false, QString(70, QLatin1Char('a')), true, SaveNameVerdict::Save},
        {true, QString(), false, SaveNameVerdict::BadLength},
        {true, QString(63, QLatin1Char('a')), false, SaveNameVerdict::Save},
        {true, QString(64, QLatin1Char('a')), false, SaveNameVerdict::BadLength},
        {true, QString(22, QChar(0x4E2D)), false, SaveNameVerdict::BadLength},  // 66 bytes
        {true, QStringLiteral("Lobby"), true, SaveNameVerdict::AskReplace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CheckSaveName(c.enabled, c.name, c.exists), c.verdict);
    }
}

TEST(FolderCombo, ListsTheRootThenEveryFolderDepthFirstWithoutEntries)
{
    XMLHistoryDoc doc;
    XMLDirectory* a = doc.AddDirectoryNamed("A");
    a->AddDirectory("B", 1)->AddDirectory("C", 1);
    a->AddFavorite("e", 2, "1", FavChannel, 0);
    doc.AddFavorite("f", 2, "1", FavChannel, 0);
    doc.AddDirectoryNamed("D");
    QStringList lines;
    for (const FolderComboItem& line : ListFavoriteFolders(&doc, QStringLiteral("Favorite")))
        lines << QStringLiteral("%1:%2:%3").arg(line.text).arg(line.depth).arg(line.image);
    EXPECT_EQ(lines.join(QLatin1Char(',')), "Favorite:1:0,A:2:1,B:3:1,C:4:1,D:2:1");
    EXPECT_EQ(ListFavoriteFolders(nullptr, QStringLiteral("Favorite")).size(), 1u);
    // Each level 18 pixels deeper in the list; the closed box starts at its left edge.
    EXPECT_EQ(FolderIconLeft(4, 1, false), 4);
    EXPECT_EQ(FolderTextLeft(4, 1, false), 24);
    EXPECT_EQ(FolderIconLeft(4, 3, false), 40);
    EXPECT_EQ(FolderTextLeft(4, 3, false), 60);
    EXPECT_EQ(FolderIconLeft(4, 3, true), 4);
    EXPECT_EQ(FolderTextLeft(4, 3, true), 24);
}

}  // namespace

class SaveDialog : public FavoritePanes {
protected:
    void SetUp() override
    {
        FavoritePanes::SetUp();
        UseEnglish();
        UseSim();
        Fav().LoadFavorites();
        Fav().OnCreateFolder();
        folder = static_cast<XMLDirectory*>(Fav().Document().FindItem("NewFolder"));
        Fav().m_tree.SelectItem(Fav().TreeItemOf(folder));
        Fav().OnCreateFolder();
        dlg.SetLinks(links);
    }
    // Runs the dialog with a step once it is shown.
    INT_PTR Run(std::function<void(CSelFavFolderDlg&)> step)
    {
        boxes->RunReal(ModalKind::Dialog, QStringLiteral("CSelFavFolderDlg"), [step](ModalRequest& r) {
            step(*dynamic_cast<CSelFavFolderDlg*>(r.window));
        });
        return dlg.DoModal();
    }
    static bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    CFLXmlNode* Channel(int id) { return Store()->FindChannelById(id); }

    CSelFavFolderDlg dlg;
    XMLDirectory* folder = nullptr;
};

// A channel from the device tree: its name is offered and may be changed; a name the folder
// holds asks first, and No keeps the dialog open.
TEST_F(SaveDialog, AChannelIsSavedUnderItsTypedNameIntoTheChosenFolder)
{
    dlg.SetSaveOptions(TRUE, TRUE, Channel(1002), QStringLiteral("Reception"));
    EXPECT_EQ(Run([](CSelFavFolderDlg& d) {
                  EXPECT_EQ(d.m_folderCombo.GetCount(), 3);
                  EXPECT_EQ(d.m_folderCombo.ItemAt(2)->depth, 3);
                  EXPECT_EQ(d.m_folderCombo.GetCurSel(), 0);
                  EXPECT_EQ(d.GetDlgItem(IDC_FAV_NAME)->GetWindowText(), QStringLiteral("Reception"));
                  EXPECT_FALSE(Enabled(d, IDC_FAV_SHOW_WND));
                  EXPECT_TRUE(Enabled(d, IDC_FAV_NAME));
                  d.m_folderCombo.SetCurSel(1);
                  testsupport::PressDlgButton(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(DocOutline(Fav().Document()), "NewFolder[NewFolder,Reception:5]");

    // The same name again: No keeps the dialog, an empty or overlong name is refused.
    boxes->AnswerMessageBox(QStringLiteral("An item of the same name exists"), IDNO);
    boxes->AnswerMessageBox(QStringLiteral("The length of name must be between 1 and 63!"), IDOK);
    boxes->AnswerMessageBox(QStringLiteral("The length of name must be between 1 and 63!"), IDOK);
    dlg.SetSaveOptions(TRUE, TRUE, Channel(1001), QStringLiteral("Reception"));
    EXPECT_EQ(Run([](CSelFavFolderDlg& d) {
                  d.m_folderCombo.SetCurSel(1);
                  testsupport::PressDlgButton(&d, IDOK);
                  testsupport::TypeIntoDlgItem(&d, IDC_FAV_NAME, QString());
                  testsupport::PressDlgButton(&d, IDOK);
                  testsupport::TypeIntoDlgItem(&d, IDC_FAV_NAME, QString(64, QLatin1Char('x')));
                  testsupport::PressDlgButton(&d, IDOK);
                  EXPECT_TRUE(d.IsWindowVisible());
                  testsupport::PressDlgButton(&d, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(DocOutline(Fav().Document()), "NewFolder[NewFolder,Reception:5]");

    // Yes replaces the entry's channel.
    boxes->AnswerMessageBox(QStringLiteral("An item of the same name exists"), IDYES);
    dlg.SetSaveOptions(TRUE, TRUE, Channel(1001), QStringLiteral("Reception"));
    Run([](CSelFavFolderDlg& d) {
        d.m_folderCombo.SetCurSel(1);
        testsupport::PressDlgButton(&d, IDOK);
    });
    auto* entry = static_cast<XMLFavorite*>(folder->FindChild("Reception"));
    EXPECT_EQ(entry->chlnum, 0);
    EXPECT_EQ(DocOutline(Fav().Document()), "NewFolder[NewFolder,Reception:5]");
    boxes.ExpectAllUsed();
}

// A department from the device tree's menu: the pane's own dialog comes up without window
// choice or name, and everything of the department goes into the chosen folder.
TEST_F(SaveDialog, ADepartmentFromTheTreeMenuIsSavedWholeWithoutNameOrWindows)
{
    pane->m_deviceTree.SelectItem(Item(QStringLiteral("Warehouse")));
    pane->OnAddToFavorite();
    ASSERT_EQ(links->favourites.size(), 1u);
    boxes->RunReal(ModalKind::Dialog, QStringLiteral("CSelFavFolderDlg"), [](ModalRequest& r) {
        auto& d = *dynamic_cast<CSelFavFolderDlg*>(r.window);
        for (int id : {IDC_FAV_CUR_WND, IDC_FAV_SHOW_WND, IDC_FAV_ALL_WND, IDC_FAV_NAME})
            EXPECT_FALSE(Enabled(d, id)) << id;
        d.m_folderCombo.SetCurSel(2);
        testsupport::PressDlgButton(&d, IDOK);
    });
    CDeviceTreeLinks().ShowSaveToFavorite(links->favourites.back());
    EXPECT_EQ(DocOutline(Fav().Document()),
              "NewFolder[NewFolder[Aisle 1:5,Aisle 2:5,Dock:5,Office:5,Yard east:4,Yard west:4,Yard:5]]");
    EXPECT_EQ(boxes->Shown().size(), 1u) << "only the dialog itself";
}

// The video window menu's save: the shown windows of a 4-window division whose first and third
// windows play are saved under their channels' names without a question; the current window
// takes the typed name.
TEST_F(SaveDialog, TheGridsWindowsAreSavedByTheChosenMode)
{
    CAppContext* context = GetAppContext();
    QueueSwitchRecord(context, MakeTreeOpenRecord(Window(0), "101", 1));
    QueueSwitchRecord(context, MakeTreeOpenRecord(Window(2), "103", 0));
    ASSERT_TRUE(testsupport::PumpUntil([this] {
        return Store()->GetActiveWindowChannel(Window(0), nullptr) == 0 &&
               Store()->GetActiveWindowChannel(Window(2), nullptr) == 0;
    }));
    dlg.SetSaveOptions(TRUE, FALSE, nullptr, QStringLiteral("Front desk"));
    Run([](CSelFavFolderDlg& d) {
        EXPECT_TRUE(Enabled(d, IDC_FAV_SHOW_WND));
        testsupport::PressDlgButton(&d, IDC_FAV_SHOW_WND);
        testsupport::TypeIntoDlgItem(&d, IDC_FAV_NAME, QString());
        EXPECT_FALSE(Enabled(d, IDC_FAV_NAME));
        testsupport::PressDlgButton(&d, IDOK);
    });
    EXPECT_EQ(DocOutline(Fav().Document()), "NewFolder[NewFolder],Reception:5,Main gate:4");

    grid->SelectWindow(0);
    dlg.SetSaveOptions(TRUE, FALSE, nullptr, QStringLiteral("Front desk"));
    Run([](CSelFavFolderDlg& d) {
        testsupport::PressDlgButton(&d, IDC_FAV_ALL_WND);
        testsupport::PressDlgButton(&d, IDC_FAV_CUR_WND);
        EXPECT_TRUE(Enabled(d, IDC_FAV_NAME));
        testsupport::PressDlgButton(&d, IDOK);
    });
    EXPECT_EQ(DocOutline(Fav().Document()), "NewFolder[NewFolder],Reception:5,Main gate:4,Front desk:5");
    boxes.ExpectAllUsed();
}

// The dialog as the operator sees it, a sub-folder chosen: the closed box shows its icon and
// name; in the list a line is drawn one step (18 pixels) deeper for each level.
TEST_F(SaveDialog, Screenshot)
{
    dlg.SetSaveOptions(TRUE, TRUE, Channel(1002), QStringLiteral("Reception"));
    Run([](CSelFavFolderDlg& d) {
        d.m_folderCombo.SetCurSel(2);
        testsupport::PumpEvents();
        EXPECT_FALSE(testsupport::SaveScreenshot(&d, QStringLiteral("favorites_save_dialog")).isEmpty());
        auto ink = [&d](int index, bool closed) {
            QImage image(200, 18, QImage::Format_ARGB32_Premultiplied);
            CDC dc;
            dc.AttachImage(&image);
            DRAWITEMSTRUCT dis;
            dis.itemID = UINT(index);
            dis.itemState = closed ? ODS_COMBOBOXEDIT : 0;
            dis.hDC = &dc;
            dis.rcItem = CRect(0, 0, 200, 18);
            dis.itemData = d.m_folderCombo.GetItemData(index);
            d.m_folderCombo.DrawItem(&dis);
            dc.DeleteDC();
            int first = -1;  // the first column that differs from the background
            for (int x = 0; x < 200 && first < 0; ++x)
                if (image.pixelColor(x, 9) != image.pixelColor(199, 17))
                    first = x;
            return first;
        };
        EXPECT_LT(ink(0, false), 18);
        EXPECT_GE(ink(2, false), 36);
        EXPECT_LT(ink(2, false), 54);
        EXPECT_LT(ink(2, true), 18);
        testsupport::PressDlgButton(&d, IDCANCEL);
    });
}
