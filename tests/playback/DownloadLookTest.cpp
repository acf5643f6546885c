// The download page as an operator meets it in both languages: a selected row that is
// downloading shows its progress, readable over the highlight, and the row's texts and the
// captions show whole.

#include "tests/playback/PageFixture.h"

#include "playback/DownloadTaskList.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Brings one recording row into the downloading state by hand, feeds it a started and a progress
// notification, then renders the page once and measures that image. The simulated platform's
// answers are held meanwhile, so the test's own notifications set the progress. Rectangles from
// the list must be moved into the page's coordinates before they can be used on the image. The
// parameter is the language, handed to the base fixture before the window is made.
class DownloadLook : public PlaybackPageTest, public ::testing::WithParamInterface<const char*> {
protected:
    DownloadLook() : PlaybackPageTest(QString::fromLatin1(GetParam())) {}
    CVideoDownloadDlg& dl() { return window->m_DownloadPage; }
};

TEST_P(DownloadLook, ASelectedDownloadingRowShowsItsProgressLegibly)
{
    window->ShowDownloadPage();
    ASSERT_TRUE(dl().IsActive());
    const QString templ = client().dir().file(QStringLiteral("Download/admin/default.dad"));
    QDir().mkpath(QFileInfo(templ).absolutePath());
    // The recordings of "Reception" on 2024-01-14.
    const CTime day(At(14, 0, 0));
    dl().m_Calendar.SetDate(day.GetDay(), day.GetMonth(), day.GetYear());
    dl().m_Tree.SelectItem(dl().m_Tree.FindItemInMap1(QStringLiteral("1002")));
    ASSERT_EQ(dl().QueryRecords(FALSE), 1);
    Settle();
    ASSERT_GE(dl().Tasks().rows.size(), 2u);
    CProcessListCtrl& list = dl().m_RecordList;
    const int rowId = dl().Tasks().rows[0].rowId;
    // Task rows are known by id, while the list control wants an item index; ItemOfRow translates
    // between them.
    const int item = dl().ItemOfRow(rowId);
    list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    // Must come before StartNextDownload, or the simulator's own replies could move the progress
    // away from the third set below.
    sim()->HoldAnswers(true);
    dl().Tasks().SetRowState(rowId, DownloadTaskState::Queued, &templ);
    dl().SetRowStateText(rowId, DownloadTaskState::Queued);
    dl().StartNextDownload(0);
    Settle();
    for (UINT code : {LogicNtf::DownloadStarted, LogicNtf::DownloadProgress}) {
        LogicNotify n = MakeLogicCommand(code);
        SetRecordWords(n, WORD(rowId), 0);
        // A third of the record's length, so the bar should end a third of the way across the
        // cell. barEnd below relies on this fraction.
        n.param2 = code == LogicNtf::DownloadProgress ? int(dl().Tasks().rows[0].record.fileLength / 3) : 0;
        if (code == LogicNtf::DownloadStarted)
            dl().OnStartDownloadReply(&n);
        else
            dl().OnDownloadProgress(&n);
        Settle();
    }
    ASSERT_NE(list.FindProgress(item), nullptr);
    ASSERT_TRUE(list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED);

    const QString suffix = QString::fromLatin1(GetParam()) == QLatin1String("English") ? QString() : QStringLiteral("_chinese");
    testsupport::SaveScreenshot(&dl(), QStringLiteral("download_selected_row") + suffix);
    const QImage page = testsupport::RenderWindow(&dl());
    // The cell rectangle goes from list coordinates to screen coordinates, and then has the page's
    // screen origin taken off, which gives its place in the rendered image.
    CPoint origin(0, 0);
    dl().ClientToScreen(&origin);
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(item, list.m_nProgressColumn, int(LVIR_LABEL), cell));
    list.ClientToScreen(&cell);
    cell.OffsetRect(-origin.x, -origin.y);
    // The bar shows, and its figure stands out where it lies on the highlight beyond the bar.
    EXPECT_EQ(page.pixel(cell.left + 3, cell.top + 4) & 0xFFFFFF, 0x00FF00u);
    // The bar lies inside a one pixel border. For a cell 92 wide, (92 - 2) / 3 = 30, so it ends at
    // left + 31.
    const int barEnd = cell.left + 1 + (cell.Width() - 2) / 3;
    // The measured strip runs from two pixels past the bar's end to two short of the cell's right
    // edge, so that neither the green bar nor the border is taken for the field colour.
    const QRect beyond(barEnd + 2, cell.top + 2, cell.right - barEnd - 4, cell.Height() - 4);
    const skintest::TextContrast figure = skintest::MeasureTextContrast(page, beyond, 3.0);
    EXPECT_EQ(figure.field, 0x0078D7u) << "the selection's highlight";
    EXPECT_GE(figure.legiblePixels, 12) << "best " << figure.best;
    // The selected row's texts and the captions show whole.
    for (int column = 0; column <= 6; ++column) {
        CRect text;
        ASSERT_TRUE(list.GetSubItemRect(item, column, int(LVIR_LABEL), text));
        list.ClientToScreen(&text);
        text.OffsetRect(-origin.x, -origin.y);
        // Free space on both sides shows that the text is not cut off. An empty cell would pass
        // that too, so the last check also wants the left margin to be smaller than nearly the
        // whole width.
        const skintest::TextMargins margins =
            skintest::MeasureTextMargins(page, QRect(text.left + 1, text.top, text.Width() - 2, text.Height()), 3, 2.0);
        EXPECT_GE(margins.left, 2) << "column " << column << ": " << list.GetItemText(item, column).toStdString();
        EXPECT_GE(margins.right, 2) << "column " << column << ": " << list.GetItemText(item, column).toStdString();
        EXPECT_LT(margins.left, text.Width() - 4) << "column " << column << " shows its text";
    }
    const QStringList captions = skintest::HeaderCaptionsThatDoNotFit(&list);
    EXPECT_TRUE(captions.isEmpty()) << captions.join(QStringLiteral("; ")).toStdString();
    // The held answers are let go and handled before teardown, so none is left waiting when the
    // window goes.
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DownloadLook, ::testing::Values("English", "Chinese"));

}  // namespace
