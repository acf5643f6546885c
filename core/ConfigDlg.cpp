/*
 * Runs the settings panel of the monitoring workspace in two shapes, docked child or floating
 * pop-up, chosen by m_bPopup. Free functions decide button rights, sizes, positions and the
 * configuration file copies, and the dialog's methods apply their results to the window.
 * CreatePanel leads to OnInitDialog, which creates the controls; m_bPopup has to be set before
 * LayoutButtons, which sizes, shapes and arranges the panel from it. Four button commands go on to
 * the main tool bar, while administration, import, export and closing are handled here. A
 * successful import ends by handing over to the change of user.
 */
#include "core/ConfigDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "platform/admin/AdminConfig.h"
#include "platform/win/DC.h"
#include "platform/win/File.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "skin/BitmapCorners.h"
#include "skin/SkinBitmapStore.h"
#include "users/LoginDlg.h"
#include "users/QuitDlg.h"
#include "users/UserRights.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The position in this table is the contract: 0 to 5 are the panel's background pieces, 6 to 9 the
// command button images and 10 to 13 the close button images. Each button group runs normal, down,
// over, disabled, the order CreateConfigButtons relies on.
const char* const kBitmapNames[14] = {
    "Config_bg.bmp",      "MonitorConfig_mid.bmp", "MonitorConfig_top.bmp",        "MonitorConfig_bottom.bmp",
    "Config_left.bmp",    "Config_right.bmp",      "Config_normal.bmp",            "Config_down.bmp",
    "Config_over.bmp",    "Config_disable.bmp",    "MonitorConfigHead_normal.bmp", "MonitorConfigHead_down.bmp",
    "MonitorConfigHead_over.bmp", "MonitorConfigHead_disable.bmp"};

// The index is not range-checked and must be 0 to 13. DrawPiece and SetWindowShape allow for a
// null bitmap or one without a handle.
CBitmap* ConfigBitmap(int index)
{
    return GetSkinBitmapStore().Lookup(QLatin1String(kBitmapNames[index]));
}

DlgTemplate ConfigTemplate(bool child)
{
    DlgTemplate t;
    t.id = IDD_CONFIG;
    t.caption = QStringLiteral("Setting");
    t.rect = CRect(0, 0, kConfigDockedWidth, kConfigDockedHeight);
    t.style = child ? WS_CHILD : WS_POPUP;
    return t;
}

void DrawPiece(CDC& dc, int index, int x, int y, int width, int height)
{
    CBitmap* bitmap = ConfigBitmap(index);
    // A missing bitmap or an empty target skips the piece, so the solid colour OnPaint filled
    // before shows there instead.
    if (!bitmap || !bitmap->GetSafeHandle() || width <= 0 || height <= 0)
        return;
    const QImage image = bitmap->GetImage();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(bitmap);
    // The strip is one row, stretched down.
    const int srcHeight = index == 1 ? 1 : image.height();
    dc.StretchBlt(x, y, width, height, &memory, 0, 0, image.width(), srcHeight, SRCCOPY);
    // The bitmap comes from the skin store and outlives this context, so it is selected out again
    // before the memory context is destroyed.
    memory.SelectObject(old);
}

// The source is read completely before the target is touched, so an unreadable source leaves an
// existing target as it was.
bool CopyOneFile(const QString& from, const QString& to)
{
    QByteArray bytes;
    return ReadWholeFile(from, bytes) && AtomicWriteFile(to, bytes);
}

// Every file (not folder) of `from` into `to`, which is created when missing. A missing
// source is nothing to copy.
bool CopyFolderFiles(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists())
        return true;
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    // The copy stands before "&& ok", so one failed file does not stop the others; the result
    // still ends up false.
    for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::Hidden))
        ok = CopyOneFile(file.filePath(), QDir(to).filePath(file.fileName())) && ok;
    return ok;
}

// An empty folder would become "/", the root, which is why the import and export handlers reject
// an empty path before calling the copy functions.
QString Slash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

// The account named "system" and login level 0 are special cases. In administrator mode, "system"
// at level 0 gets import and export but neither the rights editor nor the password button; at
// level 1 it gets both of those and loses import and export. Outside administrator mode the rights
// editor stays off, and the password button depends on the user name alone.
ConfigButtonStates ConfigButtonsFor(const UserRights& rights, bool adminMode, int loginLevel, const QString& user)
{
    ConfigButtonStates s;
    const bool system = user == QStringLiteral("system");
    if (adminMode) {
        s.localSet = s.log = s.adminConfig = true;
        s.userRights = loginLevel != 0;
        s.password = loginLevel != 0 || !system;
        s.importExport = loginLevel == 0;
        return s;
    }
    s.localSet = rights.Has(RightLocalSetting);
    s.log = rights.Has(RightLogSearch);
    s.adminConfig = rights.Has(RightAdminConfig);
    s.userRights = false;
    s.password = !system;
    s.importExport = loginLevel == 0 && rights.Has(RightConfigImportExport);
    return s;
}

