/*
 * Sends the windows of the live grid or of the alarm centre to the screens of a TV wall, and keeps
 * named send models. Reload prepares each showing: it fills the wall and model lists, places the
 * controls and resets the choices through ShowSelection. The user then picks screens in m_picture,
 * a window kind and a method. SendModelToVms gathers the windows into a scratch task, splits them
 * over the marked screens and sends one message per screen. Saving goes through m_nameDlg and
 * m_picture, while m_nSource decides where windows come from and which controls are usable.
 */
#include "tvwall/SendtoVMSDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DC.h"
#include "platform/win/Screens.h"
#include "platform/win/Edit.h"
#include "platform/win/Text.h"
#include "tvwall/TvWallLayout.h"
#include "tvwall/VmsChannelButton.h"

#include <algorithm>
#include <cstring>

namespace {

DlgItemTemplate Item(const char* cls, int id, DWORD style, const char* text = "")
{
    // The rectangle is left empty because LayoutControls gives each control its place before the
    // dialog is used.
    return {QString::fromLatin1(cls), id, CRect(), WS_CHILD | WS_VISIBLE | style, QString::fromLatin1(text)};
}

DlgTemplate SendToVmsTemplate()
{
    DlgTemplate t;
    t.id = IDD_SEND_TO_VMS;
    t.caption = QStringLiteral("SendVMS");
    t.rect = CRect(0, 0, 816, 544);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // WS_GROUP on the first radio of each set starts a new group, so choosing a method does not
    // clear the chosen window kind.
    t.items = {
        Item("Static", IDC_VMS_WALL_LABEL, 0, "TvWall"),
        Item("ComboBox", IDC_VMS_WALLS, CBS_DROPDOWNLIST | WS_VSCROLL),
        Item("Button", IDC_VMS_KIND_GROUP, BS_GROUPBOX, "WndType"),
        Item("Button", IDC_VMS_CURWND, BS_AUTORADIOBUTTON | WS_GROUP, "CurWnd"),
        Item("Button", IDC_VMS_SHOWWND, BS_AUTORADIOBUTTON, "ShowWnd"),
        Item("Button", IDC_VMS_ALLWND, BS_AUTORADIOBUTTON, "AllWnd"),
        Item("Button", IDC_VMS_METHOD_GROUP, BS_GROUPBOX, "TvMethod"),
        Item("Button", IDC_VMS_REPLACE, BS_AUTORADIOBUTTON | WS_GROUP, "Replace"),
        Item("Button", IDC_VMS_ACCEDE, BS_AUTORADIOBUTTON, "Accede round"),
        Item("Button", IDC_VMS_SYNCHRO, BS_AUTORADIOBUTTON, "Synchro"),
        Item("Edit", IDC_VMS_INTERVAL, WS_BORDER | ES_AUTOHSCROLL),
        Item("Static", IDC_VMS_INTERVAL_LABEL, 0, "StopInterval(s)"),
        Item("Static", IDC_VMS_SEPARATOR, WS_BORDER),
        Item("Static", IDC_VMS_MODEL_LABEL, 0, "Model"),
        Item("ComboBox", IDC_VMS_MODELS, CBS_DROPDOWNLIST | WS_VSCROLL),
        Item("Button", IDC_VMS_SAVE, BS_PUSHBUTTON, "Save"),
        Item("Button", IDC_VMS_DEL, BS_PUSHBUTTON, "Del"),
        Item("Button", IDC_VMS_OK, BS_PUSHBUTTON, "OK"),
        Item("Button", IDC_VMS_CANCEL, BS_PUSHBUTTON, "Cancel"),
    };
    return t;
}

CSchemeStore* Schemes()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app ? &app->m_schemeStore : nullptr;
}

}  // namespace

