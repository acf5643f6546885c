/*
 * Keeps one process-wide library table, built on first use and shared by reference.
 */
#include "core/StartupLibraries.h"

StartupLibraries& GetStartupLibraries()
{
    static StartupLibraries libraries;
    return libraries;
}
