#pragma once
// Installs a CInteractionScript for one test and puts the previous service back afterwards;
// helpers for steps that drive a real dialog once it is up.

#include "platform/win/Interaction.h"

#include <QString>

#include <memory>

class CWnd;
class QWidget;

namespace testsupport {

class ScopedInteractionScript {
public:
    ScopedInteractionScript();
    ~ScopedInteractionScript();
    ScopedInteractionScript(const ScopedInteractionScript&) = delete;
    ScopedInteractionScript& operator=(const ScopedInteractionScript&) = delete;

    CInteractionScript& operator*() { return *m_script; }
    CInteractionScript* operator->() { return m_script; }
    // Adds a gtest failure for every unexpected interaction and every step left unused.
    void ExpectAllUsed() const;

private:
    CInteractionScript* m_script;  // owned by the service while installed
    std::unique_ptr<IInteractionService> m_previous;
};

// Clicks the first enabled button under root whose text (without '&') is `text`.
bool PressButton(QWidget* root, const QString& text);
// Clicks the button control with the id under a dialog window.
bool PressDlgButton(CWnd* dialog, int id);
// Replaces the text of the edit control with the id, as typing does.
bool TypeIntoDlgItem(CWnd* dialog, int id, const QString& text);

}  // namespace testsupport
