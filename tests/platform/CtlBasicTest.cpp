/*
 * Exercises the button, static, edit and combo box classes, which wrap Qt widgets behind an
 * MFC-style interface. Each test opens a CNotifyHost as the parent window, creates its controls in
 * that host, and then drives them either by program calls or by simulated mouse and key input sent
 * to the control's Qt widget. Results are read back from the control, from the commands and
 * messages the host received, or from pixels of a rendered image. The host is declared before the
 * controls, so it is destroyed after them.
 */
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DC.h"
#include "platform/win/Edit.h"
#include "platform/win/Static.h"
#include "tests/platform/CtlTestHost.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

using namespace testsupport;

namespace {

// The id under which the host's Count and dialog-item calls find the control being tested.
constexpr int IDC_CTL = 1001;

// Paints its whole rectangle red while pressed, blue otherwise, and remembers what it was told.
class CPaintedButton : public CButton {
public:
    // states and rects grow together, one entry for each DrawItem call, so back() is the latest
    // paint and the size counts the paints.
    std::vector<UINT> states;
    std::vector<CRect> rects;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        states.push_back(dis->itemState);
        rects.push_back(CRect(dis->rcItem));
        // itemState is a bit mask: a disabled button that is not pressed is still painted blue.
        dis->hDC->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
};

// Each call renders the window anew, and the owner-draw test relies on that to make DrawItem run.
// The mask drops the alpha byte, so opaque red 0xFFFF0000 compares equal to 0xFF0000.
QRgb PixelAt(CWnd* w, int x, int y) { return RenderWindow(w).pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST(CtlButton, ClickReachesParentAsBnClicked)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CButton button;
    ASSERT_TRUE(button.Create(QStringLiteral("&Go"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host,
                              IDC_CTL));
    // Mouse points are relative to the widget, not to the host, so (5, 5) lies inside the 80 by 30
    // button.
    MouseClick(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].id, IDC_CTL);
    EXPECT_EQ(host.commands[0].code, BN_CLICKED);
    EXPECT_EQ(host.commands[0].from, button.GetSafeHwnd());
    // Releasing outside the button gives no click.
    MousePress(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The press captures the mouse, which lets the button learn of a release at (200, 200), well
    // outside it. The release has to end the capture even though it gives no click.
    EXPECT_EQ(CWnd::GetCapture(), &button);
    MouseRelease(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // A disabled button does not click; SetCheck on a push button changes nothing.
    button.EnableWindow(FALSE);
    // The count is cumulative: it stays at the 1 left by the first click.
    MouseClick(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(host.commands.size(), 1u);
    button.SetCheck(BST_CHECKED);
    EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
}

TEST(CtlButton, CheckStatesByStyle)
{
    struct Case {
        DWORD style;
        // True for the auto styles, which change their own check state on a click. The others only
        // report the click and leave the state to the program.
        bool togglesOnClick;
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, true},  {BS_CHECKBOX, false},        {BS_AUTO3STATE, true},
        {BS_3STATE, false},       {BS_AUTORADIOBUTTON, true}, {BS_RADIOBUTTON, false},
    };
    // A new host for each style starts the BN_CLICKED count at zero and keeps IDC_CTL unique among
    // its children.
    for (const Case& c : cases) {
        CNotifyHost host;
        ASSERT_TRUE(host.Open());
        CButton b;
        ASSERT_TRUE(b.Create(QStringLiteral("x"), WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 120, 30), &host, IDC_CTL));
        EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
        b.SetCheck(BST_CHECKED);
        EXPECT_EQ(b.GetCheck(), BST_CHECKED) << c.style;
        // The parent's access by id and the button's own methods must show the same state, in both
        // directions.
        EXPECT_EQ(host.IsDlgButtonChecked(IDC_CTL), UINT(BST_CHECKED));
        host.CheckDlgButton(IDC_CTL, BST_UNCHECKED);
        EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
        MouseClick(b.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The button was just unchecked, so a single click takes an auto style to BST_CHECKED.
        // That holds for BS_AUTO3STATE too, as its third state is not reached by the first click.
        EXPECT_EQ(b.GetCheck(), c.togglesOnClick ? BST_CHECKED : BST_UNCHECKED) << c.style;
        EXPECT_EQ(host.Count(IDC_CTL, BN_CLICKED), 1) << c.style;
    }
}

TEST(CtlButton, AutoRadioButtonsOfOneParentExcludeEachOther)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CButton a;
    CButton b;
    // WS_GROUP on the first button opens the group, and b joins it by not having that style. The
    // ids are consecutive because the radio calls below take a first and a last id.
    ASSERT_TRUE(a.Create("a", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 10, 90, 30), &host, 1));
    ASSERT_TRUE(b.Create("b", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 40, 90, 60), &host, 2));
    host.CheckRadioButton(1, 2, 1);
    // Nothing in the test clears a: checking b by a click must do it.
    MouseClick(b.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(host.GetCheckedRadioButton(1, 2), 2);
    EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
    // The program may clear every button of the group.
    b.SetCheck(BST_UNCHECKED);
    // Zero means that no button in the id range is checked.
    EXPECT_EQ(host.GetCheckedRadioButton(1, 2), 0);
}

TEST(CtlButton, OwnerDrawnButtonPaintsThroughDrawItem)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CPaintedButton button;
    // The rectangle is 80 wide and 30 high with right and bottom exclusive, so the last pixel
    // probed below is (79, 29).
    ASSERT_TRUE(button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 100, 50), &host, IDC_CTL));
    EXPECT_EQ(PixelAt(&button, 40, 15), 0x0000FFu);  // blue: released
    ASSERT_FALSE(button.rects.empty());
    // The item rectangle is in the button's own coordinates and starts at (0, 0), not at the
    // button's place in the host.
    EXPECT_EQ(button.rects.back(), CRect(0, 0, 80, 30));
    EXPECT_EQ(button.states.back() & ODS_SELECTED, 0u);

    button.SetState(TRUE);  // BM_SETSTATE: shown pressed
    EXPECT_EQ(button.GetState() & BST_PUSHED, UINT(BST_PUSHED));
    EXPECT_EQ(PixelAt(&button, 79, 29), 0xFF0000u);  // red up to the last pixel of the rectangle
    EXPECT_NE(button.states.back() & ODS_SELECTED, 0u);
    button.SetState(FALSE);
    button.EnableWindow(FALSE);
    // The image is dropped; the call is here to force a DrawItem with the new state.
    RenderWindow(&button);
    EXPECT_NE(button.states.back() & ODS_DISABLED, 0u);

    // A parent that draws the item itself takes it from the button.
    int parentDraws = 0;
    // Returning TRUE tells the button that the item has been drawn, so its own DrawItem is left
    // out.
    host.SetMessageHandler(WM_DRAWITEM, [&](WPARAM id, LPARAM l) -> LRESULT {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(id, WPARAM(IDC_CTL));
        EXPECT_EQ(dis->CtlType, ODT_BUTTON);
        // CPaintedButton never paints green, so a green pixel can only come from this handler.
        dis->hDC->FillSolidRect(&dis->rcItem, RGB(0, 255, 0));
        ++parentDraws;
        return TRUE;
    });
    // Rendering below must not add to this count, which shows that DrawItem was skipped and not
    // merely painted over.
    const std::size_t before = button.states.size();
    EXPECT_EQ(PixelAt(&button, 10, 10), 0x00FF00u);
    EXPECT_GT(parentDraws, 0);
    EXPECT_EQ(button.states.size(), before);
}