CSize ConfigPanelSize(bool popup, int extraHeight)
{
    // The pop-up has a fixed size and ignores extraHeight. Docked, 40 extra pixels give 167 x 628,
    // and a negative value counts as 0, so the panel never gets lower than 588.
    return popup ? CSize(kConfigPopupWidth, kConfigPopupHeight)
                 : CSize(kConfigDockedWidth, kConfigDockedHeight + std::max(0, extraHeight));
}

std::array<CPoint, 7> ConfigButtonOrigins(bool popup)
{
    std::array<CPoint, 7> origins;
    const CPoint start = popup ? CPoint(18, 30) : CPoint(12, 7);
    for (int i = 0; i < 7; ++i)
        origins[std::size_t(i)] = CPoint(start.x, start.y + 36 * i);
    return origins;
}

CPoint AdminConfigOrigin(bool barFullScreen, bool workspaceMaximised, const CRect& workspace, const CRect& screen)
{
    const CRect& on = barFullScreen || workspaceMaximised ? screen : workspace;
    // On a 1920 x 1080 screen at 0, 0 this gives 448, 156. A rectangle smaller than 1024 x 768
    // gives an origin left of or above it, as nothing is clamped.
    return CPoint(on.left + (on.Width() - 1024) / 2, on.top + (on.Height() - 768) / 2);
}

bool ExportConfiguration(const QString& programDir, const QString& folder)
{
    const QString target = Slash(folder);
    QFile marker(target + QStringLiteral("OrvaSoft.ini"));
    // Append mode creates the marker when it is missing and keeps the content of an existing one.
    // It also proves that the folder can be written to before anything is copied.
    if (!marker.open(QIODevice::Append))
        return false;
    marker.close();
    const QString dir = Slash(programDir);
    bool ok = CopyOneFile(dir + QStringLiteral("OrvaSoft_Config.ini"), target + QStringLiteral("OrvaSoft_Config.ini"));
    ok = CopyOneFile(dir + QStringLiteral("OrvaSoft_Sqlite.db"), target + QStringLiteral("OrvaSoft_Sqlite.db")) && ok;
    // A program folder without "admin" is no failure; the export then holds just the settings and
    // the database.
    if (QDir(dir + QStringLiteral("admin")).exists()) {
        ok = CopyFolderFiles(dir + QStringLiteral("admin/xml"), target + QStringLiteral("xml")) && ok;
        ok = CopyFolderFiles(dir + QStringLiteral("admin/Pic"), target + QStringLiteral("Pic")) && ok;
    }
    return ok;
}