bool CheckStopInterval(const QString& text, int* seconds)
{
    const QByteArray ansi = WideToAnsi(text);
    long long value = 0;
    // Just the digits 0 to 9 are accepted, so a sign, a space or a decimal point refuses the text.
    for (char c : ansi) {
        if (c < '0' || c > '9')
            return false;
        // The running value is capped at 100000, so a long row of digits cannot overflow and still
        // fails the range check.
        value = std::min<long long>(value * 10 + (c - '0'), 100000);
    }
    // Both limits are allowed: 10 and 3600 pass, 9 and 3601 do not. Empty text leaves the value at
    // 0 and is refused too.
    if (value < 10 || value > 3600)
        return false;
    if (seconds)
        *seconds = int(value);
    return true;
}

std::vector<int> ShareWindows(int windows, int screens)
{
    std::vector<int> shares;
    if (screens <= 0)
        return shares;
    // Each screen gets the whole quotient, and the first ones take one more until the remainder is
    // used up. 10 windows on 4 screens give 3, 3, 2, 2, and 2 windows on 3 screens give 1, 1, 0. A
    // negative window count is treated as 0, and without screens the list is empty.
    for (int i = 0; i < screens; ++i)
        shares.push_back(std::max(0, windows) / screens + (i < std::max(0, windows) % screens ? 1 : 0));
    return shares;
}

QByteArray BuildScreenText(const XMLTask& task, int offset, int share, int method, int interval, int channelIndex,
                           const std::function<QByteArray(const char* deviceId, int no)>& title)
{
    CTNLVMSOperate message;
    // Accede round has its own send type; Replace and Synchro share the other one, so the message
    // does not tell these two apart.
    message.SendType = method == VmsAccedeRound ? 2 : 1;
    message.Alarm = 0;
    message.MarkChannel(channelIndex);
    message.SetWindowCount(std::min(share, TNL_MAX_WINDOWS));
    // Target windows count from 0 in each message, while the source starts at offset. With offset
    // 3 and share 2, task windows 3 and 4 become message windows 0 and 1. Both indices are held
    // below TNL_MAX_WINDOWS.
    for (int k = 0; k < share && k < TNL_MAX_WINDOWS && offset + k < TNL_MAX_WINDOWS; ++k) {
        XMLProtocalWindow* source = task.GetWindow(offset + k);
        XMLProtocalWindow* target = message.windows[k];
        if (!source || !target)
            continue;
        for (int i = 0; i < source->GetChannelCount(); ++i) {
            const XMLChannel* c = source->GetChannelAt(i);
            if (!c)
                continue;
            // In accede round the interval typed by the user replaces the time of every channel;
            // otherwise each channel keeps its own.
            const std::uint32_t span = method == VmsAccedeRound ? std::uint32_t(interval) : c->timeSpan;
            XMLProtocalChannel* out =
                target->AddProtocalChannel(c->id, c->subStream, span, c->presetPos, c->VendorCode());
            if (!out)
                continue;
            // AddProtocalChannel is not given the device id, number or title, so they are filled
            // in on the channel it returns.
            std::memcpy(out->deviceId, c->deviceId, sizeof out->deviceId);
            out->no = c->no;
            if (title)
                CopyTextToField(out->chlTitle, sizeof out->chlTitle, title(c->deviceId, c->no), CP_ACP);
        }
    }
    // An empty result means the message could not be built, and the caller skips that screen.
    return message.Build() ? QByteArray(message.GetBuffer()) : QByteArray();
}

// The name dialog is a member of this one, so the owner pointer stays valid for as long as the
// name dialog exists.
CSendtoVMSDlg::CSendtoVMSDlg(CWnd* parent) : CDialog(SendToVmsTemplate(), parent) { m_nameDlg.m_pOwner = this; }

BOOL CSendtoVMSDlg::CreateSendDialog(CWnd* parent) { return CreateIndirect(SendToVmsTemplate(), parent); }

BOOL CSendtoVMSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetLanguageInstance()->TranslateDialog(this);
    m_picture.CreatePicture(this, 1);
    // The picture gets the wall combo box and the addresses of the two wall indices, so it works
    // on this dialog's own members.
    m_picture.SetHost(dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_WALLS)), &m_nConfirmedWall, &m_nChosenWall);
    m_nameDlg.CreateNameDialog();
    return TRUE;
}

