// Card files with a CRC word from arbitrary bytes: the check reads within the file's size, and a
// file written through the padding stream always checks valid.
#include "fuzz/fuzzdispatch.h"
#include "game/campaign/saves/mccrcstream.h"
#include "host/userdir.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool Setup()
{
    const char* dir = FuzzTempFolder();
    if (!dir)
        return false;
    UserSetRoot(dir);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = Setup();
    if (!s_bReady || size > (1u << 16))
        return 0;
    {
        ZMCOutputStream raw(0, 0, "fuzz.bin");
        raw.Write(data, size);
    }
    {
        ZMCCheckFileCRC check(0, 0, "fuzz.bin");
        const int valid = check.IsValid();
        if (valid < 0 || valid > 2)
            __builtin_trap();
    }
    const int32_t fill = size >= 2 ? int32_t(data[0] | data[1] << 8) : 0;
    {
        ZMCOutputStreamPadCRC out(0, 0, "padded.bin");
        out.Write(data, size);
        out.Pad(fill);
    }
    ZMCCheckFileCRC check(0, 0, "padded.bin");
    if (check.IsValid() != 0)
        __builtin_trap();
    return 0;
}
