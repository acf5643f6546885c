#pragma once
// The file, folder and colour pickers, through the interaction service: the real Qt dialogs in
// the program, a script in tests (it fills ModalRequest::paths or ::color and answers IDOK).

#include "platform/win/Wnd.h"

#include <QString>
#include <QStringList>

#include <vector>

using POSITION = std::intptr_t;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct OPENFILENAME {
    DWORD Flags = 0;
    QString lpstrInitialDir;
    QString lpstrTitle;
    QString lpstrDefExt;
    int nFilterIndex = 1;
};

class CFileDialog {
public:
    // filter: "Text (*.txt)|*.txt|All (*.*)|*.*||", patterns separated by ';'.
    explicit CFileDialog(BOOL bOpenFileDialog, const QString& defExt = QString(), const QString& fileName = QString(),
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = QString(),
                         CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with at least one path, else IDCANCEL.
    virtual INT_PTR DoModal();

    QString GetPathName() const;
    QString GetFileName() const;
    QString GetFileExt() const;
    QString GetFileTitle() const;
    QString GetFolderPath() const;
    POSITION GetStartPosition() const { return m_paths.empty() ? 0 : 1; }
    QString GetNextPathName(POSITION& pos) const;

    // The filter as pairs of description and patterns ("Text (*.txt)", "*.txt").
    static std::vector<std::pair<QString, QString>> ParseFilter(const QString& filter);

    OPENFILENAME m_ofn;

private:
    BOOL m_bOpen;
    QString m_fileName;
    QString m_filter;
    CWnd* m_pParent;
    QStringList m_paths;
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    virtual ~CColorDialog() = default;
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    void SetCurrentColor(COLORREF clr) { m_color = clr; }

private:
    COLORREF m_color;
    CWnd* m_pParent;
};

// The folder picker: TRUE with the chosen folder in path (which also gives the starting folder).
BOOL BrowseForFolder(CWnd* pOwner, const QString& title, QString& path);