BOOL CSendtoVMSDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are swallowed, so neither sends nor closes, even while the interval is
    // being typed.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CSendtoVMSDlg::Say(const char* key)
{
    MessageBox(TranslateText(QString::fromLatin1(key)), TranslateText(QStringLiteral("System Prompt")),
               MB_ICONEXCLAMATION);
}

void CSendtoVMSDlg::FillModels()
{
    auto* models = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_MODELS));
    CSchemeStore* schemes = Schemes();
    if (!models || !schemes)
        return;
    // The list is rebuilt from scratch, which also drops the current selection; callers that want
    // one must set it afterwards.
    models->ResetContent();
    XMLMonitorScheme& scheme = schemes->VmsScheme();
    for (XMLSend* m = scheme.FirstSend(); m; m = scheme.NextSend()) {
        // The combo box has no sort style, so rows stay in document order. The model id is kept as
        // item data because a row number says nothing about the id.
        const int i = models->AddString(AnsiToWide(m->name));
        models->SetItemData(i, DWORD_PTR(m->id));
    }
}

void CSendtoVMSDlg::LayoutControls()
{
    // A width or height of -1 keeps the current one, but not below 60 by 22.
    auto place = [this](int id, int x, int y, int w = -1, int h = -1) {
        CWnd* c = GetDlgItem(id);
        if (!c)
            return;
        CRect r;
        c->GetWindowRect(&r);
        c->MoveWindow(x, y, w >= 0 ? w : std::max(int(r.Width()), 60), h >= 0 ? h : std::max(int(r.Height()), 22));
        // Placing a control also enables it, undoing what an earlier showing disabled. Whatever
        // must be disabled has to be disabled after this method, as Reload does through
        // ShowSelection.
        c->EnableWindow(TRUE);
    };
    place(IDC_VMS_WALL_LABEL, 10, 9, 48, 20);
    place(IDC_VMS_WALLS, 60, 8, 120, 24);
    place(IDC_VMS_KIND_GROUP, 10, 69, 170, 129);
    place(IDC_VMS_CURWND, 20, 99, 150, 22);
    place(IDC_VMS_SHOWWND, 20, 129, 150, 22);
    place(IDC_VMS_ALLWND, 20, 159, 150, 22);
    place(IDC_VMS_METHOD_GROUP, 10, 239, 170, 160);
    place(IDC_VMS_REPLACE, 20, 269, 150, 22);
    place(IDC_VMS_SYNCHRO, 20, 299, 150, 22);
    place(IDC_VMS_ACCEDE, 20, 329, 150, 22);
    place(IDC_VMS_INTERVAL, 20, 359, 30, 20);
    place(IDC_VMS_INTERVAL_LABEL, 55, 360, 120, 20);
    place(IDC_VMS_SEPARATOR, 0, 470, 816, 1);
    place(IDC_VMS_MODEL_LABEL, 10, 484, 40, 20);
    place(IDC_VMS_MODELS, 52, 480, 323, 24);
    place(IDC_VMS_SAVE, 380, 479, 62, 24);
    place(IDC_VMS_DEL, 448, 479, 62, 24);
    place(IDC_VMS_OK, 668, 479, 62, 24);
    place(IDC_VMS_CANCEL, 736, 479, 62, 24);
    if (m_picture.GetSafeHwnd())
        m_picture.MoveWindow(186, 9, 610, 448);
}

