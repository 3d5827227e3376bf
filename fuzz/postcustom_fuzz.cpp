// A mod's custom post shader as a damaged or hostile mod would supply it: the bytes go through
// the acceptance check (SPIRV-Tools validation, then the interface walk) that stands before the
// driver.
#include <cstddef>
#include <cstdint>

#include "host/gpu/postfiltercustom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    char why[160];
    const bool accepted = PostCustomSpirvAccept(data, size, why, sizeof(why));
    // An accepted module is whole words starting with the SPIR-V magic.
    if (accepted && (size % 4 != 0 || size < 20 || data[0] != 0x03 || data[3] != 0x07))
        __builtin_trap();
    return 0;
}
