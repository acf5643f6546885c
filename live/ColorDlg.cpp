/*
 * Lets the user adjust the four picture values of one video channel and sends each change to the
 * logic module at once. m_saved holds the values last read from the device and m_current those on
 * display. Slider moves, Default and Restore all end in ApplyCurrent, which sends m_current
 * limited to the accepted range. SetChannel chooses the target and ReadColor then fetches its
 * values; without a logic module the dialog still works but sends nothing.
 */
#include "live/ColorDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/Edit.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/SliderCtrl.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

#include <algorithm>
#include <cstring>

namespace {

// The order brightness, contrast, saturation, hue is also that of the value fields, so row i of
// one belongs to row i of the other.
constexpr int kSliders[4] = {IDC_COLOR_BRIGHTNESS, IDC_COLOR_CONTRAST, IDC_COLOR_SATURATION, IDC_COLOR_HUE};
constexpr COLORREF kFieldText = RGB(179, 179, 179);
constexpr COLORREF kFieldBack = RGB(30, 30, 31);
constexpr int kTitleHeight = 28;
constexpr int kWidth = 300;
constexpr int kHeight = 220;

UINT RegisterColorTemplate();

DlgTemplate ColorTemplate()
{
    DlgTemplate t;
    t.id = IDD_COLOR_DLG;
    t.caption = QString::fromLatin1(LANG_KEY("Color"));
    t.rect = CRect(0, 0, kWidth, kHeight);
    t.style = WS_POPUP;
    for (int row = 0; row < 4; ++row) {
        // Rows start at 44, 78, 112 and 146; the last slider ends at 170, within the height of
        // 220.
        const int y = 44 + 34 * row;
        t.items.push_back({QStringLiteral("msctls_trackbar32"), kSliders[row], CRect(110, y, 236, y + 24),
                           WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, QString()});
        // The field ids are counted up from the brightness field, so the four must be consecutive
        // and in slider order. OnCtlColor's range test relies on this too.
        t.items.push_back({QStringLiteral("Edit"), IDC_COLOR_BRIGHTNESS_EDIT + row, CRect(244, y + 2, 288, y + 22),
                           WS_VISIBLE | ES_READONLY | ES_CENTER, QString()});
    }
    return t;
}

// The static initializer registers the template once, however many dialogs are made. Returning the
// id lets the constructor call this while initializing its base, so the template is known before
// CDialog gets the id.
UINT RegisterColorTemplate()
{
    static const bool registered = [] {
        RegisterDialogTemplate(ColorTemplate());
        return true;
    }();
    (void)registered;
    return IDD_COLOR_DLG;
}

// A missing control, or one of another class, reads as 0, which ApplyColor later raises to 20.
int SliderPos(CWnd* dialog, int id)
{
    auto* slider = dynamic_cast<CSliderCtrl*>(dialog->GetDlgItem(id));
    return slider ? slider->GetPos() : 0;
}

void SetSliderPos(CWnd* dialog, int id, int value)
{
    if (auto* slider = dynamic_cast<CSliderCtrl*>(dialog->GetDlgItem(id)))
        slider->SetPos(value);
}

}  // namespace

// Limits each value on its own to 20..80: 5 becomes 20, 50 stays and 95 becomes 80.
VideoColor ClampVideoColor(const VideoColor& c)
{
    const auto clamp = [](int v) { return std::clamp(v, 20, 80); };
    return {clamp(c.brightness), clamp(c.contrast), clamp(c.saturation), clamp(c.hue)};
}

void CColorDlgBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinStatic(QStringLiteral("Title"), kStaticText, file, m_stTitle);
    // The blank at the end of the last key is part of the text handed to SkinTranslate, whereas
    // the layout name below has none. The two lists share an index and must keep the same order.
    static const char* const kLabels[4] = {LANG_KEY("Brightness"), LANG_KEY("Contrast"), LANG_KEY("Saturation"),
                                           LANG_KEY("Chrominance ")};
    static const char* const kNames[4] = {"Brightness", "Contrast", "Saturation", "Chrominance"};
    for (int i = 0; i < 4; ++i) {
        CreateSkinStatic(QLatin1String(kNames[i]), kStaticText, file, m_stLabels[i]);
        m_stLabels[i].SetStaticText(SkinTranslate(QLatin1String(kLabels[i])));
    }
    const struct {
        const char* name;
        CxSkinButton& button;
        UINT id;
        const char* caption;
    } buttons[] = {
        {"Default", m_btnDefault, IDC_COLOR_DEFAULT, LANG_KEY("Default")},
        {"Restore", m_btnRestore, IDC_COLOR_RESTORE, LANG_KEY("Restore")},
        {"Close", m_btnClose, IDC_COLOR_CLOSE, ""},
    };
    for (const auto& b : buttons) {
        CreateSkinButton(QLatin1String(b.name), kMainButtons, file, b.button, b.id);
        // The close button has an empty caption and so gets no text.
        if (*b.caption)
            b.button.SetButtonText(SkinTranslate(QLatin1String(b.caption)));
        b.button.m_crCaption = RGB(255, 255, 255);
    }
}

CColorDlg::CColorDlg() : CDialog(RegisterColorTemplate()), m_ctlColor(kFieldText, kFieldBack) {}

CColorDlg::~CColorDlg()
{
    CAppContext* context = PeekAppContext();
    // Cleared only if it still points here, so destroying an old dialog does not unregister a
    // newer one.
    if (context && context->m_windows.pColorDlg == this)
        context->m_windows.pColorDlg = nullptr;
}

BOOL CColorDlg::Create(CWnd* pParent)
{
    return CDialog::Create(IDD_COLOR_DLG, pParent);
}

// ReadColor comes last because it writes to the sliders and fields, which have to exist by then.
BOOL CColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pColorDlg = this;
    m_skin.Load(this, QStringLiteral("\\Color_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    CRect rc;
    GetWindowRect(&rc);
    if (rc.IsRectEmpty())
        MoveWindow(0, 0, kWidth, kHeight);   // no skin: the template's size, plainly painted
    m_skin.m_stTitle.SetStaticText(TranslateText(QStringLiteral("Color")));
    ReadColor();
    return TRUE;
}

// The fields are read-only, so saving brings back the numbers that ShowValues or OnHScroll put
// there.
void CColorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COLOR_BRIGHTNESS_EDIT, m_current.brightness);
    DDX_Text(pDX, IDC_COLOR_CONTRAST_EDIT, m_current.contrast);
    DDX_Text(pDX, IDC_COLOR_SATURATION_EDIT, m_current.saturation);
    DDX_Text(pDX, IDC_COLOR_HUE_EDIT, m_current.hue);
}

// Looks only at the control id in the low word and ignores the notification code; other ids go to
// the base class.
BOOL CColorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_COLOR_DEFAULT: OnDefault(); return TRUE;
    case IDC_COLOR_RESTORE: OnRestore(); return TRUE;
    case IDC_COLOR_CLOSE: OnClose(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CColorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) {
        OnHScroll();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The buffer is cleared and at most its size less one is copied, so the identifier stays
// terminated; a null one leaves it empty. The display does not change until ReadColor runs.
void CColorDlg::SetChannel(const char* pszDeviceId, int nChannel)
{
    std::memset(m_szDeviceId, 0, sizeof m_szDeviceId);
    if (pszDeviceId)
        std::strncpy(m_szDeviceId, pszDeviceId, sizeof m_szDeviceId - 1);
    m_nChannel = nChannel;
}

void CColorDlg::SetTitle(const QString& title)
{
    SetWindowText(title);
    if (m_skin.m_stTitle.GetSafeHwnd())
        m_skin.m_stTitle.SetStaticText(title);
}

void CColorDlg::ReadColor()
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (logic) {
        // Reads into a copy, so a failed call that has filled in some of the values cannot spoil
        // m_saved. On failure the last good values are shown again.
        VideoColor read = m_saved;
        if (logic->GetVideoColour(m_szDeviceId, m_nChannel, &read.brightness, &read.contrast, &read.saturation,
                                  &read.hue) == 0)
            m_saved = read;
    }
    ShowValues(m_saved);
}