void CSendtoVMSDlg::Reload(int source)
{
    UpdateData(TRUE);
    auto* walls = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_WALLS));
    if (walls)
        walls->ResetContent();
    SetDlgItemText(IDC_VMS_INTERVAL, QString());
    FillModels();
    CAppContext* context = PeekAppContext();
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    if (workspace)
        workspace->ShowTvWallIn(1);
    if (walls) {
        // The item data holds the wall's key, which ShowSelection expects; the row number is used
        // just for the selection indices.
        for (const auto& [key, wall] : m_picture.TvWalls()) {
            const int i = walls->AddString(AnsiToWide(wall.title));
            walls->SetItemData(i, DWORD_PTR(key));
        }
    }
    // The source is stored before ShowSelection runs below, because that method reads it to decide
    // which controls to disable.
    m_nSource = source;
    if (GetSafeHwnd()) {
        CRect over;
        // Source 0 stands for the alarm centre and any other value for the workspace, here and
        // when sending.
        CWnd* centre = source != 0 ? static_cast<CWnd*>(workspace) : reinterpret_cast<CWnd*>(context ? context->m_windows.pAlarmDlg : nullptr);
        if (centre && centre->GetSafeHwnd())
            centre->GetWindowRect(&over);
        else
            over = CRect(0, 0, 1024, 768);
        // If the chosen window does not exist, the 1024 by 768 area puts the dialog at 104, 112.
        SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - 816) / 2, over.top + (over.Height() - 544) / 2, 816,
                     544, SWP_SHOWWINDOW);
    }
    LayoutControls();
    FitWallBoxFont();
    if (walls && walls->GetCount() > 0) {
        walls->SetCurSel(0);
        // The first wall counts as both chosen and confirmed, so the two indices start out equal.
        m_nConfirmedWall = m_nChosenWall = 0;
        ShowSelection(int(walls->GetItemData(0)), true);
    }
    // The reset comes after LayoutControls has enabled everything; in the other order the interval
    // box would stay usable while Replace is selected.
    ShowSelection(-1, false);
    if (m_nameDlg.GetSafeHwnd() && m_nameDlg.IsWindowVisible())
        m_nameDlg.ShowWindow(SW_HIDE);
}

void CSendtoVMSDlg::FitWallBoxFont()
{
    auto* walls = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_WALLS));
    // Measuring starts from the dialog's own font and not from the one set on the combo box, so
    // repeated calls do not narrow the text further and further.
    CFont* base = GetFont();
    if (!walls || !base)
        return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(base);
    int widest = 0;
    for (int i = 0; i < walls->GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(walls->GetLBText(i)).cx));
    TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    // The old font goes back into the device context before the context is released.
    dc.SelectObject(old);
    CRect box;
    walls->GetClientRect(&box);
    // The text's room: the box less its arrow and the frame's margins.
    const int room = int(box.Width()) - GetSystemMetrics(SM_CXVSCROLL) - 10;
    LOGFONT log{};
    base->GetLogFont(&log);
    // The character width shrinks in proportion to the space. With an average of 8, room for 80
    // and a widest title of 120, it becomes 8 * 80 / 120 = 5. The minimum is 1 because 0 would ask
    // for the default width. Titles that fit keep the base font's width.
    if (widest > room && room > 0 && metrics.tmAveCharWidth > 0)
        log.lfWidth = std::max<LONG>(1, LONG(metrics.tmAveCharWidth) * room / widest);
    m_wallFont.DeleteObject();
    if (m_wallFont.CreateFontIndirect(&log))
        walls->SetFont(&m_wallFont, TRUE);
}

