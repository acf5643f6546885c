/*
 * Runs one small dialog through its modal and modeless life and checks return codes, exchanged
 * values and window state. A modal test queues a callback or a ready answer on a scoped script
 * before it calls DoModal, because DoModal does not return until the dialog ends. The callback
 * plays the user while the dialog is up and notes what it sees in locals captured by reference,
 * which the test checks afterwards. The modeless test needs no script: it creates, shows and
 * destroys the window itself.
 */
#include "platform/win/Button.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

constexpr UINT IDD_TEST_NAME = 9100;
constexpr int IDC_NAME = 1001;
constexpr int IDC_AGE = 1002;
constexpr int IDC_MORE = 1003;

DlgTemplate NameTemplate()
{
    DlgTemplate t;
    t.id = IDD_TEST_NAME;
    t.caption = QStringLiteral("Name");
    t.rect = CRect(0, 0, 260, 140);
    // Adding WS_VISIBLE here would break the modeless test, which expects a hidden window after
    // Create.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The ids tie the controls to DoDataExchange, which looks each of them up by number.
    t.items = {
        {QStringLiteral("Edit"), IDC_NAME, CRect(10, 10, 250, 32), WS_VISIBLE | WS_TABSTOP | WS_BORDER, QString()},
        {QStringLiteral("Edit"), IDC_AGE, CRect(10, 40, 250, 62), WS_VISIBLE | WS_TABSTOP | WS_BORDER, QString()},
        {QStringLiteral("Button"), IDC_MORE, CRect(10, 70, 90, 94), WS_VISIBLE | BS_AUTOCHECKBOX, QStringLiteral("More")},
        {QStringLiteral("Button"), IDOK, CRect(100, 100, 170, 128), WS_VISIBLE | BS_DEFPUSHBUTTON, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDCANCEL, CRect(180, 100, 250, 128), WS_VISIBLE, QStringLiteral("Cancel")},
    };
    return t;
}

class CNameDlg : public CDialog {
public:
    // Registers the template on each construction, so the id can be resolved by the time DoModal
    // or Create is called.
    explicit CNameDlg(CWnd* parent = nullptr) : CDialog(IDD_TEST_NAME, parent) { RegisterDialogTemplate(NameTemplate()); }
    QString m_name = QStringLiteral("initial");
    int m_age = 30;
    int m_more = 1;
    CButton m_okButton;
    int inits = 0;
    int cancels = 0;
    bool refuseCancel = false;
    // Zero leaves the dialog open; another value ends it during initialisation and becomes the
    // result of DoModal.
    int endInInit = 0;

    // Serves both directions: pDX decides whether members fill controls or controls fill members.
    // So m_age = 30 appears as "30", and a typed "41" comes back as 41.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDOK, m_okButton);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_AGE, m_age);
        DDX_Check(pDX, IDC_MORE, m_more);
    }
    BOOL OnInitDialog() override
    {
        ++inits;
        // The base call fills the controls from the members, so the script finds the starting
        // values on screen.
        CDialog::OnInitDialog();
        if (endInInit)
            EndDialog(endInInit);
        return TRUE;
    }
    // Counts refused attempts too. Leaving out the base call is what keeps the dialog open.
    void OnCancel() override
    {
        ++cancels;
        if (!refuseCancel)
            CDialog::OnCancel();
    }
};

}  // namespace

