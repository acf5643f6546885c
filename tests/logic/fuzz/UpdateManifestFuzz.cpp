// Fuzz target of the update manifest reader: any bytes as the digest list a download leaves
// beside its files.
#include "platform/logicapi/UpdatePackage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<UpdateManifestEntry> entries;
    if (!ParseUpdateManifest(text, entries)) {
        if (!entries.empty())
            __builtin_trap();  // a refused manifest names no file
        return 0;
    }
    for (const UpdateManifestEntry& e : entries)
        if (e.sha256.size() != 64 || !IsPlainUpdateFileName(e.name))
            __builtin_trap();  // every name taken stays inside the update folder
    std::vector<UpdateManifestEntry> again;
    if (!ParseUpdateManifest(FormatUpdateManifest(entries), again) || again.size() != entries.size())
        __builtin_trap();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (again[i].sha256 != entries[i].sha256 || again[i].name != entries[i].name)
            __builtin_trap();
    return 0;
}
