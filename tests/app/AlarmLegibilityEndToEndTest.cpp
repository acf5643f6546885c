// What the alarm dialogs show a user, in English and in Chinese, checked on their pictures
// (screenshots/): the check boxes of the global options and of the linkage type picker stand
// out from the dark dialog with their captions whole, the options' frame shows its text and
// not its key, a selected host alarm row reads against the selection, the centre's task list
// shows its captions whole, and the tour and local-settings dialogs come up dark.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmInfo.h"
#include "alarm/AlarmTaskPages.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "alarmcfg/ReSelectTypeDlg.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "platform/win/Text.h"
#include "tvwall/TaskDlg.h"
#include "users/LocalSetDlg.h"

namespace apptest {
namespace {

struct Language {
    const char* name;
    const char* suffix;
};

class AlarmLegibility : public AlarmAppFixture, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override
    {
        AlarmAppFixture::SetUp();
        SetLanguage(GetParam().name);
    }
    static CBottomToolDlg* Bar() { return GetAppContext()->m_windows.pBottomToolDlg; }
    QImage Shot(CWnd* window, const char* name) const
    {
        // The checks judge the rendered picture; the saved file is for people to look at.
        const QImage image = testsupport::RenderWindow(window);
        image.save(testsupport::ScreenshotPath(QString::fromLatin1(name) + QLatin1String(GetParam().suffix)), "PNG");
        return image;
    }
    // A window's child rectangle in the window's client coordinates.
    static QRect Place(CWnd* window, CWnd* child)
    {
        CRect r;
        child->GetWindowRect(&r);
        window->ScreenToClient(&r);
        return QRect(r.left, r.top, r.Width(), r.Height());
    }
    static void ExpectBoxesAndCaptions(const QImage& image, CWnd* window)
    {
        ASSERT_FALSE(image.isNull());
        ASSERT_FALSE(skintest::CheckButtonsOf(window).empty());
        const QStringList hidden = skintest::CheckBoxesThatDoNotShow(image, window);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QStringLiteral("; ")).toStdString();
        const QStringList cut = skintest::CheckCaptionsThatAreCut(image, window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    }
    static HTREEITEM FindDevice(CMyTreeCtrl& tree, const QByteArray& id, HTREEITEM from = nullptr)
    {
        for (HTREEITEM item = from ? tree.GetChildItem(from) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == FL_NODE_DEVICE &&
                FieldBytes(static_cast<CFLDevice*>(node)->m_szId, sizeof static_cast<CFLDevice*>(node)->m_szId) == id)
                return item;
            if (HTREEITEM inner = FindDevice(tree, id, item))
                return inner;
        }
        return nullptr;
    }
};

TEST_P(AlarmLegibility, TheGlobalOptionsAndTheTypePickerShowTheirBoxesAndCaptions)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));

    Bar()->OnAlarmGlobal();
    CGlobalAlarmDlg* options = GetAppContext()->m_windows.pGlobalAlarmDlg;
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->IsWindowVisible());
    EXPECT_TRUE(options->IsDlgButtonChecked(IDC_GALARM_SOUND_ON)) << "the demo's motion options sound";
    ExpectBoxesAndCaptions(Shot(options, "alarm_global_options_"), options);
    const QString frame = options->GetDlgItem(IDC_GALARM_CONFIG_GROUP)->GetWindowText();
    EXPECT_EQ(frame, TranslateText(QStringLiteral("ConfigInfo")));
    EXPECT_NE(frame.toStdString(), "ConfigInfo") << "the frame shows its text, not its key";
    options->OnExit();

    // The linkage editor's type picker for the main gate camera, which has no rule yet.
    Bar()->OnAlarmRelate();
    CRelateAlarmDlg* editor = GetAppContext()->m_windows.pRelateAlarmDlg;
    ASSERT_NE(editor, nullptr);
    HTREEITEM gate = FindDevice(editor->m_tree, "103");
    ASSERT_NE(gate, nullptr);
    editor->m_tree.SelectItem(gate);
    editor->OnAddRule();
    CReSelectTypeDlg& picker = editor->m_typeDlg;
    ASSERT_TRUE(picker.IsWindowVisible());
    picker.CheckDlgButton(IDC_RESELECT_DETECT, BST_CHECKED);
    ExpectBoxesAndCaptions(Shot(&picker, "alarm_type_picker_"), &picker);
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

