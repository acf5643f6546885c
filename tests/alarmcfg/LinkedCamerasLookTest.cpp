// The linkage rule editor with its "Linked cameras" dialog open, as an operator meets it in
// both languages: the dialog stays above the editor when the editor is clicked, and its rows
// and captions read whole; the screenshot shows the two as the screen does.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AppMessages.h"
#include "platform/win/Text.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Input.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>

namespace {

class LinkedCamerasLook : public tvwalltest::EditorsTest, public ::testing::WithParamInterface<const char*> {
protected:
    LinkedCamerasLook() : EditorsTest(QString::fromLatin1(GetParam()), true) {}
    CRelateAlarmDlg& Editor() { return *context()->m_windows.pRelateAlarmDlg; }
};

AlarmRelateChannel Camera(int window, const char* devid, int channel, int devtype)
{
    AlarmRelateChannel camera;
    camera.id = window;
    CopyTextToField(camera.devid, sizeof camera.devid, QByteArray(devid));
    camera.chlindex = channel;
    camera.devtype = devtype;
    return camera;
}

TEST_P(LinkedCamerasLook, TheCameraDialogStaysAboveTheEditorAndReadsWhole)
{
    CAlarmEngine& engine = *context()->AlarmEngine();
    engine.SetAlarmFolder(client().dir().path() + QStringLiteral("Alarm/"));
    engine.SetAlarmConfigName(QStringLiteral("admin-127.0.0.1"));
    AlarmRelate rule;
    rule.id = 4;
    CopyTextToField(rule.devid, sizeof rule.devid, QByteArray("101"));
    rule.chlindex = 2;
    rule.devtype = 3;
    rule.alarmtype = 3;
    rule.cameras = {Camera(1, "103", 0, 2), Camera(2, "101", 5, 3)};
    engine.CopyAlarmRelations({rule});
    Editor().SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
    m_bar->OnAlarmRelate();
    ASSERT_TRUE(Editor().IsWindowVisible());
    Editor().SendMessage(WM_LISTROW_CLICK, MAKEWPARAM(0, RELATE_COL_CAMERAS), 0);
    CRelateChannelDlg& cameras = Editor().m_cameraDlg;
    ASSERT_TRUE(cameras.IsWindowVisible());

    // The operator clicks the editor beside the dialog: the dialog stays above it, for the
    // layer's stacking and for the window manager (a dialog whose transient parent is the editor).
    CRect editor, dialog;
    Editor().GetWindowRect(&editor);
    cameras.GetWindowRect(&dialog);
    QWidget* editorWidget = Editor().GetQWidget();
    const QPoint beside = editorWidget->mapFromGlobal(QPoint(editor.left + 20, editor.bottom - 20));
    ASSERT_FALSE(dialog.PtInRect(CPoint(editor.left + 20, editor.bottom - 20)));
    testsupport::MouseClick(editorWidget, Qt::LeftButton, {}, beside);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(editorWidget, &activate);
    CWnd* top = CWnd::WindowFromPoint(dialog.CenterPoint());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetQWidget()->window(), cameras.GetQWidget());
    EXPECT_EQ(cameras.GetQWidget()->windowType(), Qt::Dialog);
    ASSERT_NE(cameras.GetQWidget()->windowHandle(), nullptr);
    EXPECT_EQ(cameras.GetQWidget()->windowHandle()->transientParent(), editorWidget->windowHandle());

    // The screen: the editor with the dialog over it.
    QImage shot = testsupport::RenderWindow(&Editor());
    const QImage page = testsupport::RenderWindow(&cameras);
    {
        QPainter p(&shot);
        p.drawImage(QPoint(dialog.left - editor.left, dialog.top - editor.top), page);
    }
    const QString suffix = QString::fromLatin1(GetParam()) == QLatin1String("English") ? QString() : QStringLiteral("_chinese");
    EXPECT_TRUE(shot.save(testsupport::ScreenshotPath(QStringLiteral("linkage_editor_cameras") + suffix), "PNG"));

    // Every filled cell's text stands out from its row, and no text or caption is cut.
    CProcessListCtrl& list = cameras.m_list;
    CPoint origin(0, 0);
    cameras.ClientToScreen(&origin);
    for (int row = 0; row < 2; ++row)
        for (int column : {RELCHN_COL_DEPARTMENT, RELCHN_COL_DEVICE, RELCHN_COL_CHANNEL}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            ASSERT_FALSE(list.GetItemText(row, column).isEmpty());
            CRect cell;
            ASSERT_TRUE(list.GetSubItemRect(row, column, int(LVIR_LABEL), cell));
            list.ClientToScreen(&cell);
            cell.OffsetRect(-origin.x, -origin.y);
            const skintest::TextContrast contrast = skintest::MeasureTextContrast(page, cell.ToQRect().adjusted(2, 2, -2, -2));
            EXPECT_GE(contrast.legiblePixels, 12) << "best " << contrast.best;
        }
    const QStringList cut = skintest::CellTextsThatAreCut(page, &cameras, &list,
                                                          {RELCHN_COL_DEPARTMENT, RELCHN_COL_DEVICE, RELCHN_COL_CHANNEL});
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    const QStringList captions = skintest::HeaderCaptionsThatDoNotFit(&list);
    EXPECT_TRUE(captions.isEmpty()) << captions.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LinkedCamerasLook, ::testing::Values("English", "Chinese"));

}  // namespace