// Without a window it returns before touching m_current. Otherwise m_current must be set before
// UpdateData(FALSE), which copies it into the fields.
void CColorDlg::ShowValues(const VideoColor& color)
{
    if (!GetSafeHwnd())
        return;
    SetSliderPos(this, IDC_COLOR_BRIGHTNESS, color.brightness);
    SetSliderPos(this, IDC_COLOR_CONTRAST, color.contrast);
    SetSliderPos(this, IDC_COLOR_SATURATION, color.saturation);
    SetSliderPos(this, IDC_COLOR_HUE, color.hue);
    m_current = color;
    UpdateData(FALSE);
}

// The parameters come in a different order from VideoColor's fields, so they are rearranged here;
// mind this when adding a call. Only the values sent are limited: a current value of 95 stays 95
// on display while 80 goes to the device.
void CColorDlg::ApplyColor(int hue, int brightness, int saturation, int contrast)
{
    const VideoColor sent = ClampVideoColor({brightness, contrast, saturation, hue});
    CAppContext* context = PeekAppContext();
    if (ILogicMdl* logic = context ? context->LogicMdl() : nullptr)
        logic->SetVideoColour(m_szDeviceId, m_nChannel, sent.brightness, sent.contrast, sent.saturation, sent.hue);
}

void CColorDlg::ApplyCurrent()
{
    ApplyColor(m_current.hue, m_current.brightness, m_current.saturation, m_current.contrast);
}

// Does not ask which slider moved but reads all four, so m_current always matches the whole dialog
// before it is sent.
void CColorDlg::OnHScroll()
{
    m_current = {SliderPos(this, IDC_COLOR_BRIGHTNESS), SliderPos(this, IDC_COLOR_CONTRAST),
                 SliderPos(this, IDC_COLOR_SATURATION), SliderPos(this, IDC_COLOR_HUE)};
    UpdateData(FALSE);
    ApplyCurrent();
}

// m_saved is left alone, so Restore can still bring back the values read from the device.
void CColorDlg::OnDefault()
{
    ShowValues(VideoColor {});
    ApplyCurrent();
}

void CColorDlg::OnRestore()
{
    ShowValues(m_saved);
    ApplyCurrent();
}

// The fields are read while the window still exists, and the channel is reset and the closed flag
// set before DestroyWindow. Nothing touches the object after that call. Closing again without a
// window only resets the state.
void CColorDlg::OnClose()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
    std::memset(m_szDeviceId, 0, sizeof m_szDeviceId);
    m_nChannel = -1;
    m_bClosed = TRUE;
    if (GetSafeHwnd())
        DestroyWindow();
}

void CColorDlg::OnPaint()
{
    // Constructed on both paths, since it is the paint DC that validates the update region;
    // without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_skin.BackImageUp()) {
        m_skin.PaintBackground(&dc);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(45, 45, 46));
}

// Claims the background as erased because OnPaint covers it, with the skin image or a plain fill;
// erasing first would only flicker.
BOOL CColorDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

HBRUSH CColorDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT)
{
    // The value fields take the skin's field colours; the skinned controls draw their own.
    if (!pWnd || pWnd->GetDlgCtrlID() < IDC_COLOR_BRIGHTNESS_EDIT || pWnd->GetDlgCtrlID() > IDC_COLOR_HUE_EDIT)
        return nullptr;
    return m_ctlColor.Apply(pDC);
}

void CColorDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The title strip moves the captionless dialog.
    if (point.y < kTitleHeight) {
        // Passing the press off as one on a caption starts the window's own move handling. A press
        // at y 27 still does this; one at 28 goes to the base class.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}
