#pragma once
// The number of a device-vendor key, as requests and local files carry it.

// "dahua" 1, "hik" 2, "blue" 3, "yvdh" 4, "yvhk" 5, "dali" 6, "qv" 8; any other key (or none) 0.
int DeviceVendorCode(const char* vendorKey);