TEST(CtlButton, ProgramPressCountsAsSecondClick)
{
    // A double click handler that sends itself WM_LBUTTONDOWN makes the release click again.
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CButton button;
    ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &host, IDC_CTL));
    // The Qt widget gets no press event here. The message alone must put the button into its
    // pressed state, so that the real release completes exactly one click. MAKELPARAM packs x into
    // the low word and y into the high word.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    MouseRelease(button.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(host.Count(IDC_CTL, BN_CLICKED), 1);
}

TEST(CtlStatic, ParentColoursAndTextAlignment)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    // The callback hands out only the handle, so the brush has to outlive the painting of all
    // three labels.
    CBrush yellow(RGB(255, 255, 0));
    int asked = 0;
    // The control takes its text colour from what is set on the dc and its background from the
    // returned brush.
    host.onCtlColor = [&](CDC* dc, CWnd*, UINT kind) -> HBRUSH {
        ++asked;
        EXPECT_EQ(kind, CTLCOLOR_STATIC);
        dc->SetTextColor(RGB(0, 0, 255));
        return yellow.GetHandle();
    };
    struct Case {
        DWORD style;
        // Whether text is expected in the leftmost and the rightmost 30 pixel columns. Centred
        // text must touch neither, so it has to fit between columns 30 and 170.
        bool inkLeft, inkRight;
    };
    const Case cases[] = {{SS_LEFT, true, false}, {SS_RIGHT, false, true}, {SS_CENTER, false, false}};
    for (const Case& c : cases) {
        CStatic label;
        ASSERT_TRUE(label.Create(QStringLiteral("WWW"), WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 200, 20), &host));
        const QImage img = RenderWindow(&label);
        EXPECT_EQ(img.pixel(199, 19) & 0xFFFFFF, 0xFFFF00u);  // brush fills the whole label
        // Looks for a text pixel in columns x0 up to but not including x1. Text is blue (0, 0,
        // 255) on yellow (255, 255, 0), so blue is high and red low only in text. The thresholds
        // at 128 leave out smoothed edge pixels that are nearer to the background.
        auto inkIn = [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                for (int y = 0; y < 20; ++y) {
                    const QRgb p = img.pixel(x, y);
                    if (qBlue(p) > 128 && qRed(p) < 128)
                        return true;
                }
            return false;
        };
        EXPECT_EQ(inkIn(0, 30), c.inkLeft) << c.style;
        EXPECT_EQ(inkIn(170, 200), c.inkRight) << c.style;
        // Without this check a label that drew no text would pass the centred case.
        EXPECT_TRUE(inkIn(0, 200));
    }
    // One request for each label is the minimum, as a control may ask more than once while
    // painting.
    EXPECT_GE(asked, 3);
}

