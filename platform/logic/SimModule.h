#pragma once
// Installs the simulated platform as the logic module the exported functions create.

#include "platform/logic/SimLogicMdl.h"

#include <QString>

// CreateLogicMdl then builds a CSimLogicMdl serving the description at `path` (the shipped
// one when empty); it returns null when the description cannot be read.
void InstallSimulatedLogicModule(const QString& path = QString(), SimOptions options = {});
// The reason the last CreateLogicMdl returned null, if it did.
QString SimulatedLogicModuleError();