TEST(DialogModal, TestStepTypesAndPressesOk)
{
    ScopedInteractionScript script;
    CNameDlg dlg;
    bool sawInitialValues = false;
    // The script matches a dialog by kind and class name, then runs the callback from inside
    // DoModal.
    script->RunReal(ModalKind::Dialog, QStringLiteral("CNameDlg"), [&](ModalRequest& r) {
        CWnd* w = r.window;
        sawInitialValues = w->GetDlgItemText(IDC_NAME) == QStringLiteral("initial") &&
                           w->GetDlgItemText(IDC_AGE) == QStringLiteral("30") && w->IsDlgButtonChecked(IDC_MORE);
        EXPECT_TRUE(TypeIntoDlgItem(w, IDC_NAME, QStringLiteral("Ann")));
        EXPECT_TRUE(TypeIntoDlgItem(w, IDC_AGE, QStringLiteral("41")));
        w->CheckDlgButton(IDC_MORE, BST_UNCHECKED);
        EXPECT_TRUE(PressDlgButton(w, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    script.ExpectAllUsed();
    EXPECT_TRUE(sawInitialValues);
    EXPECT_EQ(dlg.m_name, QStringLiteral("Ann"));
    EXPECT_EQ(dlg.m_age, 41);
    EXPECT_EQ(dlg.m_more, 0);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.GetSafeHwnd(), 0u);  // the window is gone after the loop
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].caption, QStringLiteral("Name"));
}

TEST(DialogModal, KeysDoNotCloseCloseBoxCancels)
{
    ScopedInteractionScript script;
    CNameDlg dlg;
    dlg.refuseCancel = true;
    bool stillUp = false;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CNameDlg"), [&](ModalRequest& r) {
        CWnd* edit = r.window->GetDlgItem(IDC_NAME);
        KeyClick(edit->GetQWidget(), Qt::Key_Escape);
        KeyClick(edit->GetQWidget(), Qt::Key_Return);
        KeyClick(r.window->GetQWidget(), Qt::Key_Escape);
        r.window->SendMessage(WM_CLOSE);  // OnCancel refuses
        // A count of 1 shows that the three key presses did not reach OnCancel and the first
        // WM_CLOSE did.
        stillUp = r.window->IsWindowVisible() && dlg.cancels == 1;
        dlg.refuseCancel = false;
        r.window->SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(dlg.cancels, 2);
    EXPECT_EQ(dlg.m_name, QStringLiteral("initial"));  // cancelling exchanges nothing
}

TEST(DialogModal, FailedExchangeKeepsDialogOpen)
{
    ScopedInteractionScript script;
    CNameDlg dlg;
    bool stayed = false;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CNameDlg"), [&](ModalRequest& r) {
        // "old" cannot be converted to the int m_age, so the exchange fails and OK does not end
        // the dialog. The later "7" converts and lets it close.
        TypeIntoDlgItem(r.window, IDC_AGE, QStringLiteral("old"));
        PressDlgButton(r.window, IDOK);
        stayed = r.window->IsWindowVisible();
        TypeIntoDlgItem(r.window, IDC_AGE, QStringLiteral("7"));
        PressDlgButton(r.window, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dlg.m_age, 7);
}

TEST(DialogModal, ScriptAnswerAndEndInInit)
{
    {
        ScopedInteractionScript script;
        script->Answer(ModalKind::Dialog, QStringLiteral("CNameDlg"), IDOK);
        CNameDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.inits, 0);  // answered without the real dialog
        script.ExpectAllUsed();
    }
    {
        ScopedInteractionScript script;
        // No callback is needed, since OnInitDialog ends the dialog by itself.
        script->RunReal(ModalKind::Dialog, QStringLiteral("CNameDlg"), nullptr);
        CNameDlg dlg;
        dlg.endInInit = 77;
        EXPECT_EQ(dlg.DoModal(), 77);
        EXPECT_EQ(dlg.inits, 1);
    }
    {
        // A dialog without a template cannot come up.
        ScopedInteractionScript script;
        // The name is CDialog here because the object below is a plain CDialog, not a CNameDlg.
        script->RunReal(ModalKind::Dialog, QStringLiteral("CDialog"), nullptr);
        CDialog none(4242);
        EXPECT_EQ(none.DoModal(), -1);
    }
}

TEST(DialogModeless, CreateBuildsControlsAndSubclassesMembers)
{
    CNameDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_NAME));
    EXPECT_EQ(dlg.inits, 1);
    // DDX_Control attached the member to the OK window, so the lookup returns that very object.
    // IDC_NAME has no control member and yields a CEdit made by the layer.
    EXPECT_EQ(dlg.GetDlgItem(IDOK), &dlg.m_okButton);
    EXPECT_EQ(dlg.m_okButton.GetWindowText(), QStringLiteral("OK"));
    EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME)), nullptr);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_AGE), QStringLiteral("30"));
    EXPECT_FALSE(dlg.IsWindowVisible());  // the template has no WS_VISIBLE
    dlg.ShowWindow(SW_SHOW);
    // A modeless dialog's OK hides it and keeps the window.
    PressDlgButton(&dlg, IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_NE(dlg.GetSafeHwnd(), 0u);
    // OK has only hidden the window, so it is destroyed explicitly.
    dlg.DestroyWindow();
}