TEST(CtlStatic, NotifyStyleSendsClicks)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CStatic plain;
    CStatic notify;
    ASSERT_TRUE(plain.Create("a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 5));
    ASSERT_TRUE(notify.Create("b", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 30, 50, 50), &host, 6));
    MouseClick(plain.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    MouseClick(notify.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Both labels were clicked in the same way, so SS_NOTIFY alone accounts for the difference.
    EXPECT_EQ(host.Count(5, STN_CLICKED), 0);
    EXPECT_EQ(host.Count(6, STN_CLICKED), 1);
    notify.SetWindowText(QStringLiteral("new"));
    EXPECT_EQ(notify.GetWindowText(), QStringLiteral("new"));
}

TEST(CtlEdit, ChangeNotificationsLimitAndStyles)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, IDC_CTL));
    edit.SetWindowText(QStringLiteral("abc"));
    EXPECT_EQ(host.Count(IDC_CTL, EN_CHANGE), 1);  // the program's text changes notify too
    // The text has 3 characters, so of the four keys typed below "d" and "e" fit and "f" and "g"
    // are refused. Only accepted keys notify: 1 from SetWindowText plus 2 makes the 3 expected.
    edit.SetLimitText(5);
    edit.SetFocus();
    edit.SetSel(-1, -1);
    // Puts the caret behind "abc", since typed characters go in at the caret.
    edit.SetSel(3, 3);
    KeyClicks(edit.GetQWidget(), QStringLiteral("defg"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("abcde"));
    EXPECT_EQ(host.Count(IDC_CTL, EN_CHANGE), 3);
    int s = -1;
    int e = -1;
    // An end of -1 means the end of the text, and GetSel reports it as the real position 5.
    edit.SetSel(1, -1);
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 5);
    // Replaces characters 1 to 4, "bcde", and leaves "aZ".
    edit.ReplaceSel(QStringLiteral("Z"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("aZ"));
    EXPECT_EQ(host.GetDlgItemText(IDC_CTL), QStringLiteral("aZ"));

    edit.SetReadOnly(TRUE);
    KeyClicks(edit.GetQWidget(), QStringLiteral("q"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("aZ"));

    CEdit password;
    ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(10, 40, 200, 64), &host, 2));
    EXPECT_EQ(password.GetLineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_NE(password.GetPasswordChar(), 0);
    // A password character of 0 turns masking off, which shows in the echo mode of the Qt line
    // edit.
    password.SetPasswordChar(0);
    EXPECT_EQ(password.GetLineEdit()->echoMode(), QLineEdit::Normal);

    CEdit number;
    ASSERT_TRUE(number.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(10, 70, 200, 94), &host, 3));
    number.SetFocus();
    // The letter is dropped on its own and the digits around it are kept, giving 12.
    KeyClicks(number.GetQWidget(), QStringLiteral("1a2"));
    EXPECT_EQ(number.GetWindowText(), QStringLiteral("12"));
    // Starts as FALSE so that the TRUE checked below must come from the call.
    BOOL ok = FALSE;
    EXPECT_EQ(host.GetDlgItemInt(3, &ok), 12u);
    EXPECT_TRUE(ok);
}

