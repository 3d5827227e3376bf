// The loadout text of the settings slots and the command line on arbitrary input: read, written
// back, read again; the second reading must give the same text (the written form is a fixed point),
// and the written form passes the command line's check.
#include "host/launcher/loadout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadoutTextValid(text.c_str());
    LoadoutFromText(text.c_str());
    char first[160];
    LoadoutToText(first, sizeof first);
    if (std::strlen(first) > 108)
        std::abort();
    // The written form is always one the command line takes.
    if (!LoadoutTextValid(first))
        std::abort();
    LoadoutFromText(first);
    char second[160];
    LoadoutToText(second, sizeof second);
    if (std::strcmp(first, second) != 0)
        std::abort();
    return 0;
}
