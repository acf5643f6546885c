/*
 * Runs the parts the two panes have in common: a tree, a row of skin buttons and a document kept
 * in a per-user file. LoadDocument sets the path, fills the document and inserts the root item;
 * the tree's other items carry raw pointers to document items, so the tree must let go of them
 * before the document does. Changes go through DocumentChanged, which posts WM_PANE_SAVE;
 * WindowProc turns that message into SaveDocument. The flags m_dirty, m_savePosted and
 * m_failureShown tie these steps together, and OnDestroy writes what is still unsaved.
 */
#include "tree/FavoriteTreePane.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/OrganizationStore.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/File.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/SkinBitmapStore.h"
#include "tree/DeviceTreeLinks.h"
#include "tree/DeviceTreeSkin.h"
#include "tree/FavoriteRules.h"
#include "tree/PaneIcons.h"

#include <QFileInfo>

namespace {

constexpr COLORREF kTreeBack = RGB(30, 30, 30);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kBackHeight = 39;

DlgTemplate PaneTemplate(const PaneLook& look)
{
    DlgTemplate t;
    t.id = look.templateId;
    t.rect = CRect(0, 0, 167, 524);
    t.style = WS_CHILD | WS_CLIPCHILDREN;
    // This tree rectangle is only a start: OnInitDialog and later LayoutPane move the control.
    t.items = {
        {QStringLiteral("SysTreeView32"), look.treeId, CRect(0, 6, 221, 397), WS_VISIBLE | WS_TABSTOP | look.treeStyle,
         QString()},
    };
    return t;
}

CBitmap* StoreBitmap(const QString& name)
{
    CBitmap* bitmap = GetSkinBitmapStore().Lookup(name);
    return bitmap && bitmap->GetSafeHandle() ? bitmap : nullptr;
}

}  // namespace

QString PerUserPaneFile(const QString& folder)
{
    const QString dir = AppPath(folder);
    // The added slash makes the last part of the path count as a directory; without it
    // MakeSureDirectoryPathExists would take that part for a file name and create only its
    // parents.
    if (!QFileInfo(dir).isDir())
        MakeSureDirectoryPathExists(dir + QLatin1Char('/'));
    QString server, user;
    GetLoginServerAndUser(server, user);
    return JoinPath(dir, ComposeFileName(user, QStringLiteral("_"), server) + QStringLiteral(".xml"));
}

// The base class is initialised before m_look, so the template is built from the parameter while
// it is still whole, before the move empties it.
CFavoriteTreePane::CFavoriteTreePane(PaneLook look) : CDialog(PaneTemplate(look)), m_look(std::move(look)) {}

CFavoriteTreePane::~CFavoriteTreePane() = default;

BOOL CFavoriteTreePane::CreatePane(CWnd* parent)
{
    return CreateIndirect(PaneTemplate(m_look), parent);
}

CDeviceTreeLinks& CFavoriteTreePane::Links()
{
    // Links set from outside win. The pane's own object is made on first use and kept, so repeated
    // calls return the same one.
    if (m_pLinks)
        return *m_pLinks;
    if (!m_ownLinks)
        m_ownLinks = std::make_unique<CDeviceTreeLinks>();
    return *m_ownLinks;
}

COrganizationStore* CFavoriteTreePane::Store() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

void CFavoriteTreePane::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, m_look.treeId, m_tree);
}

BOOL CFavoriteTreePane::OnInitDialog()
{
    // The base call must come first: its data exchange binds m_tree to the control through
    // DoDataExchange, and the lines below use that binding.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    SetSwndProp(m_tree.GetSafeHwnd(), 1, 0);
    m_imageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    // The order of the icons fixes their image indexes, so the root image and the entry images
    // count from this list.
    for (int id : m_look.icons)
        m_imageList.Add(PaneIcon(id));
    m_tree.SetBkColor(kTreeBack);
    m_tree.SetTextColor(kWhite);
    m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    m_tree.MoveWindow(0, 6, 221, 391, TRUE);
    CreateButtons();
    return TRUE;
}

void CFavoriteTreePane::CreateButtons()
{
    const QString set = QString::fromLatin1(m_look.bitmapSet);
    CBitmap* normal = StoreBitmap(set + QStringLiteral("_normal.bmp"));
    CBitmap* down = StoreBitmap(set + QStringLiteral("_down.bmp"));
    CBitmap* over = StoreBitmap(set + QStringLiteral("_over.bmp"));
    for (const PaneButtonRow& row : m_look.buttons) {
        CBitmap faces[3];
        const CBitmap* sources[3] = {normal, down, over};
        for (int state = 0; state < 3; ++state)
            CutBitmap(sources[state], &faces[state], row.cut);
        // A state whose cut produced no bitmap is passed on as null. The normal face also serves
        // as the fourth bitmap.
        auto face = [&faces](int state) { return faces[state].GetSafeHandle() ? &faces[state] : nullptr; };
        auto button = std::make_unique<CxSkinButton>();
        button->m_crCaption = kWhite;
        const QString caption = TranslateText(QString::fromLatin1(row.caption));
        button->Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, row.place, this, row.id);
        button->SetSkinBitmaps(face(0), face(1), face(2), face(0));
        button->SetButtonText(caption);
        m_buttons.push_back(std::move(button));
    }
}

