/*
 * Builds the workspace's dialog template and its two menus in code and hands them to the window
 * layer under their ids. RegisterManageResources is the only way in and runs the three builders
 * once, so it must be called before the dialog or either menu is created from its id.
 */
#include "live/ManageResources.h"

#include "live/ManageIds.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/Resource.h"

namespace {

MenuTemplateItem Item(UINT id, const char* text) { return {MF_STRING, id, QLatin1String(text), {}}; }
MenuTemplateItem Separator() { return {MF_SEPARATOR, 0, QString(), {}}; }

void RegisterWindowMenu()
{
    MenuTemplate menu;
    menu.id = IDR_VW_RIGHTMENU;
    // The commands sit under one popup, the menu's only top-level item, so code that shows them
    // has to go through the first submenu.
    MenuTemplateItem popup{MF_POPUP, 0, QStringLiteral("VW_RightMenu"), {}};
    popup.popup = {Item(ID_VW_WINDOW, "Window:"), Separator(), Item(ID_VW_CLOSE_WINDOW, "CloseWindow"),
                   Item(ID_VW_CLOSE_ALL, "CloseAllWindow"), Separator(), Item(ID_VW_AUDIO, "Audio"),
                   Item(ID_VW_RECORD, "Record"), Item(ID_VW_CATCH_PIC, "CatchPIC"), Item(ID_VW_COLOR, "Color"),
                   Item(ID_VW_VOICE_TALK, "StartVoiceTalk"), Separator(), Item(ID_VW_SAVE_TO_TASK, "SaveToTask"),
                   Item(ID_VW_MAP_TO_VMS, "MapToVMS")};
    menu.items = {popup};
    RegisterMenuTemplate(menu);
}

void RegisterDivisionMenu()
{
    MenuTemplate menu;
    menu.id = IDR_SCREEN_DIVISION;
    MenuTemplateItem popup{MF_POPUP, 0, QStringLiteral("ScreenDivision"), {}};
    popup.popup = {Item(ID_SD_ONE, "OneScreen"),         Item(ID_SD_FOUR, "FourScreen"),
                   Item(ID_SD_SIX, "SixScreen"),         Item(ID_SD_EIGHT, "EightScreen"),
                   Item(ID_SD_NINE, "NineScreen"),       Item(ID_SD_THIRTEEN, "ThirteenScreen"),
                   Item(ID_SD_SIXTEEN, "SixteenScreen"), Item(ID_SD_TWENTY, "TwentyScreen"),
                   Item(ID_SD_TWENTYFIVE, "TwentyFiveScreen"), Item(ID_SD_THIRTYSIX, "ThirtySixScreen"),
                   Item(ID_SD_FULL, "FullScreen")};
    menu.items = {popup};
    RegisterMenuTemplate(menu);
}

void RegisterTemplate()
{
    DlgTemplate t;
    t.id = IDD_MANAGE_DLG;
    t.rect = CRect(0, 0, 1024, 768);
    t.style = WS_CHILD;
    RegisterDialogTemplate(t);
}

}  // namespace

void RegisterManageResources()
{
    // A function-local static is initialised once, even with several threads calling, so later
    // calls register nothing again.
    static const bool registered = [] {
        RegisterTemplate();
        RegisterWindowMenu();
        RegisterDivisionMenu();
        return true;
    }();
    (void)registered;
}
