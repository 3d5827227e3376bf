// The prim conversion of a PC scene: the mesh member ("PRM") with its material member ("MAT"),
// and optionally its collision ("OCT") and property ("PRP") members, becomes the console prim
// buffer the engine's prim store installs. All or nothing: on failure no buffer and the first
// message in the report.
#pragma once

#include "host/pcdata/pcprimsreport.h"

#include <cstddef>
#include <cstdint>

// Where each PC object's console records went, for the collision rebuild.
struct SPcPrimsObjectMap {
    uint32_t m_lHandles;        // the PC member's handle count C
    uint32_t* m_plFirst;        // C entries: index of the handle's first entry in m_plExtra
    int32_t* m_piCount;         // C entries: how many entries it has there
    uint32_t* m_plExtra;        // placed record handles, object by object (own handle first)
    uint32_t m_lExtra;
    uint32_t* m_plHeaders;      // scene-header handles, in handle order
    uint32_t m_lHeaders;
};

void PcFreePrimsObjectMap(SPcPrimsObjectMap* map);

// `out` receives a buffer from the C allocator. `report` may be null. With `oct` the collision
// member is rebuilt against the result once (relink mode) to prove it can be.
bool PcConvertPrims(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* oct,
                    size_t octSize, const uint8_t* prp, size_t prpSize, uint8_t** out, size_t* outSize,
                    SPcPrimsReport* report);
bool PcConvertPrims(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* oct,
                    size_t octSize, uint8_t** out, size_t* outSize, SPcPrimsReport* report);
// The retry loop with an object map (freed and zeroed between attempts; the caller frees it).
bool PcConvertPrimsMapped(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* prp,
                          size_t prpSize, uint8_t** out, size_t* outSize, SPcPrimsReport* report,
                          SPcPrimsObjectMap* map);

// The dot3 minimum triangle counts of the attempts, in order.
extern const uint32_t s_aDot3MinTriangles[5];
