/*
 * Checks the file, colour and folder dialogs without showing real ones. Each test queues the
 * user's reply in an interaction script, runs the dialog, then looks at the return value, the
 * stored result and what the script was shown. A reply must be added before the dialog that uses
 * it, and each test ends by checking that none is left over.
 */
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "tests/support/InteractionScript.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds one scripted reply: fill puts the chosen paths and colour into the request, and answer is
// the button pressed.
CInteractionScript::Step Pick(ModalKind kind, QStringList paths, COLORREF color = 0, INT_PTR answer = IDOK)
{
    CInteractionScript::Step s;
    s.kind = kind;
    s.answer = answer;
    // Captures copies, since the step runs later, when the parameters of Pick are gone.
    s.fill = [paths, color](ModalRequest& r) {
        r.paths = paths;
        r.color = color;
    };
    return s;
}

}  // namespace

TEST(DialogPicker, FileDialogPathsAndFilters)
{
    ScopedInteractionScript script;
    {
        CFileDialog dlg(TRUE, QString(), QString(), OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                        QStringLiteral("Text (*.txt)|*.txt|Video (*.mp4;*.avi)|*.mp4;*.avi||"));
        script->Add(Pick(ModalKind::FileDialog, {QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt")}));
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // Holds the latest request only; it is read before another dialog runs.
        const auto& shown = script->Shown().back();
        EXPECT_EQ(shown.className, QStringLiteral("CFileDialog"));
        EXPECT_EQ(shown.caption, QStringLiteral("Open"));
        QStringList got;
        // GetNextPathName moves pos on to the next path and sets it to null after the last, which
        // ends the loop.
        for (POSITION pos = dlg.GetStartPosition(); pos;)
            got << dlg.GetNextPathName(pos);
        EXPECT_EQ(got, (QStringList{QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt")}));
        // With several files chosen, the name, extension and title come from the first.
        EXPECT_EQ(dlg.GetFileName(), QStringLiteral("a.txt"));
        EXPECT_EQ(dlg.GetFileExt(), QStringLiteral("txt"));
        EXPECT_EQ(dlg.GetFileTitle(), QStringLiteral("a"));
        EXPECT_EQ(dlg.GetFolderPath(), QStringLiteral("/d"));
    }
    {
        CFileDialog save(FALSE, QStringLiteral("csv"), QStringLiteral("log"));
        // The path has no extension, so the "csv" given to the constructor is appended.
        script->Add(Pick(ModalKind::FileDialog, {QStringLiteral("/tmp/out")}));
        ASSERT_EQ(save.DoModal(), IDOK);
        EXPECT_EQ(save.GetPathName(), QStringLiteral("/tmp/out.csv"));  // the default extension is added
        EXPECT_EQ(script->Shown().back().caption, QStringLiteral("Save As"));
        EXPECT_EQ(script->Shown().back().text, QStringLiteral("log"));
    }
    {
        // Cancelling, or OK without a path, gives IDCANCEL and no paths.
        CFileDialog dlg(TRUE);
        // OK with an empty list of paths: the dialog turns it into a cancel.
        script->Add(Pick(ModalKind::FileDialog, {}, 0, IDOK));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.GetStartPosition(), 0);
        EXPECT_TRUE(dlg.GetPathName().isEmpty());
    }
    // The text splits at each bar into label and pattern in turn, and the double bar ends it: four
    // parts make two pairs.
    const auto pairs = CFileDialog::ParseFilter(QStringLiteral("Text (*.txt)|*.txt|All|*.*||"));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, QStringLiteral("All"));
    EXPECT_EQ(pairs[1].second, QStringLiteral("*.*"));
    script.ExpectAllUsed();
}

TEST(DialogPicker, ColourAndFolder)
{
    ScopedInteractionScript script;
    CColorDialog colour(RGB(1, 2, 3));
    script->Add(Pick(ModalKind::ColorDialog, {}, RGB(10, 20, 30)));
    EXPECT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(10, 20, 30));
    // The script supplies a colour along with the cancel, to show that it is ignored and the
    // earlier choice stays.
    script->Add(Pick(ModalKind::ColorDialog, {}, RGB(99, 99, 99), IDCANCEL));
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    EXPECT_EQ(colour.GetColor(), RGB(10, 20, 30));

    // Used both ways: it names the starting folder and receives the chosen one.
    QString folder = QStringLiteral("/start");
    script->Add(Pick(ModalKind::FolderDialog, {QStringLiteral("/chosen")}));
    EXPECT_TRUE(BrowseForFolder(nullptr, QStringLiteral("Pick"), folder));
    EXPECT_EQ(folder, QStringLiteral("/chosen"));
    EXPECT_EQ(script->Shown().back().text, QStringLiteral("/start"));
    script->Add(Pick(ModalKind::FolderDialog, {}, 0, IDCANCEL));
    EXPECT_FALSE(BrowseForFolder(nullptr, QStringLiteral("Pick"), folder));
    // A cancelled dialog leaves the caller's string as it was.
    EXPECT_EQ(folder, QStringLiteral("/chosen"));
    script.ExpectAllUsed();
}