void CFavoriteTreePane::LayoutPane(int extraHeight, bool compact)
{
    // Both compact values are 2 pixels smaller, so the gap between tree and buttons stays the
    // same. With 100 extra the normal tree is 527 high and the compact one 525.
    const int treeHeight = (compact ? 425 : 427) + extraHeight;
    const int buttonsY = m_look.buttonsY + (compact ? -2 : 0) + extraHeight;
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, 0, 167, treeHeight, TRUE);
    // Button i belongs to row i of the look because CreateButtons adds exactly one button per row,
    // in order.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->GetSafeHwnd())
            m_buttons[i]->MoveWindow(m_look.buttons[i].place.left, buttonsY, m_look.buttonWidth, 20, TRUE);
    Invalidate(TRUE);
}

// ---- the document

void CFavoriteTreePane::LoadDocument()
{
    // A second login: what the last user changed goes to that user's file first.
    if (m_dirty)
        SaveDocument();
    // The tree is emptied before the document is reloaded, since its items point at document items
    // that the load replaces. The save above also has to come before the next line, because it
    // writes to the old path.
    m_tree.DeleteAllItems();
    m_strPath = PerUserPaneFile(QString::fromLatin1(m_look.folder));
    m_doc.Load(WideToAnsi(m_strPath).constData());
    m_dirty = false;
    // The root carries 0 as its data, so ItemOf gives null for it, which LevelOf reads as the top
    // level.
    m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                      TranslateText(QString::fromLatin1(m_look.rootText)), m_look.rootImage, m_look.rootImage, 0, 0, 0,
                      TVI_ROOT, TVI_LAST);
}

int CFavoriteTreePane::SaveDocument()
{
    // Cleared before writing, so that a change made from here on posts a new save.
    m_savePosted = false;
    if (m_strPath.isEmpty())
        return 0;
    const int result = m_doc.Save(WideToAnsi(m_strPath).constData());
    // After a failure the document stays dirty, so the next posted save or OnDestroy tries again.
    m_dirty = result != 0;
    if (result == 0) {
        m_failureShown = false;
    } else if (!m_failureShown && GetSafeHwnd()) {
        // Set before the box opens, so a save that fails while the box is still up does not open a
        // second one.
        m_failureShown = true;
        Prompt(m_look.saveFailed);
    }
    return result;
}

void CFavoriteTreePane::DocumentChanged()
{
    m_dirty = true;
    // Without a window there is nothing to post to; the change stays marked and waits for a later
    // save. If posting fails, m_savePosted stays false and the next change tries again.
    if (m_savePosted || !GetSafeHwnd())
        return;
    m_savePosted = PostMessage(WM_PANE_SAVE) != FALSE;
}

LRESULT CFavoriteTreePane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A direct SaveDocument may have written the change before this message arrives; m_dirty is
    // then false and nothing is written twice.
    if (message == WM_PANE_SAVE) {
        if (m_dirty)
            SaveDocument();
        m_savePosted = false;
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CFavoriteTreePane::OnDestroy()
{
    // The last change may still wait for its posted save; no box while the program ends.
    m_failureShown = true;
    if (m_dirty)
        SaveDocument();
    // Undoes the SetSwndProp of OnInitDialog while the tree's window handle still exists, hence
    // before the base class call.
    if (m_tree.GetSafeHwnd())
        RemoveSwndProp(m_tree.GetSafeHwnd());
    CDialog::OnDestroy();
}

// ---- the tree

XMLHistoryBase* CFavoriteTreePane::ItemOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<XMLHistoryBase*>(m_tree.GetItemData(item)) : nullptr;
}

HTREEITEM CFavoriteTreePane::InsertDocItem(XMLHistoryBase* item, int image, HTREEITEM parent, HTREEITEM after)
{
    return m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                             item ? FavoriteNameText(item->name) : QString(), image, image, 0, 0, LPARAM(item),
                             parent, after);
}

void CFavoriteTreePane::ForgetBranch(HTREEITEM item)
{
    // Children are handed over before their parent. Only the branch below the item is walked, not
    // the item's own siblings.
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
        ForgetBranch(child);
    if (XMLHistoryBase* doc = ItemOf(item))
        ForgetItem(doc);
}

void CFavoriteTreePane::SetItemImages(HTREEITEM item, int image)
{
    // Sets the normal and the selected image alike, so selecting an item does not change its icon.
    if (item)
        m_tree.SetItemImage(item, image, image);
}

bool CFavoriteTreePane::DeviceOnline(const char* deviceId) const
{
    COrganizationStore* store = Store();
    // Without a store each device counts as offline.
    return store && store->GetDeviceState(deviceId) == 1;
}

void CFavoriteTreePane::Prompt(const char* key)
{
    ::MessageBox(GetSafeHwnd(), TranslateText(QString::fromLatin1(key)), TranslateText(QStringLiteral("System Prompt")),
               MB_OK | MB_ICONEXCLAMATION);
}

// ---- painting

void CFavoriteTreePane::OnPaint()
{
    CPaintDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // Only the height is taken, as the rectangle is in screen coordinates. At 524 high the middle
    // piece is stretched over 0 to 485 and the bottom piece fills the last 39 pixels.
    const int H = window.Height();
    treeskin::PutBitmap(&dc, treeskin::kMid, CRect(0, 0, 167, H - kBackHeight), true);
    treeskin::PutBitmap(&dc, treeskin::kBack, CRect(0, H - kBackHeight, 167, H), false);
}

BOOL CFavoriteTreePane::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint covers it; erasing first would flicker.
    return TRUE;
}
