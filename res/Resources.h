#pragma once
// Registers the program's resource tables (dialog templates, menus, strings, icons) with the
// Windows layer. Call once after the application object exists; calling again is harmless.

void RegisterResources();
