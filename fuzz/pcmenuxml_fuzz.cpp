// The menu XML scan on arbitrary bytes, read from an exact-size copy; a member without removed
// elements or restored entries must come out unchanged.
#include "host/pcdata/pcmenuxml.h"

#include <SDL3/SDL_log.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

static void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> xml(data, data + size);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    SPcMenusReport report{};
    if (PcConvertMenuXml(xml.data(), xml.size(), &out, &outSize, &report)) {
        if (report.lRemoved == 0 && report.lRestored == 0 &&
            (outSize != size || std::memcmp(out, xml.data(), size) != 0))
            std::abort();
        if (report.lRemoved && outSize >= size)
            std::abort();
    }
    std::free(out);
    return 0;
}
