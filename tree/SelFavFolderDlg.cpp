/*
 * Collects a target folder, a name and a window choice, then has the favourites pane add the
 * matching entries. SetSaveOptions stores the request, OnInitDialog and ApplyOptions carry it into
 * the controls, and OnOK reads the controls back, checks the name and starts the save. The members
 * are the only link between these steps, so the options must be set before OK is handled. The pane
 * and the organization store are fetched from the application context at each use and may be null,
 * in which case nothing is saved.
 */
#include "tree/SelFavFolderDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "tree/FavoriteRules.h"
#include "tree/UserFavoriteDlg.h"

namespace {

DlgTemplate SelFavFolderTemplate()
{
    DlgTemplate t;
    t.id = IDD_SEL_FAV_FOLDER;
    t.caption = QStringLiteral("Select Favorit Folder");
    t.rect = CRect(0, 0, 400, 140);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The combo's height of 200 exceeds the 140 of the dialog because a combo box rectangle
    // includes its dropped list. WS_GROUP on the first radio button starts the group in which the
    // three exclude each other.
    t.items = {
        {QStringLiteral("Static"), -1, CRect(12, 15, 104, 31), WS_VISIBLE, QStringLiteral("Select Folder:")},
        {QStringLiteral("ComboBox"), IDC_FAV_FOLDER_COMBO, CRect(108, 10, 388, 210),
         WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP, QString()},
        {QStringLiteral("Static"), -1, CRect(12, 47, 104, 63), WS_VISIBLE, QStringLiteral("name:")},
        {QStringLiteral("Edit"), IDC_FAV_NAME, CRect(108, 42, 388, 64), WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
         QString()},
        {QStringLiteral("Button"), IDC_FAV_CUR_WND, CRect(12, 76, 136, 94), WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
         QStringLiteral("CurWnd")},
        {QStringLiteral("Button"), IDC_FAV_SHOW_WND, CRect(140, 76, 264, 94), WS_VISIBLE | BS_AUTORADIOBUTTON, QStringLiteral("ShowWnd")},
        {QStringLiteral("Button"), IDC_FAV_ALL_WND, CRect(268, 76, 388, 94), WS_VISIBLE | BS_AUTORADIOBUTTON, QStringLiteral("AllWnd")},
        {QStringLiteral("Button"), IDOK, CRect(218, 106, 298, 130), WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDCANCEL, CRect(308, 106, 388, 130), WS_VISIBLE | WS_TABSTOP, QStringLiteral("Cancel")},
    };
    return t;
}

// The default also covers 0, which GetCheckedRadioButton returns when no button is checked, so the
// narrowest save is the fallback.
int ModeOfRadio(int id)
{
    switch (id) {
    case IDC_FAV_SHOW_WND: return SaveShownWindows;
    case IDC_FAV_ALL_WND: return SaveAllWindows;
    default: return SaveCurrentWindow;
    }
}

}  // namespace

// A disabled name box passes at once, since nothing was typed that could be checked. The length is
// tested before the duplicate, so the operator is never asked about replacing an entry with a name
// that would be refused anyway.
SaveNameVerdict CheckSaveName(bool nameEnabled, const QString& name, bool nameExists)
{
    if (!nameEnabled)
        return SaveNameVerdict::Save;
    // Characters and bytes: 1 to 63 characters whose bytes fit the entry's field.
    if (name.size() > kFavoriteNameBytes || CheckFavoriteName(name) != FavoriteNameCheck::Ok)
        return SaveNameVerdict::BadLength;
    return nameExists ? SaveNameVerdict::AskReplace : SaveNameVerdict::Save;
}

CSelFavFolderDlg::CSelFavFolderDlg() : CDialog(SelFavFolderTemplate()) {}

CSelFavFolderDlg::~CSelFavFolderDlg() = default;

