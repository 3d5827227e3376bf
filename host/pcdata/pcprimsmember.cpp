// The hub's converters of a scene's prim ("PRM") and collision ("OCT") members.
#include "host/pcdata/pccollision.h"
#include "host/pcdata/pcconverter.h"
#include "host/pcdata/pcprimconvert.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>

// The materials and the collision member are required; the properties are optional and go on as
// null with size 0. The sibling buffers belong to this function and are freed on each way out.
bool ConvertPrims(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                        size_t* outSize)
{
    size_t matSize = 0, octSize = 0, prpSize = 0;
    uint8_t* mat = readSibling ? readSibling(context, "MAT", &matSize) : nullptr;
    uint8_t* oct = readSibling ? readSibling(context, "OCT", &octSize) : nullptr;
    uint8_t* prp = readSibling ? readSibling(context, "PRP", &prpSize) : nullptr;
    // When both are absent the log names .MAT. The frees need no tests, since free accepts null.
    if (!mat || !oct) {
        SDL_Log("pc data: prims rejected: the scene has no %s", !mat ? ".MAT" : ".OCT");
        std::free(mat);
        std::free(oct);
        std::free(prp);
        return false;
    }
    SPcPrimsReport report;
    // The report must start zeroed: PcPrimsReportError writes its message only while there is none
    // yet, so leftover bytes would pass for an earlier error.
    SDL_zero(report);
    const bool ok = PcConvertPrims(data, size, mat, matSize, oct, octSize, prp, prpSize, out, outSize, &report);
    if (!ok)
        SDL_Log("pc data: prims rejected: %s", report.m_szMessage);
    std::free(mat);
    std::free(oct);
    std::free(prp);
    return ok;
}

// The mirror of ConvertPrims: here the prims and materials are required, and the properties may
// again be absent. The three siblings have to outlive the conversion call and are freed after it.
bool ConvertCollision(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context,
                            uint8_t** out, size_t* outSize)
{
    size_t prmSize = 0, matSize = 0, prpSize = 0;
    uint8_t* prm = readSibling ? readSibling(context, "PRM", &prmSize) : nullptr;
    uint8_t* mat = readSibling ? readSibling(context, "MAT", &matSize) : nullptr;
    uint8_t* prp = readSibling ? readSibling(context, "PRP", &prpSize) : nullptr;
    if (!prm || !mat) {
        SDL_Log("pc data: collision rejected: the scene has no %s", !prm ? ".PRM" : ".MAT");
        std::free(prm);
        std::free(mat);
        std::free(prp);
        return false;
    }
    SPcCollisionReport report;
    SDL_zero(report);
    const bool ok = PcConvertCollision(data, size, prm, prmSize, mat, matSize, prp, prpSize, out, outSize, &report);
    // The message is logged before the siblings are freed, and the converter's result is returned
    // unchanged.
    if (!ok)
        SDL_Log("pc data: collision rejected: %s", report.message);
    std::free(prm);
    std::free(mat);
    std::free(prp);
    return ok;
}
