#pragma once
// The texts the skin shows (tooltips, load-failure messages) pass through the application's
// language table; the application core registers its translation once at start-up.

#include "platform/win/LangKey.h"

#include <QString>

using SkinTranslator = QString (*)(const QString& key);
void SetSkinTranslator(SkinTranslator translator);
// The registered translation of the key, or the key itself before one is registered.
QString SkinTranslate(const QString& key);