// Reduces the node to identifiers so that no node pointer is held while the dialog is open. A null
// node leaves the type and identifiers at their defaults.
void CSelFavFolderDlg::SetSaveOptions(BOOL bNameEditable, BOOL bSingleNode, CFLXmlNode* pNode, const QString& strName)
{
    FavoriteSaveOptions o;
    o.nameEditable = bNameEditable ? 1 : 0;
    o.singleNode = bSingleNode ? 1 : 0;
    o.name = strName;
    // The other overload overwrites m_reference, so the rectangle given earlier to SetReference is
    // carried along here.
    o.reference = m_reference;
    if (pNode) {
        o.nodeType = pNode->GetType();
        switch (pNode->GetType()) {
        case FL_NODE_CHANNEL: {
            // A channel number is unique only within its device, so the parent's id is stored with
            // it; ResolveNode needs both to find the channel again.
            o.channel = static_cast<CFLChannel*>(pNode)->m_nNumber;
            COrganizationStore* store = Store();
            CFLXmlNode* parent = store ? store->GetParent(pNode) : nullptr;
            if (parent && parent->GetType() == FL_NODE_DEVICE)
                o.deviceId = static_cast<CFLDevice*>(parent)->m_szId;
            break;
        }
        case FL_NODE_DEVICE: o.deviceId = static_cast<CFLDevice*>(pNode)->m_szId; break;
        case FL_NODE_DEPARTMENT: o.departmentId = static_cast<CFLDepartment*>(pNode)->m_nId; break;
        default: break;
        }
    }
    SetSaveOptions(o);
}

void CSelFavFolderDlg::SetSaveOptions(const FavoriteSaveOptions& options)
{
    m_node = options;
    m_bNameEditable = options.nameEditable ? TRUE : FALSE;
    m_bSingleNode = options.singleNode ? TRUE : FALSE;
    m_strName = options.name;
    m_reference = options.reference;
    // Folder and window mode are results of OnOK; resetting them keeps a reused dialog object from
    // showing the previous answer.
    m_pFolder = nullptr;
    m_nWndMode = SaveCurrentWindow;
    // The controls exist only while the dialog has a window. Before that the members just wait for
    // OnInitDialog to apply them.
    if (GetSafeHwnd())
        ApplyOptions();
}

CDeviceTreeLinks& CSelFavFolderDlg::Links()
{
    return m_pLinks ? *m_pLinks : m_ownLinks;
}

CUserFavoriteDlg* CSelFavFolderDlg::FavoritePane() const
{
    CAppContext* context = PeekAppContext();
    CUserFavoriteDlg* pane = context ? context->m_windows.pUserFavoriteDlg : nullptr;
    // A registered pane without a window counts as absent, so callers have a single null test to
    // make.
    return pane && pane->GetSafeHwnd() ? pane : nullptr;
}

COrganizationStore* CSelFavFolderDlg::Store() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

void CSelFavFolderDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_FAV_FOLDER_COMBO, m_folderCombo);
}

