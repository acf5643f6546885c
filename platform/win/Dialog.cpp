/*
 * Builds dialogs from templates, runs them modeless or modal, and moves values between their
 * controls and variables. Templates name each control by a class string, which a lower-case
 * registry turns into a control object. CreateFromTemplate makes the hidden window, its font and
 * its controls; CreateIndirect and RunModalLoop then send WM_INITDIALOG and show the dialog unless
 * it has already ended. DoModal hands a request to the interaction service, and RunModalLoop is
 * the callback that opens the real window. EndDialog stores the result and sets m_ended, which
 * both paths check after running handlers.
 */
#include "platform/win/Dialog.h"

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DC.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/RichEditCtrl.h"
#include "platform/win/SliderCtrl.h"
#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/Interaction.h"
#include "platform/win/Static.h"
#include "platform/win/WinApp.h"

#include <QEventLoop>
#include <QWidget>

#include <map>
#include <mutex>

// ---------------------------------------------------------------------------------------------
// Control classes of templates
// ---------------------------------------------------------------------------------------------

namespace {

struct ControlClasses {
    std::mutex mutex;
    // Both writers and readers must lower the name first, or the entry is not found.
    std::map<QString, ControlFactory> factories;  // keys in lower case
};

template <class T>
ControlFactory Make()
{
    // Each call of the factory makes a new object, owned by whoever receives the pointer.
    return [] { return std::unique_ptr<CWnd>(new T); };
}

void RegisterBuiltInControls(std::map<QString, ControlFactory>& f);

ControlClasses& Classes()
{
    static ControlClasses classes;
    static std::once_flag once;
    // The built-in classes are entered before any caller gets the registry, so a later
    // RegisterControlClass with the same name replaces the built-in one. Other threads wait here
    // until the first has filled the map, which is why filling it needs no mutex.
    std::call_once(once, [] { RegisterBuiltInControls(classes.factories); });
    return classes;
}

}  // namespace

void RegisterControlClass(const QString& className, ControlFactory factory)
{
    ControlClasses& c = Classes();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A name already present gets the new factory: "Button" and "BUTTON" share one entry.
    c.factories[className.toLower()] = std::move(factory);
}

std::unique_ptr<CWnd> CreateControlObject(const QString& className)
{
    ControlClasses& c = Classes();
    // The factory is copied under the lock and called after it is released, so a control's
    // constructor may itself use the registry without locking the same mutex twice.
    ControlFactory factory;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.factories.find(className.toLower());
        if (it != c.factories.end())
            factory = it->second;
    }
    // An unknown name, or one registered with an empty factory, gives a plain CWnd, so the result
    // is not null for lack of a registration.
    return factory ? factory() : std::make_unique<CWnd>();
}

// ---------------------------------------------------------------------------------------------
// Data exchange
// ---------------------------------------------------------------------------------------------

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs on every UpdateData, in both directions; only a control object that has
    // no window yet is attached, so repeated exchanges leave it alone.
    if (!rControl.GetSafeHwnd() && pDX->m_pDlgWnd)
        rControl.SubclassDlgItem(UINT(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        const int v = int(pDX->m_pDlgWnd->GetDlgItemInt(nIDC, &ok, TRUE));
        // Text that is no number leaves the variable as it was and fails the exchange, which makes
        // UpdateData return FALSE and keeps OnOK from closing the dialog.
        if (ok)
            value = v;
        else
            pDX->Fail();
    } else {
        // The sign survives the cast because the last argument asks for signed output: -5 travels
        // as 4294967291 and is read back as -5.
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, UINT(value), TRUE);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    if (pDX->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        const UINT v = pDX->m_pDlgWnd->GetDlgItemInt(nIDC, &ok, FALSE);
        if (ok)
            value = v;
        else
            pDX->Fail();
    } else {
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, value, FALSE);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    // The variable holds the button state itself, not a bool, so a three-state box can also give 2
    // (BST_INDETERMINATE).
    if (pDX->m_bSaveAndValidate)
        value = int(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
    else
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, UINT(value));
}

// The group starts at nIDC and runs over the following radio buttons up to the next WS_GROUP.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* first = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (!first)
        return;
    // Stays -1 when no button of the group is checked. In the other direction a value of -1
    // matches no index and clears the whole group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT), ++index) {
        const DWORD type = w->GetStyle() & BS_TYPEMASK;
        // The first button usually carries WS_GROUP itself, so that style ends the walk only on
        // later ones; a control that is no radio button ends it too. With three buttons and the
        // second checked, the value is 1.
        if ((w != first && (w->GetStyle() & WS_GROUP)) || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON))
            break;
        if (pDX->m_bSaveAndValidate) {
            if (w->SendMessage(BM_GETCHECK) == BST_CHECKED)
                value = index;
        } else {
            w->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // The cast needs a CComboBox object behind the id; with a missing control or another class the
    // variable and the control both stay unchanged.
    auto* box = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(nIDC));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        index = box->GetCurSel();
    else
        box->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, QString& value)
{
    auto* box = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(nIDC));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->GetWindowText();
    else if (box->IsDropDownList())
        box->SelectString(-1, value);
    else
        box->SetWindowText(value);
}

