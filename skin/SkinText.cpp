/*
 * Keeps one atomic translator pointer; each translation loads it once, so test and call see the
 * same function.
 */
#include "skin/SkinText.h"

#include <atomic>

namespace {
std::atomic<SkinTranslator> g_translator{nullptr};
}

void SetSkinTranslator(SkinTranslator translator)
{
    g_translator.store(translator);
}

QString SkinTranslate(const QString& key)
{
    const SkinTranslator translator = g_translator.load();
    return translator ? translator(key) : key;
}
