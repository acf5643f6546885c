/*
 * Shows the name, address and vendor of one device and, on small lamps, its disk, talk and
 * per-channel states. SetDevice and the timer only ask the logic module for states through Poll;
 * the answer arrives separately at RefreshDeviceStates, which updates the labels and lamps.
 * m_nPollCount decides what a tick asks for: a chosen device for a limited number of polls, then
 * the poll without a device again. LayoutStatePanel chooses which state rows are visible and
 * closes the gaps between them.
 */
#include "live/DevStateShowDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/DC.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

DlgTemplate PanelTemplate()
{
    DlgTemplate t;
    t.id = IDD_DEV_STATE_SHOW;
    t.rect = CRect(0, 0, 174, 496);
    t.style = WS_CHILD;
    return t;
}

// The row captions, in row order.
const char* const kRowCaptions[kStateRows] = {LANG_KEY("DevShowRecord"), LANG_KEY("DevShowDetect"),
                                              LANG_KEY("DevShowCover"), LANG_KEY("DevShowLoss"),
                                              LANG_KEY("DevShowExternal")};
// From top to bottom the device's name, address and vendor, in the order RefreshDeviceStates fills
// its texts.
const CRect kInfoLabels[3] = {CRect(29, 8, 145, 21), CRect(29, 30, 145, 43), CRect(29, 52, 145, 65)};

}  // namespace

// State 0 is neither enabled nor lit. Every other value sets the first flag and only 1 sets the
// second too, so 2, for example, differs from both 0 and 1.
LampLook LampLookForState(INT state)
{
    if (state == 0)
        return {false, false};
    return {true, state == 1};
}

// Matches the key exactly, including case. A null, empty or unknown key gets the last label.
QString VendorLabel(const char* vendorKey)
{
    static const char* const keys[] = {LANG_KEY("dahua"), LANG_KEY("hik"),  LANG_KEY("blue"), LANG_KEY("yvdh"),
                                       LANG_KEY("yvhk"),  LANG_KEY("dali"), LANG_KEY("qv")};
    const QByteArray key(vendorKey ? vendorKey : "");
    for (const char* k : keys)
        if (key == k)
            return TranslateText(QLatin1String(k));
    return TranslateText(QStringLiteral("orva"));
}

// Numbers the visible rows without gaps. With only rows 0 and 2 shown, they get slots 0 and 1 and
// the count is 2; hidden rows keep their initial slot, which LayoutStatePanel skips when negative.
StateRowSlots LayoutStateRows(const bool shown[kStateRows])
{
    StateRowSlots rows;
    for (int r = 0; r < kStateRows; ++r)
        if (shown[r])
            rows.slot[r] = rows.shown++;
    return rows;
}

CDevStateShowDlg::CDevStateShowDlg() : CDialog(PanelTemplate())
{
}

// Clears the shared pointer only if it still refers to this object, so a panel registered later is
// not lost.
CDevStateShowDlg::~CDevStateShowDlg()
{
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pDevStateShowDlg == this)
        context->m_windows.pDevStateShowDlg = nullptr;
}

BOOL CDevStateShowDlg::Create(CWnd* pParent)
{
    return CreateIndirect(PanelTemplate(), pParent);
}

BOOL CDevStateShowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pDevStateShowDlg = this;
    const COLORREF white = RGB(255, 255, 255);
    // Labels 0 to 2 are the device texts, created without a caption since it comes with each
    // refresh; the row captions follow from index 3.
    for (int i = 0; i < 3; ++i)
        m_skin.SetLabel(this, i, nullptr, kInfoLabels[i], white);
    for (int r = 0; r < kStateRows; ++r) {
        const QString caption = TranslateText(QLatin1String(kRowCaptions[r]));
        m_skin.SetLabel(this, 3 + r, &caption, StateRowLabelRect(r), white);
    }
    CClientDC dc(this);
    for (int i = 0; i < 3; ++i)
        DevStateSkin::CreateControls(i, this, &dc, m_skin.Lamp(i));
    // Lamp indexes run row by row behind the three device lamps: row 0 starts at 3, row 1 at 3 +
    // kStateChannels. Lamp() and CreateControls must receive the same index.
    for (int c = 0; c < kStateChannels; ++c)
        for (int r = 0; r < kStateRows; ++r)
            DevStateSkin::CreateControls(3 + kStateChannels * r + c, this, &dc, m_skin.Lamp(3 + kStateChannels * r + c));
    return TRUE;
}

// Hides every row first, then moves the wanted ones to their slots and shows them, so a row that
// was switched off cannot linger. The lamps stay bound to their state row; only their position
// changes.
void CDevStateShowDlg::LayoutStatePanel(int nRecord, int nMotion, int nCover, int nLoss, int nExternal)
{
    const bool shown[kStateRows] = {nRecord != 0, nMotion != 0, nCover != 0, nLoss != 0, nExternal != 0};
    for (int r = 0; r < kStateRows; ++r)
        if (m_skin.m_labels[3 + r].GetSafeHwnd())
            m_skin.m_labels[3 + r].ShowWindow(SW_HIDE);
    m_skin.HideCells();
    const StateRowSlots rows = LayoutStateRows(shown);
    for (int r = 0; r < kStateRows; ++r) {
        const int slot = rows.slot[r];
        if (slot < 0)
            continue;
        CStaticEx& label = m_skin.m_labels[3 + r];
        if (label.GetSafeHwnd()) {
            const CRect place = StateRowLabelRect(slot);
            label.MoveWindow(&place, TRUE);
            label.ShowWindow(SW_SHOW);
        }
        for (int c = 0; c < kStateChannels; ++c) {
            CxSkinButton& cell = m_skin.m_cells[r][c];
            if (!cell.GetSafeHwnd())
                continue;
            const CRect place = StateCellRect(slot, c);
            cell.MoveWindow(&place, TRUE);
            cell.ShowWindow(SW_SHOW);
        }
    }
    m_nShownRows = rows.shown;
    const CRect area(0, 130, 174, 460);
    InvalidateRect(&area, TRUE);
}

void CDevStateShowDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_skin.PaintBackground(rc.Height(), &dc, m_nShownRows);
}

BOOL CDevStateShowDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// A general poll that gets no answer resets the panel to its no-device texts. For a named device a
// failed poll leaves the last values standing.
void CDevStateShowDlg::Poll(const char* pszDeviceId)
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    const bool answered = logic && logic->PollDeviceStates(pszDeviceId);
    if (!pszDeviceId && !answered)
        RefreshDeviceStates(nullptr, FALSE);
}

// Null starts the one-second timer and a general poll, an empty id is ignored, and a real id is
// polled at once and remembered for the ticks. The count starts at 1 because that immediate poll
// is the first of the series.
void CDevStateShowDlg::SetDevice(const char* pszDeviceId)
{
    if (!pszDeviceId) {
        SetTimer(kDevStatePollTimer, 1000);
        Poll(nullptr);
        return;
    }
    if (!*pszDeviceId)
        return;
    CAppContext* context = PeekAppContext();
    if (ILogicMdl* logic = context ? context->LogicMdl() : nullptr)
        logic->PollDeviceStates(pszDeviceId);
    m_nPollCount = 1;
    // Zeroing the buffer and copying one byte less than its size keeps the id terminated even when
    // it is cut.
    std::memset(m_szDeviceId, 0, sizeof m_szDeviceId);
    std::strncpy(m_szDeviceId, pszDeviceId, sizeof m_szDeviceId - 1);
}

void CDevStateShowDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kDevStatePollTimer) {
        if (m_nPollCount == 0) {
            SetTimer(kDevStatePollTimer, 1000);
            Poll(nullptr);
        } else {
            Poll(m_szDeviceId);
            // With the immediate poll from SetDevice counted, a device is polled kDevStatePolls
            // times in all; then 0 brings back the general poll.
            if (++m_nPollCount == kDevStatePolls)
                m_nPollCount = 0;
        }
    }
    CDialog::OnTimer(nIDEvent);
}

void CDevStateShowDlg::RefreshDeviceStates(DWORD states, int nFlag)
{
    // The record belongs to the dispatcher, which frees it after this call.
    const bool whole = MemorySize(states) >= sizeof(DeviceStateRecord);
    const DeviceStateRecord* record = whole ? ResolveMemoryAs<const DeviceStateRecord>(states) : nullptr;
    RefreshDeviceStates(record, record && nFlag ? TRUE : FALSE);
}

// Touches the control only when its look really changes, so steady states do not redraw at every
// poll. The bool casts are needed because any non-zero BOOL means true.
void CDevStateShowDlg::ApplyLamp(CxSkinButton& lamp, INT state)
{
    if (!lamp.GetSafeHwnd())
        return;
    const LampLook look = LampLookForState(state);
    if (bool(lamp.IsWindowEnabled()) != look.enabled)
        lamp.EnableWindow(look.enabled ? TRUE : FALSE);
    if (bool(lamp.m_bPressedLook) != look.lit) {
        lamp.m_bPressedLook = look.lit ? TRUE : FALSE;
        lamp.Invalidate(TRUE);
    }
}

void CDevStateShowDlg::RefreshDeviceStates(const DeviceStateRecord* pRecord, BOOL bWithCells)
{
    QString texts[3];
    if (pRecord) {
        texts[0] = FieldText(pRecord->name, sizeof pRecord->name);
        texts[1] = FieldText(pRecord->address, sizeof pRecord->address);
        // One byte longer than the field, so a vendor that fills it completely is still
        // terminated.
        char vendor[sizeof pRecord->vendor + 1] = {};
        std::memcpy(vendor, pRecord->vendor, sizeof pRecord->vendor);
        texts[2] = VendorLabel(vendor);
    } else {
        texts[0] = TranslateText(QStringLiteral("NotDevice"));
        texts[1] = QStringLiteral("0.0.0.0");
        texts[2] = TranslateText(QStringLiteral("orva"));
    }
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        CStaticEx& label = m_skin.m_labels[i];
        if (!label.GetSafeHwnd() || label.GetStaticText() == texts[i])
            continue;
        label.SetStaticText(texts[i]);
        changed = true;
    }
    if (pRecord && bWithCells) {
        const INT devices[3] = {pRecord->diskError, pRecord->diskFull, pRecord->talk};
        for (int i = 0; i < 3; ++i)
            ApplyLamp(m_skin.m_devices[i], devices[i]);
        // This order must match kRowCaptions and the arguments of LayoutStatePanel, or lamps would
        // appear beside the wrong caption.
        const INT* rows[kStateRows] = {pRecord->record, pRecord->motion, pRecord->cover, pRecord->loss,
                                       pRecord->external};
        for (int r = 0; r < kStateRows; ++r)
            for (int c = 0; c < kStateChannels; ++c)
                ApplyLamp(m_skin.m_cells[r][c], rows[r][c]);
    } else {
        // Without cell data the lamps are reset, so they do not go on showing the states of an
        // earlier device.
        m_skin.ResetButtons();
    }
    // Only the strip holding the three texts is repainted, and only if one of them changed.
    if (changed) {
        const CRect area(0, 0, 174, 72);
        InvalidateRect(&area, TRUE);
    }
}