bool ImportConfiguration(const QString& programDir, const QString& folder,
                         const std::function<bool(const QByteArray& database)>& replaceDatabase)
{
    const QString source = Slash(folder);
    QFile marker(source + QStringLiteral("OrvaSoft.ini"));
    // ExistingOnly keeps the open from creating the marker, so a folder that was never an export
    // is refused. ReadWrite means the marker must be writable too.
    if (!marker.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    marker.close();
    QByteArray settings;
    QByteArray database;
    // Both files are read into memory before either is written, so an incomplete export folder is
    // turned down with the program folder still unchanged.
    if (!ReadWholeFile(source + QStringLiteral("OrvaSoft_Config.ini"), settings) ||
        !ReadWholeFile(source + QStringLiteral("OrvaSoft_Sqlite.db"), database))
        return false;
    const QString dir = Slash(programDir);
    if (!AtomicWriteFile(dir + QStringLiteral("OrvaSoft_Config.ini"), settings))
        return false;
    // Without a callback the database file is simply overwritten, which suits only a caller that
    // does not have it open.
    if (!(replaceDatabase ? replaceDatabase(database) : AtomicWriteFile(dir + QStringLiteral("OrvaSoft_Sqlite.db"), database)))
        return false;
    // The "admin" folder is created even when the import brings neither "xml" nor "Pic", since
    // CopyFolderFiles creates nothing for a missing source.
    if (!QDir().mkpath(dir + QStringLiteral("admin")))
        return false;
    bool ok = CopyFolderFiles(source + QStringLiteral("xml"), dir + QStringLiteral("admin/xml"));
    ok = CopyFolderFiles(source + QStringLiteral("Pic"), dir + QStringLiteral("admin/Pic")) && ok;
    return ok;
}

CConfigDlg::CConfigDlg() : CDialog(ConfigTemplate(false))
{
}

CConfigDlg::~CConfigDlg()
{
    // The window goes first, while the buttons, the title and the region it uses still exist as
    // members.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CConfigDlg::CreatePanel(CWnd* parent)
{
    // The parent decides between child and pop-up window style only; m_bPopup is separate and is
    // not changed here.
    return CreateIndirect(ConfigTemplate(parent != nullptr), parent);
}

void CConfigDlg::CreateConfigButtons()
{
    struct Row {
        CxSkinButton& button;
        UINT id;
        const char* caption;
        CRect cut;
    };
    // Each rectangle serves twice: as the area cut out of the button bitmaps and as the button's
    // first position. LayoutButtons later moves the seven command buttons into another order, with
    // Log on top; the close button stays where it is created.
    const Row rows[] = {
        {m_btnLocalSet, IDC_CONFIG_LOCALSET, LANG_KEY("LocalSetting"), CRect(12, 7, 152, 35)},
        {m_btnAdmin, IDC_CONFIG_ADMIN, LANG_KEY("AdminConfig"), CRect(12, 43, 152, 71)},
        {m_btnImport, IDC_CONFIG_IMPORT, LANG_KEY("Import"), CRect(12, 79, 152, 107)},
        {m_btnExport, IDC_CONFIG_EXPORT, LANG_KEY("Export"), CRect(12, 115, 152, 143)},
        {m_btnLog, IDC_CONFIG_LOG, LANG_KEY("Log"), CRect(12, 151, 152, 179)},
        {m_btnPassword, IDC_CONFIG_PASSWORD, LANG_KEY("Modify Password"), CRect(12, 187, 152, 215)},
        {m_btnRights, IDC_CONFIG_RIGHTS, LANG_KEY("LicensedToUser"), CRect(12, 223, 152, 251)},
        {m_btnClose, IDC_CONFIG_CLOSE, "", CRect(162, 4, 175, 17)},
    };
    for (const Row& r : rows) {
        // First table index of the button's four images: 10 to 13 for the close button, 6 to 9 for
        // the others.
        const int first = r.id == IDC_CONFIG_CLOSE ? 10 : 6;
        CBitmap images[4];
        for (int s = 0; s < 4; ++s)
            CutBitmap(ConfigBitmap(first + s), &images[s], r.cut);
        r.button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.cut, this, r.id);
        // Order of the bitmaps: normal, pressed, hover, disabled.
        const auto image = [&images](int s) { return images[s].GetSafeHandle() ? &images[s] : nullptr; };
        r.button.SetSkinBitmaps(image(0), image(1), image(2), image(3));
        if (*r.caption)
            r.button.SetButtonText(TranslateText(QLatin1String(r.caption)));
        r.button.m_crCaption = RGB(255, 255, 255);
    }
    m_btnClose.SetToolTipText(TranslateText(QStringLiteral("Close")));
}

BOOL CConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateConfigButtons();
    m_stTitle.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(7, 7, 59, 20), this, 0xFFFF);
    m_stTitle.SetTextAndColor(TranslateText(QStringLiteral("Setting")), RGB(255, 255, 255));
    return TRUE;
}

void CConfigDlg::SetWindowShape(int extraHeight)
{
    const CSize size = ConfigPanelSize(m_bPopup != 0, extraHeight);
    const int w = size.cx;
    const int h = size.cy;
    // At 182 x 361 the two rectangles leave a 10 x 10 square open in each corner; the four bitmap
    // corners added below fill in the rounded shape.
    QRegion region(QRect(0, 10, w, h - 20));
    region += QRect(10, 0, w - 20, h);
    const CBitmap* top = ConfigBitmap(m_bPopup ? 2 : 0);
    const CBitmap* bottom = ConfigBitmap(m_bPopup ? 3 : 1);
    const int bottomY = m_bPopup ? 350 : h - 11;
    // The first of the bitmap's last 10 rows. Subtracting it from bottomY below shifts the bitmap
    // so that this row lands on bottomY: with a height of 30 it is row 20, and the offset becomes
    // bottomY - 20.
    const int bottomSrcY = bottom && bottom->GetSafeHandle() ? bottom->GetImage().height() - 10 : 0;
    const int topWidth = top && top->GetSafeHandle() ? top->GetImage().width() : w;
    const int bottomWidth = bottom && bottom->GetSafeHandle() ? bottom->GetImage().width() : w;
    region += RegionFromBitmapCorners(CornerTopLeft, top, 0, 0);
    region += RegionFromBitmapCorners(CornerTopRight, top, w - topWidth, 0);
    region += RegionFromBitmapCorners(CornerBottomLeft, bottom, 0, bottomY - bottomSrcY);
    region += RegionFromBitmapCorners(CornerBottomRight, bottom, w - bottomWidth, bottomY - bottomSrcY);
    // This also moves the window to 0, 0, so a caller that wants to keep the position has to save
    // and restore it, as LayoutButtons does.
    MoveWindow(0, 0, w, h, FALSE);
    m_region.CreateFromRegion(region);
    SetWindowRgn(&m_region, TRUE);
}

