#pragma once
// CDialog: a window made from a dialog template (Resource.h), modeless with Create or modal with
// DoModal through the interaction service. Enter and Escape do nothing by themselves: IDOK and
// IDCANCEL commands (their buttons, WM_CLOSE) call OnOK and OnCancel, whose defaults end the
// dialog. Minimal data exchange with UpdateData and DDX_ functions.

#include "platform/win/Controls.h"
#include "platform/win/Resource.h"
#include "platform/win/Wnd.h"

#include <functional>
#include <memory>
#include <vector>

class CDialog;
class QEventLoop;
struct ModalRequest;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CONTROL = 0x400;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // Marks the exchange failed (a value did not convert); UpdateData then returns FALSE.
    void Fail() { m_bFailed = TRUE; }
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFailed = FALSE;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, QString& value);

// Makes the control object of a template's class name ("Button", "SysListView32", …); classes
// the layer does not know become plain windows. Later code may add its own classes.
using ControlFactory = std::function<std::unique_ptr<CWnd>()>;
void RegisterControlClass(const QString& className, ControlFactory factory);
std::unique_ptr<CWnd> CreateControlObject(const QString& className);

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    CDialog(const DlgTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    using CWnd::Create;
    // Modeless: creates the window and its controls, then WM_INITDIALOG; shown when the
    // template has WS_VISIBLE.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DlgTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);
    // Modal, through the interaction service (the script answers in tests); returns the value
    // given to EndDialog, or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // A modal dialog's loop ends with nResult; a modeless dialog is hidden.
    void EndDialog(int nResult);
    BOOL IsModal() const { return m_loop != nullptr || m_runningModal; }
    int GetModalResult() const { return m_nModalResult; }

    BOOL OnInitDialog() override;
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID) { m_defID = nID; }
    DWORD GetDefID() const { return m_defID; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNcDestroy() override;

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // Creates the window of the template and its controls (no WM_INITDIALOG).
    BOOL CreateFromTemplate(const DlgTemplate& dlgTemplate, CWnd* parent);
    INT_PTR RunModalLoop(ModalRequest& request);

private:
    const DlgTemplate* Template() const;

    UINT m_nIDTemplate = 0;
    std::unique_ptr<DlgTemplate> m_ownTemplate;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    std::unique_ptr<CFont> m_font;
    QEventLoop* m_loop = nullptr;
    bool m_runningModal = false;
    bool m_ended = false;
    int m_nModalResult = -1;
    DWORD m_defID = IDOK;
};
