#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logic/SimModule.h"

int main(int argc, char** argv)
{
    // The description in the program directory is the platform's own copy: it keeps the
    // passwords its users change.
    InstallSimulatedLogicModule(QString(), SimOptions {.frameThread = true, .saveDescription = true});
    COrvaZevirEvaradaApp app;
    return app.Start(argc, argv);
}
