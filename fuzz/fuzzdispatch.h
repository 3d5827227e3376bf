// The fuzz targets of the one fuzz executable, and how it picks the one to run.
#pragma once

#include <cstddef>
#include <cstdint>

struct SFuzzTarget {
    const char* name;
    int (*testOne)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv);   // null when the target has none
};

extern const SFuzzTarget g_aFuzzTargets[];
extern const size_t g_nFuzzTargets;