// ---------------------------------------------------------------------------------------------
// CDialog
// ---------------------------------------------------------------------------------------------

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {}

// Keeps its own copy, so the caller's template need not outlive the constructor.
CDialog::CDialog(const DlgTemplate& dlgTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_ownTemplate(std::make_unique<DlgTemplate>(dlgTemplate))
{
}

CDialog::~CDialog()
{
    // The controls go with the window; their objects after it.
    if (GetSafeHwnd())
        DestroyWindow();
}

// The dialog's own copy wins over the id. The result is null when there is no copy and the id is
// not found, so callers must check it.
const DlgTemplate* CDialog::Template() const
{
    return m_ownTemplate ? m_ownTemplate.get() : FindDialogTemplate(m_nIDTemplate);
}

BOOL CDialog::CreateFromTemplate(const DlgTemplate& t, CWnd* parent)
{
    // One object holds one window at a time; this also ensures that the controls cleared below
    // belong to no live window of this dialog.
    if (GetSafeHwnd())
        return FALSE;
    const bool child = t.style & WS_CHILD;
    CRect rect = t.rect;
    // A top-level dialog keeps only the template's size, as its place is decided later by
    // CenterWindow; a child keeps its position in the parent.
    if (!child)
        rect = CRect(CPoint(0, 0), rect.Size());
    // WS_VISIBLE is held back so that nothing appears before WM_INITDIALOG has filled the
    // controls; the callers show the window afterwards.
    if (!CreateEx(t.exStyle, QStringLiteral("#32770"), t.caption, t.style & ~WS_VISIBLE, rect, parent, 0))
        return FALSE;
    m_font = std::make_unique<CFont>();
    // A negative height asks for the character height rather than the cell height: a template
    // value of 12 is passed as -12.
    if (m_font->CreateFont(-t.fontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, t.fontFace))
        SetFont(m_font.get(), FALSE);
    m_templateControls.clear();
    for (const DlgItemTemplate& item : t.items) {
        std::unique_ptr<CWnd> control = CreateControlObject(item.className);
        // A control that cannot be created is dropped and the rest of the dialog is still built,
        // so GetDlgItem may return null for an id of the template.
        if (!control->CreateEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, item.rect, this,
                               UINT(item.id)))
            continue;
        m_templateControls.push_back(std::move(control));
    }
    return GetSafeHwnd() != 0;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // A copy left from an earlier template would hide the new id in Template().
    m_ownTemplate.reset();
    const DlgTemplate* t = Template();
    return t ? CreateIndirect(*t, pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DlgTemplate& dlgTemplate, CWnd* pParentWnd)
{
    // Copies only a template that is not already the current one. Replacing m_ownTemplate with a
    // copy of itself would free the object that dlgTemplate refers to while it is still used
    // below.
    if (&dlgTemplate != m_ownTemplate.get() && &dlgTemplate != FindDialogTemplate(m_nIDTemplate))
        m_ownTemplate = std::make_unique<DlgTemplate>(dlgTemplate);
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    CWnd* parent = m_pParentWnd;
    if (!(dlgTemplate.style & WS_CHILD) && !parent)
        parent = AfxGetMainWnd();
    if (!CreateFromTemplate(dlgTemplate, parent))
        return FALSE;
    const HWND h = GetSafeHwnd();
    // Reset before WM_INITDIALOG, so that an EndDialog from its handler is noticed below.
    m_ended = false;
    SendMessage(WM_INITDIALOG, 0, 0);
    // The handler may have destroyed the window; the saved handle tells this even though
    // GetSafeHwnd may have changed.
    if (!IsWindow(h))
        return FALSE;
    if ((dlgTemplate.style & WS_VISIBLE) && !m_ended) {
        if (!(dlgTemplate.style & WS_CHILD) && (dlgTemplate.style & DS_CENTER))
            CenterWindow();
        ShowWindow(SW_SHOW);
    }
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    const DlgTemplate* t = Template();
    ModalRequest request;
    request.kind = ModalKind::Dialog;
    // The bare class name ("CLoginDlg"), without namespaces, is what scripts match.
    const QString cls = GetRuntimeClassName();
    // "app::CLoginDlg" has its separator at 3, so the text from 5 on is taken. Without a separator
    // the start is -1, for which mid returns the whole name.
    request.className = cls.mid(cls.lastIndexOf(QLatin1String("::")) + (cls.contains(QLatin1String("::")) ? 2 : 0));
    request.caption = t ? t->caption : QString();
    request.owner = m_pParentWnd;
    request.window = this;
    // No window exists yet; it is made only if the service calls this. The lambda holds the
    // dialog's address, so the dialog must live until RunModal returns.
    request.runReal = [this](ModalRequest& r) { return RunModalLoop(r); };
    return GetInteraction().RunModal(request);
}

INT_PTR CDialog::RunModalLoop(ModalRequest& request)
{
    const DlgTemplate* t = Template();
    // A dialog already open, modeless or modal, cannot be run again until its window is gone.
    if (!t || GetSafeHwnd())
        return -1;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (owner)
        owner = owner->GetTopLevelParent();
    m_ended = false;
    m_nModalResult = -1;
    // Makes IsModal true during creation and WM_INITDIALOG, when there is no event loop yet.
    m_runningModal = true;
    if (!CreateFromTemplate(*t, owner)) {
        m_runningModal = false;
        return -1;
    }
    const HWND h = GetSafeHwnd();
    if (QWidget* w = GetQWidget(); w && w->isWindow())
        w->setWindowModality(Qt::ApplicationModal);
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
    // If the handler ended the dialog, it is neither shown nor run, and the result given to
    // EndDialog is returned.
    if (IsWindow(h) && !m_ended) {
        if (GetQWidget()->isWindow())
            CenterWindow(owner);
        ShowWindow(SW_SHOW);
        // Nonzero leaves the focus to the dialog, which picks the first usable tab stop; zero
        // means that the handler has set it.
        if (focusDefault) {
            for (CWnd* c : GetChildWindows())
                if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowEnabled() && c->IsWindowVisible()) {
                    c->SetFocus();
                    break;
                }
        }
        request.widget = GetQWidget();
        QEventLoop loop;
        m_loop = &loop;
        // Showing the window or moving the focus can run handlers that end the dialog while m_loop
        // is still null. Their quit reached no loop, so exec would wait with nothing to end it.
        if (!m_ended && IsWindow(h))
            loop.exec();
        m_loop = nullptr;
        request.widget = nullptr;
    }
    // EndDialog only hides the window, so it is destroyed here. If it was destroyed without
    // EndDialog, the result is still -1.
    if (IsWindow(h))
        DestroyWindow();
    m_runningModal = false;
    return m_nModalResult;
}

