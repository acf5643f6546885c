/*
 * Builds one skin's set of panel controls from its layout file and hands the set out for bulk
 * work. CreateControls makes each child window with its id, caption and slider range; Controls
 * then gathers pointers to the same members, and ShowControls walks that list to switch a whole
 * layout on or off. PtzButton maps a control id back to its press-and-hold button. Apart from the
 * holder, two free functions supply the fixed table of page controls and the rectangle of a row in
 * each layout.
 */
#include "live/PTZControlBackBmp.h"

#include "live/PtzRules.h"
#include "platform/win/LangKey.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

void CPTZControlBackBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButton(QStringLiteral("Simulate"), kMainButtons, file, m_btnSimulate, IDC_PTZ_SIMULATE);
    CreateSkinButton(QStringLiteral("Sit"), kMainButtons, file, m_btnSit, IDC_PTZ_SIT);
    // The table's order is a contract: entries 0 to 7 fill m_btnDirections and entries 8 to 13
    // fill m_btnLens, so m_btnLens[2] takes its skin key and id from entry 10.
    const std::vector<PtzButtonDef>& table = PtzButtonTable();
    for (int i = 0; i < 8; ++i)
        CreateSkinButton(QLatin1String(table[std::size_t(i)].key), kMainButtons, file, m_btnDirections[i],
                         table[std::size_t(i)].id);
    for (int i = 0; i < 6; ++i)
        CreateSkinButton(QLatin1String(table[std::size_t(8 + i)].key), kMainButtons, file, m_btnLens[i],
                         table[std::size_t(8 + i)].id);
    CreateSkinButton(QStringLiteral("Switch"), kMainButtons, file, m_btnSwitch, IDC_PTZ_SWITCH);
    struct Label {
        const char* key;
        CStaticEx& label;
        const char* text;
    };
    const Label labels[] = {
        {"PtzName", m_stTitle, LANG_KEY("PTZControl")}, {"Step", m_stStep, LANG_KEY("Speed")},
        {"Zoom", m_stZoom, LANG_KEY("Zoom")},           {"Focus", m_stFocus, LANG_KEY("Focus")},
        {"Aperture", m_stAperture, LANG_KEY("Iris")},
    };
    for (const Label& l : labels) {
        CreateSkinStatic(QLatin1String(l.key), kInfoBox, file, l.label);
        l.label.SetStaticText(SkinTranslate(QLatin1String(l.text)));
    }
    // A layout without thumb images (no skin at all) still gets its slider, without pictures.
    if (ReadSkinString(kSlider, kBackImageNormal, file).isEmpty())
        m_slider.CreateSlider(ReadSkinControlRect(QStringLiteral("StepLength"), kSlider, file), Owner(), IDC_PTZ_STEP);
    else
        CreateSkinSlider(QStringLiteral("StepLength"), kSlider, file, m_slider, IDC_PTZ_STEP);
    // Both holders give their slider the same range and start, which lets
    // CPTZControlDlg::CurrentSpeed read just one of them.
    m_slider.m_nMin = kPtzSpeedMin;
    m_slider.m_nMax = kPtzSpeedMax;
    m_slider.SetPos(kPtzSpeedStart);
    struct Page {
        const char* key;
        UINT id;
        const char* caption;
    };
    const Page pages[] = {{"Point", IDC_PTZ_PAGE_POINT, LANG_KEY("PresetPoint")},
                          {"Loop", IDC_PTZ_PAGE_LOOP, LANG_KEY("Auto-Tour")},
                          {"Other", IDC_PTZ_PAGE_OTHER, LANG_KEY("AUX")}};
    // The index is also the page number that ShowPage uses to mark a button, so the order of pages
    // must match the numbers passed there.
    for (int i = 0; i < 3; ++i) {
        CreateSkinButton(QLatin1String(pages[i].key), kMainButtons, file, m_btnPages[i], pages[i].id);
        m_btnPages[i].SetButtonText(SkinTranslate(QLatin1String(pages[i].caption)));
        m_btnPages[i].m_crCaption = RGB(255, 255, 255);
    }
}

std::vector<CWnd*> CPTZControlBackBmp::Controls()
{
    // These point at members, so the list must not outlive the holder. A new control has to be
    // added here too, or ShowControls leaves it visible in the wrong layout.
    std::vector<CWnd*> all = {&m_btnSimulate, &m_btnSit};
    for (CPtzButton& b : m_btnDirections)
        all.push_back(&b);
    for (CPtzButton& b : m_btnLens)
        all.push_back(&b);
    for (CWnd* w : {static_cast<CWnd*>(&m_stStep), static_cast<CWnd*>(&m_stZoom), static_cast<CWnd*>(&m_stFocus),
                    static_cast<CWnd*>(&m_stAperture), static_cast<CWnd*>(&m_slider)})
        all.push_back(w);
    for (CxSkinButton& b : m_btnPages)
        all.push_back(&b);
    all.push_back(&m_btnSwitch);
    all.push_back(&m_stTitle);
    return all;
}

void CPTZControlBackBmp::ShowControls(int nCmdShow)
{
    // Controls without a window are skipped, so a partly created holder can still be shown or
    // hidden.
    for (CWnd* control : Controls())
        if (control->GetSafeHwnd())
            control->ShowWindow(nCmdShow);
}

CPtzButton* CPTZControlBackBmp::PtzButton(UINT id)
{
    for (CPtzButton& b : m_btnDirections)
        if (UINT(b.GetDlgCtrlID()) == id)
            return &b;
    for (CPtzButton& b : m_btnLens)
        if (UINT(b.GetDlgCtrlID()) == id)
            return &b;
    return nullptr;
}

SkinRowTable MakePtzSkinTable()
{
    SkinRowTable table;
    table.names = {QStringLiteral("PTZan_normal.bmp"), QStringLiteral("PTZan_down.bmp"), QStringLiteral("PTZan_over.bmp"),
                   QStringLiteral("PTZan_disable.bmp"), QStringLiteral("PTZcom_normal.bmp"),
                   QStringLiteral("PTZcom_over.bmp")};
    // Each source rectangle has the size of its control: 60 by 21 for the buttons, 157 by 19 for
    // the combo boxes.
    table.sourceRects = {CRect(2, 1, 62, 22), CRect(6, 3, 163, 22)};
    const auto button = [](int id, int l, int t) { return SkinLayoutRow {id, 0, 0, 1, 0, 2, 0, 3, 0, l, t, l + 60, t + 21}; };
    const auto combo = [](int id) { return SkinLayoutRow {id, 4, 1, 4, 1, 5, 1, 4, 1, 6, 365, 163, 384}; };
    // The dialog pairs rows with captions and members by position, so the order must stay. Rows of
    // different pages share places, such as 1425 and 1427, because one page shows at a time.
    table.rows = {button(1425, 14, 398), button(1426, 96, 398), button(1427, 14, 398), button(1428, 96, 398),
                  button(1429, 14, 377), button(1430, 96, 377), button(1431, 14, 408), button(1432, 96, 408),
                  button(1433, 14, 439), button(1434, 96, 439), combo(1455),          combo(1477)};
    table.rowLimit = int(table.rows.size());
    return table;
}

// The row itself stays unchanged, so switching back needs no reverse shift. Button 1425 stands at
// (14, 398, 74, 419) in mode 0 and at (21, 412, 81, 433) in mode 1.
CRect PtzTableRect(const SkinLayoutRow& row, int layoutMode)
{
    CRect rect(row.left, row.top, row.right, row.bottom);
    if (layoutMode == 1)
        rect.OffsetRect(7, 14);
    return rect;
}