void CSendtoVMSDlg::ShowSelection(int value, bool isWall)
{
    auto* walls = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_WALLS));
    auto* models = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_MODELS));
    // The meaning of value depends on isWall: a wall key when true; otherwise a model id, or -1
    // for the default settings.
    if (isWall) {
        if (m_picture.TvWalls().count(value))
            m_picture.SelectTvWall(value, nullptr);
        else
            Say("The TvWall is not exists!");
        return;
    }
    if (value == -1) {
        CheckRadioButton(IDC_VMS_CURWND, IDC_VMS_ALLWND, IDC_VMS_CURWND);
        CheckRadioButton(IDC_VMS_REPLACE, IDC_VMS_SYNCHRO, IDC_VMS_REPLACE);
        SetDlgItemText(IDC_VMS_INTERVAL, QString());
        if (CWnd* e = GetDlgItem(IDC_VMS_INTERVAL))
            e->EnableWindow(FALSE);
        // For alarms the Synchro method and the model controls are switched off, so they can be
        // used just when the windows come from the workspace.
        if (m_nSource == 0) {
            for (int id : {IDC_VMS_SYNCHRO, IDC_VMS_SAVE, IDC_VMS_DEL, IDC_VMS_MODELS})
                if (CWnd* c = GetDlgItem(id))
                    c->EnableWindow(FALSE);
        }
        return;
    }
    CSchemeStore* schemes = Schemes();
    XMLSend* model = schemes ? schemes->VmsScheme().FindSendById(value) : nullptr;
    if (!model)
        return;
    int item = -1;
    // The wall's row is searched by key, and item stays -1 when the list does not hold it.
    for (int i = 0; walls && i < walls->GetCount(); ++i)
        if (int(walls->GetItemData(i)) == model->tvid)
            item = i;
    // The wall must be known to the picture and be in the list. If either fails, the user is told
    // and the wall, kind and method stay as they were.
    if (!m_picture.TvWalls().count(model->tvid) || item < 0) {
        Say("The TvWall resideing in The Model is not exists!");
        return;
    }
    // Passing the model along lets the picture show more than the bare wall that a plain wall
    // choice selects.
    m_picture.SelectTvWall(model->tvid, model);
    walls->SetCurSel(item);
    // Stored values outside 0 to 2 are clamped, so some radio of the set gets checked: a type of 5
    // selects AllWnd.
    CheckRadioButton(IDC_VMS_CURWND, IDC_VMS_ALLWND, IDC_VMS_CURWND + std::clamp(model->type, 0, 2));
    const int methodIds[3] = {IDC_VMS_REPLACE, IDC_VMS_ACCEDE, IDC_VMS_SYNCHRO};
    CheckRadioButton(IDC_VMS_REPLACE, IDC_VMS_SYNCHRO, methodIds[std::clamp(model->oper, 0, 2)]);
    CWnd* entry = GetDlgItem(IDC_VMS_INTERVAL);
    // Just accede round has an interval. A stored time of 0 or less leaves the text of the box
    // unchanged.
    if (model->oper == VmsAccedeRound) {
        if (entry)
            entry->EnableWindow(TRUE);
        if (model->time > 0)
            SetDlgItemText(IDC_VMS_INTERVAL, QString::number(model->time));
    } else {
        if (entry)
            entry->EnableWindow(FALSE);
        SetDlgItemText(IDC_VMS_INTERVAL, QString());
    }
    (void)models;
}

int CSendtoVMSDlg::CheckedIndex(int first) const
{
    // The method radios are ordered Replace, Accede round, Synchro by id.
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(first + i) == BST_CHECKED)
            return i;
    return -1;
}

void CSendtoVMSDlg::GetSendSettings(int& kind, int& method, int& interval) const
{
    kind = std::max(0, CheckedIndex(IDC_VMS_CURWND));
    method = CheckedIndex(IDC_VMS_REPLACE);
    // With no method checked the result falls back to method 0 with interval 0.
    if (method < 0) {
        method = 0;
        interval = 0;
        return;
    }
    interval = method == VmsAccedeRound ? GetDlgItemText(IDC_VMS_INTERVAL).toInt() : 0;
}

void CSendtoVMSDlg::OnMethodChange(int method)
{
    CWnd* entry = GetDlgItem(IDC_VMS_INTERVAL);
    if (method == VmsAccedeRound) {
        if (entry)
            entry->EnableWindow(TRUE);
        // 20 lies within the accepted 10 to 3600 seconds, so the proposal can be used as it is.
        SetDlgItemText(IDC_VMS_INTERVAL, QStringLiteral("20"));
        return;
    }
    if (entry)
        entry->EnableWindow(FALSE);
    SetDlgItemText(IDC_VMS_INTERVAL, QString());
}

bool CSendtoVMSDlg::StopIntervalRefused(int* seconds)
{
    // True means refused: the user has then been told, and the box has the focus with its text
    // selected for retyping. On false, seconds holds the accepted value.
    if (CheckStopInterval(GetDlgItemText(IDC_VMS_INTERVAL), seconds))
        return false;
    Say("The time must between 10s and 3600s!");
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_VMS_INTERVAL))) {
        e->SetFocus();
        e->SetSel(0, -1);
    }
    return true;
}

