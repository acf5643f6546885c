/*
 * Builds a date or time picker from a box widget holding a check box and a Qt date-time edit.
 * Changes in either child run Notify, which reads the value back through GetTime and sends
 * DTN_DATETIMECHANGE to the parent. SetTime and SetRange raise m_programmatic around their changes
 * so that only other changes are reported. In a time-only format the date is kept apart in the
 * m_held fields and joined to the edit's time on reading. Without a widget GetTime gives GDT_ERROR
 * and the setters FALSE.
 */
#include "platform/win/DateTimeCtrl.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace {

// The local date and time of a CTime as Qt holds it.
QDateTime ToQDateTime(const CTime& t)
{
    // Both sides count months from 1, so no shift is needed. Fields that form no real date give an
    // invalid QDateTime, which SetTime tests for.
    return QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}

}  // namespace

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(QStringLiteral("SysDateTimePick32"), QString(), style, rect, parent, id);
}

// The signals are connected last, so the starting values set here notify nobody. Without
// DTS_SHOWNONE the check box still exists, hidden and checked.
QWidget* CDateTimeCtrl::CreateWidget(QWidget* parent)
{
    auto* box = new TWndWidget<QWidget>(this, parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* check = new QCheckBox(box);
    check->setObjectName(QStringLiteral("none"));
    check->setChecked(true);
    check->setVisible(m_dwStyle & DTS_SHOWNONE);
    layout->addWidget(check);
    // The clock of the layer, so a test's fake clock sets the first value too.
    auto* edit = new QDateTimeEdit(ToQDateTime(CTime::GetCurrentTime()), box);
    edit->setObjectName(QStringLiteral("edit"));
    // DTS_TIMEFORMAT has several bits and shares one with DTS_UPDOWN, so the whole mask is
    // compared; a plain bit test would take an up-down date picker for a time picker.
    const bool time = (m_dwStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    edit->setDisplayFormat(time ? QStringLiteral("HH:mm:ss")
                                : (m_dwStyle & DTS_LONGDATEFORMAT) ? QStringLiteral("yyyy-MM-dd dddd")
                                                                   : QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(!time && !(m_dwStyle & DTS_UPDOWN));
    if (m_dwStyle & DTS_RIGHTALIGN)
        edit->setAlignment(Qt::AlignRight);
    layout->addWidget(edit, 1);
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, box, [this] { Notify(); });
    // The edit is enabled or disabled even when SetTime flips the box, as only Notify looks at
    // m_programmatic.
    QObject::connect(check, &QCheckBox::toggled, box, [this, edit](bool on) {
        edit->setEnabled(on);
        Notify();
    });
    return box;
}

QDateTimeEdit* CDateTimeCtrl::GetEdit() const
{
    QWidget* w = GetQWidget();
    return w ? w->findChild<QDateTimeEdit*>(QStringLiteral("edit")) : nullptr;
}

QCheckBox* CDateTimeCtrl::GetCheckBox() const
{
    QWidget* w = GetQWidget();
    return w ? w->findChild<QCheckBox*>(QStringLiteral("none")) : nullptr;
}

void CDateTimeCtrl::Notify()
{
    if (m_programmatic)
        return;
    NMDATETIMECHANGE nm;
    CTime t;
    nm.dwFlags = GetTime(t);
    if (nm.dwFlags == GDT_VALID)
        t.GetAsSystemTime(nm.st);
    NotifyParent(this, &nm.nmhdr, DTN_DATETIMECHANGE);
}

// Leaves timeDest untouched unless it returns GDT_VALID.
DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    QDateTimeEdit* edit = GetEdit();
    if (!edit)
        return GDT_ERROR;
    if ((m_dwStyle & DTS_SHOWNONE) && GetCheckBox() && !GetCheckBox()->isChecked())
        return GDT_NONE;
    const QDateTime dt = edit->dateTime();
    // A held year of 0 means no date is held, and the edit's own date is used. After SetTime with
    // 2024-03-05 14:30:00, an edit changed to 15:00:00 reads as 2024-03-05 15:00:00.
    if (IsTimeFormat() && m_heldYear != 0) {
        timeDest = CTime(m_heldYear, m_heldMonth, m_heldDay, dt.time().hour(), dt.time().minute(), dt.time().second());
        return GDT_VALID;
    }
    timeDest = CTime(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                     dt.time().second());
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    QDateTimeEdit* edit = GetEdit();
    if (!edit)
        return FALSE;
    m_programmatic = true;
    // Null means "no date": it unchecks the box, or returns FALSE and changes nothing without
    // DTS_SHOWNONE.
    if (!pTimeNew) {
        const bool can = m_dwStyle & DTS_SHOWNONE;
        if (can)
            GetCheckBox()->setChecked(false);
        m_programmatic = false;
        return can;
    }
    const QDateTime dt = ToQDateTime(*pTimeNew);
    if (IsTimeFormat() && dt.isValid()) {
        // The edit holds its own day in a time-only format: only the time goes into it.
        edit->setTime(dt.time());
        m_heldYear = dt.date().year();
        m_heldMonth = dt.date().month();
        m_heldDay = dt.date().day();
        if (GetCheckBox())
            GetCheckBox()->setChecked(true);
        m_programmatic = false;
        return TRUE;
    }
    // Both limits are themselves allowed. A refused value leaves the edit and the check box as
    // they were.
    const bool ok = dt.isValid() && dt >= edit->minimumDateTime() && dt <= edit->maximumDateTime();
    if (ok) {
        edit->setDateTime(dt);
        if (GetCheckBox())
            GetCheckBox()->setChecked(true);
    }
    m_programmatic = false;
    return ok;
}

BOOL CDateTimeCtrl::SetFormat(const QString& format)
{
    QDateTimeEdit* edit = GetEdit();
    if (!edit)
        return FALSE;
    QString qt = format;
    // Qt writes the AM/PM marker as AP: "hh:mm tt" becomes "hh:mm AP". The rest of the format goes
    // to Qt unchanged.
    qt.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    edit->setDisplayFormat(qt);
    return TRUE;
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange)
{
    QDateTimeEdit* edit = GetEdit();
    if (!edit)
        return FALSE;
    // Qt moves a current value that falls outside a new limit, which would otherwise notify the
    // parent. A null pointer sets no new limit on its side.
    m_programmatic = true;
    if (pMinRange)
        edit->setMinimumDateTime(ToQDateTime(*pMinRange));
    if (pMaxRange)
        edit->setMaximumDateTime(ToQDateTime(*pMaxRange));
    m_programmatic = false;
    return TRUE;
}
