#pragma once
// The application object: what the notification dispatcher reads of it.
// Until the application object is built it has only what the core reads of it.

#include "platform/win/WinTypes.h"

#include <QString>

class COrvaZevirEvaradaApp {
public:
    COrvaZevirEvaradaApp() = default;
    virtual ~COrvaZevirEvaradaApp() = default;

    virtual void OnUserDeleted();
    virtual QString GetStartFullScreen() const;
    virtual int GetStateSwitch(int nIndex) const;

    QString m_strStartFullScreen = QStringLiteral("1");  // local setting "StartFullScreen"
    int m_nStateSwitches[5] = {};  // the state panel's five display switches
};
