/*
 * Builds the search page's buttons, labels and combo boxes from the skin's layout file.
 * CreateControls walks one table per kind of control, each row tying a layout name to a member,
 * and the page then fills and reads those members directly. The destructor takes the windows down
 * again.
 */
#include "alarm/SearchAlarmBmp.h"

#include "core/InitLanguage.h"
#include "platform/win/LangKey.h"
#include "skin/SkinLayout.h"

namespace {

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

}  // namespace

// The windows must go here, while all members still exist: the combo fonts are declared last and
// so are destroyed before the combo boxes that use them. A control added to the class belongs in
// this list too.
CSearchAlarmBmp::~CSearchAlarmBmp()
{
    for (CWnd* control : std::initializer_list<CWnd*> {
             &m_btnDeviceList, &m_btnHostList, &m_btnSearch, &m_cbxUserList, &m_cbxAlarmType, &m_cbxAlarmStatus,
             &m_stDate, &m_stStartTime, &m_stEndTime, &m_stUserList, &m_stAlarmType, &m_stAlarmStatus, &m_stResult})
        if (control->GetSafeHwnd())
            control->DestroyWindow();
}

void CSearchAlarmBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    const struct {
        const char* name;
        CxSkinButton& button;
        UINT id;
    } buttons[] = {
        {LANG_KEY("DeviceList"), m_btnDeviceList, IDC_SA_DEVICE_LIST},
        {LANG_KEY("HostList"), m_btnHostList, IDC_SA_HOST_LIST},
        {LANG_KEY("Search"), m_btnSearch, IDC_SA_SEARCH},
    };
    for (const auto& b : buttons) {
        CreateSkinButton(QLatin1String(b.name), kMainButtons, file, b.button, b.id);
        b.button.SetButtonText(Tr(b.name));
        b.button.m_crCaption = RGB(255, 255, 255);
    }

    // The layout name and the language key are separate columns because they can differ:
    // "AlarmStatus" is the layout name of the label whose text key is "Status".
    const struct {
        const char* name;
        CStaticEx& label;
        const char* text;
    } labels[] = {
        {"Date", m_stDate, LANG_KEY("Date")},
        {"StartTime", m_stStartTime, LANG_KEY("StartTime")},
        {"EndTime", m_stEndTime, LANG_KEY("EndTime")},
        {"UserList", m_stUserList, LANG_KEY("UserList")},
        {"AlarmType", m_stAlarmType, LANG_KEY("Alarm Type")},
        {"AlarmStatus", m_stAlarmStatus, LANG_KEY("Status")},
    };
    for (const auto& l : labels) {
        CreateSkinStatic(QLatin1String(l.name), kStaticText, file, l.label);
        l.label.SetStaticText(Tr(l.text));
    }
    CreateSkinStatic(QStringLiteral("Result"), kStaticText, file, m_stResult);
    m_stResult.SetStaticText(QString());
    m_stResult.m_crText = RGB(0, 216, 255);  // 0xFFD800 as a COLORREF
    m_stResult.m_crBack = RGB(27, 27, 27);
    m_stResult.m_bFilled = TRUE;

    const struct {
        const char* name;
        CSkinCbx& combo;
        UINT id;
    } combos[] = {
        {"UserList", m_cbxUserList, IDC_SA_USER_LIST},
        {"AlarmType", m_cbxAlarmType, IDC_SA_ALARM_TYPE},
        {"AlarmStatus", m_cbxAlarmStatus, IDC_SA_ALARM_STATUS},
    };
    // The index pairs each combo box with its own slot in m_comboFonts, which has three; a fourth
    // row here needs a larger array. A font that already has a handle is kept.
    int index = 0;
    for (const auto& c : combos) {
        CFont& font = m_comboFonts[index++];
        if (!font.GetSafeHandle())
            font.CreateFont(15, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, QStringLiteral("MS Shell Dlg"));
        c.combo.SetSkinFont(&font);
        c.combo.m_crText = RGB(255, 255, 255);
        CreateSkinCombo(QLatin1String(c.name), kCombo, file, c.combo, c.id, TRUE);
    }
}
