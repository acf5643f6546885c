/*
 * Maps a vendor key to its number by comparing it with a small constant table in order, exactly
 * and case-sensitively.
 */
#include "model/VendorCode.h"

#include <cstring>

int DeviceVendorCode(const char* vendorKey)
{
    static const struct {
        const char* key;
        int code;
    } kVendors[] = {{"dahua", 1}, {"hik", 2}, {"blue", 3}, {"yvdh", 4}, {"yvhk", 5}, {"dali", 6}, {"qv", 8}};
    // strcmp must not receive null, so a missing key leaves here.
    if (!vendorKey)
        return 0;
    for (const auto& v : kVendors)
        if (std::strcmp(vendorKey, v.key) == 0)
            return v.code;
    return 0;
}