void CConfigDlg::LayoutButtons(int extraHeight)
{
    m_nExtraHeight = extraHeight;
    CRect placed;
    GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates, but a child window is moved in its parent's client
    // coordinates; without the conversion a docked panel would jump on each layout.
    if (CWnd* parent = GetParent(); parent && (GetStyle() & WS_CHILD))
        parent->ScreenToClient(&placed);
    SetWindowShape(extraHeight);
    MoveWindow(placed.left, placed.top, ConfigPanelSize(m_bPopup != 0, extraHeight).cx,
               ConfigPanelSize(m_bPopup != 0, extraHeight).cy, TRUE);
    // Must stay in the order of ConfigButtonOrigins, from Log down to the rights editor, because
    // origins are assigned by index.
    CxSkinButton* order[7] = {&m_btnLog, &m_btnLocalSet, &m_btnAdmin, &m_btnImport,
                              &m_btnExport, &m_btnPassword, &m_btnRights};
    const std::array<CPoint, 7> origins = ConfigButtonOrigins(m_bPopup != 0);
    for (int i = 0; i < 7; ++i) {
        if (order[i]->GetSafeHwnd())
            order[i]->MoveWindow(origins[std::size_t(i)].x, origins[std::size_t(i)].y, 140, 28, TRUE);
    }
    const int show = m_bPopup ? SW_SHOW : SW_HIDE;
    if (m_stTitle.GetSafeHwnd())
        m_stTitle.ShowWindow(show);
    if (m_btnClose.GetSafeHwnd())
        m_btnClose.ShowWindow(show);
    Invalidate(TRUE);
}

void CConfigDlg::EnableByRights()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without the application object there are no rights to judge by, so the buttons keep their
    // present state.
    if (!app)
        return;
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    const ConfigButtonStates s = ConfigButtonsFor(app->m_rights, app->m_bAdminMode != 0, app->m_nLoginLevel, user);
    const auto enable = [](CxSkinButton& b, bool on) {
        if (b.GetSafeHwnd())
            b.EnableWindow(on ? TRUE : FALSE);
    };
    enable(m_btnLocalSet, s.localSet);
    enable(m_btnLog, s.log);
    enable(m_btnAdmin, s.adminConfig);
    enable(m_btnRights, s.userRights);
    enable(m_btnPassword, s.password);
    enable(m_btnImport, s.importExport);
    enable(m_btnExport, s.importExport);
}

// A known button counts as handled even when the tool bar does not exist; the click then does
// nothing. Closing just hides the window, so the panel and its controls can be shown again.
BOOL CConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CAppContext* context = PeekAppContext();
    CBottomToolDlg* bar = context ? context->m_windows.pBottomToolDlg : nullptr;
    switch (LOWORD(wParam)) {
    case IDC_CONFIG_LOCALSET:
        if (bar)
            bar->OnLocalSet();
        return TRUE;
    case IDC_CONFIG_LOG:
        if (bar)
            bar->OnLog();
        return TRUE;
    case IDC_CONFIG_PASSWORD:
        if (bar)
            bar->OnChangePassword();
        return TRUE;
    case IDC_CONFIG_RIGHTS:
        if (bar)
            bar->OnUserRights();
        return TRUE;
    case IDC_CONFIG_ADMIN: OnAdminConfig(); return TRUE;
    case IDC_CONFIG_IMPORT: OnImportConfig(); return TRUE;
    case IDC_CONFIG_EXPORT: OnExportConfig(); return TRUE;
    case IDC_CONFIG_CLOSE: ShowWindow(SW_HIDE); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CConfigDlg::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased avoids flicker; OnPaint fills the whole client area
    // itself.
    return TRUE;
}

void CConfigDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    dc.FillSolidRect(&client, RGB(38, 38, 40));
    if (m_bPopup) {
        DrawPiece(dc, 0, 6, 23, 167, 293);
        // The strip covers the last 34 rows of the body, which spans 23 to 316, and ends where the
        // bottom edge begins: 282 + (361 - 293) = 350 = 361 - 11. It therefore has to be drawn
        // after the body.
        DrawPiece(dc, 1, 6, 282, 167, h - 293);
        DrawPiece(dc, 2, 0, 0, 182, 23);
        DrawPiece(dc, 3, 0, h - 11, 182, 11);
        DrawPiece(dc, 4, 0, 23, 6, 327);
        DrawPiece(dc, 5, 173, 23, 9, 327);
    } else {
        DrawPiece(dc, 0, 0, 0, 167, 293);
        DrawPiece(dc, 1, 0, 259, 167, h - 259);
    }
}

void CConfigDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bPopup) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // Passing the click on as a press on the caption lets the system drag the pop-up, which
        // has no title bar of its own. Non-client messages carry screen coordinates, hence the
        // conversion.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CConfigDlg::OnMove(int x, int y)
{
    Invalidate(TRUE);
    CDialog::OnMove(x, y);
}

void CConfigDlg::OnAdminConfig()
{
    CAppContext* context = PeekAppContext();
    if (!context)
        return;
    context->HideRegisteredPopups();
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    CBottomToolDlg* bar = context->m_windows.pBottomToolDlg;
    CManageDlg* manage = context->m_windows.pManageDlg;
    const CRect screen = app ? app->m_rcScreen : CRect();
    CRect over = screen;
    // Centres over the workspace window when it exists, else over the panel's parent, and keeps
    // the screen rectangle when there is neither.
    if (CWnd* workspace = manage && manage->GetSafeHwnd() ? static_cast<CWnd*>(manage) : GetParent())
        workspace->GetWindowRect(&over);
    const CPoint origin = AdminConfigOrigin(bar && bar->m_bFullScreen, manage && manage->m_bMaximized, over, screen);
    Orva_Config_Show(context->m_nAdminHandle, origin.x, origin.y, 1024, 768, 0);
}

// False means that the user cancelled, and callers then stop silently. True with an empty path is
// possible and is reported by them as a failure.
bool CConfigDlg::PickFolder(QString& folder)
{
    folder.clear();
    return BrowseForFolder(this, QString(), folder) != FALSE;
}

void CConfigDlg::ShowResult(const char* key)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
}

void CConfigDlg::OnExportConfig()
{
    QString folder;
    if (!PickFolder(folder))
        return;
    if (folder.isEmpty()) {
        ShowResult(LANG_KEY("Failed to export config file!"));
        return;
    }
    // The copy holds the login database: the user decides with that in mind.
    if (MessageBox(TranslateText(QStringLiteral("The export copies the login database. Keep the folder safe. Continue?")),
                   TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    ShowResult(ExportConfiguration(GetAppDirectory(), folder) ? LANG_KEY("Success to export config file!")
                                                              : LANG_KEY("Failed to export config file!"));
}

void CConfigDlg::OnImportConfig()
{
    QString folder;
    if (!PickFolder(folder))
        return;
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (folder.isEmpty() || !app) {
        ShowResult(LANG_KEY("Failed to import config file!"));
        return;
    }
    const QString dir = GetAppDirectory();
    // The open database is closed while its file is replaced, then opened again.
    const auto replaceDatabase = [app, &dir](const QByteArray& database) {
        app->CloseDatabaseForImport();
        const bool written = AtomicWriteFile(dir + QStringLiteral("OrvaSoft_Sqlite.db"), database);
        // The database is reopened even when the write failed, so the application is not left
        // without one; the import counts as done only if both steps succeeded.
        const bool reopened = app->ReopenDatabaseAfterImport() != FALSE;
        return written && reopened;
    };
    if (!ImportConfiguration(dir, folder, replaceDatabase)) {
        ShowResult(LANG_KEY("Failed to import config file!"));
        return;
    }
    ShowResult(LANG_KEY("Success to import config file!"));
    CAppContext* context = PeekAppContext();
    const int state = context && context->m_windows.pLoginDlg ? context->m_windows.pLoginDlg->State() : 0;
    // Reached only after a complete import, and written before the change of user starts. State
    // holds the login dialog's state, or 0 when there is no such dialog.
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("Load"), QStringLiteral("1"),
                              app->m_strConfigPath);
    WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("State"), QString::number(state),
                              app->m_strConfigPath);
    CQuitDlg::OnChangeUser();
}
