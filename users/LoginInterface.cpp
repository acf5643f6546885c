/*
 * Builds the login form's buttons, combo boxes and labels from named entries of a layout file, and
 * swaps the expand button's pictures when the form opens or closes. CreateControls has to run
 * first, since ShowExpanded does nothing while that button has no window.
 */
#include "users/LoginInterface.h"

#include "core/InitLanguage.h"
#include "skin/SkinLayout.h"
#include "users/LoginDlg.h"

#include <cstring>

namespace {

constexpr COLORREF kCaptionColour = 0xB3B3B3;

}  // namespace

QImage ExpandButtonFace(const QImage& face, bool expanded)
{
    constexpr int kKept = 2;  // the border row and the top light stay where they are
    if (!expanded || face.height() <= 2 * kKept)
        return face;
    QImage out = face.copy();
    // Mirrors the rows between the two kept at each edge. A face 20 high has 16 such rows: row 2
    // takes row 17 and row 17 takes row 2. At a height of 4 or less there is nothing to mirror.
    const int rows = face.height() - 2 * kKept;
    for (int i = 0; i < rows; ++i)
        std::memcpy(out.scanLine(kKept + i), face.constScanLine(kKept + rows - 1 - i), std::size_t(face.bytesPerLine()));
    return out;
}

void CLoginInterface::ShowExpanded(bool expanded)
{
    if (!m_btnHigh.GetSafeHwnd())
        return;
    // The faces are cut afresh from the full background images on each call, so collapsing brings
    // back the unmirrored picture.
    const CRect rect = ControlRect(QStringLiteral("High"), skinlayout::kMainButtons, LayoutFile());
    CBitmap faces[4];
    CBitmap* backs[4] = {m_pBackUp, m_pBackDown, m_pBackOver, m_pBackDisable};
    const CBitmap* shown[4] = {};
    for (int i = 0; i < 4; ++i) {
        CBitmap cut;
        // A face that cannot be cut keeps its null pointer, and the others are still set.
        if (!CutBitmap(backs[i], &cut, rect) || !cut.GetSafeHandle())
            continue;
        faces[i].CreateFromImage(ExpandButtonFace(cut.GetImage(), expanded));
        shown[i] = &faces[i];
    }
    m_btnHigh.SetSkinBitmaps(shown[0], shown[1], shown[2], shown[3]);
    m_btnHigh.Invalidate(FALSE);
}

void CLoginInterface::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    // Each entry gives layout name, button, command id and text key. The ids are those
    // CLoginDlg::OnCommand handles; buttons with an empty key get their wording from the labels
    // below.
    CreateSkinButtons({{"Ok", m_btnOk, IDC_LOGIN_OK, LANG_KEY("Ok")},
                       {"Cancel", m_btnCancel, IDC_LOGIN_CANCEL, LANG_KEY("Cancel")},
                       {"SavePassword", m_btnSavePassword, IDC_LOGIN_SAVEPASSWORD, ""},
                       {"AutoLogin", m_btnAutoLogin, IDC_LOGIN_AUTOLOGIN, ""},
                       {"Monitor1", m_btnMonitor[0], IDC_LOGIN_MONITOR1, ""},
                       {"Monitor2", m_btnMonitor[1], IDC_LOGIN_MONITOR2, ""},
                       {"Monitor3", m_btnMonitor[2], IDC_LOGIN_MONITOR3, ""},
                       {"High", m_btnHigh, IDC_LOGIN_HIGH, ""}},
                      kMainButtons, kCaptionColour, &TranslateText);
    CreateSkinCombo(QStringLiteral("ServerIp"), kIPCombo, file, m_cbxServer, IDC_LOGIN_SERVER, TRUE);
    CreateSkinCombo(QStringLiteral("UserName"), kIPCombo, file, m_cbxUser, IDC_LOGIN_USER, FALSE);

    struct LabelEntry {
        const char* name;
        // A reference, so the loop creates the member labels themselves and not copies.
        CStaticEx& label;
        const char* text;
    };
    const LabelEntry labels[] = {
        {"StaticIp", m_stServer, LANG_KEY("ServerIP:")},
        {"UserName", m_stUser, LANG_KEY("UserName:")},
        {"Password", m_stPassword, LANG_KEY("Password:")},
        {"SavePassword", m_stSavePassword, LANG_KEY("SavePassword")},
        {"AutoLogin", m_stAutoLogin, LANG_KEY("AutoLogin")},
        {"Port", m_stPort, LANG_KEY("Port:")},
        {"MonitorState", m_stMonitorState, LANG_KEY("MonitorState:")},
        {"Monitor1", m_stMonitor[0], LANG_KEY("StaticMonitor1")},
        {"Monitor2", m_stMonitor[1], LANG_KEY("StaticMonitor2")},
        {"Monitor3", m_stMonitor[2], LANG_KEY("StaticMonitor3")},
    };
    for (const LabelEntry& e : labels) {
        CreateSkinStatic(QLatin1String(e.name), kStaticText, file, e.label);
        e.label.SetStaticText(TranslateText(QLatin1String(e.text)));
    }
    // Hidden to match the port field, which the dialog creates invisible.
    m_stPort.ShowWindow(SW_HIDE);
}
