/*
 * Runs the file, colour and folder dialogs along one path. Each call fills a ModalRequest, stores
 * in runReal the code that shows the Qt dialog, and passes the request to
 * GetInteraction().RunModal. The choice comes back in the request's paths or color and is taken
 * over only when the answer is IDOK. The path getters of CFileDialog all derive from the list that
 * its DoModal stores.
 */
#include "platform/win/FileDialog.h"

#include "platform/win/Interaction.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QWidget* OwnerWidget(const ModalRequest& r)
{
    // window() climbs to the top-level window, so the dialog belongs to the whole window even when
    // the owner is a child control. Without an owner widget the dialog has no parent.
    return r.owner && r.owner->GetQWidget() ? r.owner->GetQWidget()->window() : nullptr;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const QString& defExt, const QString& fileName, DWORD flags,
                         const QString& filter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_fileName(fileName), m_filter(filter), m_pParent(pParentWnd)
{
    m_ofn.Flags = flags;
    m_ofn.lpstrDefExt = defExt;
}

std::vector<std::pair<QString, QString>> CFileDialog::ParseFilter(const QString& filter)
{
    std::vector<std::pair<QString, QString>> out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Texts and patterns alternate: "XML|*.xml|All|*.*||" gives (XML, *.xml) and (All, *.*), and
    // the empty pair from the closing bars ends the list. A last text without a pattern is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

INT_PTR CFileDialog::DoModal()
{
    ModalRequest request;
    request.kind = ModalKind::FileDialog;
    request.className = QStringLiteral("CFileDialog");
    request.caption = !m_ofn.lpstrTitle.isEmpty() ? m_ofn.lpstrTitle
                                                  : (m_bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"));
    request.text = m_fileName;
    request.type = m_ofn.Flags;
    request.owner = m_pParent;
    for (const auto& f : ParseFilter(m_filter))
        request.items << f.first + QLatin1Char('|') + f.second;
    // The closure below captures these copies instead of `this`, so it does not depend on the
    // dialog object; the rest it reads from the request it is given.
    const bool open = m_bOpen;
    const QString initialDir = m_ofn.lpstrInitialDir;
    const QString defExt = m_ofn.lpstrDefExt;
    const QString filter = m_filter;
    const int filterIndex = m_ofn.nFilterIndex;
    request.runReal = [open, initialDir, defExt, filter, filterIndex](ModalRequest& r) -> INT_PTR {
        QFileDialog dialog(OwnerWidget(r), r.caption);
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Multiple selection is tested first and already requires existing files, so
        // OFN_FILEMUSTEXIST matters only for a single choice.
        if (open)
            dialog.setFileMode((r.type & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                               : (r.type & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the reverse of the flag: without OFN_OVERWRITEPROMPT the question is
        // switched off.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(r.type & OFN_OVERWRITEPROMPT));
        QStringList filters;
        // Qt expects the patterns in brackets with spaces between them: "Images" with
        // "*.jpg;*.png" becomes "Images (*.jpg *.png)".
        for (const auto& f : ParseFilter(filter))
            filters << f.first + QStringLiteral(" (") + QString(f.second).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')');
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // nFilterIndex counts from 1, so 2 selects filters[1]; 0 selects the first filter as
            // well.
            dialog.selectNameFilter(filters.value(std::max(0, filterIndex - 1)));
        }
        if (!defExt.isEmpty())
            dialog.setDefaultSuffix(defExt);
        if (!initialDir.isEmpty())
            dialog.setDirectory(initialDir);
        if (!r.text.isEmpty())
            dialog.selectFile(r.text);
        // The dialog lives on this stack frame, so the pointer is set only while exec() runs and
        // cleared before the dialog is destroyed.
        r.widget = &dialog;
        const int result = dialog.exec();
        r.widget = nullptr;
        if (result != QDialog::Accepted)
            return IDCANCEL;
        r.paths = dialog.selectedFiles();
        return IDOK;
    };
    const INT_PTR answer = GetInteraction().RunModal(request);
    // Cleared before the answer is looked at, so after a cancel the getters do not return the
    // previous choice.
    m_paths.clear();
    if (answer != IDOK || request.paths.isEmpty())
        return IDCANCEL;
    // Applied to whatever paths the request brings back: with "xml" as default, "report" becomes
    // "report.xml" and "report.txt" stays.
    for (QString p : request.paths) {
        // A saved name without an extension gets the default one, as the system's dialog does.
        if (!m_bOpen && !defExt.isEmpty() && QFileInfo(p).suffix().isEmpty())
            p += QLatin1Char('.') + defExt;
        m_paths << p;
    }
    // Without multiple selection only the first path is kept, even if the answer holds more.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_paths.size() > 1)
        m_paths = m_paths.mid(0, 1);
    return IDOK;
}

// value(0) gives an empty string when nothing was chosen, so no check is needed before the call.
QString CFileDialog::GetPathName() const { return m_paths.value(0); }
QString CFileDialog::GetFileName() const { return QFileInfo(GetPathName()).fileName(); }
QString CFileDialog::GetFileExt() const { return QFileInfo(GetPathName()).suffix(); }
// Only the last extension is cut: "a.tar.gz" has the title "a.tar" and the extension "gz".
QString CFileDialog::GetFileTitle() const { return QFileInfo(GetPathName()).completeBaseName(); }
QString CFileDialog::GetFolderPath() const { return QFileInfo(GetPathName()).path(); }

QString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // A position is the index plus 1, which leaves 0 free to mean the end. With two paths,
    // position 1 returns the first and becomes 2; position 2 returns the second and becomes 0.
    const int i = int(pos) - 1;
    if (i < 0 || i >= m_paths.size()) {
        pos = 0;
        return QString();
    }
    pos = i + 1 < m_paths.size() ? POSITION(i + 2) : 0;
    return m_paths[i];
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD, CWnd* pParentWnd) : m_color(clrInit), m_pParent(pParentWnd) {}

INT_PTR CColorDialog::DoModal()
{
    ModalRequest request;
    request.kind = ModalKind::ColorDialog;
    request.className = QStringLiteral("CColorDialog");
    request.owner = m_pParent;
    request.color = m_color;
    request.runReal = [](ModalRequest& r) -> INT_PTR {
        QColorDialog dialog(QColor(GetRValue(r.color), GetGValue(r.color), GetBValue(r.color)), OwnerWidget(r));
        r.widget = &dialog;
        const int result = dialog.exec();
        r.widget = nullptr;
        if (result != QDialog::Accepted)
            return IDCANCEL;
        const QColor c = dialog.selectedColor();
        r.color = RGB(c.red(), c.green(), c.blue());
        return IDOK;
    };
    const INT_PTR answer = GetInteraction().RunModal(request);
    // Only the low 24 bits, which hold red, green and blue, are kept. After a cancel m_color still
    // has its earlier value.
    if (answer == IDOK)
        m_color = request.color & 0x00FFFFFF;
    // An answer other than IDOK is reported as IDCANCEL, so callers have just two cases to handle.
    return answer == IDOK ? IDOK : IDCANCEL;
}

BOOL BrowseForFolder(CWnd* pOwner, const QString& title, QString& path)
{
    ModalRequest request;
    request.kind = ModalKind::FolderDialog;
    request.className = QStringLiteral("BrowseForFolder");
    request.caption = title;
    // `path` works both ways: it gives the folder to start in, and it is overwritten only when the
    // function returns TRUE.
    request.text = path;
    request.owner = pOwner;
    request.runReal = [](ModalRequest& r) -> INT_PTR {
        QFileDialog dialog(OwnerWidget(r), r.caption, r.text);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        r.widget = &dialog;
        const int result = dialog.exec();
        r.widget = nullptr;
        if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return IDCANCEL;
        r.paths = dialog.selectedFiles().mid(0, 1);
        return IDOK;
    };
    if (GetInteraction().RunModal(request) != IDOK || request.paths.isEmpty())
        return FALSE;
    path = request.paths.first();
    return TRUE;
}
