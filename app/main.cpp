#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logic/SimModule.h"

int main(int argc, char** argv)
{
    InstallSimulatedLogicModule();
    COrvaZevirEvaradaApp app;
    return app.Start(argc, argv);
}
