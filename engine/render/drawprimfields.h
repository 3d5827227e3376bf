// The prim record fields the draw database reads when it registers a geom (offsets from the
// record start; the prim store's header comment gives the record layout).
#pragma once

#include <cstdint>

enum : uint32_t {
    kPrimKind = 2,            // 16-bit
    kPrimTextureId = 4,       // 16-bit: the texture id (0 none)
    kPrimNext = 8,            // next prim of the chain
    kPrimTextureByte = 12,    // strip kinds: 0xFF when the prim has no sub-texture of its own
    kPrimDrawMode = 16,       // 32-bit prim flags
    kPrimKeyTable = 40,       // kind 0: vertex-animation key table, 0 none
    kPrimRigidBone = 64,      // rigid-bones chains: the bone number in the low 5 bits
    kPrimVisibility = 65,     // strip kinds: bit 0x01 or 0x40 selects the prim for shadow instances
    kPrimInstanced = 28,      // kind 5: the handle of the kind-1 record it instances
    kPrimVariantCount = 76,   // kind 1: rows of the variant table (32-bit)
    kPrimVariantTable = 120,  // kind 1: variant table handle, 0 none
    kPrimVariantStep = 32,    // variant sub-prims follow each other this far apart
    kPrimHeaderBytes = 20,    // the common header and draw mode
    kPrimStripBytes = 72,     // strip records carry at least this much
    kPrimNormalMappedBytes = 96,   // kind 6: the strip fields, then its dot3 terms and two extra textures
};

inline bool IsStripKind(uint16_t kind)
{
    return kind == 0 || kind == 1 || kind == 6;
}