// Does not return control to DoModal at once: quit lets the loop finish after the current handler,
// so code after EndDialog still runs with the window and controls present. A modeless dialog is
// left hidden, for its owner to destroy.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_ended = true;
    if (m_loop)
        m_loop->quit();
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// Runs the derived DoDataExchange once, with TRUE for controls to variables. A failure does not
// stop the exchange, so variables handled before or after the failed one may already have new
// values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

void CDialog::NextDlgCtrl() const
{
    if (QWidget* w = GetQWidget(); w && w->focusWidget())
        w->focusWidget()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const
{
    if (QWidget* w = GetQWidget(); w && w->focusWidget())
        w->focusWidget()->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // A control's other notifications must not count as a press, even if its id is IDOK or
    // IDCANCEL. With lParam 0 the command comes from no control, and its code is not checked.
    if (lParam != 0 && code != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (HandleFontMessage(this, message, wParam, lParam, &r))
        return r;
    switch (message) {
    case WM_CLOSE: {
        // Closing is the IDCANCEL command, refused while the cancel button is disabled.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled())
            return 0;
        // Sent as a command rather than calling OnCancel, so overrides of OnCommand see it as
        // well. CWnd's default is not reached, so closing destroys nothing by itself.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? LPARAM(cancel->GetSafeHwnd()) : 0);
        return 0;
    }
    case WM_ERASEBKGND:
        // Here wParam carries a CDC pointer. Without a DC or a brush the default erasing is used.
        if (auto* dc = reinterpret_cast<CDC*>(wParam)) {
            if (HBRUSH brush = OnCtlColor(dc, this, CTLCOLOR_DLG)) {
                CRect client;
                GetClientRect(&client);
                dc->FillRect(client, brush);
                return TRUE;
            }
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CDialog::OnNcDestroy()
{
    // A window destroyed from elsewhere while the modal loop runs must end that loop, or DoModal
    // would not return.
    if (m_loop)
        m_loop->quit();
    CWnd::OnNcDestroy();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Writes to the map directly because it runs inside call_once; going through RegisterControlClass
// would enter the same call_once again and hang. The keys must be written in lower case, as
// lookups lower the name.
void RegisterBuiltInControls(std::map<QString, ControlFactory>& f)
{
    f[QStringLiteral("button")] = Make<CButton>();
    f[QStringLiteral("static")] = Make<CStatic>();
    f[QStringLiteral("edit")] = Make<CEdit>();
    f[QStringLiteral("combobox")] = Make<CComboBox>();
    f[QStringLiteral("syslistview32")] = Make<CListCtrl>();
    f[QStringLiteral("systreeview32")] = Make<CTreeCtrl>();
    f[QStringLiteral("sysheader32")] = Make<CHeaderCtrl>();
    f[QStringLiteral("listbox")] = Make<CListBox>();
    f[QStringLiteral("msctls_trackbar32")] = Make<CSliderCtrl>();
    f[QStringLiteral("msctls_progress32")] = Make<CProgressCtrl>();
    f[QStringLiteral("msctls_updown32")] = Make<CSpinButtonCtrl>();
    f[QStringLiteral("sysdatetimepick32")] = Make<CDateTimeCtrl>();
    f[QStringLiteral("richedit20w")] = Make<CRichEditCtrl>();
    f[QStringLiteral("richedit50w")] = Make<CRichEditCtrl>();
    f[QStringLiteral("systabcontrol32")] = Make<CTabCtrl>();
}

}  // namespace
