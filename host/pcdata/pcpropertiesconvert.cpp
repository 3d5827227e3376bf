// Converting a ".PRP" member: each decal system's count and decal list name the decal prims
// that the prim conversion appends after the scene's own handles.
#include "host/pcdata/pcconverter.h"
#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcproperties.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdlib>

namespace {

// Writes byte by byte, low byte first, because the offsets in a packed stream need not be aligned.
void PutU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool Reject(SPcPropertiesReport* report, const char* message)
{
    // Keeps an earlier message, so the caller has to pass a report whose szError starts out empty.
    if (report && !report->szError[0])
        SDL_strlcpy(report->szError, message, sizeof report->szError);
    return false;
}

}  // namespace

// The output is a malloc'ed copy of the same length with only the decal counts and list entries
// overwritten, so the offsets found by the walk hold for the copy too. On failure the output
// pointer is null and the size 0.
bool PcConvertProperties(const uint8_t* stream, size_t size, const uint8_t* prm, size_t prmSize, uint8_t** out,
                         size_t* outSize, SPcPropertiesReport* report)
{
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    SPcDecalSystems systems;
    char error[160];
    // The walk's message as it is: the hub's line already says these are the properties.
    if (!PcFindDecalSystems(stream, size, &systems, error, sizeof error))
        return Reject(report, error);
    if (!prm || prmSize <= 15)
        return Reject(report, "the scene's .PRM is missing");
    if (!out || !outSize)
        return Reject(report, "out of memory");
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
    if (!copy)
        return Reject(report, "out of memory");
    SDL_memcpy(copy, stream, size);
    // The PC prim member's handle count; the decal prims are appended right after it.
    const uint32_t handles = ReadLE32(prm + 4);
    for (uint32_t s = 0; s < systems.lCount; ++s) {
        const SPcDecalSystem& system = systems.aSystems[s];
        PutU32(copy + system.lCountOffset, system.lDecals);
        for (uint32_t k = 0; k < system.lListLength; ++k) {
            // The + 6 picks the record, the last of a decal's seven blocks. With 1000 handles,
            // lFirstDecal 3 and k 1, the entry becomes 1000 + 6 + 7 * 4 = 1034. Entries beyond the
            // kept decals become 0.
            const uint32_t handle = k < system.lDecals ? handles + 6 + 7 * (system.lFirstDecal + k) : 0;
            // Each list entry is a tag byte and a 4-byte payload, hence the stride of 5. The walk
            // accepts only lists whose values all have tag 9, so the stride is constant.
            PutU32(copy + system.lListPosition + 5 * k + 1, handle);
        }
    }
    *out = copy;
    *outSize = size;
    if (report) {
        report->lDecalSystems = systems.lCount;
        report->lDecalPrims = systems.lTotal;
        report->lFirstDecalHandle = systems.lTotal ? handles + 6 : 0;
        report->lStreamLength = static_cast<uint32_t>(size);
    }
    return true;
}

bool ConvertProperties(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                       size_t* outSize)
{
    size_t prmSize = 0;
    // An absent .PRM is passed on as null and refused by PcConvertProperties, after the stream
    // itself has been checked.
    uint8_t* prm = readSibling ? readSibling(context, "PRM", &prmSize) : nullptr;
    SPcPropertiesReport report;
    SDL_zero(report);
    const bool ok = PcConvertProperties(data, size, prm, prmSize, out, outSize, &report);
    if (!ok)
        SDL_Log("pc data: properties rejected: %s", report.szError);
    std::free(prm);
    return ok;
}