void CSendtoVMSDlg::SaveModel()
{
    UpdateData(TRUE);
    if (m_picture.TvWalls().empty()) {
        Say("No TvWall to Save!");
        return;
    }
    int seconds = 0;
    // The interval is checked before the name is asked for, so a bad value is reported while the
    // user can still correct it here.
    if (CheckedIndex(IDC_VMS_REPLACE) == VmsAccedeRound && StopIntervalRefused(&seconds))
        return;
    CSchemeStore* schemes = Schemes();
    if (!schemes)
        return;
    XMLMonitorScheme& scheme = schemes->VmsScheme();
    // This method just opens the name dialog with a name the scheme does not hold yet. The save
    // itself starts later, when that dialog's OK is pressed.
    m_nameDlg.SetModelName(ProposeModelName(TranslateText(QStringLiteral("Model")),
                                            [&](const char* n) { return scheme.FindSend(n) != nullptr; }));
    CAppContext* context = PeekAppContext();
    CWnd* alarm = context ? reinterpret_cast<CWnd*>(context->m_windows.pAlarmDlg) : nullptr;
    CRect over;
    // The name dialog is centred over the alarm window if there is one, otherwise over this
    // dialog.
    if (alarm && alarm->GetSafeHwnd())
        alarm->GetWindowRect(&over);
    else
        GetWindowRect(&over);
    CRect own;
    m_nameDlg.GetWindowRect(&own);
    // SWP_NOSIZE makes the two zeros after the position meaningless, so the name dialog keeps its
    // size.
    m_nameDlg.SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - own.Width()) / 2,
                           over.top + (over.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    m_nameDlg.SetFocus();
    if (context)
        context->RegisterPopup(m_nameDlg.GetSafeHwnd());
}

void CSendtoVMSDlg::OnModelSaved(int result)
{
    if (result < 0) {
        Say("Failed to save this VmsXml!");
        return;
    }
    FillModels();
    // FillModels has cleared the selection, and the last row is chosen on the basis that a new
    // model stands at the end of the scheme.
    if (auto* models = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_MODELS)))
        models->SetCurSel(models->GetCount() - 1);
    Say("Success to save this VmsXml!");
}

void CSendtoVMSDlg::DeleteModel()
{
    if (MessageBox(TranslateText(QStringLiteral("Are you sure to delete this Model?")),
                   TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CSchemeStore* schemes = Schemes();
    auto* models = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_MODELS));
    if (!schemes || !models)
        return;
    const int selected = models->GetCurSel();
    // Without a selected row nothing is removed, though the scheme is still saved and the list
    // refilled.
    if (selected >= 0)
        if (XMLSend* model = schemes->VmsScheme().FindSendById(int(models->GetItemData(selected))))
            schemes->VmsScheme().RemoveSend(QByteArray(model->name).constData());
    // The list is refilled only after a successful save, and then no model is left selected.
    if (schemes->SaveVmsScheme() >= 0) {
        FillModels();
        models->SetCurSel(-1);
    }
}

