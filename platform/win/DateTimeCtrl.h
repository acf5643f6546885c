#pragma once
// CDateTimeCtrl over QDateTimeEdit: date or time formats, DTS_SHOWNONE's check box (unchecked:
// no value, GetTime gives GDT_NONE), GetTime/SetTime with CTime; the user's changes send
// DTN_DATETIMECHANGE to the parent.

#include "platform/win/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class QCheckBox;
class QDateTimeEdit;

constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

constexpr DWORD GDT_ERROR = DWORD(-1);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = GDT_VALID;
    SYSTEMTIME st;
};

class CDateTimeCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // GDT_VALID with the time, or GDT_NONE when the check box is cleared.
    DWORD GetTime(CTime& timeDest) const;
    // Null clears the check box (DTS_SHOWNONE); FALSE for a time it cannot show.
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(const CTime& timeNew) { return SetTime(&timeNew); }
    // A format of the system's letters ("yyyy-MM-dd HH:mm:ss", "tt" for AM/PM).
    BOOL SetFormat(const QString& format);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    QDateTimeEdit* GetEdit() const;
    QCheckBox* GetCheckBox() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void Notify();
    bool IsTimeFormat() const { return (m_dwStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    bool m_programmatic = false;
    // A time picker shows only the time; the date of the last SetTime is kept beside it, as the
    // control's full value.
    int m_heldYear = 0, m_heldMonth = 0, m_heldDay = 0;
};
