/*
 * Types into a masked date or time edit and into a self-selecting combo box, and checks text,
 * caret and selection after the keys. A small fixture opens a panel, creates the edit, sets its
 * mode and puts the caret at the start, since the mask works from the caret position. Characters
 * go in as real key events, so both the filtering of keys and the completion of the text are
 * exercised. The combo test checks the search function directly first and then through typing.
 */
#include "skin/AutoSelectCmb.h"
#include "skin/DateEdit.h"
#include "tests/support/Input.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class CPanel : public CWnd {
public:
    BOOL Open() { return CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0); }
};

// The panel is declared before the edit, so it exists when the edit is created and is destroyed
// after it.
struct DateFixture {
    CPanel panel;
    CDateEdit edit;
    DateFixture(const char* mode)
    {
        panel.Open();
        edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 30), &panel, 50);
        edit.SetEditMode(mode);
        edit.SetSel(0, 0);
        edit.SetFocus();
    }
    void Type(const QString& text)
    {
        for (QChar c : text) {
            // Covers digits, the space and the letters A to Z. Separators such as ':' have no
            // mapping here, and the mask steps over them by itself.
            const int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                          : c == QLatin1Char(' ') ? Qt::Key_Space
                                                  : Qt::Key_A + (c.toUpper().unicode() - 'A');
            KeyClick(edit.GetQWidget(), key, Qt::NoModifier, QString(c));
        }
    }
    // Returns the end of the selection, which is the caret position when nothing is selected.
    int Caret() const
    {
        int s = 0, e = 0;
        edit.GetSel(s, e);
        return e;
    }
};

}  // namespace

TEST(SkinDateEdit, TimeTypingCompletesAndStepsOverSeparators)
{
    DateFixture f("TIMEEDIT");
    EXPECT_EQ(f.edit.GetWindowText(), "  :  ");
    f.Type("1");
    // The first digit fills the remaining blanks so that the text is at once a valid time, while
    // the caret moves on by just one place.
    EXPECT_EQ(f.edit.GetWindowText(), "10:00");
    EXPECT_EQ(f.Caret(), 1);
    f.Type("2");
    EXPECT_EQ(f.edit.GetWindowText(), "12:00");
    EXPECT_EQ(f.Caret(), 3);  // after the ':'
    f.Type("35");
    EXPECT_EQ(f.edit.GetWindowText(), "12:35");
    // The count is compared before and after because earlier keys may already have beeped.
    const int beeps = f.edit.BeepCount();
    f.Type("9");  // past the end of the mask
    EXPECT_EQ(f.edit.GetWindowText(), "12:35");
    EXPECT_GT(f.edit.BeepCount(), beeps);
    // Backspace restores the blank of the erased position.
    KeyClick(f.edit.GetQWidget(), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(f.edit.GetWindowText(), "12:3 ");
    EXPECT_EQ(f.Caret(), 4);
}

TEST(SkinDateEdit, RefusedCharactersAndSwallowedEdits)
{
    DateFixture f("TIMEEDIT");
    f.Type("7");  // no hour starts with 7
    EXPECT_EQ(f.edit.GetWindowText(), "  :  ");
    f.Type("a");
    EXPECT_EQ(f.edit.GetWindowText(), "  :  ");
    f.Type(" ");  // a blank is accepted
    EXPECT_EQ(f.Caret(), 1);
    f.edit.SetSel(0, 0);
    f.Type("2");
    f.Type("4");  // 24 is no hour
    // The 2 completed the hour to 20, and the refused 4 must leave that untouched.
    EXPECT_EQ(f.edit.GetWindowText().left(2), "20");
    // Insert, Delete, cut, paste and clear change nothing.
    const QString before = f.edit.GetWindowText();
    // The whole text is selected, so any edit that got through would show as a change.
    f.edit.SetSel(0, 5);
    KeyClick(f.edit.GetQWidget(), Qt::Key_Delete);
    KeyClick(f.edit.GetQWidget(), Qt::Key_X, Qt::ControlModifier);
    KeyClick(f.edit.GetQWidget(), Qt::Key_V, Qt::ControlModifier);
    for (UINT m : {WM_CUT, WM_PASTE, WM_CLEAR})
        EXPECT_EQ(f.edit.SendMessage(m), 0);
    EXPECT_EQ(f.edit.GetWindowText(), before);
}

TEST(SkinDateEdit, DatesAreRepaired)
{
    DateFixture f("DATEEDIT");
    f.Type("2024");
    EXPECT_EQ(f.edit.GetWindowText(), "2024-01-01");
    EXPECT_EQ(f.Caret(), 5);  // the dash stepped over
    f.Type("02");
    // The 3 would start day 30 or 31, which February does not have, so the day falls back to 01.
    f.Type("3");  // February 3x: the day is repaired
    EXPECT_EQ(f.edit.GetWindowText(), "2024-02-01");
    f.edit.SetSel(8, 8);
    f.Type("2");
    // 2024 is a leap year, so February 29 is accepted.
    f.Type("9");
    EXPECT_EQ(f.edit.GetWindowText(), "2024-02-29");
    // A text shorter than the mask is repaired too.
    f.edit.SetWindowText("2024-01-");
    f.edit.SetSel(8, 8);
    // No day starts with 4, so the shortened text is filled up with day 01.
    f.Type("4");
    EXPECT_EQ(f.edit.GetWindowText(), "2024-01-01");
    // A plain edit without the mask takes anything.
    CDateEdit plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 200, 60), &f.panel, 51));
    plain.SetEditMode("OTHER");
    EXPECT_FALSE(plain.IsMaskOn());
    KeyClick(plain.GetQWidget(), Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(plain.GetWindowText(), "q");
}

TEST(SkinAutoSelect, TypingSelectsTheEarliestOccurrence)
{
    CPanel panel;
    ASSERT_TRUE(panel.Open());
    CAutoSelectCmb combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 200, 200), &panel, 60));
    combo.AddString("Camera 12");
    combo.AddString("Lobby 1");
    // "1" stands at index 7 in "Camera 12" and at index 6 in "Lobby 1", so the second entry wins
    // although it comes later in the list.
    EXPECT_EQ(combo.FindEarliestMatch("1"), 1);
    // An empty text matches at index 0 everywhere, and the first entry wins the tie.
    EXPECT_EQ(combo.FindEarliestMatch(""), 0);
    EXPECT_EQ(combo.FindEarliestMatch("x"), -1);
    QLineEdit* edit = combo.GetComboBox()->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    KeyClick(edit, Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_EQ(combo.GetListSelection(), 1);
    // The selection moves to the entry, but the edit keeps what was typed with the caret behind
    // it, so typing can go on.
    EXPECT_EQ(edit->text(), "1");
    EXPECT_EQ(edit->cursorPosition(), 1);
    KeyClick(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(combo.GetListSelection(), 0);  // the empty text picks the first entry
    combo.ShowDropDown(FALSE);
}
