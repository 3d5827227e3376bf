// The crowd static-buffer scan on arbitrary bytes, read from an exact-size copy; the output is
// always as long as the input.
#include "host/pcdata/pcconverter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> member(data, data + size);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    if (!ConvertStaticBuffer(member.data(), member.size(), nullptr, nullptr, &out, &outSize) || outSize != size)
        std::abort();
    std::free(out);
    return 0;
}
