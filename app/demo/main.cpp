// The demo of the Windows layer: one modal dialog, then the program ends.
#include "app/demo/DemoDlg.h"
#include "platform/win/WinApp.h"
#include "res/Resources.h"

#include <cstdlib>

namespace {

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp(QStringLiteral("orva_demo")) {}
    BOOL InitInstance() override
    {
        RegisterResources();
        CDemoDlg dlg;
        dlg.m_workerSteps = 1000;
        dlg.DoModal();
        return FALSE;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    CDemoApp app;
    return app.Start(argc, argv);
}
