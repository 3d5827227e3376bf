// Chunk-file big files on arbitrary bytes: every child is described while a name is looked up,
// against an exact copy of the input.
#include "engine/foundation/bigfile.h"
#include "engine/scene/chunkfile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ZBigFile big(reinterpret_cast<CHUNKFILE*>(bytes.data()), "fuzz.big", static_cast<uint32_t>(bytes.size()));
    big.Exists("\x01 never a name");  // walks every child
    // Names taken from the input itself, so that lookups also hit.
    for (size_t at = 0; at + 1 < bytes.size() && at < 4096; at += 97) {
        std::string name(reinterpret_cast<const char*>(bytes.data() + at), strnlen(reinterpret_cast<const char*>(bytes.data() + at), bytes.size() - at));
        const int32_t length = big.GetSize(name.c_str());
        if (length >= 0 && length <= (1 << 20)) {
            std::vector<uint8_t> out(static_cast<size_t>(length) + 1);
            big.Load(name.c_str(), out.data(), length, 0);
            big.Load(name.c_str(), out.data(), length / 2, length / 3);
        }
    }
    return 0;
}
