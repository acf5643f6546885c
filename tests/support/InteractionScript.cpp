/*
 * Swaps a scripted interaction service in for the length of a scope and reports how the script was
 * met, and operates buttons and edits of dialogs that are open. The service slot owns the script
 * while it is installed, and the scope keeps the previous service to hand it back, so nested
 * scopes must end in reverse order.
 */
#include "tests/support/InteractionScript.h"

#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

namespace testsupport {

namespace {
const char* KindName(ModalKind k)
{
    switch (k) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::Dialog: return "dialog";
    case ModalKind::PopupMenu: return "pop-up menu";
    case ModalKind::FileDialog: return "file dialog";
    case ModalKind::FolderDialog: return "folder dialog";
    case ModalKind::ColorDialog: return "colour dialog";
    }
    return "?";
}
}  // namespace

ScopedInteractionScript::ScopedInteractionScript()
{
    auto script = std::make_unique<CInteractionScript>();
    // Taken before the move, since the unique_ptr is empty afterwards.
    m_script = script.get();
    m_previous = SetInteraction(std::move(script));
}

ScopedInteractionScript::~ScopedInteractionScript() { SetInteraction(std::move(m_previous)); }

void ScopedInteractionScript::ExpectAllUsed() const
{
    for (const auto& r : m_script->Shown())
        if (!r.expected)
            ADD_FAILURE() << "unexpected " << KindName(r.kind) << " " << r.className.toStdString() << ": \""
                          << r.caption.toStdString() << "\" \"" << r.text.toStdString() << "\"";
    EXPECT_EQ(m_script->PendingSteps(), 0u) << "scripted interactions never came";
}

bool PressButton(QWidget* root, const QString& text)
{
    if (!root)
        return false;
    // text() returns a copy, so stripping '&' leaves the button alone: "&OK" matches "OK".
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (b->isEnabled() && b->text().remove(QLatin1Char('&')) == text) {
            b->click();
            // Leaves the loop at once, because the click may have destroyed the other buttons in
            // the list.
            return true;
        }
    }
    return false;
}

bool PressDlgButton(CWnd* dialog, int id)
{
    CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
    auto* button = item ? qobject_cast<QAbstractButton*>(item->GetQWidget()) : nullptr;
    // click() does nothing on a disabled button, so false tells the caller that no press took
    // place.
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool TypeIntoDlgItem(CWnd* dialog, int id, const QString& text)
{
    CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
    auto* edit = item ? qobject_cast<QLineEdit*>(item->GetQWidget()) : nullptr;
    if (!edit)
        return false;
    // With everything selected, insert replaces the old text. It also applies the edit's
    // validator, so true means the edit was found, not that the text was accepted.
    edit->selectAll();
    edit->insert(text);
    return true;
}

}  // namespace testsupport