TEST(CtlEdit, CharHandlerCanRefuseKeys)
{
    // An edit subclass that refuses everything but digits by not calling the default.
    class CDigitsEdit : public CEdit {
    public:
        void OnChar(UINT ch, UINT rep, UINT flags) override
        {
            // The base OnChar does the inserting, so a character not passed on never reaches the
            // text. The range test also drops control characters, such as backspace with code 8,
            // if they arrive here.
            if (ch >= '0' && ch <= '9')
                CEdit::OnChar(ch, rep, flags);
        }
    };
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CDigitsEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &host, IDC_CTL));
    edit.SetFocus();
    KeyClicks(edit.GetQWidget(), QStringLiteral("7x8"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("78"));
}

TEST(CtlComboBox, DropDownListRefusesTypedText)
{
    struct Case {
        DWORD style;
        bool editable;
    };
    for (const Case c : {Case{CBS_DROPDOWNLIST, false}, Case{CBS_DROPDOWN, true}}) {
        CNotifyHost host;
        ASSERT_TRUE(host.Open());
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 200, 200), &host, IDC_CTL));
        combo.AddString(QStringLiteral("alpha"));
        combo.AddString(QStringLiteral("beta"));
        EXPECT_EQ(combo.GetCurSel(), CB_ERR);  // adding selects nothing
        combo.SetFocus();
        // For a drop-down list these keys may act as a search through the items, while an editable
        // combo takes them as text.
        KeyClicks(combo.GetQWidget(), QStringLiteral("xyz"));
        if (c.editable) {
            EXPECT_EQ(combo.GetWindowText(), QStringLiteral("xyz"));
            EXPECT_EQ(combo.GetCurSel(), CB_ERR);
            // Three keys give at least three edits; more notifications are accepted.
            EXPECT_GE(host.Count(IDC_CTL, CBN_EDITCHANGE), 3);
        } else {
            EXPECT_NE(combo.GetWindowText(), QStringLiteral("xyz"));
            // A key search may have selected an item, so the text may be empty or that of an item,
            // but never anything else.
            EXPECT_TRUE(combo.GetWindowText().isEmpty() || combo.FindStringExact(-1, combo.GetWindowText()) >= 0);
            EXPECT_EQ(host.Count(IDC_CTL, CBN_EDITCHANGE), 0);
            combo.SetWindowText(QStringLiteral("nope"));
            EXPECT_NE(combo.GetWindowText(), QStringLiteral("nope"));
            combo.SetWindowText(QStringLiteral("BETA"));  // an exact (caseless) match selects
            EXPECT_EQ(combo.GetCurSel(), 1);
        }
    }
}

