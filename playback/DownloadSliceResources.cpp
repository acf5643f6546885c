/*
 * Describes the fixed controls of the download page and the slice analysis page as dialog
 * templates and registers both under their dialog ids. The two builders only fill in a DlgTemplate
 * value, and RegisterDownloadSliceResources hands them on. It has to run before either page is
 * created from its template.
 */
#include "playback/DownloadSliceResources.h"

#include "playback/PlaybackIds.h"
#include "platform/win/Controls.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/LangKey.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Resource.h"
#include "platform/win/TreeCtrl.h"

namespace {

DlgTemplate DownloadTemplate()
{
    DlgTemplate t;
    t.id = IDD_VIDEO_DOWNLOAD;
    t.rect = CRect(0, 0, 1024, 734);
    t.style = WS_CHILD;
    // Shared by both pickers: a time of day changed with up-down arrows instead of a drop-down
    // calendar.
    const DWORD picker = WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN | DTS_RIGHTALIGN;
    // Ids such as IDC_DL_SOURCE and IDC_DL_START have no entry here, so this template creates no
    // control for them. The captions are language keys, not display text.
    t.items = {
        {QStringLiteral("SysTreeView32"), IDC_DL_TREE, CRect(25, 50, 289, 373),
         WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
         QString()},
        {QStringLiteral("SysListView32"), IDC_DL_RECORD_LIST, CRect(300, 4, 1006, 582),
         WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, QString()},
        {QStringLiteral("Static"), IDC_DL_SOURCE_LABEL, CRect(36, 455, 104, 471), WS_VISIBLE | SS_RIGHT,
         QString::fromLatin1(LANG_KEY("ReSource"))},
        {QStringLiteral("Static"), IDC_DL_TYPE_LABEL, CRect(36, 485, 104, 501), WS_VISIBLE | SS_RIGHT,
         QString::fromLatin1(LANG_KEY("ReType"))},
        {QStringLiteral("Button"), IDC_DL_CHECK_FROM, CRect(303, 588, 373, 610), WS_VISIBLE | BS_AUTOCHECKBOX,
         QString::fromLatin1(LANG_KEY("DownStartTime"))},
        {QStringLiteral("SysDateTimePick32"), IDC_DL_FROM, CRect(375, 588, 455, 610), picker, QString()},
        {QStringLiteral("Button"), IDC_DL_CHECK_TO, CRect(460, 588, 530, 610), WS_VISIBLE | BS_AUTOCHECKBOX,
         QString::fromLatin1(LANG_KEY("DownEndTime"))},
        {QStringLiteral("SysDateTimePick32"), IDC_DL_TO, CRect(532, 588, 612, 610), picker, QString()},
    };
    return t;
}

DlgTemplate SliceTemplate()
{
    // The picker's id 1084 is also IDC_DL_FROM of the download page; control ids need to be unique
    // only within one dialog, so they do not clash.
    DlgTemplate t;
    t.id = IDD_SLICE_ANALYSE;
    t.rect = CRect(0, 0, 1024, 734);
    t.style = WS_CHILD;
    // Only the time picker is the template's; every other control comes from the skin.
    t.items = {{QStringLiteral("SysDateTimePick32"), 1084, CRect(652, 566, 728, 587),
                WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN | DTS_RIGHTALIGN, QString()}};
    return t;
}

}  // namespace

void RegisterDownloadSliceResources()
{
    // The initialiser of a local static runs once, even when threads race, so repeated calls
    // register nothing twice.
    static const bool registered = [] {
        RegisterDialogTemplate(DownloadTemplate());
        RegisterDialogTemplate(SliceTemplate());
        return true;
    }();
    (void)registered;
}