TEST_P(AlarmLegibility, ASelectedHostAlarmRowReadsAndTheTaskListShowsItsCaptions)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);
    // 08:00:30 the lobby's motion, 08:01:30 zone 3 of the warehouse panel: on the tab of all
    // alarms, the newest row on top.
    // The centre comes up on the first alarm after the count has grown: wait for it to show.
    m_clock.Advance(90000 - 5);
    ASSERT_TRUE(PumpWithClock([centre] { return Bar()->PendingAlarmCount() == 2 && centre->IsWindowVisible(); }, 1));
    centre->SendMessage(WM_COMMAND, WPARAM(AlarmCommandOfTab(0)), 0);
    ASSERT_TRUE(PumpWithClock([centre] { return centre->m_AlarmList.GetItemCount() == 2; }, 1))
        << centre->m_AlarmList.GetItemCount() << " rows";
    centre->SendMessage(WM_COMMAND, ID_ALARM_BAR_TASKS, 0);
    centre->m_AlarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    const QImage image = Shot(centre, "alarm_host_row_selected_");
    ASSERT_FALSE(image.isNull());

    CRect cell;
    ASSERT_TRUE(centre->m_AlarmList.GetSubItemRect(0, 4, int(LVIR_LABEL), cell));
    centre->m_AlarmList.ClientToScreen(&cell);
    centre->ScreenToClient(&cell);
    // The text stands out from the selection as well as the selection's own text colour does.
    const double selectionText = skintest::ContrastRatio(qRgb(255, 255, 255), qRgb(0, 120, 215));
    const skintest::TextContrast row = skintest::MeasureTextContrast(
        image, QRect(cell.left + 2, cell.top + 2, cell.Width() - 4, cell.Height() - 4), selectionText - 0.01);
    EXPECT_EQ(row.field & 0xFFFFFF, QColor(0, 120, 215).rgb() & 0xFFFFFF) << "the row is drawn selected";
    EXPECT_GE(row.legiblePixels, 40) << "best " << row.best;

    // The task list's header: every caption whole, with room on both sides.
    const QStringList cut = skintest::HeaderCaptionsThatDoNotFit(&centre->m_TaskList);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    const QRect strip = Place(centre, centre->m_TaskList.GetHeaderCtrl());
    int x = strip.left();
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const int width = centre->m_TaskList.GetColumnWidth(c);
        const skintest::TextMargins margins =
            skintest::MeasureTextMargins(image, QRect(x + 1, strip.top(), width - 2, strip.height()));
        EXPECT_GE(margins.left, 2);
        EXPECT_GE(margins.right, 2);
        EXPECT_LT(margins.left, width - 2) << "the caption is drawn";
        x += width;
    }
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

TEST_P(AlarmLegibility, TheTourAndLocalSettingsDialogsComeUpDark)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    Bar()->OnTask();
    CTaskDlg* tour = GetAppContext()->m_windows.pTaskDlg;
    ASSERT_NE(tour, nullptr);
    ASSERT_TRUE(tour->IsWindowVisible());
    Bar()->OnLocalSet();
    CLocalSetDlg* settings = Bar()->m_pLocalSetDlg.get();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->IsWindowVisible());
    const struct {
        CWnd* dialog;
        const char* shot;
        CWnd* label;
        CWnd* list;
    } dialogs[] = {
        {tour, "tour_editor_", tour->GetDlgItem(IDC_TASK_TREE_LABEL), &tour->m_list},
        {settings, "local_settings_", nullptr, nullptr},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.shot);
        const QImage image = Shot(d.dialog, d.shot);
        ASSERT_FALSE(image.isNull());
        // A band along the bottom edge, below every control.
        const QRgb field =
            skintest::MeasureTextContrast(image, QRect(0, image.height() - 6, image.width(), 4)).field;
        EXPECT_EQ(field & 0xFFFFFF, 0x404040u) << "the dialog is dark";
        if (d.label) {
            const skintest::TextContrast label = skintest::MeasureTextContrast(image, Place(d.dialog, d.label));
            EXPECT_EQ(label.field & 0xFFFFFF, 0x404040u);
            EXPECT_GE(label.legiblePixels, 6) << "best " << label.best;
        }
        if (d.list) {
            const QRect rows = Place(d.dialog, d.list).adjusted(4, 40, -4, -20);
            EXPECT_LT(qGray(skintest::MeasureTextContrast(image, rows).field), 64) << "the list is dark";
        }
        if (!skintest::CheckButtonsOf(d.dialog).empty())
            ExpectBoxesAndCaptions(image, d.dialog);
    }
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Languages, AlarmLegibility,
                         ::testing::Values(Language {"English", "en"}, Language {"Chinese", "zh"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.suffix); });

}  // namespace
}  // namespace apptest