TEST(CtlComboBox, ItemsSelectionAndSearch)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 200), &host, IDC_CTL));
    EXPECT_EQ(combo.AddString("one"), 0);
    EXPECT_EQ(combo.AddString("two"), 1);
    // Inserting at 0 shifts the others down. With -1 appending at the end, the order becomes zero,
    // one, two, three, which the indexes below rely on. Index 9 is beyond the count and adds
    // nothing.
    EXPECT_EQ(combo.InsertString(0, "zero"), 0);
    EXPECT_EQ(combo.InsertString(-1, "three"), 3);
    EXPECT_EQ(combo.InsertString(9, "bad"), CB_ERR);
    EXPECT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.SetItemData(2, 0xDEADBEEF), CB_OKAY);
    EXPECT_EQ(combo.GetItemData(2), DWORD_PTR(0xDEADBEEF));
    // The error value is -1 converted to DWORD_PTR, so it looks the same as stored data with all
    // bits set.
    EXPECT_EQ(combo.GetItemData(7), DWORD_PTR(CB_ERR));
    EXPECT_EQ(combo.SetItemData(7, 1), CB_ERR);

    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), QStringLiteral("two"));
    // An index past the end does more than fail: it also clears the selection of item 2.
    EXPECT_EQ(combo.SetCurSel(4), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // Clearing with -1 returns CB_ERR even though it is a normal request.
    EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(host.Count(IDC_CTL, CBN_SELCHANGE), 0);  // the program's selection does not notify

    // Prefix search is caseless, starts after nStartAfter and wraps around.
    EXPECT_EQ(combo.FindString(-1, "T"), 2);
    // The search begins at item 3, "three". Starting after 3 wraps to the top, passes "zero" and
    // "one", and finds "two" at 2.
    EXPECT_EQ(combo.FindString(2, "t"), 3);
    EXPECT_EQ(combo.FindString(3, "t"), 2);
    EXPECT_EQ(combo.FindString(-1, "x"), CB_ERR);
    EXPECT_EQ(combo.FindStringExact(-1, "TWO"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "tw"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, "thr"), 3);
    // A failed search leaves the selection at 3, unlike SetCurSel with a bad index.
    EXPECT_EQ(combo.SelectString(-1, "none"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 3);

    // The return value is the number of items left, 3, which here happens to equal the deleted
    // index. Deleting the selected item leaves nothing selected.
    EXPECT_EQ(combo.DeleteString(3), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.DeleteString(3), CB_ERR);
    QString text;
    EXPECT_EQ(combo.GetLBText(5, text), CB_ERR);
    EXPECT_EQ(combo.SetDroppedWidth(300), 300);
    EXPECT_GE(combo.GetDroppedWidth(), 300);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
}

TEST(CtlComboBox, SortedAddAndUserSelection)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 200, 200), &host, IDC_CTL));
    combo.AddString("pear");
    combo.AddString("Apple");
    // The list holds Apple and pear by now, so banana sorts between them and the returned index is
    // its sorted place, not the end.
    EXPECT_EQ(combo.AddString("banana"), 1);
    EXPECT_EQ(combo.GetLBText(0), QStringLiteral("Apple"));
    EXPECT_EQ(combo.GetLBText(2), QStringLiteral("pear"));
    combo.SetCurSel(0);
    combo.SetFocus();
    // A key press counts as the user's choice and notifies, while SetCurSel(0) above adds nothing
    // to the count.
    KeyClick(combo.GetQWidget(), Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(host.Count(IDC_CTL, CBN_SELCHANGE), 1);
}
