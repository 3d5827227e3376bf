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

// A folder of the running target's own under $TMPDIR (else /tmp), "kvn-<target>-fuzz-XXXXXX", made
// on the first call and removed with everything in it when the run exits; null when it cannot be
// made. A crashing run leaves it behind with the files that crashed it.
const char* FuzzTempFolder();
