/*
 * Describes the playback dialogs in code and registers them with the dialog layer under their ids.
 * RegisterPlaybackResources does all the work on its first call, building each template through a
 * shared helper.
 */
#include "playback/PlaybackResources.h"

#include "playback/HMTimeSectionDlg.h"
#include "playback/PlaybackIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/LangKey.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Resource.h"
#include "platform/win/TreeCtrl.h"

namespace {

// Fields not set here keep the defaults of DlgTemplate; only PageTemplate goes on to list child
// controls.
DlgTemplate Template(UINT id, int width, int height, DWORD style, DWORD exStyle = 0)
{
    DlgTemplate t;
    t.id = id;
    t.rect = CRect(0, 0, width, height);
    t.style = style;
    t.exStyle = exStyle;
    return t;
}

DlgTemplate PageTemplate()
{
    DlgTemplate t = Template(IDD_PLAYBACK_PAGE, 1024, 734, WS_CHILD);
    // The tree and the record list share one rectangle and only the tree starts visible, so
    // showing one means hiding the other. The labels hold their language keys as text; no
    // translation happens here.
    t.items = {
        {QStringLiteral("SysTreeView32"), IDC_PB_TREE, CRect(25, 50, 289, 373),
         WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
         QString()},
        {QStringLiteral("SysListView32"), IDC_PB_RECORD_LIST, CRect(25, 50, 289, 373),
         WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, QString()},
        {QStringLiteral("Static"), IDC_PB_SOURCE_LABEL, CRect(36, 455, 104, 471), WS_VISIBLE | SS_RIGHT,
         QString::fromLatin1(LANG_KEY("ReSource"))},
        {QStringLiteral("Static"), IDC_PB_TYPE_LABEL, CRect(36, 485, 104, 501), WS_VISIBLE | SS_RIGHT,
         QString::fromLatin1(LANG_KEY("ReType"))},
    };
    return t;
}

}  // namespace

void RegisterPlaybackResources()
{
    // A local static is initialised once, even when several threads call at the same time, so
    // repeated calls register nothing twice.
    static const bool registered = [] {
        RegisterDialogTemplate(Template(IDD_VIDEO_IMPLEMENTATION, 1024, 768, WS_POPUP));
        RegisterDialogTemplate(PageTemplate());
        RegisterDialogTemplate(Template(IDD_PB_TOOL, 706, 32, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
        RegisterDialogTemplate(Template(IDD_YMTIMESECTION, 249, 148, WS_CHILD, WS_EX_TRANSPARENT));
        RegisterDialogTemplate(Template(IDD_HMTIMESECTION, 705, 91, WS_CHILD));
        return true;
    }();
    (void)registered;
}
