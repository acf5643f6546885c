/*
 * Builds the demo dialog and its menu as plain data and registers them, with a title string and an
 * icon path, under the ids of ResourceIds.h. No window is created here; code that wants one refers
 * to these ids.
 */
#include "res/Resources.h"

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Menu.h"
#include "platform/win/Resource.h"
#include "platform/win/TreeCtrl.h"
#include "res/ResourceIds.h"

namespace {

void RegisterDemo()
{
    DlgTemplate t;
    t.id = IDD_DEMO_DLG;
    t.caption = QStringLiteral("Windows layer demo");
    t.rect = CRect(0, 0, 640, 420);
    // DS_CENTER places the dialog in the middle, so the rectangle above matters for its size.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER;
    // Rectangles are left, top, right, bottom within the dialog. The combo box's height of 184
    // includes its dropped list, which is why it reaches over the list view starting at 60. IDOK
    // and IDCANCEL are the standard ids a dialog routes to OnOK and OnCancel.
    t.items = {
        {QStringLiteral("Button"), IDC_DEMO_DRAWN, CRect(10, 10, 170, 50), WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
         QStringLiteral("Owner drawn")},
        {QStringLiteral("ComboBox"), IDC_DEMO_COMBO, CRect(180, 16, 380, 200),
         WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, QString()},
        {QStringLiteral("Static"), IDC_DEMO_CLOCK, CRect(390, 10, 630, 30), WS_VISIBLE, QStringLiteral("--:--:--")},
        {QStringLiteral("Static"), IDC_DEMO_WORKER, CRect(390, 32, 630, 52), WS_VISIBLE, QStringLiteral("Worker: idle")},
        {QStringLiteral("SysListView32"), IDC_DEMO_LIST, CRect(10, 60, 400, 370),
         WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("SysTreeView32"), IDC_DEMO_TREE, CRect(410, 60, 630, 370),
         WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_INFOTIP,
         QString()},
        {QStringLiteral("Button"), IDOK, CRect(460, 380, 540, 410), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
         QStringLiteral("OK")},
        {QStringLiteral("Button"), IDCANCEL, CRect(550, 380, 630, 410), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Close")},
    };
    RegisterDialogTemplate(t);

    MenuTemplate menu;
    menu.id = IDR_DEMO_MENU;
    // A popup entry opens a submenu and sends no command, so its id is 0, like the separator's.
    MenuTemplateItem popup{MF_POPUP, 0, QStringLiteral("List"), {}};
    popup.popup = {
        {MF_STRING, ID_DEMO_ADD_ROW, QStringLiteral("Add row"), {}},
        {MF_SEPARATOR, 0, QString(), {}},
        {MF_STRING, ID_DEMO_CLEAR, QStringLiteral("Clear"), {}},
    };
    // The popup is copied here, so its entries have to be filled in before.
    menu.items = {popup};
    RegisterMenuTemplate(menu);

    RegisterStringResource(IDS_DEMO_TITLE, QStringLiteral("Windows layer demo"));
    RegisterIconResource(IDI_DEMO_ITEM, QStringLiteral(":/icons/demo_item.png"));
}

}  // namespace

void RegisterResources() { RegisterDemo(); }