BOOL CSelFavFolderDlg::OnInitDialog()
{
    // As in MFC, the base call runs the data exchange that binds m_folderCombo, so it has to come
    // before ApplyOptions fills that combo.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    ApplyOptions();
    if (!m_reference.IsRectEmpty()) {
        CRect own;
        GetWindowRect(&own);
        // Half the difference in size is added to the reference's origin: with left 100, width 800
        // and a dialog 400 wide, the left edge becomes 100 + (800 - 400) / 2 = 300.
        SetWindowPos(nullptr, m_reference.left + (m_reference.Width() - own.Width()) / 2,
                     m_reference.top + (m_reference.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else {
        CenterWindow();
    }
    return TRUE;
}

void CSelFavFolderDlg::ApplyOptions()
{
    CUserFavoriteDlg* pane = FavoritePane();
    m_folderCombo.FillFolders(pane ? &pane->Document() : nullptr);
    // The first two arguments are the ends of an id range, so the three radio ids must stay
    // consecutive (1249 to 1251). OnCommand and OnOK rely on the same range.
    CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_CUR_WND);
    if (CWnd* edit = GetDlgItem(IDC_FAV_NAME)) {
        edit->EnableWindow(m_bNameEditable);
        edit->SetWindowText(m_strName);
    }
    // The window choice has no meaning when a single node is saved, because OnOK then ignores the
    // mode.
    for (int id : {IDC_FAV_CUR_WND, IDC_FAV_SHOW_WND, IDC_FAV_ALL_WND})
        if (CWnd* radio = GetDlgItem(id))
            radio->EnableWindow(m_bSingleNode ? FALSE : TRUE);
}

BOOL CSelFavFolderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FAV_CUR_WND && id <= IDC_FAV_ALL_WND) {
        // Only the current window yields a single entry that a typed name can fit. For the other
        // modes the box is disabled, which also makes OnOK skip the name check.
        if (CWnd* edit = GetDlgItem(IDC_FAV_NAME))
            edit->EnableWindow(id == IDC_FAV_CUR_WND ? TRUE : FALSE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Looks the node up at the moment of saving, so changes to the organization while the dialog was
// open are respected. Null means there is nothing to add.
CFLXmlNode* CSelFavFolderDlg::ResolveNode() const
{
    COrganizationStore* store = Store();
    if (!store)
        return nullptr;
    switch (m_node.nodeType) {
    case FL_NODE_DEPARTMENT: return store->FindDepartmentById(m_node.departmentId);
    case FL_NODE_DEVICE: return store->FindDeviceById(m_node.deviceId.constData());
    case FL_NODE_CHANNEL: return store->FindDeviceChannel(store->FindDeviceById(m_node.deviceId.constData()), m_node.channel);
    default: return nullptr;
    }
}

void CSelFavFolderDlg::OnOK()
{
    const FolderComboItem* line = m_folderCombo.ItemAt(m_folderCombo.GetCurSel());
    // A null folder stands for the top level of the favourites, which is also the result when no
    // combo line is selected.
    m_pFolder = line ? line->folder : nullptr;
    CUserFavoriteDlg* pane = FavoritePane();
    CWnd* edit = GetDlgItem(IDC_FAV_NAME);
    // The enabled state decides whether the text counts. With a disabled box m_strName keeps the
    // name that came with the options.
    const bool nameEnabled = edit && edit->IsWindowEnabled();
    if (nameEnabled)
        m_strName = edit->GetWindowText();
    // Only the chosen folder is searched, so the same name may stand in another folder. The
    // comparison uses the encoded bytes, the form in which the document stores names.
    const bool exists = pane && nameEnabled &&
                        FavoriteLevel(pane->Document(), m_pFolder).Exists(FavoriteNameBytes(m_strName).constData());
    switch (CheckSaveName(nameEnabled, m_strName, exists)) {
    case SaveNameVerdict::BadLength:
        ::MessageBox(GetSafeHwnd(), TranslateText(QStringLiteral("The length of name must between 1 - 63!")),
                   TranslateText(QStringLiteral("System Prompt")), MB_OK | MB_ICONEXCLAMATION);
        // Returning without EndDialog keeps the dialog open, so the operator can correct the name.
        return;
    case SaveNameVerdict::AskReplace:
        if (::MessageBox(GetSafeHwnd(), TranslateText(QStringLiteral("Exist same name, do you want to replace this?")),
                       TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        break;
    case SaveNameVerdict::Save: break;
    }
    m_nWndMode = ModeOfRadio(GetCheckedRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND));
    // The pane is asked again after a box; a folder that went meanwhile takes nothing.
    pane = FavoritePane();
    // TreeItemOf uses the pointer merely as a map key and does not read through it, so the
    // question can be asked about a folder that has been deleted. A null folder needs no test, as
    // the top level stays.
    if (pane && m_pFolder && !pane->TreeItemOf(m_pFolder))
        pane = nullptr;
    // If the node can no longer be found, ResolveNode gives null and AddNodeToFavorites returns
    // without adding anything.
    if (pane && m_bSingleNode)
        pane->AddNodeToFavorites(ResolveNode(), m_pFolder, m_strName);
    else if (pane)
        SaveWindows(*pane, m_nWndMode == SaveCurrentWindow ? m_strName : QString());
    // IDOK reports that the operator confirmed, even if the pane, the folder or the node had gone.
    EndDialog(IDOK);
}

// Adds one entry per chosen window. A window without a handle, without an active channel or with a
// device unknown to the store is skipped, and the loop goes on with the next.
void CSelFavFolderDlg::SaveWindows(CUserFavoriteDlg& pane, const QString& name)
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    CDeviceTreeLinks& links = Links();
    for (int index : SaveWindowIndexes(m_nWndMode, links.SelectedVideoWindow(), links.FirstFreeVideoWindow(),
                                       links.ShownWindowCount(), links.IsSingleView())) {
        tagWindowChannelInfo shown{};
        const HWND window = links.VideoWindowHandle(index);
        if (!window || store->GetActiveWindowChannel(window, &shown) != 0)
            continue;
        // The id is a fixed-width field, so its length is bounded by the array. The QByteArray
        // copy supplies the terminating zero the lookup needs.
        CFLDevice* device = store->FindDeviceById(QByteArray(shown.szDeviceId, int(strnlen(shown.szDeviceId, sizeof shown.szDeviceId))).constData());
        if (!device)
            continue;
        // A device of this kind is stored as itself under its own title, so the typed name is not
        // passed on.
        if (device->IsIpc())
            pane.AddNodeToFavorites(device, m_pFolder, QString());
        else if (CFLChannel* channel = store->FindDeviceChannel(device, shown.nChannel))
            pane.AddNodeToFavorites(channel, m_pFolder, name);
    }
}
