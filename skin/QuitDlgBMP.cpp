/*
 * Builds the quit dialog's controls from the skin layout: four buttons in one table-driven call,
 * then four labels in a loop.
 */
#include "skin/QuitDlgBMP.h"

#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

void CQuitDlgBMP::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButtons({{"Lock", m_btnLock, IDC_QUIT_LOCK, ""},
                       {"Change", m_btnChange, IDC_QUIT_CHANGE, ""},
                       {"Quit", m_btnQuit, IDC_QUIT_QUIT, ""},
                       {"Cancel", m_btnCancel, IDC_QUIT_CANCEL, LANG_KEY("Cancel")}},
                      kMainButtons, RGB(255, 255, 255), &SkinTranslate);
    struct LabelEntry {
        const char* name;
        CStaticEx& label;
        const char* text;
    };
    // Each entry holds a reference to a member, so the loop creates and fills the dialog's own
    // labels.
    const LabelEntry labels[] = {
        {"Lock", m_stLock, LANG_KEY("Lock")},
        {"Change", m_stChange, LANG_KEY("User")},
        {"Quit", m_stQuit, LANG_KEY("Quit")},
        {"License", m_stLicense, LANG_KEY("Licensed To")},
    };
    // The name selects the layout entry and the text is what gets translated: "Change" shows the
    // translation of "User".
    for (const LabelEntry& e : labels) {
        CreateSkinStatic(QLatin1String(e.name), kInfoBox, file, e.label);
        e.label.SetStaticText(SkinTranslate(QLatin1String(e.text)));
    }
}