void CSendtoVMSDlg::SendModelToVms()
{
    const int method = std::max(0, CheckedIndex(IDC_VMS_REPLACE));
    const int kind = std::max(0, CheckedIndex(IDC_VMS_CURWND));
    int interval = 0;
    // A refused interval ends the attempt with the dialog still open. For the other methods the
    // interval stays 0 and is not used.
    if (method == VmsAccedeRound && StopIntervalRefused(&interval))
        return;
    std::vector<TvWallChannelEntry> screens;
    // A screen whose index cannot be flagged (outside 0..62) still takes its share of the
    // windows; its message goes out without a flag.
    m_picture.GetMarkedChannels(screens);
    // This check comes before the gathering, so without a marked screen no windows are collected.
    if (screens.empty()) {
        Say("Please select more than one screen!");
        return;
    }
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
    // The windows are gathered into a local scheme, so the stored models are not touched and the
    // copy is gone when the method returns.
    XMLMonitorScheme scratch;
    int startWindow = -1;
    int gathered = -1;
    if (m_nSource != 0)
        gathered = workspace ? workspace->SendWindowsToMatrix(&scratch, store, kind, &startWindow, method, FALSE) : 0;
    else
        gathered = m_alarmGather ? m_alarmGather(scratch, store, method, kind) : -1;
    // The results -1 and 0 each give their own message and keep the dialog open. A result of 1
    // sends, and any other value just closes.
    if (gathered == -1) {
        Say("The data of vms can not be empty!");
        return;
    }
    if (gathered == 0) {
        Say("Sending to vms is defeated!");
        return;
    }
    if (gathered == 1) {
        if (XMLTask* task = scratch.FirstTask()) {
            auto title = [store](const char* deviceId, int no) -> QByteArray {
                CFLDevice* device = store ? store->FindDeviceById(deviceId) : nullptr;
                if (!device)
                    return QByteArray();
                // An "IPC" device is named by its own title, other devices by the name of the
                // channel. An unknown device or channel gives an empty title.
                if (std::strcmp(device->m_szType, "IPC") == 0)
                    return QByteArray(device->m_szTitle);
                CFLChannel* channel = store->FindDeviceChannel(device, no);
                return channel ? QByteArray(channel->m_szName) : QByteArray();
            };
            // shares[i] belongs to screens[i]. Five windows on two screens give shares 3 and 2, so
            // the first screen starts at window 0 and the second at window 3.
            const std::vector<int> shares = ShareWindows(task->windows, int(screens.size()));
            int offset = 0;
            for (std::size_t i = 0; i < screens.size(); ++i) {
                // With more screens than windows the last shares are 0, and those screens get no
                // message and keep what they show.
                if (shares[i] <= 0)
                    continue;
                const QByteArray text = BuildScreenText(*task, offset, shares[i], method, interval,
                                                        screens[i].channelIndex, title);
                // The offset moves on before the text is tested, so a message that could not be
                // built does not shift its windows to the next screen.
                offset += shares[i];
                if (text.isEmpty() || !context)
                    continue;
                const LogicCommand cmd = BuildVmsRequest(QByteArray(screens[i].sid).toInt(), text);
                context->SendLogicCommand(&cmd);
            }
            // For Synchro the workspace is also given the window kind, the start window and the
            // screens.
            if (method == VmsSynchro && workspace)
                workspace->SetVmsSyncState(kind, startWindow, screens);
        }
    }
    CloseDialog();
}

void CSendtoVMSDlg::CloseDialog()
{
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
        workspace->m_nTvWallPage = -1;
    // Both wall markers are cleared, so no wall counts as shown or selected while the dialog is
    // hidden. The window itself survives for the next Reload.
    m_picture.m_nSelectedTvWall = -1;
    ShowWindow(SW_HIDE);
}

// Closing from the caption takes the same path as Cancel, so the wall markers are cleared there
// too.
void CSendtoVMSDlg::OnClose() { CloseDialog(); }

BOOL CSendtoVMSDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        auto* box = dynamic_cast<CComboBox*>(GetDlgItem(id));
        const int i = box ? box->GetCurSel() : -1;
        if (id == IDC_VMS_MODELS && i >= 0) {
            ShowSelection(int(box->GetItemData(i)), false);
            return TRUE;
        }
        if (id == IDC_VMS_WALLS && i >= 0) {
            // Just the chosen index changes here; m_nConfirmedWall keeps its earlier value.
            m_nChosenWall = i;
            ShowSelection(int(box->GetItemData(i)), true);
            if (auto* models = dynamic_cast<CComboBox*>(GetDlgItem(IDC_VMS_MODELS)))
                models->SetCurSel(-1);
            return TRUE;
        }
    }
    if (code == BN_CLICKED) {
        // The three method radios check themselves as auto radio buttons; OnMethodChange just
        // brings the interval box into line.
        switch (id) {
        case IDC_VMS_REPLACE: OnMethodChange(VmsReplace); return TRUE;
        case IDC_VMS_ACCEDE: OnMethodChange(VmsAccedeRound); return TRUE;
        case IDC_VMS_SYNCHRO: OnMethodChange(VmsSynchro); return TRUE;
        case IDC_VMS_SAVE: SaveModel(); return TRUE;
        case IDC_VMS_OK: SendModelToVms(); return TRUE;
        case IDC_VMS_DEL: DeleteModel(); return TRUE;
        case IDC_VMS_CANCEL: CloseDialog(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
